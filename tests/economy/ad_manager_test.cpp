/*
 * Checks how AdManager decides whether an ad may show, what it does when one closes, and how it
 * answers callers it refuses. Registered factories hand out fake ad objects, so a test decides
 * when an ad is loaded and with which result it closes. Configuration, factories and counters go
 * in before Initialize, and Run must follow before an interstitial can pass. World time moves by
 * ticks alone, which lets the tests pin down the one-second delay, the intervals and the
 * next-frame answers.
 */
#include "economy/ads/ad_manager.h"

#include <gtest/gtest.h>

#include <optional>

#include "ads_fixture.h"
#include "analytics/milestones/action_event_manager.h"
#include "engine/core/application.h"
#include "engine/core/world.h"
#include "foundation/startup/platform.h"
#include "foundation/startup/profile.h"
#include "presentation/widgets/screen_lock.h"

namespace {

using Result = Ombrix::Promotion::Interstitial::Result;
using VideoResult = Ombrix::Promotion::Video::Result;
using Ombrix::Promotion::AdSize;

// The refusal needs no configuration and no ad object: this manager has neither and was not run.
TEST(AdManagerTest, NotRunningAnswersNotPossibleOnTheNextFrame) {
  engine::World world;
  AdManager ads;
  EXPECT_EQ(ads.mode, 273);
  EXPECT_EQ(ads.adsKillerWaitSeconds, 60);
  EXPECT_EQ(ads.lastDisplayTime, -1000);
  EXPECT_FALSE(ads.Running());
  EXPECT_EQ(AdManager::Instance(), nullptr);
  ads.Initialize();
  EXPECT_EQ(AdManager::Instance(), &ads);

  EXPECT_FALSE(ads.IsPossibleToShowInterstitial("MainScene", true));
  std::optional<Result> got;
  int frame = -1;
  // A refusal also reaches the callback, but on the following frame, so the caller can finish its
  // own work first. The single tick takes the frame counter to 1, the value captured inside the
  // callback.
  ads.ShowInterstitial("MainScene", true, [&](Result r) {
    got = r;
    frame = world.clock().frameCount();
  });
  EXPECT_FALSE(got) << "never inside the call";
  world.Tick(0.016f);
  ASSERT_TRUE(got);
  EXPECT_EQ(*got, Result::NOT_POSSIBLE_TO_SHOW);
  EXPECT_EQ(frame, 1);
  ads.ShowInterstitial("PopupWnd", false, nullptr);  // no callback: nothing happens
  world.Tick(0.016f);
}

// Ad objects that load at once and close when the test says so.
struct FakeInterstitial : Ombrix::Promotion::Interstitial {
  // loaded stays true across Load and Show, so the ad is ready again as soon as it closes; a test
  // clears it to make the ad unavailable.
  bool loaded = true, showing = false;
  int loads = 0;
  std::function<void(Result)> onClosed;
  bool IsLoadedImpl(const std::string&) override { return loaded && !showing; }
  bool IsLoadableImpl() override { return true; }
  void Initialize() override {}
  // The completion callback is dropped: readiness comes from the flag alone, and the count shows
  // whether the manager asked for a load.
  void Load(std::function<void(bool)>) override { ++loads; }
  void Show(const std::string&, std::function<void()> onShown, std::function<void(Result)> closed) override {
    showing = true;
    // Kept rather than called, so the show lasts until the test ends it. It isn't cleared on
    // closing, which lets a test report the same close twice.
    onClosed = std::move(closed);
    if (onShown) onShown();
  }
  void Destroy() override {}
  std::string GetNetworkAdapterName() override { return "fake"; }
  void Close(Result r) {
    // Cleared before the callback, so a handler that asks about the ad finds it loaded again. Show
    // must have run first, since calling an empty std::function throws.
    showing = false;
    onClosed(r);
  }
};

struct FakeVideo : Ombrix::Promotion::Video {
  bool loaded = true;
  int loads = 0, destroys = 0;
  std::function<void(VideoResult)> onClosed;
  void Destroy() override { ++destroys; }
  bool IsLoadedImpl(const std::string&) override { return loaded; }
  bool IsLoadableImpl() override { return true; }
  void Initialize() override {}
  void Load(std::function<void(bool)>) override { ++loads; }
  void Show(const std::string&, std::function<void()>, std::function<void(VideoResult)> closed) override {
    onClosed = std::move(closed);
    // The fake raises this flag itself as it shows; the resume test relies on it to hold back the
    // interstitial after a video.
    if (AdManager::Instance()) AdManager::Instance()->videoAdShown = true;
  }
  bool IsAvailableImpl() override { return loaded; }
  std::string GetNetworkAdapterName() override { return "fake"; }
};

// A small state machine: Load leads to Loading, FinishLoad to Loaded, Show to Shown, and Destroy
// back to None. Only None is loadable, so a banner that is loading or on screen does not invite a
// second load.
struct FakeBanner : Ombrix::Promotion::Banner {
  enum { None, Loading, Loaded, Shown } status = None;
  std::function<void(bool)> onLoad;
  int destroys = 0;
  void Reload() override { Load(nullptr); }
  void Initialize() override { status = None; }
  void Load(std::function<void(bool)> cb) override {
    // A null callback keeps the earlier one, so after Reload the next FinishLoad still reports to
    // the last caller that passed one.
    if (cb) onLoad = std::move(cb);
    status = Loading;
  }
  int GetBannerHeightInPixel() override { return 0; }
  void Show() override { status = Shown; }
  void Destroy() override { ++destroys, status = None; }
  void Hide() override {}
  bool IsVisibleImpl() override { return status == Shown; }
  bool IsLoadableImpl() override { return status == None; }
  bool IsLoadedImpl() override { return status == Loaded || status == Shown; }
  bool IsHiddenImpl() override { return false; }
  void FinishLoad() {
    // Set before the callback, because the callback may call Show; in the other order Loaded would
    // overwrite Shown.
    status = Loaded;
    onLoad(true);
  }
};

// Gives the manager's milestones something to raise and Counted something to read.
// AllowedPostfixes returns a reference, which is why the empty list is a member and not a
// temporary.
struct Counter : ZarnPlatform::AnalyticsBase::ActionEventBase {
  explicit Counter(std::string key) : key_(std::move(key)) {}
  ZarnPlatform::AnalyticsBase::ActionEventType Type() const override {
    return ZarnPlatform::AnalyticsBase::ActionEventType::LT;
  }
  std::string Key() const override { return key_; }
  bool UseSendWithOnChangeValue() const override { return false; }
  bool UseInterpolation() const override { return false; }
  bool UseFitToAllowedPostfix() const override { return false; }
  bool UsePostfix() const override { return true; }
  const std::vector<int>& AllowedPostfixes() const override { return none_; }
  std::string key_;
  std::vector<int> none_;
};

// The primary keys differ so that a test can tell which entry reached which object: the video ends
// up with zoneId "v".
constexpr const char* kConfig = R"({"order": [
  {"adNetwork": "fake", "adType": "BANNER", "placementID": [], "primaryKey": "b"},
  {"adNetwork": "fake", "adType": "INTERSTITIAL", "placementID": [], "primaryKey": "i"},
  {"adNetwork": "fake", "adType": "VIDEO", "placementID": [], "primaryKey": "v"}],
  "networks": [], "mediation": "fake"})";

