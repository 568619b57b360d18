// The three registered senders and the crash reports, over the SDK stand-ins and a loopback log
// server.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "../economy/ads_fixture.h"
#include "../fixtures/loopback_server.h"
#include "analytics/analytics_helper.h"
#include "analytics/senders/analytics_appsflyer_sender.h"
#include "analytics/senders/analytics_firebase_sender.h"
#include "analytics/senders/analytics_mock_sender.h"
#include "analytics/senders/analytics_quask_sender.h"
#include "analytics/senders/crashlytics_initializer.h"
#include "economy/attribution/apps_flyer_manager.h"
#include "engine/core/application.h"
#include "engine/core/url.h"
#include "engine/core/world.h"
#include "foundation/network/firebase_initializer.h"
#include "foundation/runtime/debugger_initializer.h"
#include "foundation/startup/application_event_helper.h"
#include "foundation/startup/module.h"
#include "foundation/startup/platform.h"
#include "foundation/startup/platform_context.h"
#include "foundation/startup/profile.h"
#include "sdk/android/android_device.h"
#include "sdk/attribution/attribution_sdk.h"
#include "sdk/cloud/cloud_sdk.h"
#include "sdk/cloud/cloud_services.h"

namespace {

using ZarnPlatform::Diagnostics::Debugger;

class SendersTest : public ::testing::Test {
 protected:
  // Some tests call this twice to begin again within one test. They count on the second call
  // leaving no cloud records from the first part.
  engine::World& Open() {
    auto& world = ads_.Open();
    sdk::android::AndroidDevice::Current().localeCountry = "US";
    ZarnPlatform::Base::ApplicationEventHelper::Initialize();
    // The platform's start sets the level from the user level; the tests read the verbose lines.
    Ombrix::Profile::OnCompleteSetUserLv().Add({nullptr, "test.Verbose"}, [] {
      Debugger::SetCurrentLogLevel(ZarnPlatform::Diagnostics::LogLevel::Verbose);
    });
    return world;
  }
  // The cloud SDK's start-up check with the given outcome.
  void FinishCloudCheck(sdk::cloud::CloudSdk::Check check = sdk::cloud::CloudSdk::Check::Available) {
    // The outcome has to be in place before the start-up calls below, because they run the check
    // that reads it.
    sdk::cloud::CloudSdk::Current().check = check;
    ZarnPlatform::FirebaseInitializer::BeforeSceneLoad();
    Ombrix::Platform::InitBAAS().Invoke();
    // Thirty frames, half a second of game time, let the check and the work waiting on it finish.
    Run(30);
  }
  void Run(int frames) {
    // The step is fixed at 1/60 second, so the game time that passes depends only on the frame
    // count.
    for (int i = 0; i < frames; ++i) ads_.world().Tick(1.0f / 60);
  }
  // Looks for the text anywhere in a single line; a text that spans two lines is not found.
  bool Logged(const std::string& part) {
    auto lines = ads_.log.lines();
    return std::any_of(lines.begin(), lines.end(),
                       [&](auto& l) { return l.find(part) != std::string::npos; });
  }

