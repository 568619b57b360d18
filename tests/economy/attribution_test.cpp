/*
 * Checks when the attribution SDK starts and stops, which events go out around its start, and what
 * cross-promotion reports put on the wire. The first fixture plays whole application launches over
 * one preserved folder, so consent and install time survive from launch to launch, and a shared
 * trace records events and SDK calls in order. The second sends real HTTP requests to a loopback
 * server and compares the raw targets. In both, the device country decides whether consent is
 * needed: US stands outside the consent region and DE inside.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../fixtures/loopback_server.h"
#include "ads_fixture.h"
#include "analytics/analytics_helper.h"
#include "economy/attribution/apps_flyer_custom_sender.h"
#include "economy/attribution/apps_flyer_manager.h"
#include "economy/attribution/apps_flyer_object_script.h"
#include "engine/core/url.h"
#include "engine/core/world.h"
#include "engine/net/web_request.h"
#include "foundation/config/configuration.h"
#include "foundation/network/firebase_initializer.h"
#include "foundation/startup/module.h"
#include "foundation/startup/platform.h"
#include "foundation/startup/platform_context.h"
#include "foundation/startup/profile.h"
#include "foundation/util/date_time.h"
#include "sdk/android/android_device.h"
#include "sdk/attribution/attribution_sdk.h"

namespace {

using Ombrix::Platform;
using sdk::attribution::AttributionSdk;
using Event = std::tuple<std::string, ANALYTICS_TYPE, std::map<std::string, std::string>>;

// Keeps what a sender of one type receives, and marks each event in the shared trace.
class Recorder : public IAnalyticsSender {
 public:
  // The vectors are borrowed from the fixture and shared by the recorders, which is what keeps the
  // order across senders.
  Recorder(ANALYTICS_TYPE type, std::vector<Event>* events, std::vector<std::string>* trace)
      : type_(type), events_(events), trace_(trace) {}
  ANALYTICS_TYPE AnalyticsType() const override { return type_; }
  // operator[] adds an empty entry for an unknown key, so a property that was not set reads as an
  // empty string.
  std::string GetUserProperty(const std::string& key) override { return properties[key]; }
  void SetUserProperty(const std::string& key, const std::string& value) override { properties[key] = value; }
  void SendLog(const std::string& name, const EventParameters& p) override {
    const auto values = p.ToStringDictionary();
    // Copying into std::map sorts the parameters by key, so events compare equal whatever order
    // they were filled in.
    events_->emplace_back(name, type_, std::map<std::string, std::string>(values.begin(), values.end()));
    trace_->push_back("event " + name);
  }
  std::map<std::string, std::string> properties;

 private:
  ANALYTICS_TYPE type_;
  std::vector<Event>* events_;
  std::vector<std::string>* trace_;
};

class AttributionTest : public ::testing::Test {
 protected:
  // Uses the project's real template. The world isn't opened here, so a test can still replace or
  // remove files before Launch.
  AttributionTest() {
    std::ifstream in(std::filesystem::path(PP_SOURCE_DIR) / "assets/Resources/AppsFlyerObject.json");
    ads_.Write("AppsFlyerObject.json", std::string(std::istreambuf_iterator<char>(in), {}));
  }

  // One launch of the application at the UTC time `now`, days after the install.
  void Launch(double daysSinceInstall = 0, const std::string& country = "US") {
    // Replaces the world but keeps folder and preferences; this is how consent given in one launch
    // counts in the next.
    auto& world = ads_.Open();
    // The profile's start sets the level from the user level; the tests read the verbose lines.
    Ombrix::Profile::OnCompleteSetUserLv().Add({nullptr, "test.Verbose"}, [] {
      ZarnPlatform::Diagnostics::Debugger::SetCurrentLogLevel(ZarnPlatform::Diagnostics::LogLevel::Verbose);
    });
    const auto now = foundation::ParseExactInvariant("2026-03-10 12:00:00", foundation::kDateTimeFormat,
                                                     foundation::DateTimeKind::Utc);
    // The clock is placed the given number of days after the fixed install moment, so the results
    // do not depend on the machine's date.
    world.clock().SetUtcNow(now->AddDays(daysSinceInstall).ToWallTime());
    // The install time is written once and later launches read it from the preferences. A test
    // that wants a fresh install resets installed_ first.
    if (!installed_) {
      Ombrix::Profile::SetInstallTime(now->ToLocalTime());
      installed_ = true;
    }
    sdk::android::AndroidDevice::Current().localeCountry = country;
    events.clear();
    trace.clear();
    for (auto type : {ANALYTICS_TYPE::FIREBASE, ANALYTICS_TYPE::APPSFLYER, ANALYTICS_TYPE::QUASK}) {
      // Senders and the SDK hook are in place before InitAsync, otherwise the events and calls of
      // the start itself would be missed. Three types show which of them an event is addressed to.
      senders[type] = std::make_shared<Recorder>(type, &events, &trace);
      AnalyticsHelper::AddSender(senders[type]);
    }
    Sdk().onCall = [this](const AttributionSdk::Call& c) { trace.push_back("sdk " + c.name); };
    Ombrix::Module::AddModuleContext(std::make_shared<PlatformContext>());
    Ombrix::Module::AddModuleContext(std::make_shared<AppsFlyerManager>());
    // The start is asynchronous and its result is not awaited; the frames that follow carry it to
    // its end.
    Platform::InitAsync().Forget();
    Run(10);
  }
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) ads_.world().Tick(1.0f / 60);
  }
  static AttributionSdk& Sdk() { return AttributionSdk::Current(); }
  std::vector<std::string> SdkCalls() {
    std::vector<std::string> out;
    for (auto& c : Sdk().calls) {
      std::string line = c.name;
      for (auto& a : c.args) line += " " + a;
      out.push_back(line);
    }
    return out;
  }
  std::vector<Event> EventsNamed(const std::string& prefix) {
    std::vector<Event> out;
    // rfind from position 0 is a prefix test: "d" finds "d7" but not "af_d7".
    for (auto& e : events)
      if (std::get<0>(e).rfind(prefix, 0) == 0) out.push_back(e);
    return out;
  }
  bool Logged(const std::string& part) {
    auto lines = ads_.log.lines();
    return std::any_of(lines.begin(), lines.end(), [&](auto& l) { return l.find(part) != std::string::npos; });
  }

  adstest::AdsWorld ads_{"attribution"};
  std::vector<Event> events;
  std::vector<std::string> trace;
  std::map<ANALYTICS_TYPE, std::shared_ptr<Recorder>> senders;
  bool installed_ = false;
};

TEST_F(AttributionTest, OutsideTheConsentRegionTheSdkStartsAtTheFirstLaunch) {
  // Written before Launch, because the start reads the developer key from this file.
  ads_.Write("zarnplatform.configuration.json",
             R"({"storeType": "GoogleStore", "bundle": "com.test.pipes", "appsflyer_appid": "DEVKEY-SECRET"})");
  Launch();
  auto* manager = AppsFlyerManager::Instance();
  ASSERT_NE(manager, nullptr);
  EXPECT_TRUE(manager->IsInitialized());
  ASSERT_NE(manager->appsFlyerObject(), nullptr);
  EXPECT_EQ(manager->appsFlyerObject()->name(), "AppsFlyerObject");
  EXPECT_TRUE(ads_.world().IsDontDestroyOnLoad(manager->appsFlyerObject()));
  // The whole list is compared, so an extra call or a changed order fails as well. The Google
  // store uses the bundle as application id.
  EXPECT_EQ(SdkCalls(), (std::vector<std::string>{"debug false", "init com.test.pipes true", "start"}));
  EXPECT_TRUE(Sdk().hasDevKey());
  for (auto& [type, sender] : senders) EXPECT_EQ(sender->properties["af_id"], Sdk().attributionId);
  EXPECT_TRUE(Logged("AppsFlyerId : " + Sdk().attributionId));
  EXPECT_TRUE(Logged("AnalyticsHelper dx sent0"));
  EXPECT_TRUE(EventsNamed("af_d").empty());
  EXPECT_TRUE(EventsNamed("d").empty()) << "no retention event on day 0";
  // Means something because the log level is Verbose: even the most detailed lines are captured
  // and leave the key out.
  EXPECT_FALSE(Logged("DEVKEY-SECRET")) << "the developer key is never logged";
}

TEST_F(AttributionTest, RetentionEventsGoOutOnTheirDaysBetweenInitAndStart) {
  struct Case {
    double days;
    // Part days are cut off, not rounded: 6.99 days is day 6, which has no event, and 28.9 is
    // still day 28.
    int expected;  // 0: none
  } cases[] = {{0.99, 0}, {1.2, 1}, {2, 2}, {3.5, 3}, {6.99, 0}, {7.5, 7}, {8, 0}, {14, 14}, {28.9, 28}, {29, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.days);
    // Makes each case a new install; otherwise the install time stored by the first case would
    // stay in force.
    installed_ = false;
    Launch(c.days);
    if (!c.expected) {
      EXPECT_TRUE(events.empty());
      continue;
    }
    const std::string n = std::to_string(c.expected);
    // Exactly two, which also shows that the third recorder received nothing.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0], Event("af_d" + n, ANALYTICS_TYPE::APPSFLYER, {{"af_d" + n, "1"}}))
        << "to the attribution sender only";
    EXPECT_EQ(std::get<0>(events[1]), "d" + n);
    EXPECT_EQ(std::get<1>(events[1]), ANALYTICS_TYPE::FIREBASE) << "the default mask";
    ASSERT_EQ(std::get<2>(events[1]).size(), 1u);
    EXPECT_EQ(std::get<2>(events[1]).begin()->second, "1");
    // The events go out after init and before start; this comparison fails if either one moves
    // outside that gap.
    EXPECT_EQ(trace, (std::vector<std::string>{"sdk debug", "sdk init", "event af_d" + n, "event d" + n, "sdk start"}));
  }
}

TEST_F(AttributionTest, EachLaunchOnARetentionDaySendsAgain) {
  Launch(7.1);
  EXPECT_EQ(EventsNamed("af_d7").size(), 1u);
  // Both launches fall on day 7 of the same install. Launch clears the events, so the one found
  // below comes from this launch and not the first.
  Launch(7.6);
  EXPECT_EQ(EventsNamed("af_d7").size(), 1u) << "the next launch sends again";
}

TEST_F(AttributionTest, WithoutTermsInTheConsentRegionNothingStartsUntilTheNextLaunch) {
  Launch(0, "DE");
  EXPECT_EQ(AppsFlyerManager::Instance(), nullptr);
  EXPECT_TRUE(Sdk().calls.empty());
  // The agreement is stored but not acted on in this run; the second Launch finds it in the
  // preferences and starts the SDK.
  Platform::SetConsentAgree(Platform::CONSENT::TOS_Agreed, true);
  Run(5);
  EXPECT_EQ(AppsFlyerManager::Instance(), nullptr) << "agreeing in the run starts nothing";
  EXPECT_TRUE(Sdk().calls.empty());
  EXPECT_FALSE(Logged("AppsFlyer on"));
  Launch(0, "DE");
  ASSERT_NE(AppsFlyerManager::Instance(), nullptr);
  EXPECT_EQ(SdkCalls().back(), "start");
}

TEST_F(AttributionTest, AWithdrawalStopsTheSdkForTheRestOfTheRun) {
  Launch(0, "DE");
  // Given after the first launch, so the SDK runs only from the second one on, where it can be
  // stopped.
  Platform::SetConsentAgree(Platform::CONSENT::TOS_Agreed, true);
  Launch(0, "DE");
  ASSERT_TRUE(Sdk().started);
  Platform::SetConsentAgree(Platform::CONSENT::TOS_Agreed, false);
  EXPECT_TRUE(Logged("AppsFlyer off"));
  EXPECT_EQ(SdkCalls().back(), "stop true");
  EXPECT_TRUE(Sdk().stopped);
  Platform::SetConsentAgree(Platform::CONSENT::Targeting_Ads_Agreed, true);
  EXPECT_TRUE(Logged("AppsFlyer on"));
  // Stopping is final for the run: the last SDK call is still the stop, although the manager
  // remains and counts as initialised.
  EXPECT_EQ(SdkCalls().back(), "stop true") << "agreeing again only logs";
  EXPECT_NE(AppsFlyerManager::Instance(), nullptr);
  EXPECT_TRUE(AppsFlyerManager::Instance()->IsInitialized());
}

TEST_F(AttributionTest, ConversionDataFillsTheProfileByKey) {
  Launch();
  Ombrix::Profile::SetAFKeywords("kept words");
  Ombrix::Profile::SetCampaign("old");
  // Covers the three ways a key can arrive: a null campaign empties the old value, a present key
  // replaces it, and the absent keywords stay as they were.
  ASSERT_TRUE(Sdk().DeliverConversionData(R"({"campaign": null, "af_siteid": "site 1", "media_source": "promo", "is_first_launch": true})"));
  EXPECT_EQ(Ombrix::Profile::Campaign(), "");
  EXPECT_EQ(Ombrix::Profile::AFSiteID(), "site 1");
  EXPECT_EQ(Ombrix::Profile::MediaSource(), "promo");
  EXPECT_EQ(Ombrix::Profile::AFKeywords(), "kept words");
  ASSERT_TRUE(Sdk().DeliverConversionDataFail("timeout"));
  ASSERT_TRUE(Sdk().DeliverAppOpenAttribution(R"({"campaign": "deep"})"));
  ASSERT_TRUE(Sdk().DeliverAppOpenAttributionFailure("no link"));
  EXPECT_EQ(Ombrix::Profile::Campaign(), "") << "open attribution is not kept";
  const auto calls = SdkCalls();
  // Only the last four calls, because the launch has already put its own at the front.
  const std::vector<std::string> logs(calls.end() - 4, calls.end());
  EXPECT_EQ(logs, (std::vector<std::string>{
                      R"(log didReceiveConversionData: {"campaign": null, "af_siteid": "site 1", "media_source": "promo", "is_first_launch": true})",
                      "log didReceiveConversionDataWithError: timeout", R"(log onAppOpenAttribution: {"campaign": "deep"})",
                      "log onAppOpenAttributionFailure: no link"}));
}

TEST_F(AttributionTest, TheCustomScriptLogsTheCallbacksAndStoresNothing) {
  Launch();
  RegisterAttributionComponentTypes();
  auto* go = ads_.world().CreateGameObject("custom");
  go->AddComponent<CustomAppsFlyerObjectScript>();
  Ombrix::Profile::SetMediaSource("before");
  // Drops the calls made by the launch, so the list below holds this component's logs alone.
  Sdk().calls.clear();
  // std::any keeps the exact type it is given, so the text is wrapped as std::string and not left
  // as a const char*.
  go->SendMessage("onConversionDataSuccess", std::any(std::string(R"({"media_source": "after"})")));
  go->SendMessage("onConversionDataFail", std::any(std::string("e")));
  EXPECT_EQ(Ombrix::Profile::MediaSource(), "before");
  EXPECT_EQ(SdkCalls(), (std::vector<std::string>{R"(log didReceiveConversionData: {"media_source": "after"})",
                                                  "log didReceiveConversionDataWithError: e"}));
}

TEST_F(AttributionTest, TheSdkAppIdIsTheStoreKeyOnAppleAndWindowsStores) {
  using T = PlatformContext::StoreType;
  // Table-driven: store key and bundle are both set in each case, so the store type alone makes
  // the difference.
  for (auto [store, expected] : std::vector<std::pair<T, std::string>>{
           {T::AppleStore, "1234567"}, {T::WindowsStore, "1234567"}, {T::GoogleStore, "com.b"}, {T::AmazonStore, "com.b"}}) {
    ZarnPlatform::Core::ConfigurationTable table;
    table.storekey = "1234567";
    table.bundle = "com.b";
    table.storeType = store;
    EXPECT_EQ(AppsFlyerManager::GetAppId(table), expected) << ZarnPlatform::Core::ToString(store);
  }
}

TEST_F(AttributionTest, AMissingTemplateCountsAsInitialisedWithoutAnySdkCall) {
  ads_.Remove("AppsFlyerObject.json");
  // Day 7.5 would normally send af_d7, so its absence shows that the retention event is left out
  // along with the SDK calls.
  Launch(7.5);
  ASSERT_NE(AppsFlyerManager::Instance(), nullptr);
  EXPECT_TRUE(AppsFlyerManager::Instance()->IsInitialized());
  EXPECT_EQ(AppsFlyerManager::Instance()->appsFlyerObject(), nullptr);
  EXPECT_TRUE(Logged("\"AppsFlyerObject\""));
  EXPECT_TRUE(Sdk().calls.empty());
  EXPECT_TRUE(EventsNamed("af_d").empty());
}

TEST_F(AttributionTest, PushTokensReachTheSdkAndNoLog) {
  Launch();
  ZarnPlatform::FirebaseInitializer::OnTokenReceived().Invoke(nullptr, "push-token-XYZ");
  EXPECT_EQ(Sdk().uninstallToken, "push-token-XYZ");
  // The SDK's call list keeps the token while the log does not, which the next check confirms at
  // Verbose level.
  EXPECT_EQ(SdkCalls().back(), "uninstallToken push-token-XYZ");
  EXPECT_FALSE(Logged("push-token-XYZ"));
}

// --- cross-promotion reports ---

class CrossPromotionTest : public ::testing::Test {
 protected:
  CrossPromotionTest() {
    // The handler runs on the server's own threads, hence the mutex around targets_. It stores the
    // raw target, still escaped, so the tests can check the encoding itself.
    server_.server.Get(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex_);
      targets_.push_back(req.target);
      res.set_content("ok", "text/plain");
    });
    server_.Start();
    auto& world = ads_.Open();
    (void)world;
    // One base address ends in a slash and the other does not; the expected paths have a single
    // slash in both cases. The server has to be started by now for Url to name a working address.
    ZarnModule::ConfigurationSystem::Configuration::SetDictionaryFromJson(
        R"({"attribution_click_url": ")" + server_.Url("/click") + R"(", "attribution_impression_url": ")" +
        server_.Url("/imp/") + R"("})");
    sdk::android::AndroidDevice::Current().localeCountry = "US";
  }
  // Runs the report and waits for its request to end.
  std::vector<std::string> Wire() {
    testutil::TickUntilReal(ads_.world(), [] { return AppsFlyerCustomSender::PendingRequests() == 0; }, 600);
    // Gives work that follows the end of a request a few frames to run before the targets are
    // read.
    for (int i = 0; i < 3; ++i) ads_.world().Tick(1.0f / 60);
    std::lock_guard lock(mutex_);
    // A copy of all targets since the test began, not just the new ones, so expected counts add up
    // from call to call.
    return targets_;
  }
  bool Logged(const std::string& part) { return !ads_.log.From(part).empty(); }
  static ReportParameters Caller(const std::string& appid) {
    // A complete set of what a report requires; the space in "ad 1" makes escaping visible as
    // "ad+1".
    return {{"appid", appid}, {"af_siteid", "site"}, {"af_ad", "ad 1"}, {"af_cost_value", "0.5"}, {"c", "strip"}};
  }
  std::string Vid() { return engine::EscapeURL(Ombrix::Profile::VID()); }

  testutil::LoopbackServer server_;
  adstest::AdsWorld ads_{"crosspromo"};
  std::mutex mutex_;
  std::vector<std::string> targets_;
};

constexpr const char* kFixed = "&pid=ombrix&af_cost_model=CPI&af_cost_currency=USD";

TEST_F(CrossPromotionTest, TheAppIdDecidesThePathAndTheDeviceIdKey) {
  struct Case {
    // The known application is matched in full: com.maker.game goes without the id prefix and uses
    // idfa, while com.maker.game2 is treated like any other id.
    std::string appid, path, idKey;
  } cases[] = {{"1234567", "id1234567?", "advertising_id"},
               {"com.maker.game", "com.maker.game?", "idfa"},
               {"com.maker.game2", "idcom.maker.game2?", "advertising_id"}};
  std::vector<std::string> expected;
  for (const auto& c : cases) {
    auto p = Caller(c.appid);
    AppsFlyerCustomSender::SendCPImpressionEvent(p);
    // The query starts with "?&" because each pair brings its own ampersand, the first included.
    expected.push_back("/imp/" + c.path + "&" + c.idKey + "=" + Vid() +
                       "&af_siteid=site&af_ad=ad+1&af_cost_value=0.5&c=strip" + kFixed);
    // Waiting after each report keeps the requests in order; sent together they could arrive in
    // any sequence.
    Wire();
  }
  EXPECT_EQ(Wire(), expected);
  EXPECT_TRUE(Logged("AppsFlyerCustomSender.SendLog result : "));
  EXPECT_TRUE(Logged("AppsFlyerCustomSender.SendCPImpressionEvent::send to appsflyer. com.maker.game idfa : " +
                     Ombrix::Profile::VID() + " af_siteid : site af_ad : ad 1"));
}

TEST_F(CrossPromotionTest, AClickCarriesNoDeviceIdAndTheMakersPublisher) {
  // pid comes first here to show that its value is replaced in place and not moved to the end. The
  // ampersand in "v&w" must be escaped, or it would begin a new parameter.
  ReportParameters p{{"pid", "theirs"}, {"appid", "1234567"}, {"af_siteid", "s"}, {"af_ad", "a"},
                     {"af_cost_value", "1"}, {"c", "x"}, {"extra key", "v&w"}};
  AppsFlyerCustomSender::SendCPClickEvent(p);
  EXPECT_EQ(Wire(), (std::vector<std::string>{
                        "/click/id1234567?&pid=ombrix&af_siteid=s&af_ad=a&af_cost_value=1&c=x&extra+key=v%26w"
                        "&af_cost_model=CPI&af_cost_currency=USD"}))
      << "the caller's pid is replaced where it stands; keys are escaped like values";
  // The report works on the caller's own map, so the replacement is visible after the call.
  EXPECT_EQ(*p.Find("pid"), "ombrix");
  EXPECT_TRUE(Logged("AppsFlyerCustomSender.SendCPClickEvent::send to appsflyer. id1234567 pid:ombrix af_siteid:s"));
}

TEST_F(CrossPromotionTest, AnIncompleteMapIsNotSentAndKeepsTheFixedKeys) {
  ReportParameters p{{"appid", "1234567"}, {"af_siteid", "s"}, {"af_ad", "a"}, {"af_cost_value", "1"}};
  AppsFlyerCustomSender::SendCPImpressionEvent(p);
  EXPECT_TRUE(Logged("AppsFlyerCustomSender.ValidateParameters::paramters are invalid!!! (c)"));
  EXPECT_TRUE(Logged("AppsFlyerCustomSender.SendCPImpressionEvent::paramters are invalid!!!"));
  std::vector<std::string> keys;
  for (auto& [k, v] : p.entries()) keys.push_back(k);
  // Even a rejected map is changed: the fixed keys are added before the check for missing ones, so
  // they follow the caller's four.
  EXPECT_EQ(keys, (std::vector<std::string>{"appid", "af_siteid", "af_ad", "af_cost_value", "pid", "af_cost_model",
                                            "af_cost_currency"}));
  // The id becomes part of the path, so an empty one or one with slashes, dots leading upwards or
  // spaces would change the address; all four are rejected.
  for (const char* bad : {"", "../x", "id 1", "com.a/b"}) {
    auto q = Caller(bad);
    AppsFlyerCustomSender::SendCPClickEvent(q);
  }
  EXPECT_EQ(ads_.log.From("paramters are invalid!!! (appid)").size(), 4u);
  EXPECT_EQ(ads_.log.From("SendCPClickEvent::parameters are invalid!!!").size(), 4u);
  EXPECT_TRUE(Wire().empty());
}

TEST_F(CrossPromotionTest, OfflineOrWithoutConsentNothingIsSent) {
  engine::NetworkSettings::Current().internetReachability = engine::NetworkReachability::NotReachable;
  auto p = Caller("1234567");
  AppsFlyerCustomSender::SendCPClickEvent(p);
  EXPECT_TRUE(Wire().empty());
  // No consent line appears, so the connection is tested first and an offline report ends there
  // without a result.
  EXPECT_FALSE(Logged("GDPR not agreed"));
  EXPECT_FALSE(Logged("SendLog result"));
  engine::NetworkSettings::Current().internetReachability = engine::NetworkReachability::ReachableViaLocalAreaNetwork;

  // Moves the device into the consent region, where the same click that needs no agreement under
  // US is refused.
  sdk::android::AndroidDevice::Current().localeCountry = "DE";
  AppsFlyerCustomSender::SendCPClickEvent(p);
  EXPECT_TRUE(Wire().empty());
  EXPECT_EQ(ads_.log.From("AppsFlyerCustomSender.SendEventLog:: GDPR not agreed").size(), 1u);

  Platform::SetIsTOSAgreed(true);
  AppsFlyerCustomSender::SendCPImpressionEvent(p);
  EXPECT_TRUE(Wire().empty()) << "an impression carries the device id: it needs the targeting consent too";
  EXPECT_EQ(ads_.log.From("GDPR not agreed").size(), 2u);
  // The terms alone are enough for a click, since it carries no device id; the impression needs
  // the targeting consent as well.
  AppsFlyerCustomSender::SendCPClickEvent(p);
  EXPECT_EQ(Wire().size(), 1u);
  Platform::SetIsTargetingAdsAgreed(true);
  AppsFlyerCustomSender::SendCPImpressionEvent(p);
  EXPECT_EQ(Wire().size(), 2u);
}

TEST_F(CrossPromotionTest, WithoutTheSettingNothingIsSent) {
  // An empty dictionary removes both addresses. Each kind of report then names its own missing
  // setting.
  ZarnModule::ConfigurationSystem::Configuration::SetDictionaryFromJson("{}");
  auto p = Caller("1234567");
  AppsFlyerCustomSender::SendCPImpressionEvent(p);
  AppsFlyerCustomSender::SendCPClickEvent(p);
  EXPECT_TRUE(Wire().empty());
  EXPECT_TRUE(Logged("setting \"attribution_impression_url\" is not set"));
  EXPECT_TRUE(Logged("setting \"attribution_click_url\" is not set"));
}

TEST_F(CrossPromotionTest, AFailedRequestLogsItsError) {
  ZarnModule::ConfigurationSystem::Configuration::SetDictionaryFromJson(
      R"({"attribution_click_url": "http://attribution.example.invalid"})");
  auto p = Caller("1234567");
  AppsFlyerCustomSender::SendCPClickEvent(p);
  Wire();
  const auto lines = ads_.log.From("AppsFlyerCustomSender.SendLog result : ");
  ASSERT_EQ(lines.size(), 1u);
  // A line longer than its fixed beginning shows that some error text was appended, whatever its
  // wording on this platform.
  EXPECT_GT(lines[0].size(), std::string("AppsFlyerCustomSender.SendLog result : ").size());
}

}  // namespace