class AdManagerFlowTest : public ::testing::Test {
 protected:
  AdManagerFlowTest() : ads_("manager") {
    ads_.Write("adconfig.android.json", kConfig);
    // ClearPopup matches on entry and then needs 60 seconds between shows; Never has a When of 0
    // and does not match even on entry.
    ads_.Write("InterstitialZone.json", R"([{"Name": "ClearPopup", "When": 1, "Interval": 60},
        {"Name": "resume", "When": "IN", "Interval": 0}, {"Name": "Never", "When": 0, "Interval": 0}])");
    ads_.Open();
    using namespace Ombrix::Promotion;
    // The factories return the fixture's own fakes, so test and manager share the same objects.
    // The lambdas capture this and must not outlive the fixture.
    Interstitial::CreateInstance().push_back([this](auto&, auto&, auto&) { return interstitial; });
    Video::CreateInstance().push_back([this](auto&, auto&, auto&) { return video; });
    Banner::CreateInstance().push_back([this](auto&, bool, auto&, AdSize) { return banner; });
    ZarnPlatform::AnalyticsBase::ActionEventManager::SetActionEvent(std::make_shared<Counter>("AEO_INADS"));
    ZarnPlatform::AnalyticsBase::ActionEventManager::SetActionEvent(std::make_shared<Counter>("AEO_RVADS"));
    manager = std::make_unique<AdManager>();
    manager->Initialize();
  }
  // Ends the manager while the world and the fakes are still alive, whatever order the members are
  // declared in.
  ~AdManagerFlowTest() override { manager.reset(); }
  engine::World& world() { return ads_.world(); }
  // Frames of 1/60 s until real time reaches t.
  void RunUntil(double t) {
    // The last frame is shortened to land on t: going from 0 to 0.04 takes two full frames and one
    // of about 0.0067 s. The tolerance stops rounding errors from adding another tiny frame, and a
    // t already past ticks nothing.
    while (world().clock().realtimeSinceStartup() < t - 1e-9) {
      const double left = t - world().clock().realtimeSinceStartup();
      world().Tick(static_cast<float>(std::min(left, 1.0 / 60)));
    }
  }
  int Counted(const std::string& key) {
    return ZarnPlatform::AnalyticsBase::ActionEventManager::GetActionEvent(key)->Value();
  }
  bool Logged(const std::string& part) { return !ads_.log.From(part).empty(); }
  // Shows the ClearPopup interstitial and closes it with r; the close callback's result.
  std::optional<Result> ShowAndClose(Result r) {
    std::optional<Result> got;
    manager->ShowInterstitial("ClearPopup", true, [&](Result x) { got = x; });
    // Long enough for the one-second delay before the ad appears. A refused show has answered by
    // then as well, and the close below is skipped.
    RunUntil(world().clock().realtimeSinceStartup() + 1.05);
    if (interstitial->showing) interstitial->Close(r);
    return got;
  }

  adstest::AdsWorld ads_;
  std::shared_ptr<FakeInterstitial> interstitial = std::make_shared<FakeInterstitial>();
  std::shared_ptr<FakeVideo> video = std::make_shared<FakeVideo>();
  std::shared_ptr<FakeBanner> banner = std::make_shared<FakeBanner>();
  std::unique_ptr<AdManager> manager;
};

