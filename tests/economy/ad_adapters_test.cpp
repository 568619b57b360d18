/*
 * Drives the ad manager with the AdMob adapters against a scripted ad SDK and checks what reaches
 * the game: show results, analytics events, audio pause, screen lock and reported revenue. The
 * fixture writes the configuration, opens a world, registers the adapters and then initialises the
 * manager, in that order; most tests start loading with Run. SDK work happens on another thread
 * and is handed to the main thread, so a test has to Drain between raising an SDK event and
 * checking its effect. Revenue caps come from a loopback HTTP server whose answer a test can
 * change or hold back.
 */
#include "economy/ads/admob_adapters.h"

#include <gtest/gtest.h>

#include <optional>

#include "../fixtures/loopback_server.h"
#include "ads_fixture.h"
#include "economy/ads/ad_manager.h"
#include "engine/audio/audio.h"
#include "engine/render/screen.h"
#include "foundation/startup/application_event_helper.h"
#include "economy/ads/ad_revenue.h"
#include "economy/attribution/apps_flyer_manager.h"
#include "analytics/analytics_helper.h"
#include "economy/ads/admob_mediation_helper.h"
#include "foundation/util/format.h"
#include "sdk/ads/ad_natives.h"
#include "foundation/config/configuration.h"
#include "foundation/startup/platform.h"
#include "presentation/widgets/screen_lock.h"
#include "sdk/ads/ad_revenue_connector.h"
#include "sdk/ads/mobile_ads.h"
#include "sdk/android/android_device.h"

namespace {

using Ombrix::Promotion::AdMobVideoImpl;
using Ombrix::Promotion::Interstitial;
using Ombrix::Promotion::Video;
using sdk::ads::AdFormat;
using Precision = sdk::ads::AdValue::PrecisionType;

// The video unit names the network house while the other two name admob. That difference lets the
// tests tell a configured network name from the adapter name the SDK reports.
constexpr const char* kConfig = R"({"order": [
  {"adNetwork": "admob", "adType": "BANNER", "placementID": [], "primaryKey": "b"},
  {"adNetwork": "admob", "adType": "INTERSTITIAL", "placementID": [], "primaryKey": "i"},
  {"adNetwork": "house", "adType": "VIDEO", "placementID": [], "primaryKey": "v"}],
  "networks": [], "mediation": "admob"})";

// Game time moves only through Drain and Wait, so a thirty-second retry is tested without thirty
// real seconds. Country and holdInit are constructor parameters because both must be in place
// before the manager initialises.
class AdAdaptersTest : public ::testing::Test {
 protected:
  explicit AdAdaptersTest(const std::string& country = "KR", bool holdInit = false) : ads_("adapters") {
    // Keeps the last data parameter so tests can tell whether a request arrived. The answer "hold"
    // keeps the request open until the server stops, so the client runs into the ecpm_cap_timeout
    // of 1 set below.
    server_.server.Get("/api/v1/ecpm_cap", [this](const httplib::Request& req, httplib::Response& res) {
      lastCapData_ = req.get_param_value("data");
      while (capAnswer_ == "hold" && !server_.stopping()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      res.set_content(capAnswer_, "text/plain");
    });
    // Started before the configuration is written, since that text contains the server's URL.
    server_.Start();
    ads_.Write("adconfig.android.json", kConfig);
    // Interval 0 lets a test show ClearPopup interstitials one after another.
    ads_.Write("InterstitialZone.json", R"([{"Name": "ClearPopup", "When": 1, "Interval": 0}])");
    ads_.Write("zarnmodule.configuration.json", R"({"ombrix_request_key": "0123456789abcdef", "ecpm_cap_host": ")" +
                                                    server_.Url() + R"(", "ecpm_cap_timeout": 1})");
    ads_.Open();
    // The country decides the npa extra of the ad requests: the default KR gives "0" and DE gives
    // "1".
    sdk::android::AndroidDevice::Current().localeCountry = country;
    sdk::ads::MobileAds::Current().holdInit = holdInit;
    // Scripted ads stay open until the test raises their events. Unscripted ones play through to
    // the end by themselves.
    sdk::ads::MobileAds::Current().scripted = true;
    Ombrix::Promotion::RegisterAdMobAdapters();
    Ombrix::Promotion::AdMobMediationHelper::BeforeSceneLoad();
    manager_ = std::make_unique<AdManager>();
    manager_->Initialize();
    Drain();
  }
  ~AdAdaptersTest() override { manager_.reset(); }
  sdk::ads::MobileAds& Sdk() { return sdk::ads::MobileAds::Current(); }
  // Lets the SDK thread finish and runs what it handed to the main thread, in frames of 1/60 s.
  void Drain(int frames = 2) {
    // Waiting before the tick makes sure that whatever the SDK thread has finished is already
    // posted when the frame runs.
    for (int i = 0; i < frames; ++i) {
      Sdk().WaitIdle();
      ads_.world().Tick(1.0f / 60);
    }
    // The last tick may have started more SDK work. This collects its results without moving game
    // time on by another frame.
    Sdk().WaitIdle();
    ads_.world().RunPosted();
  }
  void Wait(float seconds) {
    // Adding 0.5 rounds to the nearest frame, so a product that falls just under a whole number
    // loses none. 1.1 seconds gives 66 frames and 29.5 seconds gives 1770.
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) Drain(1);
  }
  bool Logged(const std::string& part) { return !ads_.log.From(part).empty(); }

  testutil::LoopbackServer server_;
  std::string capAnswer_ = "1500", lastCapData_;
  adstest::AdsWorld ads_;
  std::unique_ptr<AdManager> manager_;
};

