// pipepuzzle-tools cloud start: the cloud SDK's start-up against the scripted stand-in, frame by
// frame on a manual clock.
//   cloud start [--store PREFS.db] [--check available|unavailable|fault] [--token T|--token-error]
//               [--today YYYY-MM-DD] [--property K=V]... [--country CC] [--tos yes|no] [--resources DIR]
// The load hook runs, the properties go through SetUserPropertyWithInitSafety and one action
// through InvokeWithInitSafety, then the back-end start is signalled before frame 1; at most 300
// frames run. One JSON line per SDK step; the last one is "end". The store is saved.
#include <optional>

#include "analytics/analytics_helper.h"
#include "app/tools/script_args.h"
#include "app/tools/cli.h"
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

// Prints the positional values of each "devicetoken" event that reaches the analytics senders.
class TokenEventPrinter : public IAnalyticsSender {
 public:
  ANALYTICS_TYPE AnalyticsType() const override { return ANALYTICS_TYPE::QUASK; }
  std::string GetUserProperty(const std::string&) override { return ""; }
  // User properties are ignored here; the "property" lines come from the SDK's onCall in RunCloud.
  void SetUserProperty(const std::string&, const std::string&) override {}
  void SendLog(const std::string& name, const EventParameters& parameters) override {
    if (name != FirebaseInitializer::DEVICE_TOKEN) return;
    json values = json::array();
    for (auto& [key, value] : parameters.ToStringDictionary()) values.push_back(value);
    PrintJson({{"event", "devicetoken"}, {"values", values}});
  }
};

}  // namespace

// Checks the whole command line before any world exists, then sets up the world and the SDK,
// submits the work and ticks until the start-up settles. A failed or unfinished SDK check still
// returns 0, with the outcome in the "end" line; bad arguments return 2.
int RunCloud(const Args& args) {
  auto app = cli::Make("cloud", "The cloud services' start-up on the stand-in SDK.");
  // Also makes cli::Parse test the first word against the known commands.
  app->require_subcommand(1);
  auto* start = app->add_subcommand("start", "the check, token, properties and the actions run after it");
  // The options write into these locals during cli::Parse, and the initial "available" is also the
  // default that help shows.
  std::string store, check = "available", country, tos, tokenText, todayText, resourcesText;
  std::vector<std::string> propertyTexts;
  bool tokenError = false;
  start->add_option("--store", store, "the preference store (else a fresh one)")->check(cli::OutputFile);
  start->add_option("--check", check, "the SDK's dependency check")
      ->check(CLI::IsMember({"available", "unavailable", "fault"}));
  auto* tokenOption = start->add_option("--token", tokenText, "the push token the SDK gives");
  start->add_flag("--token-error", tokenError, "the token query fails")->excludes(tokenOption);
  start->add_option("--today", todayText, "the clock's day")->check(cli::Day);
  // type_name only labels the help; the '=' is looked for after parsing.
  start->add_option("--property", propertyTexts, "a remote property")->type_name("K=V");
  start->add_option("--country", country, "the device's country");
  start->add_option("--tos", tos, "whether the terms are agreed")->check(CLI::IsMember({"yes", "no"}));
  start->add_option("--resources", resourcesText, "the resources folder (else the game's)")->check(cli::Directory);
  // Tests whether there is a code, not its value, so the 0 after --help also ends the tool.
  if (auto code = cli::Parse(*app, args)) return *code;
  const std::filesystem::path resources =
      resourcesText.empty() ? GameResourcesOr("assets/Resources") : std::filesystem::path(resourcesText);
  // No value stands for a failing query. count() asks whether --token was given rather than
  // whether its text is empty, so an empty token can be tried too.
  std::optional<std::string> token = "stand-in-token";
  if (tokenError) token.reset();
  else if (tokenOption->count()) token = tokenText;
  std::optional<foundation::DateTime> today;
  if (!todayText.empty() && !(today = ClockTime(todayText, "yyyy-MM-dd")))
    return cli::Fail(*start, "--today: '" + todayText + "' is not a day YYYY-MM-DD");
  std::vector<std::pair<std::string, std::string>> properties;
  for (const auto& v : propertyTexts) {
    if (v.find('=') == std::string::npos) return cli::Fail(*start, "--property: '" + v + "' is not K=V");
    // Splits at the first '=', so "a=b=c" becomes key "a" with value "b=c", and "=v" has an empty
    // key.
    properties.emplace_back(v.substr(0, v.find('=')), v.substr(v.find('=') + 1));
  }

  engine::World::Options options;
  options.resourcesRoot = resources;
  options.prefsPath = store;
  engine::World world(options);
  ZarnPlatform::Diagnostics::Debugger::OnRuntimeMethodLoad();
  if (today) world.clock().SetUtcNow(today->ToWallTime());
  if (!country.empty()) sdk::android::AndroidDevice::Current().localeCountry = country;
  // Three cases: yes, no, and not given, which leaves the agreement as it is.
  if (!tos.empty()) Ombrix::Platform::SetIsTOSAgreed(tos == "yes");
  AnalyticsHelper::AddSender(std::make_shared<TokenEventPrinter>());

  auto& cloud = sdk::cloud::CloudSdk::Current();
  cloud.check = check == "available" ? sdk::cloud::CloudSdk::Check::Available
                : check == "unavailable" ? sdk::cloud::CloudSdk::Check::Unavailable
                                         : sdk::cloud::CloudSdk::Check::Fault;
  cloud.token = token;
  // The SDK names each call by its operation; arguments arrive as text, which is why the flag is
  // compared with "true". Operations not listed print nothing.
  cloud.onCall = [&](const std::string& op, const std::vector<std::string>& a) {
    if (op == "CheckAndFixDependenciesAsync") PrintJson({{"event", "check"}, {"frame", world.clock().frameCount()}});
    else if (op == "SetUserProperty") PrintJson({{"event", "property"}, {"key", a[0]}, {"value", a[1]}});
    else if (op == "SetAnalyticsCollectionEnabled") PrintJson({{"event", "collection"}, {"enabled", a[0] == "true"}});
    else if (op == "GetTokenAsync") PrintJson({{"event", "token"}});
  };

  FirebaseInitializer::BeforeSceneLoad();
  for (auto& [k, v] : properties) FirebaseInitializer::SetUserPropertyWithInitSafety(k, v);
  // The action only prints, so where its line falls relative to "check" and "property" shows when
  // the initializer ran it.
  FirebaseInitializer::InvokeWithInitSafety([] { PrintJson({{"event", "action"}}); });
  Ombrix::Platform::InitBAAS().Invoke();
  // Ends a few frames after the check has ended and the token requests are answered.
  int settled = 0;
  // Needs three finished frames in a row: if the check is first seen finished after the fifth
  // tick, the loop ends after the seventh. If it never finishes, 300 ticks of 1/60 s, five seconds
  // of game time, end the wait.
  for (int frame = 0; frame < 300 && settled < 3; ++frame) {
    world.Tick(1.0f / 60);
    settled = FirebaseInitializer::FinishedCheckFirebase() ? settled + 1 : 0;
  }
  // Comes after the last tick so that preferences changed during the frames are included.
  engine::PlayerPrefs::Save();
  PrintJson({{"event", "end"},
             {"checkAndFixed", FirebaseInitializer::CheckAndFixedFirebase()},
             {"finished", FirebaseInitializer::FinishedCheckFirebase()}});
  return 0;
}

}  // namespace tools