TEST_F(AdManagerFlowTest, InitializeMakesTheInstancesAndLoadsTheRewardedAd) {
  EXPECT_EQ(manager->InterstitialInst, interstitial);
  EXPECT_EQ(manager->VideoInst, video);
  EXPECT_EQ(manager->BannerInst, banner);
  EXPECT_EQ(video->zoneId, "v");
  // The rewarded ad is requested as early as Initialize, while the interstitial and the banner
  // wait for Run.
  EXPECT_EQ(video->loads, 1) << "before Run";
  EXPECT_EQ(interstitial->loads, 0);

  manager->Run(273);
  EXPECT_EQ(interstitial->loads, 1);
  EXPECT_EQ(banner->status, FakeBanner::Loading);
  banner->FinishLoad();
  EXPECT_EQ(banner->status, FakeBanner::Shown) << "the run's load callback shows the banner";
  // Without clearing, the first run's mode line would still be in the log and break the second
  // check.
  ads_.log.Clear();
  manager->Run(273);
  EXPECT_TRUE(Logged("AdManager.Run Already Running!!"));
  EXPECT_FALSE(Logged("AdManager.Run - Mode"));

  manager->Stop();
  EXPECT_EQ(banner->destroys, 1);
  EXPECT_FALSE(manager->Running());
  // Changing the mode takes a Stop first, because Run on a running manager only logs that fact.
  manager->Run(16);
  EXPECT_FALSE(manager->useVideo);
  EXPECT_EQ(video->destroys, 1) << "a mode without video drops the rewarded ad";
  EXPECT_TRUE(Logged("AdManager.Run use Video : False, Interstiial : True, Banner : False"));
}

TEST_F(AdManagerFlowTest, IntervalIsStrictlyGreaterAsFloats) {
  manager->Run(273);
  RunUntil(100.5);
  ASSERT_EQ(ShowAndClose(Result::CLOSED), Result::CLOSED);
  // ShowAndClose has moved the clock past 101.5, so the time is put back to make the next
  // difference exact: 160.5 - 100.5 = 60, which is not greater than 60. A clock error near 1e-9
  // vanishes in a float, whose steps near 160 are about 1.5e-5.
  manager->SetLastDisplayTime(100.5f);  // the close was handled a little after the show
  RunUntil(160.5);
  ads_.log.Clear();
  EXPECT_FALSE(manager->IsPossibleToShowInterstitial("ClearPopup", true));
  EXPECT_TRUE(Logged("AdManager.IsIntervalPassed fail. ClearPopup Wait for more 0 seconds"));
  EXPECT_TRUE(Logged("AdManager.IsPossibleToShowInterstitial(ClearPopup, True) not time to show"));
  RunUntil(160.6);
  EXPECT_TRUE(manager->IsPossibleToShowInterstitial("ClearPopup", true));
}

