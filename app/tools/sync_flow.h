/*
 * Turns a script's flow steps into Step values, plays them against a staged game and writes what
 * the game then shows into a JSON line. The calls need an order: Stage, some frames, Started, then
 * for each step Apply, ResetQuiet and one Settled call a frame until it is true, and Stop at the
 * end. Report drains the lists of opened and closed pop-ups and of sounds, so an event shows in
 * one report, while the rest of the line is a snapshot of the moment.
 */
#pragma once
// The sync tool's game side: the scene director with the play scene's sync pop-ups over a
// stand-in hub, the connect and upload flows of the sync controller, and the report of what the
// pop-ups, the wallet and the records show. Steps reach the pop-ups as a player does (touches
// through engine input on what is shown, the back key).
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/tools/net_tool.h"
#include "app/tools/script_args.h"
#include "economy/store/wallet.h"
#include "engine/audio/audio.h"
#include "engine/core/scene_manager.h"
#include "engine/input/input.h"
#include "engine/net/web_request.h"
#include "engine/prefs/prefs_store.h"
#include "engine/render/screen.h"
#include "foundation/data/data_container.h"
#include "metagame/helpers/selection_helpers.h"
#include "metagame/hub/stand_ins.h"
#include "metagame/packs/package_manager.h"
#include "metagame/scene_types.h"
#include "playerdata/sync/data_sync_controller.h"
#include "playerdata/sync/data_sync_popups.h"
#include "presentation/director/scene.h"
#include "presentation/widgets/screen_lock.h"
#include "puzzle/board/data_util.h"
#include "puzzle/data/data_builder.h"
#include "puzzle/data/level_data.h"
#include "puzzle/logic/logic.h"

