// pipepuzzle-tools session [--resources DIR] [--store FILE] [--now "YYYY-MM-DD HH:MM:SS"]
//   [--version V] [--culture C] [--remote KEY=N]... [--set int|float|string:KEY=VALUE]...
//   [--show KEY,...] [--ads video=complete|cancel|fail|none] [--offline] [--nav "STEP; ..."]
//   [--size WxH] [--safe-top N] [--screenshot FILE.png] --json
// The game's start-up at 60 frames a second on a manual clock (local time --now), then the
// steps. First line: {"startup": [...], "reached": bool, "frame": N}; then one state line after
// start-up and after each step (what happened since the previous line, and the screen now).
// Exit 0; 1 when "MainScene" is not reached within 20 s; 2 for a bad option or step.
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "analytics/analytics_helper.h"
#include "app/composition/game_scenes.h"
#include "app/composition/load_hooks.h"
#include "app/tools/script_args.h"
#include "app/tools/session_daily.h"
#include "analytics/consent/consent_windows.h"
#include "app/tools/cli.h"
#include "app/tools/consent_input.h"
#include "app/tools/session_events.h"
#include "app/tools/tools.h"
#include "economy/ads/ad_manager.h"
#include "economy/store/wallet.h"
#include "engine/core/application.h"
#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/world.h"
#include "engine/input/collider.h"
#include "engine/input/input.h"
#include "engine/prefs/prefs_store.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/render/renderers.h"
#include "engine/render/screen.h"
#include "foundation/network/control_center.h"
#include "sdk/cloud/cloud_services.h"
#include "foundation/runtime/native_interface.h"
#include "foundation/util/date_time.h"
#include "live/daily/daily_reward_popup_handler.h"
#include "metagame/coins/coin_ui_control.h"
#include "metagame/director/director.h"
#include "metagame/helpers/screenshot_helper.h"
#include "metagame/hub/hub_button.h"
#include "metagame/hub/main_scene_handler.h"
#include "metagame/hub/stand_ins.h"
#include "metagame/levels/level_scene_handler.h"
#include "metagame/coins/coin_popups.h"
#include "metagame/packs/package_scene_handler.h"
#include "metagame/store/store_screens.h"
#include "metagame/rewards/reward_video.h"
#include "engine/net/web_request.h"
#include "metagame/packs/package_manager.h"
#include "presentation/director/scene.h"
#include "puzzle/data/data_builder.h"
#include "puzzle/data/level_data.h"
#include "puzzle/play/play_scene_handler.h"

namespace tools {

namespace {

using nlohmann::json;

// Frames turns seconds into ticks of this length, so each tick moves the game on by the same step
// however fast the machine is: 1.5 s is 90 ticks.
constexpr float kFrame = 1.0f / 60;

// The pointer form of any_cast matches the exact stored type only and gives null otherwise, so the
// types are tried in turn. A package is reduced to its num, a list is converted item by item, and
// an empty any or a type not named here becomes null. A screen that starts to pass a new type
// needs a line here to show up.
json ToJson(const std::any& a) {
  if (!a.has_value()) return nullptr;
  if (auto* b = std::any_cast<bool>(&a)) return *b;
  if (auto* i = std::any_cast<int>(&a)) return *i;
  if (auto* f = std::any_cast<float>(&a)) return *f;
  if (auto* s = std::any_cast<std::string>(&a)) return *s;
  if (auto* p = std::any_cast<std::shared_ptr<Data::Package>>(&a)) return *p ? json((*p)->num) : json(nullptr);
  if (auto* l = std::any_cast<std::vector<std::any>>(&a)) {
    json out = json::array();
    for (auto& v : *l) out.push_back(ToJson(v));
    return out;
  }
  return nullptr;
}

// Builds a flat array with the name first. A list value is spread, so "LevelScene" with the list
// 3, 5 gives ["LevelScene", 3, 5]; a value that converts to null adds nothing and leaves
// ["LevelScene"].
json Entry(const std::string& name, const std::any& value) {
  json e = json::array({name});
  json v = ToJson(value);
  if (v.is_array())
    for (auto& x : v) e.push_back(x);
  else if (!v.is_null())
    e.push_back(v);
  return e;
}

// Collects analytics events for Session, which reads them through the cursor eventsSeen_. The
// events array must therefore only grow; clearing it here would leave the cursor past its end.
class Recorder : public IAnalyticsSender {
 public:
  json events = json::array();
  ANALYTICS_TYPE AnalyticsType() const override { return ANALYTICS_TYPE::FACEBOOK; }
  std::string GetUserProperty(const std::string&) override { return ""; }
  void SetUserProperty(const std::string&, const std::string&) override {}
  void SendLog(const std::string& name, const EventParameters& p) override {
    json e = json::array({name});
    // Only the parameter values are kept, in the order the dictionary gives them, so an event
    // reads as its name followed by bare values without their keys.
    for (auto& [k, v] : p.ToStringDictionary()) e.push_back(v);
    events.push_back(e);
  }
};

// Stands in for the native alerts. ShowAlert returns at once and keeps the callback; nothing is
// answered until an "alert" step in Session::Run takes it from pending. The shown list only grows,
// because Session reads it through a cursor.
class Alerts : public NativeInterfaceBase {
 public:
  struct Pending {
    std::string button;
    // May be empty, so it is tested before it is called.
    std::function<void(bool)> answer;
  };
  json shown = json::array();
  std::vector<Pending> pending;
  std::string country;  // empty: the base answer
  std::string GetCurrentLocaleID() override { return country.empty() ? NativeInterfaceBase::GetCurrentLocaleID() : country; }
  void ShowAlert(const std::string& title, const std::string& message, const std::string& button,
                 std::function<void(bool)> callback) override {
    shown.push_back({title, message});
    pending.push_back({button, std::move(callback)});
  }
};

// The options after parsing and splitting. Empty strings and unset optionals mean that the option
// was not given and the engine's or the tool's own default stays.
struct Options {
  std::optional<std::filesystem::path> resources, store;
  std::string now, version, culture;
  std::vector<std::pair<std::string, int64_t>> remote;
  std::vector<std::string> sets, show, nav, consent;
  std::string ads = "none", country;
  bool offline = false;
  int width = 1080, height = 1920, safeTop = 0;
  std::string screenshot;
};

// "--ads video=complete|cancel|fail|none": every rewarded show ends with that outcome; none: no
// video is ever ready and a show answers NOT_POSSIBLE_TO_SHOW a frame later. Each show and
// banner reload is recorded for the state lines.
bool ScriptAds(const std::string& spec, std::shared_ptr<json> calls) {
  using R = RewardVideo::Result;
  const std::pair<const char*, R> kinds[] = {{"video=complete", R::COMPLETE_SHOW},
                                             {"video=cancel", R::USER_CANCELED},
                                             {"video=fail", R::SHOW_FAILED},
                                             {"video=none", R::NOT_POSSIBLE_TO_SHOW},
                                             {"none", R::NOT_POSSIBLE_TO_SHOW}};
  // The whole text has to match an entry, so a misspelt outcome returns false before any hook on
  // RewardVideo is replaced.
  const auto* kind = std::find_if(std::begin(kinds), std::end(kinds), [&](auto& k) { return spec == k.first; });
  if (kind == std::end(kinds)) return false;
  const R result = kind->second;
  auto& v = RewardVideo::Current();
  // The one result decides both answers: with NOT_POSSIBLE_TO_SHOW no zone has a video ready, with
  // the other three each zone has one.
  v.isPossibleToShowVideo = [result](const std::string&) { return result != R::NOT_POSSIBLE_TO_SHOW; };
  v.showVideo = [calls, result](const std::string& zone, RewardVideo::OnClose close, int) {
    calls->push_back({"ShowVideo", zone});
    // The result is posted to the world instead of being given inside showVideo, so the game's
    // code after its own call has finished before close runs. close is moved into the closure
    // because it has to outlive this call.
    engine::World::Current().Post([close = std::move(close), result] {
      if (close) close(result);
    });
  };
  v.bannerReload = [calls] { calls->push_back({"BannerReload"}); };
  return true;
}

// Writes to stderr so that stdout holds nothing but JSON lines, and returns the exit code so that
// a caller can report and return in one statement.
int Bad(const std::string& why) {
  std::fprintf(stderr, "session: %s\n", why.c_str());
  return 2;
}

// Drives the world and reports on it. Run turns one step into engine input and ticks, Observe
// notes scene changes after each tick, and State gathers what has happened since its last call.
// The caller alternates Run and State, one pair for each step. The world is borrowed and has to
// outlive the session.
class Session {
 public:
  explicit Session(engine::World& world, std::shared_ptr<Recorder> rec, std::shared_ptr<Alerts> alerts,
                   std::vector<std::string> show)
      : world_(world), rec_(std::move(rec)), alerts_(std::move(alerts)), show_(std::move(show)) {}