TEST_F(AdManagerFlowTest, ChecksInOrder) {
  // One case for each way to miss a zone: the wrong entry flag, a zone with When 0, and a name
  // that differs in case.
  struct Case {
    std::string zone;
    bool isEnter;
    std::string line;
  } cases[] = {{"ClearPopup", false, "AdManager.IsTimeToShow no zone(ClearPopup,False) matched. "},
               {"Never", true, "AdManager.IsTimeToShow no zone(Never,True) matched. "},
               {"clearpopup", true, "AdManager.IsTimeToShow no zone(clearpopup,True) matched. "}};
  EXPECT_FALSE(manager->IsPossibleToShowInterstitial("ClearPopup", true));
  EXPECT_TRUE(Logged("AdManager.IsPossibleToShowInterstitial Running is false"));
  manager->SkipInterstitialOnce();
  EXPECT_FALSE(manager->IsPossibleToShowInterstitial("ClearPopup", true));
  EXPECT_TRUE(manager->skipInterstitial) << "a check while stopped leaves the one-shot skip";
  manager->Run(273);
  ads_.log.Clear();
  // The zone is unknown too, yet the skip is what gets logged, so the flag is tested before the
  // zones. This check uses the flag up, and the next one passes.
  EXPECT_FALSE(manager->IsPossibleToShowInterstitial("NotAZone", true));
  EXPECT_TRUE(Logged("Flag skipInterstitial is true."));
  EXPECT_TRUE(manager->IsPossibleToShowInterstitial("ClearPopup", true)) << "start -1000 passes at once";
  for (const auto& c : cases) {
    EXPECT_FALSE(manager->IsPossibleToShowInterstitial(c.zone, c.isEnter)) << c.zone;
    EXPECT_TRUE(Logged(c.line)) << c.line;
  }
  interstitial->loaded = false;
  EXPECT_FALSE(manager->IsPossibleToShowInterstitial("ClearPopup", true));
  EXPECT_TRUE(Logged("AdManager.IsPossibleToShowInterstitial(ClearPopup, True) not loaded"));
}

TEST_F(AdManagerFlowTest, SkipWindowIsReplacedByTheLaterCall) {
  manager->Run(273);
  RunUntil(200);
  // This window would last until 380. The call at 210 moves the end forward to 270, so the later
  // call wins even when it ends sooner.
  manager->SkipInterstitial(180);
  RunUntil(210);
  manager->SkipInterstitial(60);
  EXPECT_TRUE(Logged("AdManager.SkipInterstitialForSeconds : 60"));
  RunUntil(269.9);
  EXPECT_FALSE(manager->IsPossibleToShowInterstitial("ClearPopup", true));
  // The end of the window already counts as free, unlike the interval, where an exact match still
  // refuses.
  RunUntil(270);
  EXPECT_TRUE(manager->IsPossibleToShowInterstitial("ClearPopup", true));
}

TEST_F(AdManagerFlowTest, EveryHandledCloseCountsAndOnlyShownClosesRaiseTheMilestone) {
  manager->Run(273);
  const struct {
    Result r;
    // The expected running total, not the step: failed shows leave it at 2 although each one still
    // adds an impression.
    int inads;
  } cases[] = {{Result::CLICKED, 1}, {Result::CLOSED, 2}, {Result::SHOW_FAILED, 2}, {Result::NOT_LOADED, 2}};
  int count = 0;
  for (const auto& c : cases) {
    // One second more than the zone's interval, so the previous show cannot block this one.
    RunUntil(world().clock().realtimeSinceStartup() + 61);
    const double before = world().clock().realtimeSinceStartup();
    EXPECT_EQ(ShowAndClose(c.r), c.r);
    EXPECT_EQ(manager->ImpressionCount(), ++count);
    EXPECT_GE(manager->LastDisplayTime(), before + 1);
    EXPECT_EQ(Counted("AEO_INADS"), c.inads);
    EXPECT_FALSE(ZarnModule::Core::ScreenLock::IsLock());
  }
  EXPECT_EQ(Counted("AEO_RVADS"), 0);
}

