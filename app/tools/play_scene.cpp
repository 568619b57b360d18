// pipepuzzle-tools play FILE PACK LEVEL --scene --store PREFS.db --script "..." [--json] [--trace]
//   [--from SOURCE] [--date YYYY-MM-DD] [--now "YYYY-MM-DD HH:MM:SS"] [--size WxH]
//   [--video none|complete|cancel]
// (or --script-file FILE instead of --script, read by play.cpp): plays the level inside the play
// scene on a preference store: entry from SOURCE ("LevelScene" unless --from says; a daily entry
// plays PACK's levels as the day's pack "dailyPuzzle"), the script, then the level end with its
// pop-ups. The HUD, panel, timer, bands, "ClearPopup" and "FailPopup" are the game's own; the
// other pop-ups are stand-ins closed with no value 10 frames after opening unless answered (the
// coin gift credits 5 x (amount / 5) coins on close and saves). The back key is on. The store is
// saved on quit, so a second run reads what the first saved.
//
// Tokens: d<cell> m<cell> u w<seconds>; btn:NAME presses and clicks a HUD item (Reset, Prev,
// Next, Undo, Setting, Reward, Back, Hint, Band2; the panel's btnSound, btnMusic, btnLeave);
// back the back key (one frame); pause pauses and resumes; pop:NAME clicks the top pop-up's item;
// ans:TEXT closes the top pop-up with TEXT (may be empty). With no pop-up shown, pop: and ans:
// first run frames up to 5 s, then exit 2 naming the token.
//
// With --json the last line is
//   {"cleared", "moves", "records": {"<level key>": {"isClear", "isPerfectClear",
//    "bestMoveCount"}}, "wallet": {"<item id>": count}, "popups": [[name, params...]],
//    "events": [[event, values...]], "status", "level": [pack, level], "scene",
//    "scenes": [[name, params...]], "hud": {...}, "timer", "panel", "clearPopup", "bands",
//    "sounds", "emphasis", "highlights", "collection"}
// (a pack as its name, an enumeration by member name, floats with 2 decimals); --trace adds one
// line after each token: {"token", "hud", "timer", "panel", "clearPopup", "status", "level",
// "scene", "wallet", "scenes", "popups", "events", "sounds"}, the last four since the previous
// line. The wallet is read from the store through the game's item catalogue.
#include "app/tools/play_scene.h"
#include "puzzle/play/stop_watch.h"

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "analytics/analytics_helper.h"
#include "devtools/cheat/cheat_pad_handler.h"
#include "devtools/cheat/google_sheet_manager.h"
#include "devtools/cheat/solver_manager.h"
#include "foundation/config/configuration.h"
#include "foundation/startup/profile.h"
#include "app/tools/scene_stage.h"
#include "app/tools/session_events.h"
#include "app/tools/tools.h"
#include "economy/store/tollivan_instance.h"
#include "economy/store/wallet.h"
#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/core/scene_description.h"
#include "engine/core/scene_manager.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/renderers.h"
#include "engine/render/screen.h"
#include "engine/resources/resources.h"
#include "foundation/core/handler_interfaces.h"
#include "foundation/data/data_container.h"
#include "foundation/runtime/debugger.h"
#include "foundation/util/date_time.h"
#include "live/daily/daily_puzzle.h"
#include "live/events/event_controller.h"
#include "metagame/helpers/selection_helpers.h"
#include "metagame/packs/package_manager.h"
#include "metagame/rewards/reward_video.h"
#include "presentation/director/popup_animation.h"
#include "presentation/director/scene.h"
#include "presentation/services/omb_pool.h"
#include "puzzle/board/board.h"
#include "puzzle/board/tile.h"
#include "puzzle/data/data_builder.h"
#include "puzzle/data/level_data.h"
#include "puzzle/effects/band.h"
#include "puzzle/input/input_manager_with_stylus_pen.h"
#include "puzzle/logic/logic.h"
#include "puzzle/logic/touch_script.h"
#include "puzzle/play/art_clear.h"
#include "puzzle/play/clear_popup_handler.h"
#include "puzzle/play/play_scene_handler.h"
#include "puzzle/play/play_scene_ui.h"
#include "puzzle/play/setting_in_game_ui.h"
#include "puzzle/play/timer_controller.h"

