// The collection events on a manual clock: install date, periods, stored keys, the pipe
// colour, the progress steps and the time left.
#include "live/events/event_controller.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/core/world.h"
#include "engine/prefs/prefs_store.h"
#include "foundation/util/date_time.h"

namespace {

using engine::PlayerPrefs;

// Keeps each test's preferences in a directory named after the process id and the test, so tests
// running side by side cannot read each other's install date or period keys.
class EventControllerTest : public ::testing::Test {
 protected:
  // The events are initialised after the world exists, because they keep their state in that
  // world's preferences.
  EventControllerTest() : dir_(Dir()), world_(std::make_unique<engine::World>(Options(dir_))) {
    EventController::InitEvents();
  }
  ~EventControllerTest() override {
    // The world goes first, since its preference file lives in the directory removed below. The
    // error_code overload keeps a failed removal from throwing out of a destructor.
    world_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  static std::filesystem::path Dir() {
    auto d = std::filesystem::temp_directory_path() / ("event_controller_" + std::to_string(::getpid()) + "_" +
                                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(d);
    return d;
  }
  static engine::World::Options Options(const std::filesystem::path& dir) {
    engine::World::Options o;
    o.prefsPath = dir / "prefs.db";
    return o;
  }
  // Local time "yyyy-MM-dd HH:mm:ss" (the zone offset is 0).
  void At(const std::string& now) {
    world_->clock().SetUtcNow(
        foundation::ParseExactInvariant(now, foundation::kDateTimeFormat, foundation::DateTimeKind::Utc)->ToWallTime());
  }
  // A fresh world on the same store, as after a restart.
  void Restart(const std::string& now) {
    // Releasing the old world first matters: make_unique runs before the assignment, so without
    // the reset two worlds would have prefs.db open at once. The clock is set last because it
    // belongs to the new world.
    world_.reset();
    world_ = std::make_unique<engine::World>(Options(dir_));
    EventController::InitEvents();
    At(now);
  }
  static std::string Expire(const std::string& type) {
    return foundation::FormatInvariant(EventController::GetExpireEventDay(type), foundation::kDateTimeFormat);
  }

  // Declared before world_ on purpose: members are initialised in this order, and the world's
  // options are built from dir_.
  std::filesystem::path dir_;
  std::unique_ptr<engine::World> world_;
};

TEST_F(EventControllerTest, InstallDateIsSetOnceAndThePeriodsFollowFromIt) {
  At("2026-03-10 08:00:00");
  EXPECT_EQ(EventController::installdate(), "2026-03-10");
  At("2026-03-12 08:00:00");
  EXPECT_EQ(EventController::installdate(), "2026-03-10") << "never moved";
  Restart("2026-03-13 23:00:00");
  EXPECT_EQ(PlayerPrefs::GetString("eventDateInstall"), "2026-03-10") << "saved";

  // The expected periods fit whole days since install, less a start offset of 0, 1 or 2, divided
  // by 3. On day 4, "star" gives (4 - 1) / 3 = 1 while "time" gives (4 - 2) / 3 = 0.
  struct Case {
    const char* now;
    int pipe, star, time;
  } cases[] = {
      {"2026-03-10 00:00:00", 0, -1, -1},  // install day: only "pipe"
      {"2026-03-11 12:00:00", 0, 0, -1},
      {"2026-03-12 23:59:59", 0, 0, 0},
      {"2026-03-13 00:00:00", 1, 0, 0},  // day 3
      {"2026-03-14 00:00:00", 1, 1, 0},
      {"2026-03-16 10:00:00", 2, 1, 1},  // day 6
      {"2026-03-09 12:00:00", 0, -1, -1},  // the clock set back: (-1 - 0) / 3 cuts toward zero
  };
  for (const auto& c : cases) {
    At(c.now);
    EXPECT_EQ(EventController::GetEventTh("pipe", 0), c.pipe) << c.now;
    EXPECT_EQ(EventController::GetEventTh("star", 0), c.star) << c.now;
    EXPECT_EQ(EventController::GetEventTh("time", 0), c.time) << c.now;
    EXPECT_EQ(EventController::IsEventOn("star"), c.star >= 0) << c.now;
  }
  // Only buff <= 0 gives -1: a look ahead from the install day counts "time" period 0.
  At("2026-03-10 12:00:00");
  EXPECT_EQ(EventController::GetEventTh("time", 1), 0);
  EXPECT_EQ(EventController::GetEventTh("time", 0), -1);
}

TEST_F(EventControllerTest, KeysCarryThePeriodAndProgressStartsFreshInTheNext) {
  At("2026-03-10 08:00:00");
  // Fixes the install date on day 0. Without this call the date would first be stored on 19 March,
  // and every period below would count from there.
  EventController::installdate();
  At("2026-03-19 08:00:00");  // day 9: pipe period 3, star period 2
  // A key is the type, the period number and the suffix joined: 9 / 3 = 3 for "pipe" and (9 - 1) /
  // 3 = 2 for "star".
  EXPECT_EQ(EventController::GetEventKey("pipe", "collect"), "pipe3collect");
  EXPECT_EQ(EventController::GetEventKey("star", "slot2"), "star2slot2");
  EventController::SetEventStep("pipe", 12);
  // A second write adds to the progress instead of replacing it, hence 12 + 3 = 15.
  EventController::SetEventStep("pipe", 3);
  EXPECT_EQ(EventController::GetEventStep("pipe"), 15);
  EventController::SetRewardReceive("star", 2);
  EXPECT_EQ(EventController::GetRewardReceive("star", 2), 1);
  EXPECT_EQ(EventController::GetRewardReceive("star", 1), 0);
  // Reads the file through a second, read-only store while the world is still open, so the value
  // must have reached the disk without a shutdown.
  EXPECT_EQ(engine::PrefsStore(dir_ / "prefs.db", engine::PrefsStore::Mode::ReadOnly).GetInt("pipe3collect"), 15)
      << "each write is saved";
  // Day 12 starts "pipe" period 4 and "star" period 3. Both keys are new, so progress and rewards
  // read as 0 with no reset step.
  At("2026-03-22 08:00:00");
  EXPECT_EQ(EventController::GetEventStep("pipe"), 0);
  EXPECT_EQ(EventController::GetRewardReceive("star", 2), 0);
}

TEST_F(EventControllerTest, ThePipeColourIsDrawnOnceAPeriodAndKept) {
  At("2026-03-10 08:00:00");
  // This must come before the first GetEventCollectIdx, which draws and stores a colour.
  EXPECT_EQ(EventController::StoredCollectIdx(), -1) << "not drawn by a read";
  const int idx = EventController::GetEventCollectIdx();
  // The range is asserted, not just expected, because idx is used below as an index into kColors.
  ASSERT_GE(idx, 0);
  ASSERT_LE(idx, 4);
  // The store holds the index plus one, so index 0 is saved as 1 and stays distinct from a key
  // that was never written.
  EXPECT_EQ(PlayerPrefs::GetInt("pipe0colorset"), idx + 1);
  EXPECT_EQ(EventController::GetEventCollectColor(), EventController::kColors[idx]);
  Restart("2026-03-12 20:00:00");
  for (int i = 0; i < 5; ++i) EXPECT_EQ(EventController::GetEventCollectIdx(), idx);
  // Day 3 opens period 1. The new index is not compared with the old one, as a fresh draw may give
  // the same colour.
  At("2026-03-13 08:00:00");
  EventController::GetEventCollectIdx();
  EXPECT_GE(PlayerPrefs::GetInt("pipe1colorset"), 1) << "a new period draws its own";
  PlayerPrefs::SetInt("pipe1colorset", 9);  // no colour: drawn anew rather than read past the table
  // A stored 9 would mean index 8, outside the valid 0 to 4.
  const int redrawn = EventController::GetEventCollectIdx();
  EXPECT_GE(redrawn, 0);
  EXPECT_LE(redrawn, 4);
}

TEST_F(EventControllerTest, StepsThresholdsAndSlots) {
  At("2026-03-10 08:00:00");
  // The pair is progress and next target, in steps of 20 up to 100. At 45 the target is 60 and the
  // current step is 45 / 20 = 2; from 100 on both numbers stop at 100 and no step is current.
  struct Case {
    int progress;
    std::array<int, 2> step;
    int nowStep;  // -1: none
  } cases[] = {{0, {0, 20}, 0}, {19, {19, 20}, 0}, {20, {20, 40}, 1}, {45, {45, 60}, 2},
               {99, {99, 100}, 4}, {100, {100, 100}, -1}, {130, {100, 100}, -1}};
  for (const auto& c : cases) {
    // Written straight to the key of period 0, because SetEventStep would add to the previous
    // case's value.
    PlayerPrefs::SetInt("pipe0collect", c.progress);
    EXPECT_EQ(EventController::GetPartialInfo("pipe"), c.step) << c.progress;
    for (int s = 0; s < 5; ++s) {
      EXPECT_EQ(EventController::IsNowStep("pipe", s), s == c.nowStep) << c.progress << " step " << s;
      EXPECT_EQ(EventController::IsAvailableGift("pipe", s), c.progress >= 20 * (s + 1)) << c.progress << " step " << s;
    }
  }
}

TEST_F(EventControllerTest, PeriodEndAndTimeLeft) {
  At("2026-03-10 08:00:00");
  EventController::installdate();
  At("2026-03-13 18:30:00");  // day 3
  // On day 3 "star" is on the last day of its period (days 1 to 3), "pipe" on the first of days 3
  // to 5, and "time" on the second of days 2 to 4.
  EXPECT_EQ(Expire("star"), "2026-03-13 23:59:59");
  EXPECT_EQ(Expire("pipe"), "2026-03-15 23:59:59");
  EXPECT_EQ(Expire("time"), "2026-03-14 23:59:59");
  // From 18:30:00 to 23:59:59 is 5 h 29 min 59 s; the seconds are dropped, not rounded up.
  EXPECT_EQ(EventController::GetRemainText("star"), "0 days 5h 29m left");
  EXPECT_EQ(EventController::GetRemainText("pipe"), "2 days 5h 29m left");
  At("2026-03-10 10:00:00");  // before "time" starts, the look ahead already differs tomorrow
  EXPECT_EQ(Expire("time"), "2026-03-10 23:59:59");
}

TEST_F(EventControllerTest, CatalogueLookups) {
  EXPECT_EQ(EventController::GetSpriteIdx("time"), 2);
  EXPECT_EQ(EventController::GetSpriteIdx("bonus"), 0);
  // Asserted because the next line reads through the pointer. A type without an entry gives null,
  // as "puzzle" shows.
  ASSERT_NE(EventController::GetPipeEventByType("star"), nullptr);
  EXPECT_EQ(EventController::GetPipeEventByType("star")->GetRequire()[4], 30);
  EXPECT_EQ(EventController::GetPipeEventByType("puzzle"), nullptr);
}

}  // namespace