  void Frames(double seconds) {
    // Rounds to the nearest frame: 0.2 s gives 12 ticks, 0.01 s gives 1 and 0.004 s gives none.
    const int n = static_cast<int>(seconds * 60 + 0.5);
    for (int i = 0; i < n; ++i) Tick();
  }
  void Tick() {
    world_.Tick(kFrame);
    // Looking after each tick, not once a line, catches a scene that comes and goes within a
    // single step.
    Observe();
  }
  // The name alone is not enough: the hub may be the current scene while the change to it is still
  // running.
  bool AtHub() const {
    return Scene::CurrentScene() && Scene::CurrentScene()->name() == "MainScene" && !Scene::IsSceneChanging();
  }

  // The screen shown and what changed since the last line.
  json State(const std::string& step, bool ignored) {
    // Building a line uses up what it reports: the cursors move to the end of their logs, and
    // changes_ and the ad calls are emptied. Call it once for each printed line, since a second
    // call would report that nothing happened.
    json s;
    s["step"] = step;
    s["engine"] = engine::SceneManager::Get().GetActiveScene().name();
    s["scene"] = Scene::CurrentScene() ? json(Scene::CurrentScene()->name()) : json(nullptr);
    // Empty when the hub is not the current scene. The fields "enter", "page" and "overlays"
    // depend on it and are null then.
    const std::string sub = Sub();
    s["sub"] = sub.empty() ? json(nullptr) : json(sub);
    s["enter"] = sub.empty() || sub == "MainScene" ? json(nullptr) : ToJson(SubParam(sub));
    auto* hub = MainSceneHandler::Instance();
    s["page"] = hub && hub->pageX && !sub.empty() ? json(hub->pageX->pageIndex) : json(nullptr);
    // The coin overlay is judged by its scale, not by whether it is active: a scale x of 0 reads
    // as false.
    s["overlays"] = hub && hub->coinUIControl && !sub.empty() ? json(hub->coinUIControl->transform().localScale.x > 0)
                                                              : json(nullptr);
    s["popup"] = Scene::CurrentPopup() ? json(Scene::CurrentPopup()->name()) : json(nullptr);
    s["queue"] = Scene::QueuedPopups();
    auto& log = ScreenLog::Get();
    json popups = json::array(), closed = json::array();
    // The logs keep their old entries and the cursor marks the first one not yet reported: with
    // opened_ at 3 and five entries, entries 3 and 4 go on this line.
    for (size_t i = opened_; i < log.opened.size(); ++i) popups.push_back(Entry(log.opened[i].name, log.opened[i].value));
    for (size_t i = closed_; i < log.closed.size(); ++i) closed.push_back(Entry(log.closed[i].name, log.closed[i].value));
    opened_ = log.opened.size();
    closed_ = log.closed.size();
    s["popups"] = popups;
    // The exchange puts back an empty array, not a null value, so a line without changes prints []
    // and the field keeps its type.
    s["changes"] = std::exchange(changes_, json::array());
    s["closed"] = closed;
    s["alerts"] = Since(alerts_->shown, alertsSeen_);
    s["events"] = Since(rec_->events, eventsSeen_);
    json cloud = json::array();
    const auto& ce = sdk::cloud::Analytics::Events();
    for (size_t i = cloudSeen_; i < ce.size(); ++i) cloud.push_back({ce[i], json::object()});
    cloudSeen_ = ce.size();
    s["cloud"] = cloud;
    json wallet = json::object();
    // Without an inventory the wallet stays an empty object. A visible item is listed even at
    // zero; a hidden one only when its count is not zero.
    if (auto* inv = ZarnPlatform::Store::Wallet::inventory())
      for (auto& item : *inv)
        if (!item.hidden || item.count != 0) wallet[item.id] = item.count;
    s["wallet"] = wallet;
    s["stars"] = PackageManager::ClearedLevelCount();
    s["adsRunning"] = AdManager::Instance() && AdManager::Instance()->Running();
    s["captures"] = ScreenshotHelper::Captures();
    json prefs = json::object();
    // A key absent from the store prints as null, which tells it apart from a stored 0 or empty
    // string. A stored value keeps its own type through the visit.
    for (const auto& key : show_) {
      const auto& values = world_.prefs().values();
      auto it = values.find(key);
      if (it == values.end()) prefs[key] = nullptr;
      else std::visit([&](const auto& v) { prefs[key] = v; }, it->second);
    }
    s["prefs"] = prefs;
    s["ignored"] = ignored;
    s["quit"] = world_.IsQuitRequested();
    SelectionState(s, sub);
    auto* coinPopup = Scene::CurrentPopup() ? Scene::CurrentPopup()->GetComponent<OpenCoinPopupHandler>() : nullptr;
    // GetComponent finds nothing on a pop-up of another kind, so the field is null unless the open
    // pop-up is the coin one.
    s["coinPopup"] = coinPopup ? json{{"amount", coinPopup->amount},
                                      {"zone", coinPopup->adzone},
                                      {"video", coinPopup->btns[1] && coinPopup->btns[1]->activeSelf()}}
                               : json(nullptr);
    auto* daily = Scene::CurrentPopup() ? Scene::CurrentPopup()->GetComponent<DailyRewardPopupHandler>() : nullptr;
    s["dailyReward"] = daily ? daily->Report() : json(nullptr);
    // The content is swapped out through the pointer and the pointer itself stays, because the ad
    // callbacks hold the same array and go on adding to it.
    s["ads"] = adCalls ? std::exchange(*adCalls, json::array()) : json::array();
    json store = nullptr;
    // Null means that no store is shown; an empty array means that one is shown without buttons.
    if (auto* screen = ShownStore(sub)) {
      store = json::array();
      // The price is left blank when its area is hidden, even if the text object still holds an
      // old price.
      for (auto& b : screen->btnList)
        if (b)
          store.push_back({{"id", b->iapId},
                           {"y", R3(b->transform().localPosition.y)},
                           {"price", Shown(b->priceAreaObj) ? TextOf(b->txtPrice) : ""},
                           {"available", b->isRewardAvailable}});
    }
    s["store"] = store;
    s["daily"] = session_daily::DailyState();
    s["dailyButtons"] = session_daily::DailyButtons(sub == "MainScene");
    session_events::AddState(s);
    return s;
  }