namespace tools {

namespace {

using nlohmann::json;

class EventLog : public IAnalyticsSender {
 public:
  json events = json::array();
  ANALYTICS_TYPE AnalyticsType() const override { return ANALYTICS_TYPE::FIREBASE; }
  std::string GetUserProperty(const std::string&) override { return ""; }
  void SetUserProperty(const std::string&, const std::string&) override {}
  void SendLog(const std::string& eventName, const EventParameters& p) override {
    json e = json::array({eventName});
    for (auto& [k, v] : p.ToStringDictionary()) e.push_back(v);
    events.push_back(e);
  }
};

// One script token: a touch or wait of the touch grammar, or one of the scene's own.
struct Step {
  enum class Kind { Touch, Btn, Back, Pause, Pop, Ans };
  Kind kind = Kind::Touch;
  TouchToken touch;
  std::string arg;   // the item of btn: and pop:, the answer of ans:
  std::string text;  // the token as written
};

// HUD items by token name, and the objects that stand for them in the play scene.
struct HudItem {
  const char* token;
  const char* object;
};
constexpr HudItem kHudItems[] = {{"Reset", "Reset"},        {"Prev", "Prev"},         {"Next", "Next"},
                                 {"Undo", "Undo"},          {"Setting", "Setting"},   {"Reward", "Reward"},
                                 {"Back", "Back"},          {"Hint", "Hint"},         {"Band2", "Band2"},
                                 {"btnSound", "btnSound"},  {"btnMusic", "btnMusic"}, {"btnLeave", "btnLeave"}};

const char* HudObject(const std::string& token) {
  for (const auto& h : kHudItems)
    if (token == h.token) return h.object;
  return nullptr;
}

bool ParseSteps(const std::string& script, std::vector<Step>& steps) {
  for (const auto& text : TouchScript::Tokenize(script)) {
    Step step;
    step.text = text;
    auto rest = [&](const char* prefix) -> bool {
      if (text.rfind(prefix, 0) != 0) return false;
      step.arg = text.substr(std::string(prefix).size());
      return true;
    };
    bool ok = true;
    if (rest("btn:")) {
      step.kind = Step::Kind::Btn;
      ok = HudObject(step.arg) != nullptr;
    } else if (rest("pop:")) {
      step.kind = Step::Kind::Pop;
      ok = !step.arg.empty();
    } else if (rest("ans:")) {
      step.kind = Step::Kind::Ans;
    } else if (text == "back") {
      step.kind = Step::Kind::Back;
    } else if (text == "pause") {
      step.kind = Step::Kind::Pause;
    } else {
      std::string why;
      const auto t = TouchScript::Parse(text, why);
      ok = t && (t->IsTouch() || t->kind == TouchToken::Kind::Wait);
      if (ok) step.touch = *t;
    }
    if (!ok) {
      std::fprintf(stderr,
                   "play: bad token '%s' (the scene takes d<cell> m<cell> u w<seconds> btn:NAME back pause pop:NAME "
                   "ans:TEXT)\n",
                   text.c_str());
      return false;
    }
    steps.push_back(std::move(step));
  }
  return true;
}

const char* StatusName(PLAYSCENE_STATUS s) {
  switch (s) {
    case PLAYSCENE_STATUS::DEFAULT: return "DEFAULT";
    case PLAYSCENE_STATUS::TUTORIAL: return "TUTORIAL";
    case PLAYSCENE_STATUS::DAILY: return "DAILY";
    case PLAYSCENE_STATUS::EDITOR: return "EDITOR";
    case PLAYSCENE_STATUS::TRIAL: return "TRIAL";
  }
  return "DEFAULT";
}

engine::GameObject* PlaySceneObject() {
  auto* play = PlaySceneHandler::Instance();
  return play ? play->gameObject() : nullptr;
}

engine::GameObject* SceneItem(const std::string& name) { return selection::Child(PlaySceneObject(), name); }

json TextOf(const engine::TextMesh* t) { return t ? json(t->text) : json(nullptr); }

json SpriteOf(const engine::SpriteRenderer* s) { return s ? json(s->spriteName) : json(nullptr); }

bool Shown(const engine::GameObject* go) { return go && go->activeInHierarchy(); }

nlohmann::ordered_json Hud() {
  auto* play = PlaySceneHandler::Instance();
  PlaySceneUI* ui = play ? play->ui : nullptr;
  if (!ui) return nullptr;
  nlohmann::ordered_json color = nullptr;
  if (ui->moveLabel) {
    const engine::Color c = ui->moveLabel->color;
    auto byte = [](float f) { return static_cast<int>(std::lround(f * 255)); };
    color = {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
  }
  engine::SpriteRenderer* rewardSprite = play->reward_bg;
  engine::GameObject* rewardTimer = play->rewardTimer ? play->rewardTimer->gameObject() : nullptr;
  auto* rewardTimerText = play->rewardTimer ? play->rewardTimer->label : nullptr;
  return {{"level", TextOf(ui->levelLabel)},
          {"best", TextOf(ui->bestLabel)},
          {"size", TextOf(ui->sizeLabel)},
          {"move", TextOf(ui->moveLabel)},
          {"moveColor", color},
          {"pipe", TextOf(ui->pipeLabel)},
          {"prev", SpriteOf(ui->prev_sprite_bg)},
          {"next", SpriteOf(ui->next_sprite_bg)},
          {"undo", SpriteOf(ui->undo_sprite_bg)},
          {"reward", SpriteOf(rewardSprite)},
          {"hint", Shown(ui->hintPlus) || !ui->hintCount ? json(nullptr) : TextOf(ui->hintCount)},
          {"rewardTimer", Shown(rewardTimer) ? TextOf(rewardTimerText) : json(nullptr)},
          {"freeCoins", play->numFreeCoins}};
}

nlohmann::ordered_json Timer() {
  auto* play = PlaySceneHandler::Instance();
  TimerController* t = play ? play->timerController : nullptr;
  if (!t || !t->gameObject()->activeInHierarchy()) return nullptr;
  return {{"text", TextOf(t->txtTimer)}, {"running", t->IsRunning()}};
}

ClearPopupHandler* ClearPopupOf() {
  for (auto* g : engine::World::Current().AllObjects())
    if (g->name() == "ClearPopup")
      if (auto* h = g->GetComponent<ClearPopupHandler>()) return h;
  return nullptr;
}

nlohmann::ordered_json ClearPopupState() {
  ClearPopupHandler* h = ClearPopupOf();
  if (!h || !h->hasEntered) return nullptr;
  const std::string gauge = h->ShownGauge();
  ArtPackGauge* g = gauge == "art" ? h->artPackGauge : gauge == "daily" ? h->dailyPackGauge
                                                    : gauge == "time"  ? h->timeattackPackGauge
                                                                       : nullptr;
  return {{"gauge", gauge.empty() ? json(nullptr) : json(gauge)},
          {"label", g ? TextOf(g->gaugelabel) : json(nullptr)},
          {"notice", h->packUnlockGo && h->packUnlockGo->activeSelf() ? TextOf(h->packName) : json(nullptr)},
          {"offer", h->rewardSub && h->rewardSub->activeSelf()}};
}

// The praise band's and the countdown band's last texts; null before the first.
json Bands() {
  auto* play = PlaySceneHandler::Instance();
  json out = json::array();
  for (const Band* b : {play ? play->band : nullptr, play ? play->band2 : nullptr})
    out.push_back(b && !b->text().empty() ? json(b->text()) : json(nullptr));
  return out;
}

json Emphasis() {
  auto* play = PlaySceneHandler::Instance();
  if (play && play->isEmphasizedHint) return "hint";
  if (play && play->isEmphasizedReward) return "reward";
  return nullptr;
}

json Highlights() {
  json out = json::array();
  for (const Tile* t : Board::tileList())
    if (t && Shown(t->hint)) out.push_back(t->index);
  return out;
}

json Wallet() {
  json wallet = json::object();
  if (auto* inv = ZarnPlatform::Store::Wallet::inventory())
    for (auto& item : *inv)
      if (!item.hidden || item.count != 0) wallet[item.id] = item.count;
  return wallet;
}

json LevelOf() {
  auto pack = PlaySceneHandler::CurrentPack();
  return {pack ? json(pack->name.value_or("")) : json(nullptr), PlaySceneHandler::levelIdx()};
}

std::string SceneName() {
  auto* scene = Scene::CurrentScene();
  return scene ? scene->name() : "";
}

// Everything after `from` of a growing list.
json Since(const json& list, size_t from) {
  json out = json::array();
  for (size_t i = from; i < list.size(); ++i) out.push_back(list[i]);
  return out;
}

// The script against the staged scene.
class Runner {
 public:
  Runner(engine::World& world, engine::Camera* camera) : world_(world), finger_(camera), camera_(camera) {}

  // False with the reason on stderr: the caller exits 2.
  bool Run(const Step& step) {
    switch (step.kind) {
      case Step::Kind::Touch: finger_.Play(step.touch); return true;
      case Step::Kind::Btn: return Tap(step);
      case Step::Kind::Back:
        engine::Input::QueueBackKey();
        Tick();
        return true;
      case Step::Kind::Pause:
        world_.SendApplicationPause(true);
        Tick();
        world_.SendApplicationPause(false);
        Tick();
        return true;
      case Step::Kind::Pop:
      case Step::Kind::Ans: return Answer(step);
    }
    return true;
  }

 private:
  void Tick() { world_.Tick(1.0f / 60); }

  bool Tap(const Step& step) {
    engine::GameObject* item = SceneItem(HudObject(step.arg));
    if (!item) {
      std::fprintf(stderr, "play: %s: the play scene has no such item\n", step.text.c_str());
      return false;
    }
    const engine::Vector3 p = camera_->WorldToScreenPoint(item->transform().position());
    const engine::Vector2 at{p.x, p.y};
    if (auto* hub = InputManagerWithStylusPen::Instance()) hub->mousePosition = {at.x, at.y, 0};
    engine::Input::Feed({{engine::InputEvent::MouseAt(engine::TouchPhase::Began, at)},
                         {engine::InputEvent::MouseAt(engine::TouchPhase::Ended, at)}});
    Tick();
    Tick();
    return true;
  }

  // The top pop-up once it is fully shown, waiting up to 5 s for one.
  engine::GameObject* TopPopup() {
    for (int i = 0; i <= 5 * 60; ++i) {
      engine::GameObject* top = Scene::CurrentPopup();
      if (top && !Scene::IsPopupShowing() && !Scene::IsPopupClosing()) return top;
      Tick();
    }
    return nullptr;
  }

  bool Answer(const Step& step) {
    engine::GameObject* top = TopPopup();
    if (!top) {
      std::fprintf(stderr, "play: %s: no pop-up is shown\n", step.text.c_str());
      return false;
    }
    if (step.kind == Step::Kind::Ans) {
      Scene::ClosePopup(top->name(), step.arg);
      Tick();
      FinishClosing(top);
      return true;
    }
    engine::GameObject* item = selection::Child(top, step.arg);
    if (!item || item == top) {
      std::fprintf(stderr, "play: %s: %s has no such item\n", step.text.c_str(), top->name().c_str());
      return false;
    }
    top->SendMessage("OnClick", item);
    Tick();
    FinishClosing(top);
    return true;
  }

  // A pop-up that slides out answers at the end of its slide: the frames run within the token
  // that closed it, so what the answer asks is in that token's line.
  void FinishClosing(engine::GameObject* top) {
    const auto* anim = top->GetComponent<PopupAnimation>();
    if (!anim) return;
    const engine::Ref<engine::GameObject> shown(top);
    for (int f = static_cast<int>(anim->AdjustedCloseTime() * 60) + 2; f > 0 && shown && TopPopup() == top; --f) Tick();
  }

  engine::World& world_;
  TouchPlayer finger_;
  engine::Camera* camera_;
};

// The state keys that the trace lines and the last line share.
void AddState(nlohmann::ordered_json& out) {
  out["hud"] = Hud();
  out["timer"] = Timer();
  out["panel"] = SettingInGameUI::active();
  out["clearPopup"] = ClearPopupState();
  out["status"] = StatusName(PlaySceneHandler::status());
  out["level"] = LevelOf();
  out["scene"] = SceneName();
}

void UseVideo(const std::string& video) {
  auto& v = RewardVideo::Current();
  const bool any = video != "none";
  const bool complete = video == "complete";
  v.isPossibleToShowVideo = [any](const std::string&) { return any; };
  v.showVideo = [complete](const std::string&, RewardVideo::OnClose onClose, int) {
    engine::World::Current().Post([complete, onClose = std::move(onClose)] {
      if (onClose)
        onClose(complete ? RewardVideo::Result::COMPLETE_SHOW : RewardVideo::Result::USER_CANCELED);
    });
  };
  v.bannerReload = [] {};
}

// The play records' settings given on the command line stand in for the resource's.
void UseRecordSettings(const SceneOptions& o) {
  if (o.sheetUrl.empty() && o.sheetId.empty()) return;
  using ZarnModule::ConfigurationSystem::Configuration;
  auto settings = json::parse(Configuration::LoadJson(), nullptr, false);
  if (!settings.is_object()) settings = json::object();
  if (!o.sheetUrl.empty()) settings[ZarnModule::GoogleSpreadSheet::GoogleSheetManager::kUrlSetting] = o.sheetUrl;
  if (!o.sheetId.empty()) settings["playrecord_sheet_id"] = o.sheetId;
  Configuration::SetDictionaryFromJson(settings.dump());
}

// The record's writes end (30 s at most).
void WaitForRecord(engine::World& world) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while ((PlayRecordManager::Instance().Writing() > 0 || ZarnModule::GoogleSpreadSheet::GoogleSheetManager::Pending() > 0) &&
         std::chrono::steady_clock::now() < until) {
    world.Tick(1.0f / 60);
    usleep(1000);
  }
}

}  // namespace

int RunPlayScene(const std::filesystem::path& resourcesRoot, int pack, int level, const std::string& script,
                 const std::string& store, bool asJson, const SceneOptions& o) {
  // Check the whole script first.
  std::vector<Step> steps;
  if (!ParseSteps(script, steps)) return 2;

  engine::World::Options options;
  options.resourcesRoot = resourcesRoot;
  options.prefsPath = store;
  engine::World world(options);
  engine::Screen::SetResolution(o.width, o.height);
  if (o.now) world.clock().SetUtcNow(o.now->ToWallTime());
  ZarnPlatform::Diagnostics::Debugger::OnRuntimeMethodLoad();
  auto log = std::make_shared<EventLog>();
  AnalyticsHelper::AddSender(log);
  ZarnPlatform::Store::TollivanInstance storeModule;
  StageServices(world, storeModule);
  UseVideo(o.video);
  UseRecordSettings(o);
  CheatPadHandler::Init();

  auto root = DataContainer<Data::Root>::Data();
  if (!root || pack < 0 || pack >= static_cast<int>(root->packs.size()) || level < 0 ||
      level >= static_cast<int>(root->packs[pack]->levels.size())) {
    std::fprintf(stderr, "play: no level %d in pack %d\n", level, pack);
    return 2;
  }
  PackageManager::SetClearedLevelCount(true);
  std::string error;
  if (!LoadStage(error)) {
    std::fprintf(stderr, "play: %s\n", error.c_str());
    return 1;
  }
  Scene::SetEnableAndroidEscapeEvent(true);
  // One frame for the staged objects' start: the rewarded-video limits register before the entry.
  world.Tick(1.0f / 60);
  if (o.from == "DailyPuzzleScene") {
    auto daily = std::make_shared<Data::Package>();
    daily->name = "dailyPuzzle";
    daily->key = "dailyPuzzle";
    daily->levels = root->packs[pack]->levels;
    DailyPuzzle::year() = o.year;
    DailyPuzzle::month() = o.month;
    DailyPuzzle::day() = o.day;
    DailyPuzzle::pack() = daily;
  }
  json heard = json::array();
  const int hook = engine::Audio::AddHook([&heard](const engine::ClipRequest& r) {
    if (r.kind == engine::ClipRequest::Kind::Start) heard.push_back(r.clip);
  });
  struct HookReset {
    int key;
    ~HookReset() {
      if (engine::World::CurrentOrNull()) engine::Audio::RemoveHook(key);
    }
  } hookReset{hook};

  if (o.cheat) Ombrix::Profile::SetUserLv(Ombrix::Profile::UserLv() | (1 << 27));
  if (o.record) PlayRecordManager::Instance().StartRecord(*o.record);
  Scene::ChangeTo("PlayScene", std::vector<std::any>{pack, level, o.from});
  Frames(world, 1);
  // What the entry sent, played or asked is not the script's.
  log->events = json::array();
  heard = json::array();
  Entries() = json::array();

  // The finger reaches the board through the hub and the play scene's camera.
  engine::Camera* camera = PlaySceneCamera();
  if (!camera) {
    std::fprintf(stderr, "play: the play scene has no camera\n");
    return 1;
  }
  Runner runner(world, camera);
  size_t scenesAt = 0, popupsAt = Popups().size(), eventsAt = 0, soundsAt = 0;
  for (const auto& step : steps) {
    if (!runner.Run(step)) return 2;
    if (!(o.trace && asJson)) continue;
    nlohmann::ordered_json line = {{"token", step.text}};
    AddState(line);
    line["wallet"] = Wallet();
    line["scenes"] = Since(Entries(), scenesAt);
    line["popups"] = Since(Popups(), popupsAt);
    line["events"] = Since(log->events, eventsAt);
    line["sounds"] = Since(heard, soundsAt);
    scenesAt = Entries().size();
    popupsAt = Popups().size();
    eventsAt = log->events.size();
    soundsAt = heard.size();
    std::printf("%s\n", line.dump().c_str());
  }
  Frames(world, 3);  // the level end: band, pop-ups

  const auto* handler = PlaySceneHandler::Instance();
  const bool cleared = handler && handler->IsLevelCleared();
  const int moves = Logic::moveCount();
  nlohmann::ordered_json state = nlohmann::ordered_json::object();
  AddState(state);
  state["bands"] = Bands();
  state["emphasis"] = Emphasis();
  state["highlights"] = Highlights();
  const json scenes = Entries();
  WaitForRecord(world);
  auto& recorder = PlayRecordManager::Instance();
  const nlohmann::ordered_json record = {
      {"sheetName", recorder.sheetName()}, {"active", recorder.IsActive()}, {"row", recorder.recordRow()}};
  world.SendApplicationQuit();

  json records = json::object();
  for (auto& lv : root->packs[pack]->levels) {
    // The stored record through the game's own reader: a text it cannot read is a fresh record
    // and its error line.
    lv->LoadContext();
    const Data::LevelRecord& r = lv->record();
    records[lv->GetKey()] = {
        {"isClear", r.isClear}, {"isPerfectClear", r.isPerfectClear}, {"bestMoveCount", r.bestMoveCount}};
  }
  nlohmann::ordered_json out = {{"cleared", cleared}, {"moves", moves},     {"records", records},
                                {"wallet", Wallet()}, {"popups", Popups()}, {"events", log->events}};
  for (auto& [k, v] : state.items()) out[k] = v;
  out["scenes"] = scenes;
  out["sounds"] = heard;
  out["collection"] = session_events::Collection();
  out["record"] = record;
  if (asJson) {
    std::printf("%s\n", out.dump().c_str());
  } else {
    std::printf("cleared: %s, moves: %d\n", cleared ? "yes" : "no", moves);
    for (auto& p : Popups()) std::printf("popup: %s\n", p.dump().c_str());
    const std::string key = root->packs[pack]->levels[level]->GetKey();
    std::printf("record %s: %s\n", key.c_str(), records[key].dump().c_str());
  }
  return 0;
}

}  // namespace tools
