// pipepuzzle-tools update check: the store update check on the scripted store and cloud
// stand-ins, 60 game-time frames a second.
//   update check --local TEXT[:CODE] --store-version CODE|error [--store-after D] --suggestions TEXT
//                [--cloud ok|fail] [--timeout-setting X] [--autoinit true|false] [--cheat]
//                [--prefs PREFS.db] [--seconds S] [--resources DIR]
// The cloud start-up, Initialize() and IsNeedUpdateAsync(5) begin before frame 1. One JSON line.
#include <cmath>
#include <optional>

#include "analytics/analytics_helper.h"
#include "app/tools/cli.h"
#include "app/tools/net_tool.h"
#include "economy/store_update/store_update_checker.h"
#include "engine/core/application.h"
#include "engine/prefs/prefs_store.h"
#include "foundation/config/configuration.h"
#include "foundation/network/firebase_initializer.h"
#include "foundation/runtime/debugger.h"
#include "foundation/runtime/native_interface.h"
#include "foundation/startup/platform.h"
#include "foundation/startup/profile.h"
#include "sdk/android/app_update_manager.h"
#include "sdk/cloud/cloud_sdk.h"
#include "sdk/cloud/cloud_services.h"

namespace tools {

namespace {

using json = nlohmann::ordered_json;
using namespace ZarnModule::StoreUpdateBase;

// Stands in for the native side and answers the version code query with the number from --local.
class BundleCode : public NativeInterfaceBase {
 public:
  explicit BundleCode(int code) : code_(code) {}
  int GetBundleVersionCode() override { return code_; }

 private:
  int code_;
};

// Records the store update events that reach the analytics senders.
class UpdateEvents : public IAnalyticsSender {
 public:
  // Holds a reference to the caller's array, so rows show up there as they are sent and the array
  // has to outlive the sends.
  explicit UpdateEvents(json& out) : out_(out) {}
  ANALYTICS_TYPE AnalyticsType() const override { return ANALYTICS_TYPE::FIREBASE; }
  std::string GetUserProperty(const std::string&) override { return ""; }
  void SetUserProperty(const std::string&, const std::string&) override {}
  void SendLog(const std::string& name, const EventParameters& parameters) override {
    // Searching backwards from position 0 matches only at the start of the name, so this is a
    // prefix test; events of other kinds are dropped.
    if (name.rfind("storeupdate_", 0) != 0) return;
    json values = json::array();
    // Only the values are kept, in the order ToStringDictionary gives them. A row is [name,
    // [value, ...]].
    for (auto& [key, value] : parameters.ToStringDictionary()) values.push_back(value);
    out_.push_back({name, values});
  }