// Analytics events with their positional values as texts.
class TextSender : public IAnalyticsSender {
 public:
  // One entry for each event sent, with the name at index 0 and the values after it, so value n is
  // at index n + 1.
  std::vector<std::vector<std::string>> events;
  ANALYTICS_TYPE AnalyticsType() const override { return ANALYTICS_TYPE::NONE; }  // sees every mask
  std::string GetUserProperty(const std::string&) override { return ""; }
  void SetUserProperty(const std::string&, const std::string&) override {}
  // SendLog receives only finished parameters, so the values are kept as texts here first. This
  // relies on each SendLog following the call that made its parameters.
  EventParameters MakeParamsFromValues(const std::vector<AnalyticsValue>& v) override {
    pending_.clear();
    for (const auto& x : v) pending_.push_back(foundation::ToInvariantString(x));
    return IAnalyticsSender::MakeParamsFromValues(v);
  }
  // Uses the texts left by MakeParamsFromValues and puts the name in front of them.
  void SendLog(const std::string& name, const EventParameters&) override {
    events.push_back(pending_);
    events.back().insert(events.back().begin(), name);
  }
  std::vector<std::vector<std::string>> Named(const std::string& name) const {
    std::vector<std::vector<std::string>> out;
    for (const auto& e : events)
      if (e[0] == name) out.push_back(e);
    return out;
  }

 private:
  std::vector<std::string> pending_;
};

TEST_F(AdAdaptersTest, InterstitialClosesAsClickedOnlyWithARecordedImpression) {
  auto sender = std::make_shared<TextSender>();
  AnalyticsHelper::AddSender(sender);
  manager_->Run(273);
  Drain();
  EXPECT_EQ(Sdk().lastRequest().extras.at("npa"), "0") << "outside the consent countries";
  // The round with an impression has to come first, because the event count below runs over both
  // rounds.
  for (bool impression : {true, false}) {
    std::optional<Interstitial::Result> got;
    ASSERT_TRUE(manager_->IsPossibleToShowInterstitial("ClearPopup", true));
    manager_->ShowInterstitial("ClearPopup", true, [&](Interstitial::Result r) { got = r; });
    // 66 frames, enough for the requested interstitial to be on screen. The rewarded video tests
    // need only a Drain at this point.
    Wait(1.1f);
    ASSERT_TRUE(Sdk().Showing(AdFormat::Interstitial));
    if (impression) Sdk().RaiseOnShowing("impression");
    Sdk().RaiseOnShowing("close");
    Drain();
    EXPECT_EQ(got, impression ? Interstitial::Result::CLICKED : Interstitial::Result::CLOSED);
    // The sender is never cleared: the first round adds the one event, and the second must leave
    // the count at 1.
    EXPECT_EQ(sender->Named("af_ad_clicked").size(), 1u) << "sent only with a recorded impression";
    EXPECT_FALSE(ZarnModule::Core::ScreenLock::IsLock());
    // Gives the load that follows the close time to finish before IsLoaded is asked.
    Drain();
    EXPECT_TRUE(manager_->InterstitialInst->IsLoaded("")) << "reloaded after the close";
  }
  // The interstitial unit is configured for admob, so the name comes from the SDK's own adapter.
  // Compare the video unit, which answers house.
  EXPECT_EQ(manager_->InterstitialInst->GetNetworkAdapterName(), "sdk.ads.StandInAdapter");
}