  adstest::AdsWorld ads_{"senders"};
};

// --- cloud analytics ---------------------------------------------------------------------------

TEST_F(SendersTest, CloudAnalyticsCutsLongTextsAndKeepsNumbersAndPositionalTexts) {
  Open();
  FinishCloudCheck();
  AnalyticsHelper::AddSender(std::make_shared<AnalyticsFirebaseSender>());
  EventParameters p;
  // The two texts sit on either side of the limit: 100 characters must pass unchanged and 101 must
  // be cut.
  p.Add("whole", std::string(100, 'a')).Add("cut", std::string(101, 'b')).Add("price", 2.5);
  // Values without names are given the names v1 and v2 by position.
  p.SetValues({int64_t{7}, 1.25});
  ASSERT_TRUE(AnalyticsHelper::LogEvent("buy", ANALYTICS_TYPE::FIREBASE, p));
  // The records are read only after a frame has passed since the event was logged.
  Run(1);
  const auto& records = sdk::cloud::Analytics::Records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].name, "buy");
  // The variant keeps the type that reached the SDK. std::get throws when the other type is held,
  // so the checks below prove the type as well as the value.
  std::map<std::string, std::variant<std::string, double>> got;
  for (auto& [name, value] : records[0].parameters) got[name] = value;
  EXPECT_EQ(std::get<std::string>(got["whole"]), std::string(100, 'a'));
  // The cut text is 97 of the 101 characters plus three underscores, which makes exactly 100.
  EXPECT_EQ(std::get<std::string>(got["cut"]), std::string(97, 'b') + "___");
  EXPECT_EQ(std::get<double>(got["price"]), 2.5);
  EXPECT_EQ(std::get<std::string>(got["v1"]), "7") << "positional values travel as texts";
  EXPECT_EQ(std::get<std::string>(got["v2"]), "1.25");
  // The warning names the event, the parameter and only the first ten characters of its value;
  // spaces show as underscores in the log.
  EXPECT_TRUE(Logged("String_parameter_values_can_be_up_to_100_characters_long.:_(buy,_cut,_bbbbbbbbbb)"));
  // A text of exactly 100 characters must not cause the warning.
  EXPECT_FALSE(Logged("(buy,_whole"));
  EXPECT_TRUE(Logged("AnalyticsFirebaseSender.SendLog::eventName: buy, data: {\"whole\""));
}

TEST_F(SendersTest, CloudAnalyticsWaitsForTheCheckAndDropsAfterAFailedOne) {
  // The same steps run once for each outcome, so the only difference between the rounds is the
  // result of the check.
  for (auto check : {sdk::cloud::CloudSdk::Check::Available, sdk::cloud::CloudSdk::Check::Unavailable}) {
    Open();
    AnalyticsHelper::AddSender(std::make_shared<AnalyticsFirebaseSender>());
    // The event and the property are both made before the check is started, so the sender has to
    // hold them back.
    AnalyticsHelper::LogEvent("early", ANALYTICS_TYPE::FIREBASE, {});
    AnalyticsHelper::SetUserProperty("vid", std::string("device"));
    Run(1);
    EXPECT_TRUE(sdk::cloud::Analytics::Records().empty()) << "nothing before the check";
    FinishCloudCheck(check);
    const bool available = check == sdk::cloud::CloudSdk::Check::Available;
    const auto& records = sdk::cloud::Analytics::Records();
    // Counts by name instead of checking the total, so other events in the list do not matter.
    // Exactly one also rules out sending the held event twice.
    EXPECT_EQ(std::count_if(records.begin(), records.end(), [](auto& r) { return r.name == "early"; }),
              available ? 1 : 0);
    const auto& props = sdk::cloud::CloudSdk::Current().userProperties;
    // Compares the whole pair, so a wrong value counts as missing and a repeated one as an error.
    EXPECT_EQ(std::count(props.begin(), props.end(), std::pair<std::string, std::string>{"vid", "device"}),
              available ? 1 : 0);
  }
}

TEST_F(SendersTest, CloudAnalyticsReleasesTheSdkOnQuitAfterASuccessfulCheck) {
  auto& world = Open();
  FinishCloudCheck();
  auto sender = std::make_shared<AnalyticsFirebaseSender>();
  // Makes sure a token handler is registered before the quit; without this the check for an empty
  // handler list afterwards would prove nothing.
  ASSERT_FALSE(sdk::cloud::CloudSdk::Current().tokenReceived.empty());
  world.SendApplicationQuit();
  // The default app must be released once, not once per listener or again later in the quit.
  EXPECT_EQ(sdk::cloud::CloudSdk::Current().defaultAppDisposals, 1);
  EXPECT_TRUE(sdk::cloud::CloudSdk::Current().tokenReceived.empty());
  // Reading a property after the SDK is released must still return an empty text.
  EXPECT_EQ(sender->GetUserProperty("vid"), "");
}

// --- attribution -------------------------------------------------------------------------------