namespace tools::syncflow {

using json = nlohmann::ordered_json;

inline constexpr const char* kPopups[] = {"DataSyncPopup", "DataSyncNotiPopup", "DataSyncResultPopup",
                                          "DataResolvePopup", "DataSyncConfirmPopup"};

struct Step {
  std::string op, name, param;
  // count is the amount for gain and the level number for clear; moves belongs to clear alone.
  int count = 0, moves = 0;
  // Tells "open NAME:" from "open NAME". Both leave param empty, but the first passes an empty
  // string to the pop-up and the second passes no value.
  bool hasParam = false;
};

// A flow step; none when the text is not one.
inline std::optional<Step> Parse(const std::string& text) {
  const auto w = SplitTrimmed(text, ' ');
  if (w.empty()) return std::nullopt;
  Step s;
  s.op = w[0];
  // Accepts t only as a whole number from low to high. stol stops at the first character it cannot
  // use, so "12x" fails because used is 2 and not 3; text without digits or too large for a long
  // throws. The range is tested before the cast to int could cut the value.
  auto number = [](const std::string& t, int& out, int low, int high) {
    try {
      size_t used = 0;
      const long v = std::stol(t, &used);
      if (used != t.size() || v < low || v > high) return false;
      out = static_cast<int>(v);
      return true;
    } catch (const std::exception&) {
      return false;
    }
  };
  const std::string arg = w.size() > 1 ? w[1] : "";
  s.name = arg;
  if (s.op == "connect") return w.size() == 2 && (arg == "facebook" || arg == "apple") ? std::optional(s) : std::nullopt;
  if (s.op == "back") return w.size() == 1 ? std::optional(s) : std::nullopt;
  if (s.op == "upload") return w.size() == 2 && (arg == "play" || arg == "wallet") ? std::optional(s) : std::nullopt;
  if (s.op == "open" || s.op == "click") {
    if (w.size() != 2) return std::nullopt;
    const auto colon = arg.find(':');
    // The first colon ends the name: DataSyncPopup:a:b gives the parameter "a:b". Without a colon
    // find returns npos and substr takes the whole word.
    s.name = arg.substr(0, colon);
    if (s.name.empty() || (colon != std::string::npos && s.op == "click")) return std::nullopt;
    s.hasParam = colon != std::string::npos;
    if (s.hasParam) s.param = arg.substr(colon + 1);
    return s;
  }
  if (s.op == "gain")
    return w.size() == 3 && number(w[2], s.count, 0, 1000000000) ? std::optional(s) : std::nullopt;
  if (s.op == "clear")
    return w.size() == 4 && number(w[2], s.count, 0, 1000000) && number(w[3], s.moves, 0, 1000000) ? std::optional(s)
                                                                                                  : std::nullopt;
  return std::nullopt;
}

class Flow {
 public:
  // The director's stage from the resources' play.json; false with the reason.
  bool Stage(const std::filesystem::path& resources, std::string& error) {
    std::ifstream in(resources / "play.json");
    std::stringstream text;
    text << in.rdbuf();
    // Parsing without exceptions: a missing or broken play.json gives a discarded value, so wnd
    // stays null and the failure is reported as the first pop-up not found.
    const auto play = json::parse(text.str(), nullptr, false);
    json wnd;
    if (!play.is_discarded() && play.contains("objects"))
      for (const auto& o : play["objects"])
        if (o.value("name", std::string()) == Scene::kPopupWndName) wnd = o;
    json popups = json::array();
    for (const char* name : kPopups) {
      json found;
      if (wnd.is_object())
        for (const auto& p : wnd.value("children", json::array()))
          if (p.value("name", std::string()) == name) found = p;
      if (found.is_null()) return error = std::string("play.json has no ") + name, false;
      popups.push_back(found);
    }
    // A list of one component needs the extra pair of braces; without it the JSON library would
    // write the component as a plain object and not as an array holding one.
    const json hub = {{"name", "MainScene"},
                      {"components", {{{"type", "StandInScene"}}}},
                      {"children",
                       {{{"name", "cam"},
                         {"position", {0, 0, -10}},
                         {"components", {{{"type", "Camera"}, {"depth", 0}, {"orthographicSize", 5}}}}},
                        {{"name", "curtain"}, {"components", {{{"type", "BoxCollider"}}}}, {"active", false}}}}};
    const json d = {{"objects",
                     {{{"name", Scene::kGameSceneName}, {"children", {hub}}},
                      {{"name", Scene::kPopupWndName}, {"children", popups}},
                      {{"name", Scene::kUIOverlayName}, {"children", json::array()}}}}};
    metagame::RegisterSceneTypes();
    engine::Screen::SetResolution(1080, 1920);
    if (!engine::SceneManager::Get().RegisterDescription("sync", d.dump(), &error)) return false;
    engine::SceneManager::Get().LoadScene("sync");
    Scene::SetTransitionName("Delay");
    Scene::SetEnableAndroidEscapeEvent(true);
    Scene::ChangeTo("MainScene");
    // The hook keeps a pointer to this Flow, so Stop has to remove it before the Flow is destroyed
    // or a later sound would write into freed memory.
    soundHook_ = engine::Audio::AddHook([this](const engine::ClipRequest& r) {
      if (r.kind == engine::ClipRequest::Kind::Start) sounds_.push_back(r.clip);
    });
    return true;
  }
  // After the stage's first frames: the stars counted, the start's own lists dropped.
  void Started() {
    PackageManager::SetClearedLevelCount(true);
    // The result is dropped; the call is made to move the read positions past what the staging
    // opened and closed.
    Since();
    sounds_.clear();
  }
  void Stop() {
    if (soundHook_) engine::Audio::RemoveHook(soundHook_);
    soundHook_ = 0;
  }