 private:
  json& out_;
};

// True only when the whole text is one int: "12a" leaves characters unused, while empty or too
// large text makes stoi throw. `out` may already hold 12 when "12a" is refused, so it is
// meaningful only after a true result.
bool ParseInt(const std::string& s, int& out) {
  try {
    size_t used = 0;
    out = std::stoi(s, &used);
    return used == s.size();
  } catch (const std::exception&) {
    return false;
  }
}
// Rounds to milliseconds, so that a time such as 1.23456 prints as 1.235.
double Seconds(double t) { return std::round(t * 1000) / 1000; }

}  // namespace

int RunUpdate(const Args& args) {
  auto app = cli::Make("update", "The store update check on a manual clock.");
  app->require_subcommand(1);
  auto* check = app->add_subcommand("check", "one line with its progress, choice, report events and the kept last version");
  std::string localArg, storeVersionArg, suggestionsArg, autoinitArg, prefsArg, cloud = "ok", resourcesText;
  double timeoutArg = 0, storeAfter = 0, seconds = 10;
  bool cheat = false;
  check->add_option("--local", localArg, "the installed version")->required()->type_name("TEXT[:CODE]");
  check->add_option("--store-version", storeVersionArg, "the store's version code, or error")->required()->type_name("CODE|error");
  check->add_option("--store-after", storeAfter, "seconds until the store answers")->check(cli::Seconds(3600));
  check->add_option("--suggestions", suggestionsArg, "the remote \"version_suggestions\"")->required();
  check->add_option("--cloud", cloud, "the cloud SDK's start")->check(CLI::IsMember({"ok", "fail"}));
  // The option is kept so that its count can tell a given 0 from the variable's initial 0.
  auto* timeoutOption =
      check->add_option("--timeout-setting", timeoutArg, "the time-out setting")->check(cli::Finite(-1e6, 1e6));
  check->add_option("--autoinit", autoinitArg, "the auto-start setting")->check(CLI::IsMember({"true", "false"}));
  check->add_flag("--cheat", cheat, "the cheat user level");
  check->add_option("--prefs", prefsArg, "the preference store (else a fresh one)")->check(cli::OutputFile);
  check->add_option("--seconds", seconds, "how long the clock runs")->check(cli::Seconds(600));
  check->add_option("--resources", resourcesText, "the resources folder (else the game's)")->check(cli::Directory);
  // A value here means parsing has already settled the exit code, so the command ends without
  // running.
  if (auto code = cli::Parse(*app, args)) return *code;
  const std::filesystem::path resources =
      resourcesText.empty() ? GameResourcesOr("assets/Resources") : std::filesystem::path(resourcesText);
  const std::optional<std::string> local = localArg, storeVersion = storeVersionArg, suggestions = suggestionsArg;
  // An empty text counts as not given, and the setting is then left out of the configuration
  // further down.
  const std::optional<std::string> autoinit = autoinitArg.empty() ? std::nullopt : std::optional(autoinitArg);
  const std::optional<std::string> prefs = prefsArg.empty() ? std::nullopt : std::optional(prefsArg);
  const std::optional<double> timeoutSetting = timeoutOption->count() ? std::optional(timeoutArg) : std::nullopt;
  std::string localText = *local;
  int localCode = 0, storeCode = 0;
  // The last colon splits, so "1.4.0:120" gives version "1.4.0" and code 120, and a version text
  // may itself contain colons. With no colon the code stays 0.
  if (auto colon = localText.rfind(':'); colon != std::string::npos) {
    if (!ParseInt(localText.substr(colon + 1), localCode))
      return cli::Fail(*check, "--local: '" + *local + "' is not TEXT[:CODE]");
    localText.resize(colon);
  }
  // For "error" the code stays 0, but that 0 is not used: the store gets an empty optional
  // instead.
  if (*storeVersion != "error" && !ParseInt(*storeVersion, storeCode))
    return cli::Fail(*check, "--store-version: '" + *storeVersion + "' is not a version code or error");

  engine::World::Options options;
  options.resourcesRoot = resources;
  if (prefs) options.prefsPath = *prefs;
  engine::World world(options);
  ZarnPlatform::Diagnostics::Debugger::OnRuntimeMethodLoad();
  // Version text and version code are set before the checker starts, so both describe the same
  // installed version from its first read.
  engine::Application::Settings().version = localText;
  NativeInterface::SetImpl(std::make_shared<BundleCode>(localCode));
  // Only settings that were given are written. With neither, the object is "{}", which leaves a
  // missing key distinct from one set to 0 or false.
  json settings = json::object();
  if (timeoutSetting) settings[StoreUpdateChecker::TimeoutConfigKey] = *timeoutSetting;
  if (autoinit) settings[StoreUpdateChecker::ConfigKey] = *autoinit == "true";
  ZarnModule::ConfigurationSystem::Configuration::SetDictionaryFromJson(settings.dump());
  // ORs a single bit into the level, so bits that are already set stay set.
  if (cheat) Ombrix::Profile::SetUserLv(Ombrix::Profile::UserLv() | (1 << 27));

  auto& store = sdk::android::AppUpdateManager::Current();
  // An empty optional stands for a store that fails to answer, which is different from a store
  // that answers with version code 0.
  store.availableVersionCode = *storeVersion == "error" ? std::nullopt : std::optional<int>(storeCode);
  store.answerAfterSeconds = storeAfter;
  sdk::cloud::RemoteConfig::Published()["version_suggestions"] = *suggestions;
  sdk::cloud::CloudSdk::Current().check =
      cloud == "ok" ? sdk::cloud::CloudSdk::Check::Available : sdk::cloud::CloudSdk::Check::Unavailable;
  // Declared and connected to the sender before the start-up calls, so events sent during start-up
  // are recorded too.
  json events = json::array();
  AnalyticsHelper::AddSender(std::make_shared<UpdateEvents>(events));

  std::optional<double> completedAt;
  // Added before Initialize(), so a check that completes inside that call is still seen. If the
  // event is raised more than once, the last time is the one reported.
  StoreUpdateChecker::OnCheckCompleted().Add(foundation::HandlerKey{nullptr, "tool"}, [&](const auto&) {
    completedAt = world.clock().timeAsDouble();
  });
  ZarnPlatform::FirebaseInitializer::BeforeSceneLoad();
  Ombrix::Platform::InitBAAS().Invoke();
  // Nothing waits on this task; its outcome is seen through the completion handler and the
  // checker's state. The task on the next line is kept, because its result is polled.
  StoreUpdateChecker::Initialize().Forget();
  auto needAsync = StoreUpdateChecker::IsNeedUpdateAsync(5);
  std::optional<double> needAt;
  // A task that is finished before any frame has run is reported at time 0.
  if (needAsync.IsDone()) needAt = 0;
  // The default 10 seconds make 600 frames; the largest allowed value, 600, makes 36000.
  const int frames = static_cast<int>(std::lround(seconds * 60));
  for (int f = 0; f < frames; ++f) {
    world.Tick(1.0f / 60);
    // Asked after each tick, so the time is that of the first frame that finds the task done, to
    // within 1/60 s. The loop goes on to the last frame even then, so later events and state
    // changes still reach the report.
    if (!needAt && needAsync.IsDone()) needAt = world.clock().timeAsDouble();
  }

  json out;
  out["progressing"] = StoreUpdateChecker::IsProgressing();
  out["isNeedUpdate"] = StoreUpdateChecker::IsNeedUpdate();
  out["completedAt"] = completedAt ? json(Seconds(*completedAt)) : json(nullptr);
  // The result is read only when the task was seen to finish; one still running at the end prints
  // null.
  out["needAsync"] = needAt ? json::array({needAsync.Result(), Seconds(*needAt)}) : json(nullptr);
  // Suggestion and priority are filled or null together. Inside a suggestion, an absent semantic
  // version or message is printed as null, not as empty text.
  const auto& chosen = StoreUpdateChecker::GetVersionSuggestion();
  if (chosen) {
    out["suggestion"] = {{"semanticVersion", chosen->semanticVersion ? json(*chosen->semanticVersion) : json(nullptr)},
                         {"versionCode", chosen->versionCode},
                         {"updatePriority", chosen->updatePriority},
                         {"message", chosen->message ? json(*chosen->message) : json(nullptr)}};
    out["priority"] = ToString(chosen->GetUpdatePriority());
  } else {
    out["suggestion"] = nullptr;
    out["priority"] = nullptr;
  }
  out["events"] = events;
  // HasKey separates a version that was never stored, printed as null, from one stored as empty
  // text.
  out["lastVersion"] = engine::PlayerPrefs::HasKey(StoreUpdateChecker::LastVersionKey)
                           ? json(engine::PlayerPrefs::GetString(StoreUpdateChecker::LastVersionKey))
                           : json(nullptr);
  // Saved before the line is printed, so a reader of the output can open the --prefs file next.
  engine::PlayerPrefs::Save();
  PrintJson(out);
  return 0;
}

}  // namespace tools