TEST_F(AdManagerFlowTest, ShowWaitsOneSecondBehindTheLockAndASecondCloseIsIgnored) {
  manager->Run(273);
  int calls = 0;
  manager->ShowInterstitial("ClearPopup", true, [&](Result) { ++calls; });
  EXPECT_TRUE(ZarnModule::Core::ScreenLock::IsLock());
  RunUntil(0.95);
  EXPECT_FALSE(interstitial->showing);
  RunUntil(1.05);
  ASSERT_TRUE(interstitial->showing);
  // A copy of this show's handler, so the second report comes from the same show.
  auto closed = interstitial->onClosed;
  interstitial->Close(Result::CLOSED);
  closed(Result::CLOSED);  // the forced closer reporting the same show
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(manager->ImpressionCount(), 1);
}

TEST_F(AdManagerFlowTest, RewardedCloseRestartsTheIntervalAndCountsOnlyCompleteShows) {
  manager->Run(273);
  RunUntil(10);
  for (auto r : {VideoResult::USER_CANCELED, VideoResult::COMPLETE_SHOW}) {
    std::optional<VideoResult> got;
    // The name is in no zone entry and the show still goes ahead, straight away and without the
    // interstitial's delay.
    manager->ShowVideo("anything", [&](VideoResult x) { got = x; });
    ASSERT_TRUE(video->onClosed);
    video->onClosed(r);
    EXPECT_EQ(got, r);
  }
  EXPECT_EQ(Counted("AEO_RVADS"), 1);
  EXPECT_EQ(Counted("AEO_INADS"), 0);
  EXPECT_EQ(manager->ImpressionCount(), 2);
  // The clock still reads 10, so no time has passed since the rewarded close; with the initial
  // -1000 this check would succeed.
  EXPECT_FALSE(manager->IsPossibleToShowInterstitial("ClearPopup", true)) << "interval restarted at 10";

  video->loaded = false;
  std::optional<VideoResult> got;
  manager->ShowVideo("ClearCoinPopup", [&](VideoResult x) { got = x; });
  EXPECT_FALSE(got);
  world().Tick(1.0f / 60);
  EXPECT_EQ(got, VideoResult::NOT_POSSIBLE_TO_SHOW);
}

TEST_F(AdManagerFlowTest, ResumeShowsOneFrameLaterUnlessARewardedAdRan) {
  manager->Run(273);
  // The event only schedules the show: the lock is still open here and closes on the next tick.
  Ombrix::Platform::InvokeOnEnterFromApplicationPause();
  EXPECT_FALSE(ZarnModule::Core::ScreenLock::IsLock());
  world().Tick(1.0f / 60);
  EXPECT_TRUE(ZarnModule::Core::ScreenLock::IsLock()) << "the resume interstitial is on its way";
  RunUntil(world().clock().realtimeSinceStartup() + 1.05);
  ASSERT_TRUE(interstitial->showing);
  interstitial->Close(Result::CLOSED);

  // The caller gives no callback, yet the ad receives the manager's own close handler, which the
  // next line calls.
  manager->ShowVideo("", nullptr);
  video->onClosed(VideoResult::COMPLETE_SHOW);
  Ombrix::Platform::InvokeOnEnterFromApplicationPause();
  world().Tick(1.0f / 60);
  EXPECT_FALSE(ZarnModule::Core::ScreenLock::IsLock()) << "no resume interstitial after a rewarded video";
  EXPECT_FALSE(manager->videoAdShown);

  engine::Application::Settings().platform = engine::RuntimePlatform::WindowsPlayer;
  Ombrix::Platform::InvokeOnEnterFromApplicationPause();
  EXPECT_TRUE(Logged("Admanager.OnEnterFromApplicationPauseEvent resume interstitial not available"));
}

TEST_F(AdManagerFlowTest, RefusedRunsAndTheEducationCodeEvent) {
  Ombrix::Profile::SetUserLv((1 << 22) | (1 << 29) | 1);  // with local logging on
  manager->Run(273);
  EXPECT_FALSE(manager->Running());
  EXPECT_TRUE(Logged("AdManager.Run - Stop because user is BigMouth."));
  // Bit 22 is the one difference from the level refused above. The event then takes effect inside
  // Invoke, with no frame in between.
  Ombrix::Profile::SetUserLv((1 << 29) | 1);
  manager->Run(273);
  Ombrix::Profile::OnSetEduUserCode().Invoke();
  EXPECT_FALSE(manager->Running());
}

}  // namespace