TEST_F(SendersTest, AttributionEventsWaitForTheSdkAndArriveInOrderWithTheStoredProperties) {
  // Uses the settings file from the source tree, so PP_SOURCE_DIR must be defined by the build. A
  // file that cannot be opened gives an empty text here, not an error.
  std::ifstream in(std::filesystem::path(PP_SOURCE_DIR) / "assets/Resources/AppsFlyerObject.json");
  // Written before Open() so that the settings are in place when the world starts.
  ads_.Write("AppsFlyerObject.json", std::string(std::istreambuf_iterator<char>(in), {}));
  Open();
  sdk::android::AndroidDevice::Current().localeCountry = "US";
  auto sender = std::make_shared<AnalyticsAppsflyerSender>();
  AnalyticsHelper::AddSender(sender);
  // These stored properties are expected to be added to each event below, including those queued
  // before the SDK was ready.
  sender->SetUserProperty("vid", "device-1");
  sender->SetUserProperty("iv", "1.0.0");
  AnalyticsHelper::LogEvent("first", ANALYTICS_TYPE::APPSFLYER, {int64_t{1}});
  // This event brings its own "vid", which clashes with the stored one on purpose.
  AnalyticsHelper::LogEvent("second", ANALYTICS_TYPE::APPSFLYER, StringParams{{"vid", "own"}});
  Run(1);
  auto& sdk = sdk::attribution::AttributionSdk::Current();
  EXPECT_TRUE(sdk.events.empty());
  // The queue is reached through the class, not the instance. Both events must be in it while the
  // SDK has received nothing.
  EXPECT_EQ(AnalyticsAppsflyerSender::BeforeSendLog().size(), 2u);

  // Both contexts are added before InitAsync() starts, and the frames after it give the SDK time
  // to get ready.
  Ombrix::Module::AddModuleContext(std::make_shared<PlatformContext>());
  Ombrix::Module::AddModuleContext(std::make_shared<AppsFlyerManager>());
  Ombrix::Platform::InitAsync().Forget();
  Run(10);
  ASSERT_NE(AppsFlyerManager::Instance(), nullptr);
  ASSERT_TRUE(AppsFlyerManager::Instance()->IsInitialized());
  // Only the queued event is looked for, since the SDK may already hold events from its own start.
  std::vector<std::string> names;
  for (auto& e : sdk.events) names.push_back(e.name);
  EXPECT_EQ(std::count(names.begin(), names.end(), "first"), 0) << "the queue waits for the next event";

  // Clears what start-up sent, so the exact list below covers only what the third event sets off.
  sdk.events.clear();
  AnalyticsHelper::LogEvent("third", ANALYTICS_TYPE::APPSFLYER, {});
  Run(1);
  names.clear();
  for (auto& e : sdk.events) names.push_back(e.name);
  // The third event first sends the two queued ones, oldest first, and then itself.
  EXPECT_EQ(names, (std::vector<std::string>{"first", "second", "third"}));
  ASSERT_EQ(sdk.events.size(), 3u);
  // The unnamed value 1 arrives as the text "1" under v1, beside both stored properties.
  EXPECT_EQ(sdk.events[0].values,
            (std::map<std::string, std::string>{{"v1", "1"}, {"vid", "device-1"}, {"iv", "1.0.0"}}));
  EXPECT_EQ(sdk.events[1].values.at("vid"), "own") << "the event's own value stays";
  EXPECT_EQ(sdk.events[2].values.at("iv"), "1.0.0");
  // The queue must be empty after sending, or the next event would send the same ones again.
  EXPECT_TRUE(AnalyticsAppsflyerSender::BeforeSendLog().empty());
  EXPECT_TRUE(Logged("AnalyticsAppsflyerSender.SendLogInternal::eventName:third, data:{"));
}