  // Starts the step; true when the tool should wait for the flow to settle.
  bool Apply(const Step& s) {
    // Forget lets go of the task, so nothing here waits for the login; its progress is seen
    // through Settled and Report.
    if (s.op == "connect") {
      (s.name == "facebook" ? DataSyncController::LoginFacebook() : DataSyncController::LoginApple()).Forget();
    } else if (s.op == "open") {
      if (!Scene::ShowPopup(s.name, s.hasParam ? std::any(s.param) : std::any()))
        engine::Log::Warning("sync: '" + s.name + "' did not open");
    } else if (s.op == "click") {
      Click(s.name);
    } else if (s.op == "back") {
      engine::Input::QueueBackKey();
    } else if (s.op == "upload") {
      if (s.name == "wallet") DataSyncController::syncOption() = "wallet";
      DataSyncController::SelectData("local", DataSyncController::syncIdExternal(), s.name == "play");
    } else if (s.op == "gain") {
      ZarnPlatform::Store::Wallet::Gain(s.name, s.count, std::nullopt);
      ZarnPlatform::Store::Wallet::Save();
    } else if (s.op == "clear") {
      Clear(s.name, s.count, s.moves);
    }
    return true;
  }

  // The flow has ended or waits for the player: nothing locked, in flight or moving for half a
  // second.
  bool Settled() {
    const bool busy = Scene::IsLocked() || ZarnModule::Core::ScreenLock::IsLock() || Scene::IsPopupShowing() ||
                      Scene::IsPopupClosing() || Scene::IsSceneChanging() || engine::WebPump::Current().RunningCount() > 0;
    // Each call counts as one frame, so call it once a frame. At 1/60 s a frame, 30 quiet ones
    // make the half second; a busy frame after 29 quiet ones sets the count to 0 and all 30 are
    // needed again.
    quiet_ = busy ? 0 : quiet_ + 1;
    return quiet_ >= 30;
  }
  // After a settled step the count stands at 30 or more. Without this reset the next step could
  // pass as settled at its first check, before a queued key or touch has had an effect.
  void ResetQuiet() { quiet_ = 0; }

  void Report(json& line, const std::vector<std::string>& show) {
    json popups = json::array();
    for (const auto& name : Scene::OpenPopups()) popups.push_back({name, LastParam(name)});
    line["popups"] = popups;
    const json since = Since();
    for (auto& [k, v] : since.items()) line[k] = v;
    line["sounds"] = std::exchange(sounds_, {});
    line["lock"] = ZarnModule::Core::ScreenLock::IsLock() ? json(ZarnModule::Core::ScreenLock::Text()) : json(nullptr);
    line["connected"] = DataSyncController::IsDataSyncConnect();
    json staged = json::object();
    for (const char* key : {"Wallet", "DailyPuzzle", "DataRoot"}) {
      // A missing key and an empty text both show as null here, unlike in prefs below, where an
      // empty text stays an empty string.
      const std::string text = engine::PlayerPrefs::GetString(key, "");
      staged[key] = text.empty() ? json(nullptr) : json(text);
    }
    line["staged"] = staged;
    json wallet = json::object();
    if (auto* items = ZarnPlatform::Store::Wallet::inventory())
      for (const auto& item : *items) wallet[item.id] = item.count;
    line["wallet"] = wallet;
    line["stars"] = PackageManager::ClearedLevelCount();
    json records = json::object(), packs = json::array();
    // Without level data both stay empty. The entries of packs carry no name and follow the order
    // of the data; records is keyed by GetKey.
    if (auto root = DataContainer<Data::Root>::Data())
      for (auto& pack : root->packs) {
        const auto& p = pack->record();
        packs.push_back({p.isOpen, p.isShownOpenPopup, p.lastPlayedLevelIdx});
        for (auto& level : pack->levels) {
          const auto& r = level->record();
          records[level->GetKey()] = {r.isClear, r.isPerfectClear, r.bestMoveCount};
        }
      }
    line["records"] = records;
    line["packs"] = packs;
    json prefs = json::object();
    for (const auto& key : show) {
      json v = nullptr;
      // Read from the store's own map and not through a typed getter, so the JSON value follows
      // the stored type. A key that is not set gives null.
      if (auto found = engine::PlayerPrefs::Store().values().find(key); found != engine::PlayerPrefs::Store().values().end())
        std::visit([&v](const auto& x) { v = x; }, found->second);
      prefs[key] = v;
    }
    line["prefs"] = prefs;
    line["view"] = View();
  }

