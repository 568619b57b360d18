/*
 * Checks how DailyReward decides whether a reward is due and which day of a seven-day calendar it
 * is. Both answers come from the preferences of the current world: a key for each day taken and a
 * local time stamp of the last marking. The cases plant keys and stamp, move the clock and ask, or
 * mark a day and look at what was stored. Cases that build a world of their own work on that one,
 * since the newest world is the current one.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs_store.h"
#include "presentation/legacy_kit/daily_reward.h"
#include "tests/fixtures/temp_files.h"

namespace {

using Ombrix::DailyReward;
using namespace std::chrono;

// A world at local time 2026-03-10 12:00 (UTC + 9 h) with a calendar of seven days.
class DailyRewardTest : public ::testing::Test {
 protected:
  DailyRewardTest() {
    // The offset comes first because SetLocal subtracts it: local 12:00 less 540 minutes is set as
    // 03:00 UTC.
    world_.clock().SetUtcOffsetMinutes(9 * 60);
    SetLocal(hours(12));
  }
  // Local time on 2026-03-10 plus `offset`.
  void SetLocal(system_clock::duration offset) {
    world_.clock().SetUtcNow(sys_days{year{2026} / 3 / 10} + offset - minutes(world_.clock().utcOffsetMinutes()));
  }
  void Taken(const std::vector<int>& days, const std::string& stamp) {
    for (int d : days) world_.prefs().SetInt(DailyReward::DayKey(d), 1);
    world_.prefs().SetString(DailyReward::kDateTimeKey, stamp);
  }
  // -9 stands for a missing key, which tells it apart from 0 for a cleared day and 1 for a taken
  // one.
  std::vector<int> Keys() {
    std::vector<int> out;
    for (int d = 1; d <= DailyReward::limit(); ++d) out.push_back(world_.prefs().GetInt(DailyReward::DayKey(d), -9));
    return out;
  }
  engine::World world_;
};

TEST_F(DailyRewardTest, AFreshInstallIsDueDayOneUnderBothRules) {
  EXPECT_TRUE(DailyReward::IsRewardDay());
  EXPECT_EQ(DailyReward::GetRewardDay(), 1);
  DailyReward::isProgressive() = true;
  EXPECT_EQ(DailyReward::GetRewardDay(), 1);
  world_.prefs().SetString(DailyReward::kDateTimeKey, "not a time");
  DailyReward::isProgressive() = false;
  EXPECT_TRUE(DailyReward::IsRewardDay()) << "an unreadable stamp counts as none";
  EXPECT_EQ(DailyReward::GetRewardDay(), 1);
}

TEST_F(DailyRewardTest, CalendarRuleCountsWholeDaysFromTheLastTakenDay) {
  struct Case {
    std::vector<int> taken;
    const char* stamp;
    bool repeat;
    int day;
    bool cleared;
  };
  // The due day is the last day taken plus the whole days since the stamp: 2 + 3 = 5. In the third
  // row 2 + 6 = 8 is past the limit of 7, which gives -1, or day 1 with the keys set to 0 when
  // repeating.
  const Case cases[] = {
      {{1, 2}, "2026/03/07 12:00:00", false, 5, false},
      {{1, 2}, "2026/03/07 13:00:00", false, 4, false},  // 2 days 23 h: two whole days
      {{1, 2}, "2026/03/04 12:00:00", false, -1, false},
      {{1, 2}, "2026/03/04 12:00:00", true, 1, true},
      {{1, 2, 3, 4, 5, 6}, "2026/03/09 12:00:00", false, 7, false},
      {{}, "2026/03/08 12:00:00", false, 1, false},  // keys cleared, stamp kept: -1 + 2
  };
  for (const Case& c : cases) {
    engine::World world;
    world.clock().SetUtcNow(sys_days{year{2026} / 3 / 10} + hours(12));
    for (int d : c.taken) world.prefs().SetInt(DailyReward::DayKey(d), 1);
    world.prefs().SetString(DailyReward::kDateTimeKey, c.stamp);
    DailyReward::isRepeatDailyReward() = c.repeat;
    EXPECT_EQ(DailyReward::GetRewardDay(), c.day) << c.stamp << " repeat " << c.repeat;
    for (int d : c.taken)
      EXPECT_EQ(world.prefs().GetInt(DailyReward::DayKey(d), -9), c.cleared ? 0 : 1) << c.stamp << " day " << d;
  }
}

TEST_F(DailyRewardTest, ProgressiveRuleTakesTheFirstDayNotTaken) {
  DailyReward::isProgressive() = true;
  // The age of the stamp has no say under this rule: a day or more than a year later, day 3
  // follows 1 and 2.
  for (const char* stamp : {"2026/03/09 11:00:00", "2025/01/01 00:00:00"}) {
    Taken({1, 2}, stamp);
    EXPECT_EQ(DailyReward::GetRewardDay(), 3) << stamp;
  }
  // Day 2 is still taken from the loop above and Taken removes nothing, so without the reset there
  // would be no gap between 1 and 3.
  DailyReward::ResetRewardDays();
  Taken({1, 3}, "2026/03/09 11:00:00");
  EXPECT_EQ(DailyReward::GetRewardDay(), 2) << "a gap is filled first";
  Taken({1, 2, 3, 4, 5, 6, 7}, "2026/03/09 11:00:00");
  EXPECT_EQ(DailyReward::GetRewardDay(), -1);
  DailyReward::isRepeatDailyReward() = true;
  EXPECT_EQ(DailyReward::GetRewardDay(), 1);
  EXPECT_EQ(Keys(), std::vector<int>(7, 0));
}

TEST_F(DailyRewardTest, WhenANewRewardIsDue) {
  struct Case {
    DailyReward::TIME_TYPE type;
    const char* stamp;
    system_clock::duration now;  // local time on 2026-03-10
    bool due;
  };
  using T = DailyReward::TIME_TYPE;
  const Case cases[] = {
      {T::HOUR_24, "2026/03/09 13:00:00", hours(12), false},  // 23 h
      {T::HOUR_24, "2026/03/09 12:00:00", hours(12), false},  // exactly a day is not past it
      {T::HOUR_24, "2026/03/09 11:59:59", hours(12), true},
      {T::DAY_1, "2026/03/09 23:59:00", minutes(1), true},  // two minutes, but another date
      {T::DAY_1, "2026/03/10 00:01:00", hours(23) + minutes(59), false},
  };
  for (const Case& c : cases) {
    DailyReward::timeType() = c.type;
    world_.prefs().SetString(DailyReward::kDateTimeKey, c.stamp);
    SetLocal(c.now);
    EXPECT_EQ(DailyReward::IsRewardDay(), c.due) << c.stamp;
  }
}

TEST_F(DailyRewardTest, MarkingStoresTheDayAndTheLocalTimeAndSaves) {
  const auto path = fixtures::TestPath("pp_daily_reward", ".db");
  std::filesystem::remove(path);
  {
    engine::World::Options options;
    options.prefsPath = path;
    engine::World world(options);
    world.clock().SetUtcOffsetMinutes(-5 * 60);
    // 03:04:05 UTC less five hours is 22:04:05 local on 9 March. 25 hours later it is 23:04:05 on
    // the 10th, one whole day on, so the second marking takes day 2.
    world.clock().SetUtcNow(sys_days{year{2026} / 3 / 10} + hours(3) + minutes(4) + seconds(5));
    EXPECT_EQ(DailyReward::MarkTodayReward(), 1);
    EXPECT_FALSE(DailyReward::IsRewardDay());
    world.clock().SetUtcNow(world.clock().UtcNow() + hours(25));
    EXPECT_EQ(DailyReward::MarkTodayReward(), 2);
  }
  // The inner world is gone by now, so these values come from the file. The literal key names pin
  // the stored format, which calling DayKey would not.
  engine::PrefsStore reopened(path);
  EXPECT_EQ(reopened.GetInt("OmbrixDailyReward1"), 1);
  EXPECT_EQ(reopened.GetInt("OmbrixDailyReward2"), 1);
  EXPECT_EQ(reopened.GetString("OmbrixDailyRewardDateTime"), "2026/03/10 23:04:05") << "local time";
  std::filesystem::remove(path);
}

TEST_F(DailyRewardTest, MarkingAUsedUpCalendarWritesDayMinusOne) {
  // Day 2 plus nine whole days is 11, past the limit. Marking does not stop there: it puts the -1
  // into the key name and renews the stamp.
  Taken({1, 2}, "2026/03/01 12:00:00");
  EXPECT_EQ(DailyReward::MarkTodayReward(), -1);
  EXPECT_EQ(world_.prefs().GetInt("OmbrixDailyReward-1"), 1);
  EXPECT_EQ(world_.prefs().GetString(DailyReward::kDateTimeKey), "2026/03/10 12:00:00");
}

TEST_F(DailyRewardTest, TheStampReadsBackInTheCultureThatWroteIt) {
  struct Case {
    const char* culture;
    const char* stamp;
  };
  // The Thai calendar counts 543 years ahead, so 2026 is written as 2569, and de-DE puts dots into
  // the date.
  for (const Case& c : {Case{"th-TH", "2569/03/10 12:00:00"}, Case{"de-DE", "2026.03.10 12:00:00"},
                        Case{"en-US", "2026/03/10 12:00:00"}}) {
    engine::World world;
    engine::Application::Settings().cultureName = c.culture;
    world.clock().SetUtcNow(sys_days{year{2026} / 3 / 10} + hours(12));
    DailyReward::MarkTodayReward();
    EXPECT_EQ(world.prefs().GetString(DailyReward::kDateTimeKey), c.stamp);
    world.clock().SetUtcNow(world.clock().UtcNow() + hours(23));
    EXPECT_FALSE(DailyReward::IsRewardDay()) << c.culture;
    world.clock().SetUtcNow(world.clock().UtcNow() + hours(49));
    EXPECT_TRUE(DailyReward::IsRewardDay()) << c.culture;
    EXPECT_EQ(DailyReward::GetRewardDay(), 4) << c.culture << ": day 1 plus three whole days";
  }
}

}  // namespace
