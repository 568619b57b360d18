// pipepuzzle-tools settings run: the settings pop-up and its neighbours on a preference store.
//   settings run --store PREFS.db --script "TOKENS" [--scene MainScene|PlayScene] [--offline]
//                [--login none|facebook|google|apple] [--login-ready false] [--sync-id ID]
//                [--remove ok|fail] [--delete ok|fail] [--country CC] [--cheat] [--update-priority N]
// The scene director runs on a stand-in of that scene with the game's own settings, theme,
// notice and update pop-ups and stand-in sync pop-ups (open until answered); the login and cloud
// back ends answer at once as scripted. With --update-priority a store update check of 1.0.0:1
// against store code 2 and one suggestion {"1.0.1", 2, N} runs first. Tokens: open:NAME[:PARAM],
// click:NAME (in the top pop-up), back, answer:RESULT (the top stand-in), confirm:yes|no, ok (the
// account-deletion windows), w<seconds>, restart (quit, then a new world on the store with the
// registration hooks). One JSON line per token; lists hold what happened since the last line.
#include <cmath>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>

#include "analytics/analytics_helper.h"
#include "analytics/consent/account_deletion_helper.h"
#include "app/composition/game_scenes.h"
#include "app/composition/load_hooks.h"
#include "app/tools/cli.h"
#include "app/tools/event_recorder.h"
#include "app/tools/net_tool.h"
#include "app/tools/settings_backends.h"
#include "economy/store_update/store_update_checker.h"
#include "engine/audio/audio.h"
#include "engine/core/application.h"
#include "engine/core/scene_manager.h"
#include "engine/input/input.h"
#include "engine/net/web_request.h"
#include "engine/prefs/prefs_store.h"
#include "engine/render/renderers.h"
#include "foundation/data/data_container.h"
#include "foundation/network/firebase_initializer.h"
#include "foundation/runtime/native_interface.h"
#include "foundation/startup/platform.h"
#include "foundation/startup/platform_context.h"
#include "foundation/startup/profile.h"
#include "metagame/helpers/selection_helpers.h"
#include "metagame/hub/stand_ins.h"
#include "metagame/scene_types.h"
#include "metagame/settings/setting_popup_handler.h"
#include "metagame/settings/store_update_popup_handler.h"
#include "metagame/settings/theme_popup_handler.h"
#include "playerdata/login/login_helper.h"
#include "playerdata/login/login_manager.h"
#include "playerdata/sync/data_sync_helper.h"
#include "presentation/director/scene.h"
#include "puzzle/data/data_builder.h"
#include "puzzle/data/level_data.h"
#include "sdk/android/app_update_manager.h"
#include "sdk/cloud/cloud_services.h"