TEST_F(SendersTest, TheMockSenderLogsItsEventsWithItsProperties) {
  Open();
  // Called directly without being registered with the helper, so the log can be checked without
  // ticking a frame.
  AnalyticsMockSender mock;
  mock.SetUserProperty("vid", "device-1");
  EventParameters p;
  p.Add("k", "v");
  mock.SendLog("ping", p);
  // The event's own values come first and the stored properties follow.
  EXPECT_TRUE(Logged(R"(AnalyticsMockSender.SendLog::eventName:ping, data:{"k":"v","vid":"device-1"})"));
}

// --- in-house log service ----------------------------------------------------------------------

class QuaskTest : public SendersTest {
 protected:
  // Answers requests for "/" and keeps their targets. The handler runs on a server thread while
  // the test reads the list on its own, so both take the lock.
  QuaskTest() {
    server_.server.Get("/", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex_);
      // The target is kept as it came over the wire, still escaped, so tests can check the
      // escaping itself.
      targets_.push_back(req.target);
      res.set_content("ok", "text/plain");
    });
    server_.Start();
  }
  // An empty endpoint writes no setting at all, which is how a test gets a sender without a log
  // address.
  void Launch(const std::string& endpoint) {
    if (!endpoint.empty())
      ads_.Write("zarnmodule.configuration.json", R"({"quask_log_url": ")" + endpoint + "\"}");
    Open();
    context_ = std::make_shared<PlatformContext>();
    // The context has to be initialized before events are logged; the sender sends nothing without
    // it.
    context_->Initialize();
    sender_ = std::make_shared<AnalyticsQuaskSender>();
    AnalyticsHelper::AddSender(sender_);
  }
  std::vector<std::string> Targets() {
    // Requests finish in real time, so the world is ticked until the sender has none running,
    // within the given limit. Only then is the list complete enough to copy.
    testutil::TickUntilReal(
        ads_.world(), [this] { return sender_->RunningCount() == 0; }, 600);
    std::lock_guard lock(mutex_);
    return targets_;
  }
  // The query's keys and values, in order.
  static std::vector<std::pair<std::string, std::string>> Query(const std::string& target) {
    // Splits without decoding and keeps order and repeated keys. For "/?a=1&b" the rest is
    // "a=1&b", which gives {"a", "1"} and then {"b", ""}.
    std::vector<std::pair<std::string, std::string>> out;
    const auto q = target.find('?');
    std::string rest = q == std::string::npos ? "" : target.substr(q + 1);
    while (!rest.empty()) {
      const auto amp = rest.find('&');
      const std::string pair = rest.substr(0, amp);
      const auto eq = pair.find('=');
      out.emplace_back(pair.substr(0, eq), eq == std::string::npos ? "" : pair.substr(eq + 1));
      // The last pair has no '&'. Adding 1 to npos would wrap to 0 and return the same text again,
      // so the loop would never end.
      rest = amp == std::string::npos ? "" : rest.substr(amp + 1);
    }
    return out;
  }

  testutil::LoopbackServer server_;
  std::mutex mutex_;
  std::vector<std::string> targets_;
  std::shared_ptr<PlatformContext> context_;
  std::shared_ptr<AnalyticsQuaskSender> sender_;
};

