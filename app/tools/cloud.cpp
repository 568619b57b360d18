// pipepuzzle-tools cloud start: the cloud SDK's start-up against the scripted stand-in, frame by
// frame on a manual clock.
//   cloud start [--store PREFS.db] [--check available|unavailable|fault] [--token T|--token-error]
//               [--today YYYY-MM-DD] [--property K=V]... [--country CC] [--tos yes|no] [--resources DIR]
// The load hook runs, the properties go through SetUserPropertyWithInitSafety and one action
// through InvokeWithInitSafety, then the back-end start is signalled before frame 1; at most 300
// frames run. One JSON line per SDK step; the last one is "end". The store is saved.
#include <optional>

#include "analytics/analytics_helper.h"
#include "app/tools/net_tool.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs_store.h"
#include "foundation/network/firebase_initializer.h"
#include "foundation/runtime/debugger.h"
#include "foundation/startup/platform.h"
#include "foundation/util/date_time.h"
#include "sdk/android/android_device.h"
#include "sdk/cloud/cloud_sdk.h"

namespace tools {

namespace {

using json = nlohmann::ordered_json;
using ZarnPlatform::FirebaseInitializer;

constexpr const char* kUsage =
    "cloud start [--store PREFS.db] [--check available|unavailable|fault] [--token T|--token-error] "
    "[--today YYYY-MM-DD] [--property K=V]... [--country CC] [--tos yes|no] [--resources DIR]";

// Prints the positional values of each "devicetoken" event that reaches the analytics senders.
class TokenEventPrinter : public IAnalyticsSender {
 public:
  ANALYTICS_TYPE AnalyticsType() const override { return ANALYTICS_TYPE::QUASK; }
  std::string GetUserProperty(const std::string&) override { return ""; }
  void SetUserProperty(const std::string&, const std::string&) override {}
  void SendLog(const std::string& name, const EventParameters& parameters) override {
    if (name != FirebaseInitializer::DEVICE_TOKEN) return;
    json values = json::array();
    for (auto& [key, value] : parameters.ToStringDictionary()) values.push_back(value);
    PrintJson({{"event", "devicetoken"}, {"values", values}});
  }
};

}  // namespace

int RunCloud(const Args& given) {
  Args args = given;
  std::filesystem::path resources;
  if (!TakeResources(args, resources) || args.empty() || args[0] != "start") return BadArguments(kUsage);
  std::string store, check = "available", country, tos;
  std::optional<std::string> token = "stand-in-token";
  std::optional<foundation::DateTime> today;
  bool tokenGiven = false;
  std::vector<std::pair<std::string, std::string>> properties;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--token-error") {
      if (tokenGiven) return BadArguments(kUsage);
      tokenGiven = true;
      token.reset();
      continue;
    }
    if (i + 1 >= args.size()) return BadArguments(kUsage);
    const std::string& v = args[++i];
    if (a == "--store") store = v;
    else if (a == "--check" && (v == "available" || v == "unavailable" || v == "fault")) check = v;
    else if (a == "--token" && !tokenGiven) tokenGiven = true, token = v;
    else if (a == "--today" && (today = foundation::ParseExactInvariant(v, "yyyy-MM-dd"))) continue;
    else if (a == "--property" && v.find('=') != std::string::npos)
      properties.emplace_back(v.substr(0, v.find('=')), v.substr(v.find('=') + 1));
    else if (a == "--country") country = v;
    else if (a == "--tos" && (v == "yes" || v == "no")) tos = v;
    else return BadArguments(kUsage);
  }

  StderrLog log;
  engine::World::Options options;
  options.resourcesRoot = resources;
  options.prefsPath = store;
  engine::World world(options);
  ZarnPlatform::Diagnostics::Debugger::OnRuntimeMethodLoad();
  if (today) world.clock().SetUtcNow(today->ToWallTime());
  if (!country.empty()) sdk::android::AndroidDevice::Current().localeCountry = country;
  if (!tos.empty()) Ombrix::Platform::SetIsTOSAgreed(tos == "yes");
  AnalyticsHelper::AddSender(std::make_shared<TokenEventPrinter>());

  auto& cloud = sdk::cloud::CloudSdk::Current();
  cloud.check = check == "available" ? sdk::cloud::CloudSdk::Check::Available
                : check == "unavailable" ? sdk::cloud::CloudSdk::Check::Unavailable
                                         : sdk::cloud::CloudSdk::Check::Fault;
  cloud.token = token;
  cloud.onCall = [&](const std::string& op, const std::vector<std::string>& a) {
    if (op == "CheckAndFixDependenciesAsync") PrintJson({{"event", "check"}, {"frame", world.clock().frameCount()}});
    else if (op == "SetUserProperty") PrintJson({{"event", "property"}, {"key", a[0]}, {"value", a[1]}});
    else if (op == "SetAnalyticsCollectionEnabled") PrintJson({{"event", "collection"}, {"enabled", a[0] == "true"}});
    else if (op == "GetTokenAsync") PrintJson({{"event", "token"}});
  };

  FirebaseInitializer::BeforeSceneLoad();
  for (auto& [k, v] : properties) FirebaseInitializer::SetUserPropertyWithInitSafety(k, v);
  FirebaseInitializer::InvokeWithInitSafety([] { PrintJson({{"event", "action"}}); });
  Ombrix::Platform::InitBAAS().Invoke();
  // Ends a few frames after the check has ended and the token requests are answered.
  int settled = 0;
  for (int frame = 0; frame < 300 && settled < 3; ++frame) {
    world.Tick(1.0f / 60);
    settled = FirebaseInitializer::FinishedCheckFirebase() ? settled + 1 : 0;
  }
  engine::PlayerPrefs::Save();
  PrintJson({{"event", "end"},
             {"checkAndFixed", FirebaseInitializer::CheckAndFixedFirebase()},
             {"finished", FirebaseInitializer::FinishedCheckFirebase()}});
  return 0;
}

}  // namespace tools