namespace tools {

namespace {

using json = nlohmann::ordered_json;

// Keys the settings write, shown as null while absent.
constexpr const char* kWatched[] = {"Sound.enableBGM", "Sound.enableSFX", "enableNoti", "wakeUpRegistered",
                                    SettingPopupHandler::AccountDeletedKey};
// StageDescription copies each of these from the PopupWnd object in play.json and fails if one is
// absent, so a name added here must exist there.
constexpr const char* kRealPopups[] = {"SettingPopup", "ThemePopup", "StoreUpdatePopup", "NoticePopup"};
// These are built with a StandInPopup component, which is what the answer token looks for when it
// closes the top pop-up.
constexpr const char* kSyncPopups[] = {"DataSyncPopup", "DataSyncResultPopup", "DataSyncNotiPopup"};

// updatePriority stays optional because its presence, not its value, turns the update check on: a
// priority of 0 still runs it.
struct Options {
  std::string store, script, scene = "MainScene", login = "none", syncId, country;
  bool offline = false, loginReady = true, cheat = false;
  ScriptedAnswer remove = ScriptedAnswer::Ok, del = ScriptedAnswer::Ok;
  std::optional<int> updatePriority;
};

// seconds has two uses. For a w token it is the length of the wait; for an open token it is 1 when
// a parameter was given, even an empty one, and 0 otherwise.
struct Token {
  std::string text, kind, name, param;
  double seconds = 0;
};

// Accepts a number only if it takes up the whole text and lies in 0..600, so "1.5" passes while
// "1.5x" and "-1" do not. Text with no number at all makes stod throw, which also counts as a
// refusal.
bool ParseSeconds(const std::string& s, double& out) {
  try {
    size_t used = 0;
    out = std::stod(s, &used);
    return used == s.size() && out >= 0 && out <= 600 && std::isfinite(out);
  } catch (const std::exception&) {
    return false;
  }
}

// Splits at the first colon, and for open at the second one too. "open:ThemePopup:a:b" gives kind
// "open", name "ThemePopup" and param "a:b", since later colons stay in the parameter. Anything
// that fits no form gives nullopt.
std::optional<Token> ParseToken(const std::string& text) {
  Token t{text, text, "", "", 0};
  auto colon = text.find(':');
  const std::string head = text.substr(0, colon);
  const std::string rest = colon == std::string::npos ? "" : text.substr(colon + 1);
  // The bare words need no further work because the initializer already set kind to the whole
  // text.
  if (text == "back" || text == "ok" || text == "restart") return t;
  // Tried before the colon rule, as a wait has no colon. A malformed wait such as "w5x" falls
  // through to that rule and is refused there.
  if (text.size() > 1 && text[0] == 'w' && ParseSeconds(text.substr(1), t.seconds)) {
    t.kind = "w";
    return t;
  }
  if (colon == std::string::npos || rest.empty()) return std::nullopt;
  t.kind = head;
  if (head == "open") {
    auto second = rest.find(':');
    t.name = rest.substr(0, second);
    if (second != std::string::npos) t.param = rest.substr(second + 1);
    // "open:X:" and "open:X" both leave param empty; only this mark tells them apart when Apply
    // decides whether to pass a parameter.
    t.seconds = second != std::string::npos;  // marks a given parameter
    return t.name.empty() ? std::nullopt : std::optional<Token>(t);
  }
  if (head == "click" || head == "answer") {
    t.name = rest;
    return t;
  }
  if (head == "confirm" && (rest == "yes" || rest == "no")) {
    t.name = rest;
    return t;
  }
  return std::nullopt;
}

// any_cast matches the exact stored type, so a value of another type, such as a float or a char
// pointer, comes out as null just like an empty one. Lists are converted element by element and
// may nest.
json ToJson(const std::any& a) {
  if (!a.has_value()) return nullptr;
  if (auto* s = std::any_cast<std::string>(&a)) return *s;
  if (auto* i = std::any_cast<int>(&a)) return *i;
  if (auto* b = std::any_cast<bool>(&a)) return *b;
  if (auto* l = std::any_cast<std::vector<std::any>>(&a)) {
    json out = json::array();
    for (auto& v : *l) out.push_back(ToJson(v));
    return out;
  }
  return nullptr;
}


// Stands in for the native layer, so that the country and version code come from the options.
// Start replaces the default country only when one was given, and sets code to 1 only for the
// update check.
class Device : public NativeInterfaceBase {
 public:
  std::string country = "KR";
  int code = 0;
  std::string GetCurrentLocaleID() override { return country; }
  int GetBundleVersionCode() override { return code; }
};

// Returns a copy of the first entry with that name, or null. An entry without a name compares as
// the empty string, and a null list has nothing to walk, so it gives null too.
nlohmann::json Named(const nlohmann::json& list, const std::string& name) {
  for (const auto& v : list)
    if (v.value("name", std::string()) == name) return v;
  return nullptr;
}

// The stand-in scenes, the game's pop-ups, notice definitions and notification schedules from
// play.json, stand-in sync pop-ups when play.json has none of them.
bool StageDescription(const std::filesystem::path& resources, std::string& out, std::string& error) {
  // A file that cannot be opened leaves the text empty. The parser runs without exceptions and
  // marks that as discarded, so a missing file and broken JSON end in the same error below.
  std::ifstream in(resources / "play.json");
  std::stringstream text;
  text << in.rdbuf();
  const auto play = nlohmann::json::parse(text.str(), nullptr, false);
  if (play.is_discarded() || !play.contains("objects")) {
    error = "play.json not readable";
    return false;
  }
  const auto& objects = play["objects"];
  const auto popupWnd = Named(objects, "PopupWnd");
  auto standIn = [](const std::string& name, const char* type) {
    return nlohmann::json{{"name", name},
                          {"components", {{{"type", type}}}},
                          {"children",
                           {{{"name", "cam"},
                             {"position", {0, 0, -10}},
                             {"components", {{{"type", "Camera"}, {"depth", 1}, {"orthographicSize", 5}}}}}}}};
  };
  nlohmann::json scenes = nlohmann::json::array(), popups = nlohmann::json::array();
  for (const char* n : {"MainScene", "PlayScene"}) scenes.push_back(standIn(n, "StandInScene"));
  for (const char* n : kRealPopups) {
    // A missing PopupWnd is turned into a null pop-up here, so it is reported through the same
    // message as a missing child.
    auto p = popupWnd.is_null() ? nlohmann::json() : Named(popupWnd["children"], n);
    if (p.is_null()) {
      error = std::string("play.json has no ") + n;
      return false;
    }
    popups.push_back(p);
  }
  for (const char* n : kSyncPopups) popups.push_back(standIn(n, "StandInPopup"));
  nlohmann::json d = {{"objects",
                       {{{"name", "GameScene"}, {"children", scenes}},
                        {{"name", "PopupWnd"}, {"children", popups}},
                        {{"name", "UIOverlay"}, {"children", nlohmann::json::array()}}}}};
  // Unlike the pop-ups above, the notice definitions are optional: the stage is built without them
  // when play.json has none.
  if (auto infos = Named(objects, "NoticePopupInfo"); !infos.is_null()) d["objects"].push_back(infos);
  // The notification switch reaches the game's wake-up reminders and schedules.
  for (const char* n : {"WakeUpPush", "PushHandlers"})
    if (auto o = Named(objects, n); !o.is_null()) d["objects"].push_back(o);
  out = d.dump();
  return true;
}

// Owns one world at a time together with the back ends and recorders attached to it. Start must
// succeed before Apply or State, because both use the world without checking for it. The restart
// token goes through Stop and Start on the same object.
class Run {
 public:
  Run(const Options& o, std::filesystem::path resources) : o_(o), resources_(std::move(resources)) {}