TEST_F(QuaskTest, TheRecordHoldsTheFixedFieldsInOrderThenTheEventsValues) {
  Launch(server_.Url());
  // A culture with a decimal comma shows which numbers follow the culture and which do not.
  engine::Application::Settings().cultureName = "de-DE";
  Ombrix::Platform::SetLTV(1.5f);
  Ombrix::Profile::SetCampaign("summer sale");
  AnalyticsHelper::LogEvent("session", ANALYTICS_TYPE::QUASK,
                            {1.5, 2.25, int64_t{3}, std::string("a b"), true});
  const auto targets = Targets();
  ASSERT_EQ(targets.size(), 1u);
  // Searching backwards from position 0 can match only at the start, so this is a prefix check.
  EXPECT_EQ(targets[0].rfind("/?event=session&logdate=", 0), 0u) << targets[0];
  const auto query = Query(targets[0]);
  // The vector checks the order of the keys, which the sorted map would lose; the map serves the
  // lookups by name.
  std::vector<std::string> keys;
  std::map<std::string, std::string> values;
  for (auto& [k, v] : query) {
    keys.push_back(k);
    values[k] = v;
  }
  // There are 25 fixed fields, followed by v1 to v5 for the event's five unnamed values. The
  // comparison is exact, so a field that is added, dropped or moved in the sender must be changed
  // here too.
  EXPECT_EQ(keys, (std::vector<std::string>{"event",
                                            "logdate",
                                            "a",
                                            "b",
                                            "vid",
                                            "v",
                                            "dv",
                                            "s",
                                            "o",
                                            "d",
                                            "it",
                                            "iv",
                                            "tpc",
                                            "tpa",
                                            "ltv",
                                            "iaa_revenue",
                                            "iaa_reward_revenue",
                                            "iaa_reward_imp",
                                            "af_id",
                                            "c",
                                            "af_siteid",
                                            "media_source",
                                            "af_keywords",
                                            "agreed_ad_targeting",
                                            "agreed_tos",
                                            "v1",
                                            "v2",
                                            "v3",
                                            "v4",
                                            "v5"}));
  // The same number 1.5 is sent twice in different forms: "1,5" as ltv and "1.5" as v1.
  EXPECT_EQ(values["ltv"], "1,5") << "the culture's decimal comma";
  EXPECT_EQ(values["v1"], "1.5") << "positional values are invariant texts";
  EXPECT_EQ(values["v2"], "2.25");
  // A space is sent as '+', here and in the campaign name below.
  EXPECT_EQ(values["v4"], "a+b");
  EXPECT_EQ(values["v5"], "True");
  EXPECT_EQ(values["tpc"], "0");
  EXPECT_EQ(values["s"], "ANDROID");
  EXPECT_EQ(values["a"], "pipes");
  EXPECT_EQ(values["c"], "summer+sale");
  EXPECT_EQ(values["agreed_tos"], "False");
  // The id is unescaped before comparing, because it may contain characters that are escaped in
  // the query.
  EXPECT_EQ(engine::UnEscapeURL(values["af_id"]),
            sdk::attribution::AttributionSdk::Current().getAppsFlyerId());
  EXPECT_EQ(values["it"], Ombrix::Profile::InstallTimeStr());
  // The logged address ends after the event name; the remaining fields must not appear in the log.
  EXPECT_TRUE(Logged("AnalyticsQuaskSender.SendLog::url: " + server_.Url("/") + "?event=session"));
  EXPECT_TRUE(Logged("AnalyticsQuaskSender.SendLog::Complete url: " + server_.Url("/") +
                     "?event=session, err:, code:200"));
  EXPECT_FALSE(Logged("logdate=")) << "the query stays out of the log";
}

TEST_F(QuaskTest, AParameterNamedLikeAFixedFieldStopsOnlyTheInHouseSend) {
  Launch(server_.Url());
  // Both names are already taken by fixed fields, so adding the parameter fails while the record
  // is built. The error is logged within the LogEvent call, which is why no frame is ticked before
  // the check.
  for (const char* key : {"v", "it"}) {
    AnalyticsHelper::LogEvent("clash", ANALYTICS_TYPE::QUASK, StringParams{{key, "x"}});
    EXPECT_TRUE(
        Logged(std::string("AnalyticsQuaskSender.SendLog: exception An item with the same key has already "
                           "been added. Key: ") +
               key));
  }
  // Only whole names clash: "vv" is accepted although "v" is a fixed field. The single request
  // shows that the failed events sent nothing and that the sender goes on working.
  AnalyticsHelper::LogEvent("fine", ANALYTICS_TYPE::QUASK, StringParams{{"vv", "x"}});
  const auto targets = Targets();
  ASSERT_EQ(targets.size(), 1u);
  EXPECT_NE(targets[0].find("event=fine"), std::string::npos);
}