  // Shared with the callbacks that ScriptAds installs. RunSession sets it after construction;
  // while it is null, "ads" prints as an empty array.
  std::shared_ptr<json> adCalls;

  // Runs one step; false with the reason for a step that is not one. `ignored` when its target
  // is hidden or absent.
  bool Run(const std::string& step, bool& ignored, std::string& why) {
    ignored = false;
    std::vector<std::string> w = SplitTrimmed(step, ' ');
    // The comma form stores the reason first and then returns false; the other refusals below use
    // it too. The check also guards w[0] on the next line.
    if (w.empty()) return why = "empty step", false;
    const std::string& verb = w[0];
    // Joins the words from the given index with single spaces, for arguments that may contain
    // spaces: in "alert Try again", rest(1) is "Try again".
    auto rest = [&](size_t from) {
      std::string out;
      for (size_t i = from; i < w.size(); ++i) out += (i > from ? " " : "") + w[i];
      return out;
    };
    if (verb == "wait" && w.size() == 2) {
      // std::stod throws on text that does not start with a number, and the catch turns that into
      // a bad step. The limit of 3600 s keeps one step to 216000 ticks. This branch returns by
      // itself, so "wait 0" runs no frame at all.
      try {
        const double s = std::stod(w[1]);
        if (s < 0 || s > 3600) return why = "wait takes 0 to 3600 seconds", false;
        Frames(s);
        return true;
      } catch (const std::exception&) {
        return why = "wait takes seconds", false;
      }
    }
    if (verb == "clock") {
      // Wall time only: no frame runs.
      const auto t = w.size() == 3 ? ClockTime(w[1] + " " + w[2], foundation::kDateTimeFormat, foundation::DateTimeKind::Utc)
                                   : std::nullopt;
      // The time is missing both when the word count is wrong and when the text does not parse, so
      // one message covers the two cases.
      if (!t) return why = "clock takes YYYY-MM-DD HH:MM:SS", false;
      world_.clock().SetUtcNow(t->ToWallTime());
      return true;
    }
    // The tap forms are told apart by word count: three words give a kind and an item, two give a
    // button's name. "tap slot x" does not match here because x is not an integer, and goes on to
    // the branches below.
    if (verb == "tap" && w.size() == 3 && w[1] == "event") {
      auto* row = session_events::EventRow(w[2]);
      auto* member = Scene::CurrentScene();
      // The result of the drag is not needed, because TouchObject tests the reach again and
      // decides whether the step was ignored.
      if (row) DragIntoReach(row, member ? Scene::GetCamera(member) : nullptr);
      ignored = !row || !TouchObject(row);
    } else if (verb == "tap" && w.size() == 3 && w[1] == "banner") {
      ignored = !TouchObject(session_events::Banner(w[2]));
    } else if (verb == "tap" && w.size() == 3 && w[1] == "slot" && Integer(w[2])) {
      ignored = !TouchObject(session_events::Slot(static_cast<int>(*Integer(w[2]))));
    } else if (verb == "tap" && w.size() == 3 && (w[1] == "pack" || w[1] == "level") && Integer(w[2]))
      ignored = !TapSelection(w[1], static_cast<int>(*Integer(w[2])));
    else if (verb == "arrow" && w.size() == 2 && (w[1] == "left" || w[1] == "right")) ignored = !Arrow(w[1] == "left");
    else if (verb == "tap" && w.size() == 2) ignored = !Tap(w[1]);
    else if (verb == "page" && w.size() == 2 && Integer(w[1])) {
      auto* hub = MainSceneHandler::Instance();
      // The page can only be set while the hub is the current scene; a hub object that merely
      // exists is not enough.
      if (!hub || Sub().empty()) ignored = true;
      else hub->SetChangePage(static_cast<int>(*Integer(w[1])));
    } else if (verb == "back" && w.size() == 1) {
      // Press and release go into two input frames, so the key is held for one frame before it
      // comes up. Feed only queues them; the ticks at the end of Run play them.
      engine::Input::Feed({{engine::InputEvent::KeyAt(engine::KeyCode::Escape, true)},
                           {engine::InputEvent::KeyAt(engine::KeyCode::Escape, false)}});
    } else if (verb == "touch" && w.size() == 1) {
      const engine::Vector2 mid{engine::Screen::width() / 2.0f, engine::Screen::height() / 2.0f};
      Touch(mid);
    } else if (verb == "swipe" && w.size() == 2 && (w[1] == "left" || w[1] == "right" || w[1] == "up" || w[1] == "down")) {
      Swipe(w[1]);
    } else if (verb == "drag" && w.size() == 6) {
      double v[5];
      for (int i = 0; i < 5; ++i) {
        try {
          size_t used = 0;
          // std::stod stops quietly at the first character it cannot use, so the length is
          // compared as well: "10px" uses 2 of 4 characters and is refused. The throw leads to the
          // catch below, so both failures share one message.
          v[i] = std::stod(w[static_cast<size_t>(i) + 1], &used);
          if (used != w[static_cast<size_t>(i) + 1].size()) throw std::invalid_argument("");
        } catch (const std::exception&) {
          return why = "drag takes X1 Y1 X2 Y2 SECONDS", false;
        }
      }
      if (v[4] < 0 || v[4] > 60) return why = "drag takes 0 to 60 seconds", false;
      Stroke({static_cast<float>(v[0]), static_cast<float>(v[1])}, {static_cast<float>(v[2]), static_cast<float>(v[3])}, v[4]);
    } else if (verb == "answer" && w.size() >= 2) {
      // A lone "-" stands for an empty answer, which could not be written as a word.
      const std::string r = rest(1) == "-" ? "" : rest(1);
      if (!Scene::CurrentPopup()) ignored = true;
      else {
        // The name is copied before the close because the log entry needs it afterwards, when the
        // pop-up may be gone. Only a close that succeeds is logged.
        const std::string name = Scene::CurrentPopup()->name();
        if (Scene::ClosePopup(name, r)) ScreenLog::Get().closed.push_back({name, r});
        else ignored = true;
      }
    } else if (verb == "alert" && w.size() >= 2) {
      const std::string label = rest(1);
      auto& p = alerts_->pending;
      // Alerts are answered oldest first, and the label has to equal the button's text. Naming the
      // button of a later alert is ignored while an earlier one waits.
      if (p.empty() || p.front().button != label) ignored = true;
      else {
        // The callback is moved out and its entry erased before the call, because the answer may
        // show another alert. That would append to pending while a function stored in it was still
        // running, and could move the storage under it.
        auto answer = std::move(p.front().answer);
        p.erase(p.begin());
        if (answer) answer(true);
      }
    } else if (verb == "message" && w.size() >= 6) {
      // The first four arguments are one word each and the description takes the rest: "message 7
      // coin 100 Hello You won" has the title "Hello" and the description "You won".
      Ombrix::ControlCenter::Msg msg;
      msg.idx = w[1];
      msg.item = w[2];
      msg.amount = w[3];
      msg.title = w[4];
      msg.desc = rest(5);
      msg.source = "shop";
      Ombrix::ControlCenter::InvokeMessageCallback(msg);
    } else if (verb == "change" && w.size() >= 2) {
      // Each word becomes the type a screen would be handed: an integer an int, pack:N the package
      // object at index N counted from 0, and the rest a string. Receivers cast an any to its
      // exact type, so the int64_t from Integer has to be narrowed to int.
      std::vector<std::any> args;
      for (size_t i = 2; i < w.size(); ++i) {
        if (auto n = Integer(w[i])) args.emplace_back(static_cast<int>(*n));
        else if (w[i].rfind("pack:", 0) == 0 && Integer(w[i].substr(5))) {
          auto root = DataContainer<Data::Root>::Data();
          // The index is compared as a 64-bit value before the cast, so a huge number cannot wrap
          // round into a valid index.
          const auto idx = *Integer(w[i].substr(5));
          if (!root || idx < 0 || idx >= static_cast<int64_t>(root->packs.size()))
            return why = "no pack " + w[i].substr(5), false;
          args.emplace_back(root->packs[static_cast<size_t>(idx)]);
        } else args.emplace_back(w[i]);
      }
      std::any param;
      // A single argument is passed bare and several as a list: "change LevelScene pack:2" hands
      // over the package itself, while two numbers arrive as a vector. With no argument the
      // parameter stays empty.
      if (args.size() == 1) param = args[0];
      else if (!args.empty()) param = args;
      Scene::ChangeTo(w[1], std::move(param));
    } else if (verb == "key" && w.size() == 2 && (w[1] == "space" || w[1] == "return")) {
      const auto k = w[1] == "space" ? engine::KeyCode::Space : engine::KeyCode::Return;
      engine::Input::Feed({{engine::InputEvent::KeyAt(k, true)}, {engine::InputEvent::KeyAt(k, false)}});
    } else if (verb == "type" && w.size() >= 2) {
      engine::Input::Feed({{engine::InputEvent::TextTyped(rest(1))}});
    } else if (bool ok = true; session_daily::RunStep(
                   w, [this](engine::GameObject* g) { return TouchObject(g); }, ok, ignored, why)) {
      // The branch is entered when RunStep takes the step as one of its own. ok then tells whether
      // it was well formed; if not, the text in why goes back to the caller.
      if (!ok) return false;
    } else {
      return why = "bad step '" + step + "'", false;
    }
    // Most steps above only queue input or ask for a change, so 90 ticks run here to play it and
    // let the screens respond before State is read. Ignored steps wait as well; "wait" and "clock"
    // have already returned.
    Frames(1.5);
    return true;
  }