  // Also used by restart, so everything set here is set again from the options. The device,
  // platform and back ends are in place before the scene loads, since the pop-ups work through
  // them.
  bool Start(std::string& error) {
    engine::World::Options wo;
    wo.resourcesRoot = resources_;
    wo.prefsPath = o_.store;
    world_ = std::make_unique<engine::World>(wo);
    game::RegisterLoadHooks(*world_);
    world_->loadPhases().Run(engine::LoadPhase::SubsystemRegistration);
    ZarnPlatform::Diagnostics::Debugger::OnRuntimeMethodLoad();
    auto device = std::make_shared<Device>();
    if (!o_.country.empty()) device->country = o_.country;
    // The bundle code is 1 for the update check, so that the code 2 offered by UpdateCheck is
    // newer than the installed one.
    device->code = o_.updatePriority ? 1 : 0;
    NativeInterface::SetImpl(device);
    if (o_.offline) engine::NetworkSettings::Current().internetReachability = engine::NetworkReachability::NotReachable;
    // The bit is merged into the stored level, which keeps the other bits as they were.
    if (o_.cheat) Ombrix::Profile::SetUserLv(Ombrix::Profile::UserLv() | (1 << 27));
    platform_ = std::make_shared<PlatformContext>();
    platform_->Initialize();
    Backends();
    recorder_ = std::make_shared<EventRecorder>();
    AnalyticsHelper::AddSender(recorder_);
    // The hook captures this object and must be removed before the object goes away; Stop does
    // that. Requests other than a clip start are not recorded.
    soundHook_ = engine::Audio::AddHook([this](const engine::ClipRequest& r) {
      if (r.kind == engine::ClipRequest::Kind::Start) sounds_.push_back(r.clip);
    });
    DataContainer<Data::Root>::SetPostfix("MASTER");
    // Runs before any scene is loaded, so the stage starts with the result of the check already
    // there.
    if (o_.updatePriority && !UpdateCheck(error)) return false;
    // The description refers to component types by name, so they are registered before it is
    // loaded.
    metagame::RegisterSceneTypes();
    std::string description;
    if (!StageDescription(resources_, description, error)) return false;
    if (!engine::SceneManager::Get().RegisterDescription("settings", description, &error)) return false;
    engine::SceneManager::Get().LoadScene("settings");
    Scene::SetTransitionName("Delay");
    Scene::SetEnableAndroidEscapeEvent(true);
    Scene::ChangeTo(o_.scene);
    Frames(1);
    // The stage's own start is not the script's.
    Since();
    // The Since call above moved the read positions past the startup entries. Emptying the events
    // and sounds as well makes the first line show just what the first token caused.
    recorder_->events = json::array();
    sounds_.clear();
    return true;
  }