TEST_F(QuaskTest, WithoutTheSettingOrThePlatformContextNothingIsSent) {
  Launch("");
  AnalyticsHelper::LogEvent("one", ANALYTICS_TYPE::QUASK, {});
  // The second event is there to show that the warning is not repeated for each event.
  AnalyticsHelper::LogEvent("two", ANALYTICS_TYPE::QUASK, {});
  EXPECT_TRUE(Targets().empty());
  const auto warnings = ads_.log.From("the setting \"quask_log_url\" is not set");
  EXPECT_EQ(warnings.size(), 1u) << "one warning";

  // The second half turns the case round: the setting now exists, but no platform context is
  // initialized after this Open().
  ads_.Write("zarnmodule.configuration.json", R"({"quask_log_url": ")" + server_.Url() + "\"}");
  Open();
  auto sender = std::make_shared<AnalyticsQuaskSender>();
  EventParameters none;
  sender->SendLog("early", none);
  EXPECT_EQ(sender->RunningCount(), 0u);
  EXPECT_FALSE(Logged("event=early")) << "nothing is built or logged before the platform context";
}

TEST_F(QuaskTest, AQuitAbortsTheRunningRequests) {
  // The test needs an address whose requests are still open after a few frames, so that the quit
  // finds them running.
  Launch(server_.Url("/silent"));
  AnalyticsHelper::LogEvent("a", ANALYTICS_TYPE::QUASK, {});
  AnalyticsHelper::LogEvent("b", ANALYTICS_TYPE::QUASK, {});
  Run(3);
  // Both requests must be running here, or the abort count below would mean nothing.
  ASSERT_EQ(sender_->RunningCount(), 2u);
  ads_.world().RequestQuit();
  // The abort is logged during the quit request itself, before another frame runs.
  EXPECT_TRUE(Logged("-------- AnalyticsQuaskSender :: WantsToQuit"));
  EXPECT_TRUE(Logged("AnalyticsQuaskSender Abort count: 2"));
  // The aborted requests need further frames to finish and leave the running count. They end with
  // code 0, since no response came.
  Run(3);
  EXPECT_EQ(sender_->RunningCount(), 0u);
  EXPECT_TRUE(Logged("AnalyticsQuaskSender.SendLog::Complete url: " + server_.Url("/silent") +
                     "?event=a, err:Request aborted, code:0"));
}

TEST_F(QuaskTest, UserPropertiesAreNotSupported) {
  Launch(server_.Url());
  // The value is not stored: the call only logs, and reading it back gives an empty text.
  sender_->SetUserProperty("vid", "x");
  EXPECT_EQ(sender_->GetUserProperty("vid"), "");
  EXPECT_TRUE(
      Logged("AnalyticsQuaskSender.SetUserProperty::Quask Analytics does not support SetUserProperty"));
  EXPECT_TRUE(
      Logged("AnalyticsQuaskSender.GetUserProperty::Quask Analytics does not support GetUserProperty"));
}

// --- crash reports -----------------------------------------------------------------------------

class CrashTest : public SendersTest {
 protected:
  // Waits a frame before throwing, so the exception comes up in a later tick and not in the
  // caller. The flag picks between a plain std::exception and a derived type, which are reported
  // differently.
  static engine::Task<> Throw(bool base) {
    co_await engine::NextFrame();
    if (base) throw std::exception();
    throw std::runtime_error("derived");
  }
  // Turns the records into short texts in their original order. Log lines are left out; HasLine()
  // looks for those.
  std::vector<std::string> Reports() {
    std::vector<std::string> out;
    using Kind = sdk::cloud::Crashlytics::Kind;
    for (auto& r : sdk::cloud::Crashlytics::Records()) {
      if (r.kind == Kind::UserId) out.push_back("user " + r.first);
      if (r.kind == Kind::Key) out.push_back("key " + r.first + "=" + r.second);
      if (r.kind == Kind::NonFatal) out.push_back("nonfatal " + r.first);
    }
    return out;
  }
  bool HasLine(const std::string& part) {
    for (auto& r : sdk::cloud::Crashlytics::Records())
      if (r.kind == sdk::cloud::Crashlytics::Kind::Line && r.first.find(part) != std::string::npos)
        return true;
    return false;
  }
};