 private:
  // Returns the entries from the cursor on and moves it to the end: with five entries and seen at
  // 3 it returns entries 3 and 4 and sets seen to 5. The array has to be one that only grows.
  static json Since(const json& all, size_t& seen) {
    json out = json::array();
    for (size_t i = seen; i < all.size(); ++i) out.push_back(all[i]);
    seen = all.size();
    return out;
  }
  // Three answers: empty when the hub is not the current scene, "MainScene" when the hub has no
  // sub-scene or is its own, and otherwise the sub-scene's name. The hub is recognised by its
  // object, not by its name.
  static std::string Sub() {
    auto* hub = MainSceneHandler::Instance();
    if (!hub || !Scene::CurrentScene() || Scene::CurrentScene() != hub->gameObject()) return "";
    auto* cur = MainSceneHandler::currentScene();
    return !cur || cur == hub->gameObject() ? "MainScene" : cur->name();
  }
  // Searches from the newest entry back, because a screen may be entered many times and only the
  // latest parameter belongs to the visit now shown. The result is empty when the name was not
  // logged.
  static std::any SubParam(const std::string& sub) {
    auto& e = ScreenLog::Get().entered;
    for (auto it = e.rbegin(); it != e.rend(); ++it)
      if (it->name == sub) return it->value;
    return {};
  }
  // Scene and sub-scene entries since the last line.
  void Observe() {
    // The scene is compared before the sub-scene, so a change of both is noted in that order.
    // Reaching the hub adds no scene entry, since the sub-scene part below reports "MainScene" and
    // the arrival would be listed twice.
    const std::string scene = Scene::CurrentScene() ? Scene::CurrentScene()->name() : "";
    const std::string sub = Sub();
    if (scene != lastScene_) {
      lastScene_ = scene;
      // PlayScene is described by its handler's pack, level and previous scene and not by the
      // parameter in the entry log.
      if (scene == "PlayScene")
        changes_.push_back({scene, PlaySceneHandler::packIdx(), PlaySceneHandler::levelIdx(), PlaySceneHandler::lastSceneName()});
      else if (!scene.empty() && scene != "MainScene")
        changes_.push_back(Entry(scene, SubParam(scene)));
    }
    if (sub != lastSub_) {
      // Leaving the hub sets this to empty without an entry. That matters on return: going from
      // LevelScene to PlayScene and back notes LevelScene again, although its name is the same as
      // before.
      lastSub_ = sub;
      if (!sub.empty()) changes_.push_back(Entry(sub, sub == "MainScene" ? std::any{} : SubParam(sub)));
    }
  }
  void Touch(engine::Vector2 at) {
    engine::Input::Feed({{engine::InputEvent::TouchAt(0, engine::TouchPhase::Began, at)},
                         {engine::InputEvent::TouchAt(0, engine::TouchPhase::Ended, at)}});
  }
  // Searches depth first, a parent before its children, and takes the first match in child order;
  // "play" fits both "play" and "btn_play". An inactive object ends the search of its whole
  // branch, so hidden buttons are not found.
  static engine::GameObject* FindActive(engine::GameObject* root, const std::string& name) {
    if (!root || !root->activeInHierarchy()) return nullptr;
    if (root->name() == name || root->name() == "btn_" + name) return root;
    for (auto* t : root->transform().children())
      if (auto* f = FindActive(t->gameObject(), name)) return f;
    return nullptr;
  }
  // The hub's own button of that name: a click on it reaches the hub as OnClick<NAME>.
  static engine::GameObject* FindHubButton(engine::GameObject* root, const std::string& name) {
    // An object with the right name but no HubButton does not end the search: its children and the
    // later siblings are still tried.
    if (!root || !root->activeInHierarchy()) return nullptr;
    if ((root->name() == name || root->name() == "btn_" + name) && root->GetComponent<HubButton>()) return root;
    for (auto* t : root->transform().children())
      if (auto* f = FindHubButton(t->gameObject(), name)) return f;
    return nullptr;
  }
  // The store shown: the open store pop-up, else the hub's store page; none otherwise.
  static StoreScreen* ShownStore(const std::string& sub) {
    // A pop-up of another kind does not count as a store, so the lookup goes on to the hub's page,
    // which can still be reported underneath it.
    if (auto* popup = Scene::CurrentPopup())
      if (auto* store = popup->GetComponent<StorePopupHandler>()) return store;
    auto* hub = MainSceneHandler::Instance();
    // Page 0 of the hub's pager is the store page.
    if (sub != "MainScene" || !hub || !hub->pageX || hub->pageX->pageIndex != 0) return nullptr;
    return hub->storeSceneHandler;
  }
  // A finger stroke from `a` to `b` over `seconds` (one frame at least), run to its end.
  void Stroke(engine::Vector2 a, engine::Vector2 b, double seconds) {
    // Makes n + 1 input frames: the touch down, n - 1 moves and the lift at the end point. 0.15 s
    // gives n = 9 and so 10 frames; 0 s still gives a touch at a and a lift at b.
    const int n = std::max(1, static_cast<int>(std::lround(seconds * 60)));
    std::vector<engine::InputFrame> frames;
    frames.push_back({engine::InputEvent::TouchAt(0, engine::TouchPhase::Began, a)});
    for (int i = 1; i <= n; ++i) {
      const float f = static_cast<float>(i) / static_cast<float>(n);
      const engine::Vector2 at{a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f};
      frames.push_back({engine::InputEvent::TouchAt(0, i == n ? engine::TouchPhase::Ended : engine::TouchPhase::Moved, at)});
    }
    // The count is read first because the vector is moved away on the next line. One tick for each
    // input frame then plays the stroke to its end before returning.
    const size_t count = frames.size();
    engine::Input::Feed(std::move(frames));
    for (size_t i = 0; i < count; ++i) Tick();
  }
  // A quick stroke of half the screen across its middle, in that direction.
  void Swipe(const std::string& dir) {
    const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
    // Screen y grows upwards, so "up" has a positive dy. Half of the distance lies on either side
    // of the middle: on a 1080 wide screen "left" has dx = -540 and runs from x = 810 to x = 270.
    const float dx = dir == "left" ? -w / 2 : dir == "right" ? w / 2 : 0, dy = dir == "up" ? h / 2 : dir == "down" ? -h / 2 : 0;
    Stroke({w / 2 - dx / 2, h / 2 - dy / 2}, {w / 2 + dx / 2, h / 2 + dy / 2}, 0.15);
  }
  // Where a touch reaches the object: the screen point of its centre, when the first collider
  // hit there (through the cameras, front first, as the engine dispatches touches) is the object
  // or lies under it; none when it is off the screen, hidden or covered.
  static std::optional<engine::Vector2> Reach(engine::GameObject* target) {
    if (!target || !target->activeInHierarchy()) return std::nullopt;
    auto cams = engine::Camera::allCameras();
    // A greater depth is drawn later and so lies in front. The stable sort keeps the given order
    // for cameras of equal depth.
    std::stable_sort(cams.begin(), cams.end(), [](auto* a, auto* b) { return a->depth > b->depth; });
    for (engine::Camera* cam : cams) {
      // Skips cameras that do not draw the object's layer. The mask with 31 keeps the shift within
      // the 32 bits of the culling mask.
      if (!(cam->cullingMask & (1 << (engine::EffectiveLayer(*target) & 31)))) continue;
      const engine::Vector3 p = cam->WorldToScreenPoint(target->transform().position());
      if (p.x < 0 || p.y < 0 || p.x >= engine::Screen::width() || p.y >= engine::Screen::height()) continue;
      const engine::Vector2 at{p.x, p.y};
      // The point comes from the camera that shows the object, but the rays go through the cameras
      // from the front, since something drawn by another camera may cover it. The first collider
      // hit decides: climbing from it through its parents either meets the target or the object
      // counts as covered.
      for (engine::Camera* c : cams) {
        engine::RaycastHit hit;
        if (!engine::Physics::Raycast(c->ScreenPointToRay(at), &hit, c->farClipPlane, c->cullingMask)) continue;
        for (auto* g = hit.gameObject(); g; g = g->parent())
          if (g == target) return at;
        return std::nullopt;
      }
      return std::nullopt;
    }
    return std::nullopt;
  }
  // A touch on the object where the finger reaches it; false when it cannot be reached.
  bool TouchObject(engine::GameObject* target) {
    const auto at = Reach(target);
    if (!at) return false;
    Touch(*at);
    return true;
  }
  // Drags the list with slow strokes of an eighth of the screen from its middle until the
  // object can be touched; false when it does not come into reach.
  bool DragIntoReach(engine::GameObject* target, engine::Camera* cam) {
    if (!target || !cam) return false;
    const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
    // Nothing is dragged when the object is already in reach. Otherwise each round takes 43 ticks,
    // 25 for the stroke and 18 for the rest, so the limit of 40 rounds costs at most about 29 s of
    // game time.
    for (int i = 0; i < 40 && !Reach(target); ++i) {
      if (!target->activeInHierarchy()) return false;
      const float y = cam->WorldToScreenPoint(target->transform().position()).y;
      // Below the middle: the finger pushes the list up to bring it in.
      const float dy = y < h / 2 ? h / 8 : -h / 8;
      // With a height of 1920 each stroke is 240 pixels long: for a target below the middle the
      // finger goes from y = 840 to y = 1080.
      Stroke({w / 2, h / 2 - dy / 2}, {w / 2 + 0.001f, h / 2 + dy / 2}, 0.4);
      // The finger rests before it lifts, so the list does not glide on.
      Frames(0.3);
    }
    return Reach(target).has_value();
  }
  // A touch on the shown button of that name: on the pop-up when one is open, else on the scene;
  // a button off the screen or covered is not touched. A store offer out of reach is first
  // brought in by dragging the list.
  bool Tap(const std::string& name) {
    engine::GameObject* member = Scene::CurrentPopup() ? Scene::CurrentPopup() : Scene::CurrentScene();
    engine::Camera* cam = member ? Scene::GetCamera(member) : nullptr;
    // The offer is matched by its iapId for the drag only; the touch below looks the name up again
    // among the shown objects.
    if (auto* store = ShownStore(Sub()))
      for (auto& b : store->btnList)
        if (b && b->iapId == name) DragIntoReach(b->gameObject(), cam);
    // With no pop-up open the screen's own buttons come before an overlay's of the same name.
    engine::GameObject* target = Scene::CurrentPopup() ? nullptr : FindHubButton(member, name);
    // Reached with a pop-up open, or when the scene has no hub button of that name. The search
    // stays within the pop-up or scene chosen above, and a missing camera makes the tap fail.
    if (!target) target = FindActive(member, name);
    return target && cam && TouchObject(target);
  }