  // Does nothing without a world, so it can be called twice. The quit message goes out while the
  // world still exists, giving quit handlers a chance to run before it is destroyed.
  void Stop() {
    if (!world_) return;
    engine::Audio::RemoveHook(soundHook_);
    world_->SendApplicationQuit();
    world_.reset();
  }

  // Runs one token; false when the world could not be started again.
  bool Apply(const Token& t, std::string& error) {
    // A wait skips Settle, so it advances exactly the frames asked for: "w0.5" is 30 ticks and
    // "w0" none. That makes it possible to look at a state in the middle of an animation.
    if (t.kind == "w") return Frames(t.seconds), true;
    if (t.kind == "restart") {
      // Start has already run a second of frames, so there is no need to settle here.
      Stop();
      return Start(error);
    }
    if (t.kind == "open") {
      // A given parameter is passed as a string even when empty; without one the pop-up receives
      // an empty any.
      if (!Scene::ShowPopup(t.name, t.seconds > 0 ? std::any(t.param) : std::any()))
        engine::Log::Warning("settings: '" + t.name + "' did not open");
    } else if (t.kind == "click") {
      // The message goes to the pop-up with the child as its argument, not to the child itself. An
      // unknown name or no open pop-up gives a warning, and the token still prints its line.
      auto top = Scene::CurrentPopup();
      auto* item = top ? selection::Child(top, t.name) : nullptr;
      if (item) top->SendMessage("OnClick", item);
      else engine::Log::Warning("settings: no '" + t.name + "' in the top pop-up");
    } else if (t.kind == "back") {
      // The key is only queued; the frames that Settle runs afterwards let the game read it.
      engine::Input::QueueBackKey();
    } else if (t.kind == "answer") {
      // Only a StandInPopup takes an answer. With one of the game's own pop-ups on top this warns
      // and changes nothing.
      auto top = Scene::CurrentPopup();
      auto* standIn = top ? top->GetComponent<StandInPopup>() : nullptr;
      if (standIn) standIn->Close(t.name);
      else engine::Log::Warning("settings: the top pop-up is not a stand-in");
    } else if (t.kind == "confirm") {
      if (!AccountDeletionHelper::Confirm(t.name == "yes")) engine::Log::Warning("settings: no confirmation window");
    } else if (t.kind == "ok") {
      if (!AccountDeletionHelper::Ok()) engine::Log::Warning("settings: no account-deletion window to close");
    }
    Settle();
    return true;
  }

  // Reading the state also empties it: the screen entries, sounds, events and opened URLs are
  // taken out, so a second call without a token in between would show those lists empty. The
  // remaining fields are a snapshot.
  json State(const std::string& token) {
    json s;
    s["token"] = token;
    s["popups"] = Scene::OpenPopups();
    // Called once and kept, because each call moves the read positions. Its three lists are merged
    // into the line under their own names.
    auto since = Since();
    for (auto& [k, v] : since.items()) s[k] = v;
    s["sounds"] = std::exchange(sounds_, {});
    s["prefs"] = Prefs();
    auto root = DataContainer<Data::Root>::Data();
    // The theme is null until both the data root and its save data exist.
    s["theme"] = root && root->savedata ? json(root->savedata->record().theme) : json(nullptr);
    s["view"] = View();
    using W = AccountDeletionHelper::Window;
    const W w = AccountDeletionHelper::CurrentWindow();
    s["window"] = w == W::Confirm ? json("confirm") : w == W::Fail ? json("fail") : w == W::Complete ? json("complete") : json(nullptr);
    s["locked"] = Scene::IsLocked();
    s["quit"] = world_->IsQuitRequested();
    s["events"] = std::exchange(recorder_->events, json::array());
    // Held by reference so that clearing it empties the application's own list, after the line has
    // taken its copy.
    auto& urls = engine::Application::Settings().openedURLs;
    s["urls"] = urls;
    urls.clear();
    return s;
  }

