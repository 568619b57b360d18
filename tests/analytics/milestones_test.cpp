/*
 * Feeds counts, prices and play time to the milestones and checks which events reach three
 * recording senders. Launch builds one run of the application: a new world over the same
 * preference file, with the clock, senders and milestones set up afresh, so what a later run still
 * knows has come through the preferences. Values enter through ActionEventManager, AddPrice or
 * world ticks, and the events collect in one shared list. That list survives a relaunch, so tests
 * clear it when just the later events matter. A stub source supplies configured boundaries without
 * a fetch.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "analytics/analytics_helper.h"
#include "analytics/milestones/action_event_manager.h"
#include "analytics/milestones/milestone_events.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs_store.h"
#include "foundation/runtime/debugger.h"
#include "foundation/startup/application_event_helper.h"
#include "foundation/startup/profile.h"
#include "foundation/util/date_time.h"
#include "recording_sender.h"
#include "tests/fixtures/temp_files.h"
#include "tests/foundation/log_capture.h"

namespace {

using namespace ZarnPlatform::AnalyticsBase;
using testutil::RecordingSender;
using testutil::SentEvent;

// The binder's nineteen milestones over a preference file, at a given time after the install.
class MilestoneTest : public ::testing::Test {
 protected:
  ~MilestoneTest() override {
    // The preference file lies in dir_, so the world is released before the directory is removed.
    world_.reset();
    std::filesystem::remove_all(dir_);
  }

  // One run of the application, hours after the install; the store and the install stay.
  void Launch(double hoursSinceInstall) {
    // The old run gets its quit event and is then destroyed before the next world opens the same
    // prefs.db, so two worlds never hold the file at once.
    if (world_) world_->SendApplicationQuit();
    world_.reset();
    engine::World::Options o;
    o.prefsPath = dir_ / "prefs.db";
    world_ = std::make_unique<engine::World>(o);
    ZarnPlatform::Diagnostics::Debugger::OnRuntimeMethodLoad();
    ZarnPlatform::Diagnostics::Debugger::SetCurrentLogLevel(ZarnPlatform::Diagnostics::LogLevel::Verbose);
    // The install moment is fixed in UTC and the clock is set relative to it: Launch(25) starts at
    // 2026-02-02 09:00 UTC. The profile receives the same moment as local time. Both are in place
    // before the milestones are registered, because the first-day rules depend on them.
    const auto install = *foundation::ParseExactInvariant("2026-02-01 08:00:00", foundation::kDateTimeFormat,
                                                          foundation::DateTimeKind::Utc);
    world_->clock().SetUtcNow(install.AddSeconds(hoursSinceInstall * 3600).ToWallTime());
    Ombrix::Profile::SetInstallTime(install.ToLocalTime());
    // The three senders append to the same list in this order, which is why the expected texts
    // read QUASK FIREBASE APPSFLYER.
    for (auto type : {ANALYTICS_TYPE::QUASK, ANALYTICS_TYPE::FIREBASE, ANALYTICS_TYPE::APPSFLYER})
      AnalyticsHelper::AddSender(std::make_shared<RecordingSender>(type, &sent));
    ZarnPlatform::Base::ApplicationEventHelper::Initialize();
    // Nine _CV30 twins come first, then the first-day play time, then the nine milestones that the
    // twins belong to.
    ActionEventManager::SetActionEvent(std::make_shared<ClearLevelCV30Event>());
    ActionEventManager::SetActionEvent(std::make_shared<ContinueCV30Event>());
    ActionEventManager::SetActionEvent(std::make_shared<GainCoinPriceCV30Event>());
    ActionEventManager::SetActionEvent(std::make_shared<InterstitialCV30Event>());
    ActionEventManager::SetActionEvent(std::make_shared<PlayTimeCV30Event>());
    ActionEventManager::SetActionEvent(std::make_shared<PurchaseCV30Event>());
    ActionEventManager::SetActionEvent(std::make_shared<SessionCV30Event>());
    ActionEventManager::SetActionEvent(std::make_shared<UseCoinPriceCV30Event>());
    ActionEventManager::SetActionEvent(std::make_shared<VideoCV30Event>());
    ActionEventManager::SetActionEvent(std::make_shared<FirstDayPlayTimeEvent>());
    ActionEventManager::SetActionEvent(std::make_shared<ClearLevelEvent>());
    ActionEventManager::SetActionEvent(std::make_shared<ContinueEvent>());
    ActionEventManager::SetActionEvent(std::make_shared<GainCoinPriceEvent>());
    ActionEventManager::SetActionEvent(std::make_shared<InterstitialEvent>());
    ActionEventManager::SetActionEvent(std::make_shared<PlayTimeEvent>());
    ActionEventManager::SetActionEvent(std::make_shared<PurchaseEvent>());
    ActionEventManager::SetActionEvent(std::make_shared<SessionEvent>());
    ActionEventManager::SetActionEvent(std::make_shared<UseCoinPriceEvent>());
    ActionEventManager::SetActionEvent(std::make_shared<VideoEvent>());
    // Runs after the last registration, so it meets the complete set.
    ActionEventManager::BeforeSceneLoad();
  }
  // Plays in ticks of one whole second; a fraction in s is dropped.
  void Seconds(double s) {
    for (int i = 0; i < static_cast<int>(s); ++i) world_->Tick(1.0f);
  }
  // "name [values] -> senders" per event, merging the senders of one event.
  std::vector<std::string> Events(const std::string& prefix = "AEO_") const {
    std::vector<std::string> out;
    std::string last;
    for (auto& e : sent) {
      // Matches the prefix at position 0. An event skipped here leaves last unchanged, so it does
      // not split a run of equal events.
      if (e.name.rfind(prefix, 0) != 0) continue;
      std::string head = e.name + " [";
      for (size_t i = 0; i < e.params.size(); ++i) head += (i ? "," : "") + e.params[i].second;
      head += "]";
      // Merging covers neighbours with the same name and values. An immediate repeat of an event
      // would therefore lengthen the list of senders instead of adding a line, and comparing the
      // whole text still catches it.
      if (!out.empty() && last == head) {
        out.back() += " " + e.sender;
        continue;
      }
      last = head;
      out.push_back(head + " " + e.sender);
    }
    return out;
  }
  // Dereferences the lookup unchecked, so key must belong to a milestone that Launch registered.
  static ActionEventBase& M(const std::string& key) { return *ActionEventManager::GetActionEvent(key); }

  std::filesystem::path dir_ = fixtures::FreshTestDir("milestones");
  std::unique_ptr<engine::World> world_;
  std::vector<SentEvent> sent;
  testutil::LogCapture log;
};

TEST_F(MilestoneTest, ALevelMilestoneSendsItsChangeThenItsThresholdOnce) {
  // At 48 hours the first day is over, which keeps the AEO_LEVEL_CV30 twin out of the lists below.
  Launch(48);
  ActionEventManager::SetValue("AEO_LEVEL", 29);
  sent.clear();
  ActionEventManager::AddValue("AEO_LEVEL", 1);
  // Going from 29 to 30 sends two events: the new value to two senders, then the threshold event
  // with the value 1 to all three. SentIndex 0 marks the first threshold as sent, so 31 produces
  // just the change event.
  EXPECT_EQ(Events(), (std::vector<std::string>{"AEO_LEVEL [30] QUASK FIREBASE",
                                                "AEO_LEVEL_30 [1] QUASK FIREBASE APPSFLYER"}));
  EXPECT_EQ(M("AEO_LEVEL").SentIndex(), 0);
  EXPECT_EQ(M("AEO_LEVEL").SendValue(), 30);
  EXPECT_EQ(M("AEO_LEVEL").CurrentEventName(), "AEO_LEVEL_30");
  sent.clear();
  ActionEventManager::AddValue("AEO_LEVEL", 1);
  EXPECT_EQ(Events(), (std::vector<std::string>{"AEO_LEVEL [31] QUASK FIREBASE"}));
  sent.clear();
  ActionEventManager::SetValue("AEO_LEVEL", 12);
  EXPECT_TRUE(Events().empty()) << "a lower value does nothing";
  // The relaunch creates new milestone objects, so 31 and the index can come only from the store.
  // They also show that setting 12 did not lower the value.
  Launch(49);
  EXPECT_EQ(M("AEO_LEVEL").Value(), 31) << "saved at each change";
  EXPECT_EQ(M("AEO_LEVEL").SentIndex(), 0);
}

TEST_F(MilestoneTest, InTheFirstDayTheTwinReactsBeforeTheMilestoneSends) {
  Launch(2);
  ActionEventManager::SetValue("AEO_LEVEL", 29);
  sent.clear();
  ActionEventManager::AddValue("AEO_LEVEL", 1);
  // The whole list is compared, so the order counts: the twin's event comes ahead of both events
  // of the milestone it follows.
  EXPECT_EQ(Events(), (std::vector<std::string>{"AEO_LEVEL_CV30 [1] QUASK FIREBASE APPSFLYER",
                                                "AEO_LEVEL [30] QUASK FIREBASE",
                                                "AEO_LEVEL_30 [1] QUASK FIREBASE APPSFLYER"}));
  sent.clear();
  ActionEventManager::AddValue("AEO_LEVEL", 1);
  EXPECT_EQ(Events("AEO_LEVEL_CV30"), std::vector<std::string>{}) << "once";
}

// Both halves set the same value, and the stored count is deleted between them. What differs is
// the age of the install: 25 hours sends nothing from the twin, 1 hour sends it.
TEST_F(MilestoneTest, ATwinPastItsFirstDaySendsNothing) {
  Launch(25);
  ActionEventManager::SetValue("AEO_SESS", 10);
  EXPECT_TRUE(Events("AEO_SESS_CV30").empty());
  std::filesystem::remove_all(dir_ / "prefs.db");
  Launch(1);
  ActionEventManager::SetValue("AEO_SESS", 10);
  EXPECT_EQ(Events("AEO_SESS_CV30"), (std::vector<std::string>{"AEO_SESS_CV30 [1] QUASK FIREBASE APPSFLYER"}))
      << "without a configuration the first threshold is the boundary";
}

TEST_F(MilestoneTest, CoinWorthCountsInHundredths) {
  Launch(48);
  auto& getc = static_cast<GainCoinPriceEvent&>(M("AEO_GETC"));
  getc.AddPrice(3.0f);
  getc.AddPrice(2.0f);
  EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat("AEO_GETC_TotalPrice"), 5.0f);
  // The worth is summed as a price and counted times 100: 3.0 + 2.0 = 5.0 gives 500. The first
  // price alone, 300, reached no threshold, and the later 600 reaches no further one.
  EXPECT_EQ(getc.Value(), 500);
  EXPECT_EQ(Events("AEO_GETC_"), (std::vector<std::string>{"AEO_GETC_500 [1] QUASK FIREBASE APPSFLYER"}));
  getc.AddPrice(1.0f);
  EXPECT_EQ(Events("AEO_GETC_").size(), 1u);
  static_cast<PurchaseEvent&>(M("AEO_PURCHASE")).AddPrice(0.99f);
  EXPECT_EQ(M("AEO_PURCHASE").Value(), 99);
  // The prefix would match AEO_PURCHASE_CV30 as well, but at 48 hours the twin is silent, so the
  // single line is the milestone's own threshold.
  EXPECT_EQ(Events("AEO_PURCHASE_").size(), 1u);
}

TEST_F(MilestoneTest, FirstDayPlaySendsEachConversionValueOnceOverRuns) {
  Launch(1);
  // This run plays 481 seconds and the next one 422, together 903, just over 15 minutes. Neither
  // run gets there alone, so the fourteenth event depends on the first run's play time being
  // stored.
  Seconds(8 * 60 + 1);
  world_->SendApplicationPause(true);
  Launch(2);
  Seconds(7 * 60 + 2);
  std::vector<std::string> expected;
  for (int i = 1; i <= 14; ++i) expected.push_back("AEO_SKAN_" + std::to_string(i) + " [1] QUASK FIREBASE APPSFLYER");
  EXPECT_EQ(Events("AEO_SKAN"), expected);
  // The index counts from zero, so 13 stands for the fourteenth value.
  EXPECT_EQ(M("AEO_SKAN").SentIndex(), 13);
  Launch(25);
  Seconds(60);
  // The list was not cleared between the runs, so 14 is the total and the third run added nothing.
  EXPECT_EQ(Events("AEO_SKAN").size(), 14u) << "the first day is over";
}

// The listed points follow the minutes exactly up to 12 and then fall behind: 14 gives 13 and 60
// gives 28. The pair 1538 and 1539 pins the minute at which the value goes from 62 to 63. The
// function is static and depends on its argument here, so no run is launched.
TEST_F(MilestoneTest, TheConversionCurve) {
  const std::pair<int, int> points[] = {{0, 0},     {10, 10},   {11, 11},   {12, 12},   {14, 13},  {20, 17},
                                        {29, 21},   {60, 28},   {67, 30},   {172, 40},  {446, 50}, {1157, 60},
                                        {1400, 62}, {1538, 62}, {1539, 63}};
  for (auto [minutes, value] : points) EXPECT_EQ(FirstDayPlayTimeEvent::ConversionValue(minutes), value) << minutes;
}

TEST_F(MilestoneTest, PlayTimeCountsTenMinuteStepsAndKeepsPausedPlay) {
  Launch(48);
  // 590 seconds stay short of the first 600-second step; 15 more make 605, and the value becomes
  // 10, counted in minutes.
  Seconds(9 * 60 + 50);
  EXPECT_EQ(M("AEO_PTIME").Value(), 0);
  Seconds(15);
  EXPECT_EQ(M("AEO_PTIME").Value(), 10);
  world_->SendApplicationPause(true);
  EXPECT_NEAR(engine::PlayerPrefs::GetFloat("AEO_PTIME_Accumultated"), 605, 2);
  Launch(49);
  // 598 seconds alone would not complete a step. Added to the stored 605 they make 1203, past the
  // second step at 1200, so the value is 20.
  Seconds(9 * 60 + 58);
  EXPECT_EQ(M("AEO_PTIME").Value(), 20);
}

TEST_F(MilestoneTest, UnknownKeysOnlyLog) {
  Launch(1);
  ActionEventManager::AddValue("AEO_NONE", 1);
  ActionEventManager::SetValue("AEO_NONE", 1);
  EXPECT_EQ(log.From("not contains ActionEvent Key : AEO_NONE").size(), 2u);
}

}  // namespace

namespace {

// A boundary source that hands over its configurations when asked.
class StubConfigs : public ActionEventConfigHelper {
 public:
  // Returns the public vector by reference, so entries filled in after the stub is registered are
  // seen when done is raised.
  const std::vector<ActionEventConfig>& Configs() const override { return configs; }
  foundation::Event<ActionEventConfigHelper*>& OnFetchComplete() override { return done; }
  // Nothing is fetched here; the test raises done itself when the entries are ready.
  void Init() override {}
  std::vector<ActionEventConfig> configs;
  foundation::Event<ActionEventConfigHelper*> done;
};

TEST_F(MilestoneTest, AConfiguredBoundaryMovesTheTwin) {
  Launch(1);
  auto source = std::make_shared<StubConfigs>();
  ActionEventManager::SetActionEventConfigHelper(source);
  // The source is registered while empty, and raising done makes the manager read it. The unknown
  // key is logged without holding up the boundary of 5 for the twin.
  source->configs = {{"AEO_CONT_CV30", 5}, {"AEO_NOPE", 3}};
  source->done.Invoke(source.get());
  EXPECT_EQ(log.From("not contains ActionEvent Key : AEO_NOPE").size(), 1u);
  // Four continues stay below the boundary and the fifth reaches it. The milestone's own event for
  // 1 was already sent at the first continue, so the boundary affects the twin alone.
  for (int i = 1; i <= 4; ++i) ActionEventManager::AddValue("AEO_CONT", 1);
  EXPECT_TRUE(Events("AEO_CONT_CV30").empty());
  ActionEventManager::AddValue("AEO_CONT", 1);
  EXPECT_EQ(Events("AEO_CONT_CV30"), (std::vector<std::string>{"AEO_CONT_CV30 [1] QUASK FIREBASE APPSFLYER"}));
  EXPECT_EQ(Events("AEO_CONT_1").size(), 1u) << "the milestone's own threshold is unchanged";
}

TEST_F(MilestoneTest, ThePeriodicTimerCallsBackOncePerPeriod) {
  Launch(30);
  int calls = 0;
  // The key is made from the period alone, so timers with equal periods share one stored start.
  EXPECT_EQ(PeriodicTimer::PeriodToKey(foundation::TimeSpan::FromDays(1)), "PC_1_0_0");
  PeriodicTimer::Add(foundation::TimeSpan::FromDays(1), [&] { ++calls; });
  PeriodicTimer::Check();
  // In UTC terms the run starts at 14:00 on February 2, 38 hours after the midnight that began the
  // install day. That covers one full day and not two, so one call is due.
  EXPECT_EQ(calls, 1) << "more than a day since the install day's midnight";
  PeriodicTimer::Check();
  EXPECT_EQ(calls, 1);
  // The stored start moves on by one period, from midnight to midnight, and not to the 14:00 at
  // which the check ran, so a late check does not shift later periods.
  EXPECT_EQ(engine::PlayerPrefs::GetString("PC_1_0_0_From"), "2026-02-02 00:00:00");
}

}  // namespace