TEST_F(CrashTest, ReportsWaitForTheCheckThenNameTheUserAndCarryBaseExceptionsOnly) {
  Open();
  CrashlyticsInitializer::InitCrashlytics();
  // Thrown before the check has finished, so the report has to be held and sent later.
  Throw(true).Forget();
  Run(2);
  EXPECT_TRUE(sdk::cloud::Crashlytics::Records().empty()) << "waits for the check";
  FinishCloudCheck();
  const auto reports = Reports();
  // Stops the test here if the count is wrong, so the indexing below stays in range.
  ASSERT_EQ(reports.size(), 4u);
  EXPECT_EQ(reports[0], "user " + Ombrix::Profile::VID());
  EXPECT_EQ(reports[1], "key it=" + Ombrix::Profile::InstallTimeStr());
  // The version and the prefix are joined with nothing between them.
  EXPECT_EQ(reports[2], "key iv=" + Ombrix::Profile::InstallVersion() + Ombrix::Profile::InstallPrefix());
  // The text of a plain std::exception differs between standard libraries, so it is asked for
  // instead of written out.
  EXPECT_EQ(reports[3], std::string("nonfatal ") + std::exception().what()) << "the report made before the check";

  sdk::cloud::Crashlytics::Records().clear();
  Throw(false).Forget();
  Run(2);
  EXPECT_TRUE(Reports().empty()) << "an exception of a derived type is not reported";
  // Throws the plain type again to show that reporting still works, so the silence above comes
  // from the type alone.
  Throw(true).Forget();
  Run(2);
  EXPECT_EQ(Reports(), (std::vector<std::string>{std::string("nonfatal ") + std::exception().what()}));
}

TEST_F(CrashTest, RemoteLogLinesBecomeCrashLinesAndAssertionsNonFatals) {
  Open();
  Debugger::SetDebuggerInitializer(std::make_shared<ZarnPlatform::Core::DebuggerInitializer>());
  CrashlyticsInitializer::InitCrashlytics();
  FinishCloudCheck();
  // Removes the user and key entries from start-up, leaving only what the next two calls add.
  sdk::cloud::Crashlytics::Records().clear();
  Debugger::Warning("a warning line");
  Debugger::Assert(false, "broken state");
  EXPECT_TRUE(HasLine("a warning line"));
  const auto reports = Reports();
  // Only the start is compared, as more text may follow the message. Its space has become an
  // underscore.
  EXPECT_TRUE(std::any_of(reports.begin(), reports.end(),
                          [](auto& r) { return r.rfind("nonfatal [ASSERT]_broken_state", 0) == 0; }));
  // A warning must stay a log line and never become a report of its own.
  EXPECT_FALSE(std::any_of(reports.begin(), reports.end(),
                           [](auto& r) { return r.find("a warning line") != std::string::npos; }));
}

TEST_F(CrashTest, NothingIsReportedAfterAFailedCheckOrInTheEditor) {
  Open();
  Debugger::SetDebuggerInitializer(std::make_shared<ZarnPlatform::Core::DebuggerInitializer>());
  CrashlyticsInitializer::InitCrashlytics();
  FinishCloudCheck(sdk::cloud::CloudSdk::Check::Unavailable);
  Debugger::Assert(false, "lost");
  Throw(true).Forget();
  Run(2);
  // Checks the raw records, so after a failed check not even the user, the keys or a log line may
  // be there.
  EXPECT_TRUE(sdk::cloud::Crashlytics::Records().empty());

  Open();
  // Set after Open() and before InitCrashlytics(), so it is in force when crash reporting starts.
  // The check succeeds this time, which leaves the editor flag as the only reason for silence.
  engine::Application::Settings().isEditor = true;
  CrashlyticsInitializer::InitCrashlytics();
  FinishCloudCheck();
  Throw(true).Forget();
  Run(2);
  EXPECT_TRUE(Reports().empty());
}

}  // namespace