  engine::World& world() { return *world_; }

 private:
  // Creates fresh back ends at each start, so after a restart the sign-in state comes from the
  // options again and not from what the script did before.
  void Backends() {
    login_ = std::make_shared<ScriptedLogin>();
    login_->deleteAnswer = o_.del;
    LoginHelper::SetInstance(login_);
    // The bridges keep plain pointers to the sign-in flag and user id inside login_, so that
    // object has to outlive them. A change of its flag shows in all three at once.
    for (auto type : {LoginBridge::TYPE::FACEBOOK, LoginBridge::TYPE::GOOGLE, LoginBridge::TYPE::APPLE})
      LoginHelper::AddLoginBridge(login_->Bridge(type));
    // The option parser admits four words; "none" is the one that reaches the last branch.
    const LoginBridge::TYPE type = o_.login == "facebook" ? LoginBridge::TYPE::FACEBOOK
                                   : o_.login == "google" ? LoginBridge::TYPE::GOOGLE
                                   : o_.login == "apple"  ? LoginBridge::TYPE::APPLE
                                                          : LoginBridge::TYPE::NONE;
    login_->signedIn = type != LoginBridge::TYPE::NONE;
    LoginHelper::SetLoggedInType(type);
    login_->finished = o_.loginReady;
    sync_ = std::make_shared<ScriptedSync>();
    sync_->removeAnswer = o_.remove;
    DataSyncHelper::SetInstance(sync_);
    DataSyncHelper::ChangeLocalSyncId(o_.syncId);
  }

  // Needs updatePriority to be set, as the suggestion reads it without a check. The version, store
  // code and published suggestion are all put in place before the checker is initialized, so it
  // finds them when it looks.
  bool UpdateCheck(std::string& error) {
    using ZarnModule::StoreUpdateBase::StoreUpdateChecker;
    engine::Application::Settings().version = "1.0.0";
    sdk::android::AppUpdateManager::Current().availableVersionCode = 2;
    // The suggestion list is published as JSON text, not as a JSON value, hence the dump.
    sdk::cloud::RemoteConfig::Published()["version_suggestions"] =
        json::array({{{"semanticVersion", "1.0.1"}, {"versionCode", 2}, {"updatePriority", *o_.updatePriority}}}).dump();
    ZarnPlatform::FirebaseInitializer::BeforeSceneLoad();
    Ombrix::Platform::InitBAAS().Invoke();
    auto check = StoreUpdateChecker::Initialize();
    // Gives the check at most 600 frames, 10 s of game time, so that one that never completes ends
    // in an error instead of a hang.
    for (int i = 0; i < 60 * 10 && !check.IsDone(); ++i) world_->Tick(1.0f / 60);
    if (!check.IsDone()) {
      error = "the store update check did not end";
      return false;
    }
    return true;
  }

  // Rounds to the nearest frame: 0.5 s is 30 ticks, 0.01 s is 0.6 and becomes 1, and 0.008 s is
  // 0.48 and becomes none.
  void Frames(double seconds) {
    const int n = static_cast<int>(std::lround(seconds * 60));
    for (int i = 0; i < n; ++i) world_->Tick(1.0f / 60);
  }

  // A frame for the action, then frames until the director's animations end (at most 1 s).
  void Settle() {
    // This tick is unconditional because a queued action may not have started its animation yet,
    // and the loop below would then stop at once.
    world_->Tick(1.0f / 60);
    for (int i = 0; i < 60 && (Scene::IsPopupShowing() || Scene::IsPopupClosing() || Scene::IsSceneChanging()); ++i)
      world_->Tick(1.0f / 60);
  }