TEST(AdRevenueCap, AnswerIsAFiniteCapOfZeroOrMore) {
  using Ombrix::Promotion::AppsFlyerAdRevenueHelper;
  // Surrounding white space is dropped, so " 2.5\r\n" gives 2.5, but the rest must be one whole
  // decimal number: 12abc and "1 2" give nothing. 1e400 is beyond a double and gives no cap
  // instead of infinity. Zero is a valid cap, distinct from none.
  const struct {
    const char* answer;
    std::optional<double> cap;
  } cases[] = {{"1500", 1500}, {" 2.5\r\n", 2.5}, {"0", 0}, {"1e3", 1000},
               {"", std::nullopt}, {"  ", std::nullopt}, {"-5", std::nullopt}, {"nan", std::nullopt},
               {"inf", std::nullopt}, {"1e400", std::nullopt}, {"12abc", std::nullopt}, {"0x10", std::nullopt},
               {"1 2", std::nullopt}, {"+1", std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(AppsFlyerAdRevenueHelper::ParseCap(c.answer), c.cap) << c.answer;
}

TEST_F(AdAdaptersTest, CapRequestsGoOnlyToVerifiedOrLoopbackHosts) {
  // Replaces the loopback host set by the fixture. The .invalid domain is reserved and never
  // resolves, so the test cannot reach a real host.
  ZarnModule::ConfigurationSystem::Configuration::SetDictionaryFromJson(
      R"({"ombrix_request_key": "0123456789abcdef", "ecpm_cap_host": "http://cap.example.invalid"})");
  // The outer optional tells whether the callback ran, the inner one whether it brought a cap.
  // Waiting on the outer one separates "no cap" from "no answer yet".
  std::optional<std::optional<double>> answer;
  Ombrix::Promotion::AppsFlyerAdRevenueHelper::GetECPMCap("VIDEO", [&](std::optional<double> c) { answer = c; });
  ASSERT_TRUE(testutil::TickUntilReal(ads_.world(), [&] { return answer.has_value(); }));
  EXPECT_FALSE(*answer) << "plain http to another host is never sent";
  EXPECT_TRUE(lastCapData_.empty());
}

TEST_F(AdAdaptersTest, FailedLoadsAreRetriedEveryThirtySecondsOfGameTime) {
  // Two failures prove that the retry repeats. The requests come at the start, between 29.5 and
  // 30.5 seconds, and about thirty seconds after that, where the third one succeeds.
  Sdk().FailNextLoads(AdFormat::Interstitial, 2);
  manager_->Run(273);
  Drain();
  EXPECT_EQ(Sdk().requests(AdFormat::Interstitial), 1);
  Wait(29.5f);
  EXPECT_EQ(Sdk().requests(AdFormat::Interstitial), 1);
  Wait(1.0f);
  EXPECT_EQ(Sdk().requests(AdFormat::Interstitial), 2);
  Wait(30.5f);
  EXPECT_EQ(Sdk().requests(AdFormat::Interstitial), 3);
  EXPECT_TRUE(manager_->InterstitialInst->IsLoaded(""));
}

TEST_F(AdAdaptersTest, FailedBannerWaitsForReloadThenShowsByItself) {
  Sdk().FailNextLoads(AdFormat::Banner, 1);
  manager_->Run(273);
  Drain();
  EXPECT_FALSE(manager_->BannerInst->IsLoaded());
  EXPECT_FALSE(manager_->BannerInst->IsLoadable());
  // Longer than the thirty seconds after which a failed interstitial would have been requested
  // again.
  Wait(31);
  EXPECT_EQ(Sdk().requests(AdFormat::Banner), 1) << "no retry of a banner";
  manager_->BannerReload();
  Drain();
  // No ShowBanner call was needed: the reloaded banner becomes visible once its load is done.
  EXPECT_TRUE(manager_->BannerInst->IsVisible());
  ASSERT_TRUE(Sdk().banner());
  EXPECT_TRUE(Sdk().banner()->IsVisible());
}

TEST_F(AdAdaptersTest, RewardedResultsAndTheUnloadedShow) {
  manager_->Run(273);
  Drain();
  for (bool reward : {true, false}) {
    std::optional<Video::Result> got;
    ASSERT_TRUE(manager_->IsPossibleToShowVideo(""));
    manager_->ShowVideo("ClearCoinPopup", [&](Video::Result r) { got = r; });
    Drain();
    // The reward event alone does not end the show. The result is read after the close, and the
    // reward seen before it decides between COMPLETE_SHOW and USER_CANCELED.
    if (reward) Sdk().RaiseOnShowing("reward");
    Sdk().RaiseOnShowing("close");
    Drain();
    EXPECT_EQ(got, reward ? Video::Result::COMPLETE_SHOW : Video::Result::USER_CANCELED);
  }
  EXPECT_EQ(manager_->VideoInst->GetNetworkAdapterName(), "house") << "a configured network other than admob";

  // The adapter's status says loaded while its SDK object does not.
  auto* video = dynamic_cast<AdMobVideoImpl*>(manager_->VideoInst.get());
  ASSERT_NE(video, nullptr);
  // Lets a load begun after the last close finish first, so it cannot arrive after Destroy and
  // undo the set-up.
  Drain();
  video->Destroy();
  // Forced back to Loaded so that the manager goes ahead with the show and the adapter itself
  // meets the missing ad.
  video->status = Video::Status::Loaded;
  std::optional<Video::Result> got;
  manager_->ShowVideo("", [&](Video::Result r) { got = r; });
  // The failure is not reported from inside ShowVideo. The callback runs in the following frame,
  // so callers may rely on the call having returned first.
  EXPECT_FALSE(got);
  Drain(1);
  EXPECT_EQ(got, Video::Result::SHOW_FAILED);
  EXPECT_FALSE(ZarnModule::Core::ScreenLock::IsLock());
}

// The banner's backdrop darkens the bottom banner-height strip while the banner shows, and only
// while the manager runs.
TEST_F(AdAdaptersTest, BannerBackdropIsDrawnOnlyWhileTheBannerShows) {
  ZarnPlatform::Base::ApplicationEventHelper::Initialize();
  const float h = static_cast<float>(AdManager::GetBannerHeightInPixel());
  ASSERT_GT(h, 0);
  // The strip starts at 1920 - h, one banner height above the bottom of the 1080 by 1920 screen.
  EXPECT_EQ(manager_->bannerBgRect, (engine::Rect{0, 1920 - h, 1080, 1920}));
  // Draws one new frame and looks for a rectangle equal to the manager's strip. An empty result
  // means that this frame drew no backdrop.
  auto backdrop = [&] {
    ads_.world().Tick(1.0f / 60);
    for (const auto& r : engine::GUI::Drawn())
      if (r.rect == manager_->bannerBgRect) return std::optional<engine::Color>(r.color);
    return std::optional<engine::Color>();
  };
  EXPECT_FALSE(backdrop()) << "not running";
  manager_->Run(273);
  Drain();
  ASSERT_TRUE(manager_->BannerInst->IsVisible());
  const auto shown = backdrop();
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->r + shown->g + shown->b, 0);
  EXPECT_NEAR(shown->a, 0.7f, 0.01f);
  manager_->HideBanner();
  Drain();
  EXPECT_FALSE(backdrop()) << "hidden banner";
  manager_->ShowBanner();
  Drain();
  EXPECT_TRUE(backdrop());
  // The backdrop was seen just above, so its absence after this call comes from the stop.
  manager_->Stop();
  Drain();
  EXPECT_FALSE(backdrop()) << "stopped";
}

// Full-screen ads hold the audio while they show; the close (or a failed show) puts back the
// flag that was there before, a pause the game had set included.
TEST_F(AdAdaptersTest, FullScreenAdsPauseTheAudioAndRestoreTheFlagKeptBeforeTheShow) {
  manager_->Run(273);
  Drain();
  struct Case {
    AdFormat format;
    bool pausedBefore;
    bool failShow;
  };
  // The rows with a pause set before the show matter most: code that merely unpaused on close
  // would pass the others and fail these two.
  const Case cases[] = {{AdFormat::Interstitial, false, false}, {AdFormat::Interstitial, true, false},
                        {AdFormat::Interstitial, false, true},  {AdFormat::Rewarded, false, false},
                        {AdFormat::Rewarded, true, false},      {AdFormat::Rewarded, false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.format == AdFormat::Rewarded ? "video" : "interstitial") +
                 (c.pausedBefore ? ", paused before" : "") + (c.failShow ? ", failed show" : ""));
    Drain();
    // Set right before the show, as this is the value the adapter has to remember and put back.
    engine::AudioListener::SetPause(c.pausedBefore);
    bool closed = false;
    if (c.format == AdFormat::Rewarded) {
      ASSERT_TRUE(manager_->IsPossibleToShowVideo(""));
      manager_->ShowVideo("ClearCoinPopup", [&](Video::Result) { closed = true; });
      // For a video the pause is already in force when ShowVideo returns. For an interstitial it
      // is checked only once the ad is up.
      EXPECT_TRUE(engine::AudioListener::pause()) << "paused at the show";
    } else {
      ASSERT_TRUE(manager_->IsPossibleToShowInterstitial("ClearPopup", true));
      manager_->ShowInterstitial("ClearPopup", true, [&](Interstitial::Result) { closed = true; });
      Wait(1.1f);
    }
    Drain();
    ASSERT_TRUE(Sdk().Showing(c.format));
    EXPECT_TRUE(engine::AudioListener::pause()) << "paused while the ad shows";
    // Both endings must call the callback and restore the flag, so the checks below are shared.
    if (c.failShow) Sdk().FailShowing("broken");
    else Sdk().RaiseOnShowing("close");
    Drain();
    EXPECT_TRUE(closed);
    EXPECT_EQ(engine::AudioListener::pause(), c.pausedBefore);
  }
}

TEST_F(AdAdaptersTest, UnscriptedAdsPlayThroughByThemselves) {
  Sdk().scripted = false;  // as in the game: nobody is there to close the stand-in's ads
  manager_->Run(273);
  Drain();
  std::optional<Video::Result> video;
  manager_->ShowVideo("", [&](Video::Result r) { video = r; });
  Drain();
  EXPECT_EQ(video, Video::Result::COMPLETE_SHOW);
  std::optional<Interstitial::Result> interstitial;
  manager_->ShowInterstitial("ClearPopup", true, [&](Interstitial::Result r) { interstitial = r; });
  Wait(1.1f);
  // CLICKED needs a recorded impression, so the unscripted ad raises that event as well as the
  // close.
  EXPECT_EQ(interstitial, Interstitial::Result::CLICKED);
  EXPECT_FALSE(ZarnModule::Core::ScreenLock::IsLock());
}

TEST_F(AdAdaptersTest, PublisherProvidedRevenueIsCappedForTheConnectorOnly) {
  manager_->Run(273);
  Drain();
  // A null callback is accepted, and the paid event still counts for this show.
  manager_->ShowVideo("", nullptr);
  Drain();
  auto& connector = sdk::ads::AdRevenueConnector::Current();
  // The amount is in millionths, so 2500000 is 2.5 USD.
  ASSERT_TRUE(Sdk().PayOnShowing(AdFormat::Rewarded, {2500000, Precision::PublisherProvided, "USD"}));
  Drain();
  ASSERT_TRUE(testutil::TickUntilReal(ads_.world(), [&] { return !connector.reports.empty(); }));
  // A cap of 1500 is per thousand impressions, which makes 1.5 for this one. The connector gets
  // the lower of 1.5 and 2.5, while the imp_level_revenue parameter and the game's own total keep
  // the full 2.5.
  EXPECT_FLOAT_EQ(connector.reports[0].revenue, 1.5);
  EXPECT_EQ(connector.reports[0].parameters.at("imp_level_revenue"), "2.5");
  EXPECT_EQ(connector.reports[0].parameters.at("ad_unit_precision"), "PublisherProvided");
  EXPECT_FLOAT_EQ(Ombrix::Platform::IAARevenue(), 2.5f);
  EXPECT_EQ(Ombrix::Platform::IAARewardImp(), 1);
  EXPECT_TRUE(Logged("GetECPMCap params platform=android&adtype=video&geo=kr"));
  EXPECT_FALSE(lastCapData_.empty());

  // The first row has a valid cap but an Estimated value, which is not capped. The others have the
  // right precision and an answer that gives no cap, so the full 2.5 must still be reported.
  const struct {
    Precision precision;
    std::string answer;
  } uncapped[] = {{Precision::Estimated, "1500"}, {Precision::PublisherProvided, "not a number"},
                  {Precision::PublisherProvided, "-1000"}, {Precision::PublisherProvided, "inf"},
                  {Precision::PublisherProvided, "hold"}};  // a time-out reports uncapped
  for (const auto& c : uncapped) {
    capAnswer_ = c.answer;
    // Reports pile up over the whole test, so a new one is recognised by the growing count.
    const size_t before = connector.reports.size();
    Sdk().PayOnShowing(AdFormat::Rewarded, {2500000, c.precision, "USD"}, "");
    Drain();
    if (c.answer == "hold") {
      EXPECT_EQ(connector.reports.size(), before) << "the main thread never waits";
    }
    // The answer or the time-out arrives in real time, which Drain does not wait for, so this
    // ticks until the report is there.
    ASSERT_TRUE(testutil::TickUntilReal(ads_.world(), [&] { return connector.reports.size() > before; }));
    EXPECT_FLOAT_EQ(connector.reports.back().revenue, 2.5) << c.answer;
    EXPECT_EQ(connector.reports.back().parameters.at("ad_imp_id"), "unknown");
  }
  EXPECT_TRUE(Logged("Failed to retrieve ECPMCap "));
  EXPECT_TRUE(Logged("Failed to retrieve ECPMCap: the answer is not a cap of 0 or more"));
  capAnswer_ = "1500";
  // One rewarded payment before the loop and five inside it. Capped or not, each counts once.
  EXPECT_EQ(Ombrix::Platform::IAARewardImp(), 6);
  Sdk().PayOnShowing(AdFormat::Interstitial, {1000000, Precision::Precise, "USD"});
  Drain();
  EXPECT_EQ(Ombrix::Platform::IAARewardImp(), 6) << "only rewarded events count";
}

TEST_F(AdAdaptersTest, WatchdogsReportTheAlertOnceAndCloseTheShowOnce) {
  auto sender = std::make_shared<TextSender>();
  AnalyticsHelper::AddSender(sender);
  manager_->useAdsChecker = manager_->useAdsKiller = true;
  manager_->Run(273);
  Drain();
  std::vector<Video::Result> got;
  manager_->ShowVideo("ClearCoinPopup", [&](Video::Result r) { got.push_back(r); });
  auto& natives = sdk::ads::AdNatives::Current();
  // Both limits stand for the same minute, 60000 in milliseconds for the checker and 60 in seconds
  // for the killer.
  EXPECT_EQ(natives.durationLimit, 60000);
  EXPECT_EQ(natives.killSeconds, 60);
  ASSERT_TRUE(natives.Alert("Ok"));
  natives.Alert("Ok");  // the second answer finds no callback
  ASSERT_EQ(sender->Named("AdsChecker").size(), 1u);
  // The values are the answer to the alert, the ad type, the placement and the network. Ok is sent
  // as True, and a cancelled alert as False.
  EXPECT_EQ(sender->Named("AdsChecker")[0],
            (std::vector<std::string>{"AdsChecker", "True", "VIDEO", "ClearCoinPopup", "house"}));

  // Set again so that the interstitial asks for a reservation too. The video is still open and
  // holds the only one, so the request is just logged and the count stays at 1.
  manager_->useAdsKiller = true;
  ads_.log.Clear();
  manager_->ShowInterstitial("ClearPopup", true, nullptr);
  EXPECT_TRUE(Logged("AdsKiller::ReserveKillAds - already reserved kill ads"));
  EXPECT_EQ(natives.killerReservations, 1);

  // The reservation belongs to the video, so its callback gets the result, although no reward
  // event was raised.
  ASSERT_TRUE(natives.CompleteKill());
  ASSERT_EQ(got, std::vector<Video::Result>{Video::Result::COMPLETE_SHOW}) << "a forced close grants the reward";
  EXPECT_FALSE(manager_->useAdsKiller);
  Sdk().RaiseOnShowing("close");
  Drain();
  EXPECT_EQ(got.size(), 1u) << "the network's close of the same show is ignored";

  // With the video closed, the interstitial requested earlier comes up and brings an alert of its
  // own, which is then cancelled.
  Wait(1.1f);
  ASSERT_TRUE(natives.CancelAlert());
  EXPECT_EQ(sender->Named("AdsChecker").back()[1], "False");
  EXPECT_EQ(sender->Named("AdsChecker").back()[2], "INTERSTITIAL");
}

// Uses a country that needs consent and an SDK whose initialisation stays open until the test
// completes it.
class HeldInitTest : public AdAdaptersTest {
 protected:
  HeldInitTest() : AdAdaptersTest("DE", true) {}
};

TEST_F(HeldInitTest, LoadsWaitForTheSdkAndAskForNonPersonalisedAdsWithoutConsent) {
  manager_->Run(273);
  Drain();
  // The sum is zero only if none of the three formats sent a request while the SDK was not ready.
  EXPECT_EQ(Sdk().requests(AdFormat::Rewarded) + Sdk().requests(AdFormat::Banner) +
                Sdk().requests(AdFormat::Interstitial),
            0);
  Sdk().CompleteInit();
  Drain();
  // Each waiting load is sent exactly once after the initialisation, neither lost nor doubled.
  EXPECT_EQ(Sdk().requests(AdFormat::Rewarded), 1);
  EXPECT_EQ(Sdk().requests(AdFormat::Banner), 1);
  EXPECT_EQ(Sdk().requests(AdFormat::Interstitial), 1);
  EXPECT_EQ(Sdk().lastRequest().extras.at("npa"), "1");
  EXPECT_TRUE(Logged("Adapter: sdk.ads.StandInAdapter is initialized."));
}

// The connector starts with the attribution wrapper's SDK, never before it.
TEST(AdRevenueConnectorStart, WaitsForTheAttributionWrapper) {
  engine::World world;
  // Subscribing only hooks into the wrapper's event. The connector must stay stopped until that
  // event is invoked below.
  Ombrix::Promotion::AppsFlyerAdRevenueInitializer::Subscribe();
  auto& connector = sdk::ads::AdRevenueConnector::Current();
  EXPECT_FALSE(connector.started);
  AppsFlyerManager::OnAfterInitialize().Invoke();  // the wrapper's SDK was initialised
  EXPECT_TRUE(connector.started);
  EXPECT_EQ(connector.types, (std::vector<int>{0})) << "the one connector type Generic";
}

}  // namespace