  // Rounds to three decimals in double, so that a float such as 0.1f prints as 0.1 and not with
  // its conversion tail.
  static double R3(float v) { return std::round(static_cast<double>(v) * 1000) / 1000; }
  static bool Shown(engine::GameObject* go) { return go && go->activeInHierarchy(); }
  static std::string TextOf(engine::TextMesh* t) { return t ? t->text : std::string(); }
  static std::string SpriteOf(engine::SpriteRenderer* s) { return s ? s->spriteName : std::string(); }

  // "packs" and "levels": the shown selection, null when it is not shown.
  static void SelectionState(json& s, const std::string& sub) {
    // Both keys are set to null first, so they are present on each line whichever screen is shown.
    s["packs"] = nullptr;
    s["levels"] = nullptr;
    auto* packs = PackageSceneHandler::Instance();
    if (sub == "PackageScene" && packs && packs->pager) {
      json buttons = json::array();
      const int page = packs->pager->pageIndex;
      // The page index comes from the pager and the pages from a separate list, so the index is
      // checked against that list before use. Outside it, the button list stays empty.
      if (page >= 0 && page < static_cast<int>(packs->pageList.size()) && packs->pageList[static_cast<size_t>(page)])
        for (auto* b : packs->pageList[static_cast<size_t>(page)]->packList) {
          // The key lock takes precedence over the label lock. The label's text is reported for
          // the second kind only, so a text left on a hidden label does not show.
          const char* lock = Shown(b->lockWithKey) ? "key" : Shown(b->lockWithLabel) ? "label" : "none";
          buttons.push_back({{"num", b->packageIdx},
                             {"lock", lock},
                             {"label", std::string(lock) == "label" ? TextOf(b->locklabel) : ""},
                             {"sprite", SpriteOf(b->background)},
                             {"progress", b->packProgress ? TextOf(b->packProgress->progressLabel) : ""},
                             {"bar", b->packProgress ? R3(b->packProgress->barWidth) : 0.0},
                             {"crown", Shown(b->crown)},
                             {"font", R3(b->titleFontSize)}});
        }
      s["packs"] = {{"page", page},
                    {"pages", packs->pager->PageCount()},
                    {"titleKey", packs->TitleKey()},
                    {"arrows", {Shown(packs->arrowLeft), Shown(packs->arrowRight)}},
                    {"buttons", buttons}};
    }
    auto* levels = LevelSceneHandler::Instance();
    if (sub == "LevelScene" && levels && levels->pager && levels->pack) {
      // Unlike the packs, which are listed for the shown page alone, the level buttons of all
      // pages are listed together. A button without a level has the number -1, and a star takes
      // precedence over a check.
      json buttons = json::array();
      for (auto* page : levels->pageList)
        for (auto* b : page->levelList)
          buttons.push_back({{"num", b->level ? b->level->num : -1},
                             {"label", TextOf(b->levelLabel)},
                             {"lock", b->IsLocked()},
                             {"sprite", SpriteOf(b->bgSprite)},
                             {"mark", Shown(b->star) ? "star" : Shown(b->check) ? "check" : "none"}});
      s["levels"] = {{"pack", levels->pack->num},
                     {"page", levels->pager->pageIndex},
                     {"pages", levels->pager->PageCount()},
                     {"arrows", {Shown(levels->arrowLeft), Shown(levels->arrowRight)}},
                     {"theme", SpriteOf(levels->sprTitleBg)},
                     {"buttons", buttons}};
    }
  }
  // A touch on pack N's button of the shown page (the list dragged until it is in reach) or on
  // level N of the shown pack; false when it is not there or cannot be reached.
  bool TapSelection(const std::string& what, int n) {
    // The selection lies under any open pop-up, so the step is ignored until that is closed.
    if (Scene::CurrentPopup()) return false;
    const std::string sub = Sub();
    engine::GameObject* target = nullptr;
    engine::Camera* cam = Scene::CurrentScene() ? Scene::GetCamera(Scene::CurrentScene()) : nullptr;
    if (what == "pack" && sub == "PackageScene" && PackageSceneHandler::Instance()) {
      auto* h = PackageSceneHandler::Instance();
      const int page = h->pager ? h->pager->pageIndex : -1;
      if (page < 0 || page >= static_cast<int>(h->pageList.size()) || !h->pageList[static_cast<size_t>(page)]) return false;
      for (auto* b : h->pageList[static_cast<size_t>(page)]->packList)
        if (b->packageIdx == n) target = b->gameObject();
      // Pack buttons are dragged into reach first. Levels are not, so a level on a page out of
      // view is found below but TouchObject then refuses it.
      if (target) DragIntoReach(target, cam);
    } else if (what == "level" && sub == "LevelScene" && LevelSceneHandler::Instance()) {
      // Locked levels are left out of the search, so a tap on one is reported as ignored without a
      // touch being sent.
      for (auto* page : LevelSceneHandler::Instance()->pageList)
        for (auto* b : page->levelList)
          if (b->level && b->level->num == n && !b->IsLocked()) target = b->gameObject();
    }
    return target && TouchObject(target);
  }
  // Picks the arrow of whichever selection is shown. On any other screen the pointer stays null,
  // which Shown takes as hidden, and the step is ignored.
  bool Arrow(bool left) {
    engine::GameObject* a = nullptr;
    const std::string sub = Sub();
    if (sub == "PackageScene" && PackageSceneHandler::Instance())
      a = left ? PackageSceneHandler::Instance()->arrowLeft : PackageSceneHandler::Instance()->arrowRight;
    else if (sub == "LevelScene" && LevelSceneHandler::Instance())
      a = left ? LevelSceneHandler::Instance()->arrowLeft : LevelSceneHandler::Instance()->arrowRight;
    return !Scene::CurrentPopup() && Shown(a) && TouchObject(a);
  }