  // Returns the log entries added since the previous call and remembers how far it got in each
  // list.
  json Since() {
    auto& log = ScreenLog::Get();
    // seen is a reference to one of the position members, so the loop itself moves it forward.
    // With three entries and a position of 2, just the third is returned and the position becomes
    // 3.
    auto pairs = [](const std::vector<ScreenLog::Entry>& list, size_t& seen) {
      json out = json::array();
      for (; seen < list.size(); ++seen) out.push_back({list[seen].name, ToJson(list[seen].value)});
      return out;
    };
    // Positions belong to one log object. When Get returns a different one, they start from zero,
    // or the first entries of the new log would be skipped.
    if (&log != log_) {
      log_ = &log;
      opened_ = closed_ = entered_ = 0;
    }
    json s;
    s["opened"] = pairs(log.opened, opened_);
    s["closed"] = pairs(log.closed, closed_);
    s["scenes"] = pairs(log.entered, entered_);
    return s;
  }

  // Writes the watched keys as null first and then lays the whole store over them, so a watched
  // key is present in each line and other stored keys appear as well.
  json Prefs() {
    json out = json::object();
    for (const char* k : kWatched) out[k] = nullptr;
    // The key is copied into the lambda under a new name because a structured binding cannot be
    // captured directly in C++17.
    for (const auto& [key, value] : engine::PlayerPrefs::Store().values())
      std::visit([&, k = key](const auto& v) { out[k] = v; }, value);
    return out;
  }

  static json View() {
    auto top = Scene::CurrentPopup();
    if (!top) return nullptr;
    if (auto* s = top->GetComponent<SettingPopupHandler>()) {
      auto icon = [](engine::SpriteRenderer* r) { return r ? json(r->spriteName) : json(nullptr); };
      auto shown = [](engine::GameObject* go) { return go && go->activeSelf(); };
      return {{"sfx", icon(s->SFXSpr)},
              {"bgm", icon(s->BGMSpr)},
              {"noti", icon(s->NotiSpr)},
              {"consent", shown(s->consentBtn)},
              {"sync", shown(s->connectBtn)},
              {"syncLabel", s->txtSyncButton ? json(s->txtSyncButton->text) : json(nullptr)}};
    }
    if (auto* t = top->GetComponent<ThemePopupHandler>()) {
      // The position in checks is read as the THEME value, so the two must keep the same order.
      // Empty slots are passed over without shifting the later ones.
      json checked = json::array();
      for (size_t i = 0; i < t->checks.size(); ++i)
        if (t->checks[i] && t->checks[i]->activeSelf()) checked.push_back(json(static_cast<Data::THEME>(i)));
      return {{"checked", checked}};
    }
    if (auto* u = top->GetComponent<StoreUpdatePopupHandler>())
      return {{"closeButton", u->closeButton && u->closeButton->activeSelf()},
              {"description", u->description ? json(u->description->text) : json(nullptr)}};
    return nullptr;
  }