 private:
  std::vector<std::string> sounds_;
  int soundHook_ = 0;
  int quiet_ = 0;
  const ScreenLog* log_ = nullptr;
  size_t opened_ = 0, closed_ = 0;

  // Only a std::string is shown. An empty any and a value of another type both give null, so null
  // does not prove that no parameter was passed.
  static json Value(const std::any& a) {
    if (const auto* t = std::any_cast<std::string>(&a)) return *t;
    return nullptr;
  }
  // Searches from the newest entry back, so a pop-up opened twice shows the parameter of its last
  // opening.
  static json LastParam(const std::string& name) {
    const auto& opened = ScreenLog::Get().opened;
    for (auto it = opened.rbegin(); it != opened.rend(); ++it)
      if (it->name == name) return Value(it->value);
    return nullptr;
  }
  json Since() {
    auto& log = ScreenLog::Get();
    // Positions counted in another log would skip entries of this one, so both start again at 0.
    if (&log != log_) {
      log_ = &log;
      opened_ = closed_ = 0;
    }
    // seen refers to opened_ or closed_, so the loop itself moves the read position on. With 5
    // entries and seen at 3 it returns entries 3 and 4 and leaves seen at 5.
    auto pairs = [](const std::vector<ScreenLog::Entry>& list, size_t& seen) {
      json out = json::array();
      for (; seen < list.size(); ++seen) out.push_back({list[seen].name, Value(list[seen].value)});
      return out;
    };
    json s;
    s["opened"] = pairs(log.opened, opened_);
    s["closed"] = pairs(log.closed, closed_);
    return s;
  }

  // A press and release on the shown object of the top pop-up; a hidden or missing one is
  // ignored with a warning.
  static void Click(const std::string& name) {
    auto top = Scene::CurrentPopup();
    auto* item = top ? selection::Child(top, name) : nullptr;
    auto* cam = top ? Scene::GetCamera(top) : nullptr;
    if (!item || !item->activeInHierarchy() || !cam) {
      engine::Log::Warning("sync: '" + name + "' is not shown in the top pop-up; ignored");
      return;
    }
    const auto p = cam->WorldToScreenPoint(item->transform().position());
    // The touch goes to the object's transform position as seen by the pop-up's camera. Press and
    // release share the point, so it is a tap and not a drag.
    const engine::Vector2 at{p.x, p.y};
    engine::Input::Feed({{engine::InputEvent::MouseAt(engine::TouchPhase::Began, at)},
                         {engine::InputEvent::MouseAt(engine::TouchPhase::Ended, at)}});
  }

  static void Clear(const std::string& packName, int levelNum, int moves) {
    auto root = DataContainer<Data::Root>::Data();
    if (root)
      for (auto& pack : root->packs)
        if (pack->name.value_or("") == packName)
          for (auto& level : pack->levels)
            if (level->num == levelNum) {
              // SaveClearInfo is given only the level, so the move count has to be set in Logic
              // before the call.
              Logic::SetMoveCount(moves);
              DataUtil::SaveClearInfo(*level);
              PackageManager::SetClearedLevelCount(true);
              return;
            }
    // Reached when there is no level data, no such pack or no such level; no record has been
    // changed by then.
    engine::Log::Warning("sync: no level " + std::to_string(levelNum) + " in pack '" + packName + "'");
  }

  static json View() {
    auto top = Scene::CurrentPopup();
    if (!top) return nullptr;
    // The handler types are tried in turn and the first one found on the top pop-up reports. A
    // pop-up with none of them gives null, just as no pop-up does.
    if (auto* h = top->GetComponent<DataSyncPopupHandler>()) return h->Report();
    if (auto* h = top->GetComponent<DataSyncNotiPopupHandler>()) return h->Report();
    if (auto* h = top->GetComponent<DataSyncResultPopupHandler>()) return h->Report();
    if (auto* h = top->GetComponent<DataResolvePopupHandler>()) return h->Report();
    if (auto* h = top->GetComponent<DataSyncConfirmPopupHandler>()) return h->Report();
    return nullptr;
  }
};

}  // namespace tools::syncflow