  engine::World& world_;
  std::shared_ptr<Recorder> rec_;
  std::shared_ptr<Alerts> alerts_;
  std::vector<std::string> show_;
  json changes_ = json::array();
  std::string lastScene_, lastSub_;
  // The number of entries already reported from each log. They are moved in State only, so
  // whatever happens during start-up or a step waits for the next line.
  size_t opened_ = 0, closed_ = 0, alertsSeen_ = 0, eventsSeen_ = 0, cloudSeen_ = 0;
};

}  // namespace

// Checks the options, builds a world, replaces the outside services, ticks until the hub is there
// and then alternates steps and state lines. The settings go in before the first scene loads,
// because start-up reads the world as it finds it.
int RunSession(const Args& args) {
  auto app = cli::Make("session", "The game's start-up on a manual clock, then steps through engine input: a JSON line each.");
  Options o;
  bool asJson = false;
  std::string resourcesText, storeText, size = "1080x1920";
  std::vector<std::string> remotes, show, nav;
  app->add_option("--resources", resourcesText, "the resources folder (else the game's)")->check(cli::Directory);
  app->add_option("--store", storeText, "the preference store (else a temporary one)")->check(cli::OutputFile);
  app->add_option("--now", o.now, "the clock's time (UTC)")->check(cli::LocalTime);
  app->add_option("--version", o.version, "the game's version");
  app->add_option("--culture", o.culture, "the culture's name");
  app->add_option("--remote", remotes, "a remote setting")->type_name("KEY=N");
  app->add_option("--set", o.sets, "a preference set first")->type_name("int|float|string:KEY=VALUE");
  app->add_option("--show", show, "preferences shown in each line")->type_name("KEY,...");
  app->add_option("--ads", o.ads, "how rewarded videos end")->type_name("video=complete|cancel|fail|none");
  app->add_flag("--offline", o.offline, "no network");
  app->add_option("--nav", nav, "the steps")->type_name("\"STEP; ...\"");
  app->add_option("--country", o.country, "the device's country code");
  std::string consentScript;
  app->add_option("--consent", consentScript, "input on the first-run consent window")->type_name("\"TOKENS\"");
  app->add_option("--size", size, "the screen")->check(cli::ScreenSize);
  app->add_option("--safe-top", o.safeTop, "the screen's top inset in pixels")->check(cli::Between(0, 4096));
  app->add_option("--screenshot", o.screenshot, "the last frame as a PNG")->check(cli::OutputFile);
  app->add_flag("--json", asJson, "JSON lines (required)")->required();
  if (auto code = cli::Parse(*app, args)) return *code;
  if (!resourcesText.empty()) o.resources = resourcesText;
  if (!storeText.empty()) o.store = storeText;
  for (const auto& v : remotes) {
    // The first equals sign splits the text: "coins=5" gives the key "coins" and the number 5. A
    // missing sign leaves the number empty and a leading one means an empty key; both are refused.
    const size_t eq = v.find('=');
    const auto n = eq == std::string::npos ? std::nullopt : Integer(v.substr(eq + 1));
    if (!n || eq == 0) return cli::Fail(*app, "--remote takes KEY=N, not '" + v + "'");
    o.remote.emplace_back(v.substr(0, eq), *n);
  }
  // Repeated options and lists within one option add up in order: "--show a,b --show c" gives a,
  // b, c. The same holds for --nav with semicolons.
  for (const auto& v : show) for (auto& key : SplitTrimmed(v, ',')) o.show.push_back(key);
  for (const auto& v : nav) for (auto& step : SplitTrimmed(v, ';')) o.nav.push_back(step);
  if (o.country.size() > 8) return cli::Fail(*app, "--country takes a country code, not '" + o.country + "'");
  // The tokens are checked here, before the world exists, so a mistyped one fails at once and not
  // in the middle of start-up.
  for (auto& token : SplitTrimmed(consentScript, ' ')) {
    std::string why;
    if (!consent::IsInputToken(token, why)) return cli::Fail(*app, "--consent: " + (why.empty() ? "bad token '" + token + "'" : why));
    o.consent.push_back(token);
  }
  const cli::Size screen = cli::ParseSize(size);
  o.width = screen.width;
  o.height = screen.height;
  // The safe area gets the height less this inset, which has to stay above zero.
  if (o.safeTop >= o.height) return Bad("--safe-top must be below the screen height");
  std::optional<foundation::DateTime> now;
  if (!o.now.empty() &&
      !(now = ClockTime(o.now, foundation::kDateTimeFormat, foundation::DateTimeKind::Utc)))
    return Bad("--now takes \"YYYY-MM-DD HH:MM:SS\", not '" + o.now + "'");

  std::vector<std::filesystem::path> tried;
  char self[4096] = {};
  // readlink does not add a terminating zero, so one byte of the zeroed buffer is kept back for
  // it. When the call fails, an empty path is passed on instead.
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  const auto resources = game::FindResourcesRoot(o.resources, std::getenv("PIPEPUZZLE_RESOURCES"),
                                                 n > 0 ? std::filesystem::path(self) : std::filesystem::path(), tried);
  if (!resources) return Bad("resources not found");

  std::filesystem::path store = o.store.value_or("");
  // Stays empty when --store names a file. That is how the clean-up at the end knows that there is
  // no folder of its own to delete.
  std::filesystem::path temp;
  if (store.empty()) {
    // mkdtemp replaces the six X characters in place, so it needs a writable string, which
    // afterwards holds the name of the folder it made.
    std::string pattern = (std::filesystem::temp_directory_path() / "session-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return Bad("no temporary folder");
    temp = pattern;
    store = temp / "prefs.db";
  }
  int code = 0;
  {
    // The world lives in this inner block so that it is destroyed, and is done with its preference
    // file, before the temporary folder is removed below.
    engine::World::Options wo;
    wo.resourcesRoot = *resources;
    wo.prefsPath = store;
    engine::World world(wo);
    if (now) world.clock().SetUtcNow(now->ToWallTime());
    engine::Screen::SetResolution(o.width, o.height);
    if (o.safeTop > 0) {
      engine::Screen::Settings().hasSafeArea = true;
      // The rectangle starts at the bottom left and loses height at the top: a 1920 high screen
      // with an inset of 100 has a safe area 1820 high.
      engine::Screen::Settings().safeArea = {0, 0, static_cast<float>(o.width), static_cast<float>(o.height - o.safeTop)};
    }
    if (!o.version.empty()) engine::Application::Settings().version = o.version;
    if (!o.culture.empty()) engine::Application::Settings().cultureName = o.culture;
    // Applied before any scene loads, so start-up finds these values as if an earlier run had
    // stored them.
    for (const auto& s : o.sets)
      if (!ApplySet(world.prefs(), s)) return Bad("--set takes int|float|string:KEY=VALUE, not '" + s + "'");
    world.prefs().Save();
    if (!o.remote.empty()) {
      for (auto& [k, v] : o.remote) sdk::cloud::RemoteConfig::Values()[k] = v;
    }
    // One array with two holders: the ad callbacks append to it and State empties it.
    auto adCalls = std::make_shared<json>(json::array());
    if (!ScriptAds(o.ads, adCalls)) return Bad("--ads takes video=complete|cancel|fail|none, not '" + o.ads + "'");
    if (o.offline) engine::NetworkSettings::Current().internetReachability = engine::NetworkReachability::NotReachable;
    auto alerts = std::make_shared<Alerts>();
    alerts->country = o.country;
    // Has to be in place before the first scene loads, so that an alert raised during start-up is
    // recorded and the country answer is already the chosen one.
    NativeInterface::SetImpl(alerts);
    game::RegisterLoadHooks(world);
    std::string error;
    if (!game::RegisterScenes(world, error)) return Bad(error);
    // The scenes are registered above because loading the first one needs them. It is loaded from
    // the callback, at the point that the load phases set for it.
    world.loadPhases().RunAll([&] { game::LoadFirstScene(world); });
    auto rec = std::make_shared<Recorder>();
    AnalyticsHelper::AddSender(rec);
    Session session(world, rec, alerts, o.show);
    session.adCalls = adCalls;
    bool reached = false;
    // Without agreed terms start-up waits at the consent window; --consent answers it.
    size_t consentNext = 0;
    // Up to 1200 ticks of this loop, which is 20 s. The 12 frames run after each consent token are
    // not counted in i.
    for (int i = 0; i < 20 * 60 && !reached; ++i) {
      session.Tick();
      reached = session.AtHub();
      // A token is pressed only while the consent window is up and the input of the one before has
      // been played, so tokens cannot overtake one another.
      if (consentNext < o.consent.size() && !ZarnModule::OmbConsent::ConsentWindows::Shown().empty() &&
          engine::Input::FramesPending() == 0) {
        const std::string failed = consent::Press(o.consent[consentNext]);
        if (!failed.empty()) {
          code = cli::Fail(*app, "--consent '" + o.consent[consentNext] + "': " + failed);
          break;
        }
        ++consentNext;
        session.Frames(0.2);
      }
    }
    // A failed consent token prints no JSON lines at all; the step loop below then ends at its
    // first check.
    if (code != 2) {
      // Thirty more ticks let the hub settle before the first lines; the reported frame number
      // includes them. When the hub was not reached both lines are still printed, to show where
      // start-up stopped, and the steps are skipped.
      session.Frames(0.5);
      std::printf("%s\n", json({{"startup", Director::StartupLog()}, {"reached", reached},
                                {"frame", world.clock().frameCount()}})
                              .dump()
                              .c_str());
      std::printf("%s\n", session.State("start", false).dump().c_str());
      if (!reached) code = 1;
    }
    for (const auto& step : o.nav) {
      if (code != 0) break;
      bool ignored = false;
      std::string why;
      // A bad step ends the run without a state line of its own. The lines already printed for
      // earlier steps stand.
      if (!session.Run(step, ignored, why)) {
        code = Bad(why);
        break;
      }
      std::printf("%s\n", session.State(step, ignored).dump().c_str());
      // Checked after the line is printed, so the step that asked to quit still shows "quit" as
      // true.
      if (world.IsQuitRequested()) break;
    }
    // Saves again so that what start-up and the steps changed reaches the file given with --store.
    world.prefs().Save();
    // Also taken when the hub was not reached, which shows the screen where start-up stopped. A
    // failed write sets the exit code to 1 even if the steps went well.
    if (!o.screenshot.empty() && code != 2) {
      std::string error;
      if (!engine::render::SavePng(world, o.screenshot, o.width, o.height, error)) {
        std::fprintf(stderr, "session: the screenshot failed: %s\n", error.c_str());
        code = 1;
      }
    }
    // Sent after the picture is taken and while the session and the alerts still exist, so that
    // handlers of the quit can use them.
    world.SendApplicationQuit();
  }
  if (!temp.empty()) {
    // The overload with an error code does not throw, so a folder that cannot be removed leaves
    // the exit code as it is.
    std::error_code ec;
    std::filesystem::remove_all(temp, ec);
  }
  return code;
}

}  // namespace tools
