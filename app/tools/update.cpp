// pipepuzzle-tools update check: the store update check on the scripted store and cloud
// stand-ins, 60 game-time frames a second.
//   update check --local TEXT[:CODE] --store-version CODE|error [--store-after D] --suggestions TEXT
//                [--cloud ok|fail] [--timeout-setting X] [--autoinit true|false] [--cheat]
//                [--prefs PREFS.db] [--seconds S] [--resources DIR]
// The cloud start-up, Initialize() and IsNeedUpdateAsync(5) begin before frame 1. One JSON line.
#include <cmath>
#include <optional>

#include "analytics/analytics_helper.h"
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

constexpr const char* kUsage =
    "update check --local TEXT[:CODE] --store-version CODE|error [--store-after D] --suggestions TEXT "
    "[--cloud ok|fail] [--timeout-setting X] [--autoinit true|false] [--cheat] [--prefs PREFS.db] [--seconds S] "
    "[--resources DIR]";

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
  explicit UpdateEvents(json& out) : out_(out) {}
  ANALYTICS_TYPE AnalyticsType() const override { return ANALYTICS_TYPE::FIREBASE; }
  std::string GetUserProperty(const std::string&) override { return ""; }
  void SetUserProperty(const std::string&, const std::string&) override {}
  void SendLog(const std::string& name, const EventParameters& parameters) override {
    if (name.rfind("storeupdate_", 0) != 0) return;
    json values = json::array();
    for (auto& [key, value] : parameters.ToStringDictionary()) values.push_back(value);
    out_.push_back({name, values});
  }

 private:
  json& out_;
};

bool ParseInt(const std::string& s, int& out) {
  try {
    size_t used = 0;
    out = std::stoi(s, &used);
    return used == s.size();
  } catch (const std::exception&) {
    return false;
  }
}
bool ParseDouble(const std::string& s, double& out) {
  try {
    size_t used = 0;
    out = std::stod(s, &used);
    return used == s.size();
  } catch (const std::exception&) {
    return false;
  }
}
double Seconds(double t) { return std::round(t * 1000) / 1000; }

}  // namespace

int RunUpdate(const Args& given) {
  Args args = given;
  std::filesystem::path resources;
  if (!TakeResources(args, resources) || args.empty() || args[0] != "check") return BadArguments(kUsage);
  std::optional<std::string> local, storeVersion, suggestions, autoinit, prefs;
  std::optional<double> timeoutSetting;
  double storeAfter = 0, seconds = 10;
  std::string cloud = "ok";
  bool cheat = false;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--cheat") {
      cheat = true;
      continue;
    }
    if (i + 1 >= args.size()) return BadArguments(kUsage);
    const std::string& v = args[++i];
    double d = 0;
    if (a == "--local") local = v;
    else if (a == "--store-version") storeVersion = v;
    else if (a == "--store-after" && ParseDouble(v, d) && d >= 0) storeAfter = d;
    else if (a == "--suggestions") suggestions = v;
    else if (a == "--cloud" && (v == "ok" || v == "fail")) cloud = v;
    else if (a == "--timeout-setting" && ParseDouble(v, d)) timeoutSetting = d;
    else if (a == "--autoinit" && (v == "true" || v == "false")) autoinit = v;
    else if (a == "--prefs") prefs = v;
    else if (a == "--seconds" && ParseDouble(v, d) && d >= 0) seconds = d;
    else return BadArguments(kUsage);
  }
  if (!local || !storeVersion || !suggestions) return BadArguments(kUsage);
  std::string localText = *local;
  int localCode = 0, storeCode = 0;
  if (auto colon = localText.rfind(':'); colon != std::string::npos) {
    if (!ParseInt(localText.substr(colon + 1), localCode)) return BadArguments(kUsage);
    localText.resize(colon);
  }
  if (*storeVersion != "error" && !ParseInt(*storeVersion, storeCode)) return BadArguments(kUsage);

  StderrLog log;
  engine::World::Options options;
  options.resourcesRoot = resources;
  if (prefs) options.prefsPath = *prefs;
  engine::World world(options);
  ZarnPlatform::Diagnostics::Debugger::OnRuntimeMethodLoad();
  engine::Application::Settings().version = localText;
  NativeInterface::SetImpl(std::make_shared<BundleCode>(localCode));
  json settings = json::object();
  if (timeoutSetting) settings[StoreUpdateChecker::TimeoutConfigKey] = *timeoutSetting;
  if (autoinit) settings[StoreUpdateChecker::ConfigKey] = *autoinit == "true";
  ZarnModule::ConfigurationSystem::Configuration::SetDictionaryFromJson(settings.dump());
  if (cheat) Ombrix::Profile::SetUserLv(Ombrix::Profile::UserLv() | (1 << 27));

  auto& store = sdk::android::AppUpdateManager::Current();
  store.availableVersionCode = *storeVersion == "error" ? std::nullopt : std::optional<int>(storeCode);
  store.answerAfterSeconds = storeAfter;
  sdk::cloud::RemoteConfig::Published()["version_suggestions"] = *suggestions;
  sdk::cloud::CloudSdk::Current().check =
      cloud == "ok" ? sdk::cloud::CloudSdk::Check::Available : sdk::cloud::CloudSdk::Check::Unavailable;
  json events = json::array();
  AnalyticsHelper::AddSender(std::make_shared<UpdateEvents>(events));

  std::optional<double> completedAt;
  StoreUpdateChecker::OnCheckCompleted().Add(foundation::HandlerKey{nullptr, "tool"}, [&](const auto&) {
    completedAt = world.clock().timeAsDouble();
  });
  ZarnPlatform::FirebaseInitializer::BeforeSceneLoad();
  Ombrix::Platform::InitBAAS().Invoke();
  StoreUpdateChecker::Initialize().Forget();
  auto needAsync = StoreUpdateChecker::IsNeedUpdateAsync(5);
  std::optional<double> needAt;
  if (needAsync.IsDone()) needAt = 0;
  const int frames = static_cast<int>(std::lround(seconds * 60));
  for (int f = 0; f < frames; ++f) {
    world.Tick(1.0f / 60);
    if (!needAt && needAsync.IsDone()) needAt = world.clock().timeAsDouble();
  }

  json out;
  out["progressing"] = StoreUpdateChecker::IsProgressing();
  out["isNeedUpdate"] = StoreUpdateChecker::IsNeedUpdate();
  out["completedAt"] = completedAt ? json(Seconds(*completedAt)) : json(nullptr);
  out["needAsync"] = needAt ? json::array({needAsync.Result(), Seconds(*needAt)}) : json(nullptr);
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
  out["lastVersion"] = engine::PlayerPrefs::HasKey(StoreUpdateChecker::LastVersionKey)
                           ? json(engine::PlayerPrefs::GetString(StoreUpdateChecker::LastVersionKey))
                           : json(nullptr);
  engine::PlayerPrefs::Save();
  PrintJson(out);
  return 0;
}

}  // namespace tools