  // Kept as a copy, since a restart reads the options again.
  Options o_;
  std::filesystem::path resources_;
  std::unique_ptr<engine::World> world_;
  std::shared_ptr<PlatformContext> platform_;
  std::shared_ptr<ScriptedLogin> login_;
  std::shared_ptr<ScriptedSync> sync_;
  std::shared_ptr<EventRecorder> recorder_;
  std::vector<std::string> sounds_;
  int soundHook_ = 0;
  // Compared by address to notice a new log; it is not read through.
  const ScreenLog* log_ = nullptr;
  size_t opened_ = 0, closed_ = 0, entered_ = 0;
};

// Any word other than "fail" gives Ok, with the flag telling whether the word was known. The
// option parser has already limited both callers to the two words.
ScriptedAnswer Answer(const std::string& v, bool& ok) {
  ok = v == "ok" || v == "fail";
  return v == "fail" ? ScriptedAnswer::Fail : ScriptedAnswer::Ok;
}

}  // namespace

// Returns 0 after a full run, 1 when a world could not be started and 2 when the resources were
// not found; bad arguments return the code of the cli helpers.
int RunSettings(const Args& args) {
  auto app = cli::Make("settings", "The settings, theme, notice and update pop-ups over a stand-in scene.");
  app->require_subcommand(1);
  auto* runCommand = app->add_subcommand("run", "one JSON line a token");
  Options o;
  std::string resourcesText, loginReady, removeAnswer = "ok", deleteAnswer = "ok";
  int updatePriority = 0;
  runCommand->add_option("--store", o.store, "the preference store")->required()->check(cli::OutputFile);
  runCommand->add_option("--script", o.script, "tokens open:NAME[:PARAM] click:NAME back answer:RESULT confirm:yes|no ok "
                                        "w<seconds> restart")->required();
  runCommand->add_option("--scene", o.scene, "the stand-in scene")->check(CLI::IsMember({"MainScene", "PlayScene"}));
  runCommand->add_flag("--offline", o.offline, "no network");
  runCommand->add_option("--login", o.login, "the account's login")->check(CLI::IsMember({"none", "facebook", "google", "apple"}));
  // The only accepted value is "false", so it is enough further down to test whether any text was
  // given.
  runCommand->add_option("--login-ready", loginReady, "the login module is not ready")->check(CLI::IsMember({"false"}));
  runCommand->add_option("--sync-id", o.syncId, "the sync id");
  runCommand->add_option("--remove", removeAnswer, "the sync removal's answer")->check(CLI::IsMember({"ok", "fail"}));
  runCommand->add_option("--delete", deleteAnswer, "the account deletion's answer")->check(CLI::IsMember({"ok", "fail"}));
  runCommand->add_option("--country", o.country, "the device's country");
  runCommand->add_flag("--cheat", o.cheat, "the cheat user level");
  // The option object is kept because updatePriority is 0 both by default and when 0 is given; its
  // count tells the two apart.
  auto* priority = runCommand->add_option("--update-priority", updatePriority, "the update suggestion's priority")
                       ->check(cli::Between(INT32_MIN, INT32_MAX));
  runCommand->add_option("--resources", resourcesText, "the resources folder (else the game's)")->check(cli::Directory);
  if (auto code = cli::Parse(*app, args)) return *code;
  std::optional<std::filesystem::path> resourcesGiven;
  if (!resourcesText.empty()) resourcesGiven = resourcesText;
  if (!loginReady.empty()) o.loginReady = false;
  bool ok = true;
  o.remove = Answer(removeAnswer, ok);
  o.del = Answer(deleteAnswer, ok);
  if (priority->count()) o.updatePriority = updatePriority;
  // The whole script is parsed before a world opens the store, so a bad last token stops the run
  // before the first one acts. Splitting at whitespace means that names and parameters cannot
  // contain spaces.
  std::vector<Token> tokens;
  std::istringstream words(o.script);
  for (std::string w; words >> w;) {
    auto t = ParseToken(w);
    if (!t) {
      return cli::Fail(*runCommand, "--script: bad token '" + w + "'");
    }
    tokens.push_back(*t);
  }
  std::vector<std::filesystem::path> tried;
  std::error_code ec;
  // The error_code form does not throw: where the link cannot be read, the path is empty and the
  // search goes on with the other sources.
  const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  const auto resources = game::FindResourcesRoot(resourcesGiven, std::getenv("PIPEPUZZLE_RESOURCES"), self, tried);
  if (!resources) {
    std::fprintf(stderr, "settings: resources not found\n");
    return 2;
  }

  Run run(o, *resources);
  std::string error;
  if (!run.Start(error)) {
    std::fprintf(stderr, "settings: %s\n", error.c_str());
    return 1;
  }
  // A failed restart ends the run without a line for that token, as there is no usable world to
  // describe.
  for (const auto& t : tokens) {
    if (!run.Apply(t, error)) {
      std::fprintf(stderr, "settings: %s\n", error.c_str());
      return 1;
    }
    PrintJson(run.State(t.text));
  }
  run.Stop();
  return 0;
}

}  // namespace tools
