// The daily puzzle's chooser (counts, sizes, runs and slices by weekday position), its clear
// digits, monthly counts and the reward-count key migration, on a small level data set.
#include <gmock/gmock.h>

#include "engine/core/application.h"
#include "engine/prefs/prefs_store.h"
#include "foundation/data/data_container.h"
#include "puzzle/data/data_builder.h"
#include "foundation/runtime/debugger.h"
#include "tests/foundation/log_capture.h"
#include "tests/live/daily_fixture.h"

namespace dailytest {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using Size = DailyPuzzleLevelManager::LEVEL_SIZE;
using M = DailyPuzzleLevelManager;
using PlayerPrefs = engine::PlayerPrefs;

// Pack 1: widths 5 (11), 6 (26), 7 (24), 8 (24), 9 (25), keys p1.0..p1.109 in that order.
// Pack 3: widths 5 (4), 6 (26), 7 (24), 8 (24), 9 (26), keys p3.0..p3.103.
// Packs 5..9: 250, 8, 7 (odd), 12 and 34 levels of widths 5..9.
std::vector<PackWidths> Fixture() {
  return {{},
          {{5, 11}, {6, 26}, {7, 24}, {8, 24}, {9, 25}},
          {},
          {{5, 4}, {6, 26}, {7, 24}, {8, 24}, {9, 26}},
          {},
          {{5, 250}},
          {{6, 8}},
          {{7, 7}},
          {{8, 12}},
          {{9, 34}}};
}

class DailyPuzzleTest : public DailyWorld {
 protected:
  void SetUp() override {
    Start(Fixture());
    ZarnPlatform::Diagnostics::Debugger::OnRuntimeMethodLoad();
  }
  std::vector<std::string> Run(Size s) { return Keys(M::GetShuffledLevelList(s)); }
  std::vector<std::string> ListOf(foundation::DateTime d) {
    Choose(d);
    return Keys(M::GetList(d));
  }
  static std::vector<std::string> Pick(const std::vector<std::string>& run, int from, int count) {
    return {run.begin() + from, run.begin() + from + count};
  }
};

TEST_F(DailyPuzzleTest, CountsAndSizesFollowTheWeekday) {
  EXPECT_THAT((std::vector<int>{M::GetLevelNumByDayOfWeek(0), M::GetLevelNumByDayOfWeek(1), M::GetLevelNumByDayOfWeek(2),
                                M::GetLevelNumByDayOfWeek(3), M::GetLevelNumByDayOfWeek(4), M::GetLevelNumByDayOfWeek(5),
                                M::GetLevelNumByDayOfWeek(6)}),
              ElementsAre(5, 9, 7, 6, 6, 5, 6));
  EXPECT_EQ(M::GetLevelNumByDayOfWeek(-1), 0);
  EXPECT_EQ(M::GetLevelNumByDayOfWeek(7), 0);
  struct Case {
    int weekday;
    std::vector<Size> sizes;
  } cases[] = {
      {0, {Size::RegularX8, Size::RegularX8, Size::RegularX8, Size::RegularX9, Size::RegularX9}},
      {1, {Size::X5, Size::X5}},
      {2, {Size::X6}},
      {3, {Size::X7}},
      {4, {Size::X8}},
      {5, {Size::X9}},
      {6, {Size::RegularX5, Size::RegularX5, Size::RegularX6, Size::RegularX6, Size::RegularX7, Size::RegularX7}},
  };
  for (const auto& c : cases) {
    const auto day = Nth(2026, c.weekday, 3);
    for (size_t i = 0; i < c.sizes.size(); ++i)
      EXPECT_EQ(M::GetLevelSize(day, static_cast<int>(i)), c.sizes[i]) << "weekday " << c.weekday << " level " << i;
  }
}

TEST_F(DailyPuzzleTest, RunsAreTheirSourcesPerfectShuffled) {
  // Two shuffles of 8: a0 a2 a4 a6 a1 a3 a5 a7.
  EXPECT_THAT(Run(Size::X6), ElementsAreArray(KeysOf(6, {0, 2, 4, 6, 1, 3, 5, 7})));
  // An odd source loses its last level in the first shuffle: a0 a3 a1 a4 a2 a5, then shuffled.
  EXPECT_THAT(Run(Size::X7), ElementsAreArray(KeysOf(7, {0, 4, 3, 2, 1, 5})));
  // Width 5: pack 1 only, one shuffle, the 11th level left out.
  EXPECT_THAT(Run(Size::RegularX5), ElementsAreArray(KeysOf(1, {0, 5, 1, 6, 2, 7, 3, 8, 4, 9})));
  // Width 9: pack 1's 25 then pack 3's 26, one short after the first shuffle.
  const auto nine = Run(Size::RegularX9);
  ASSERT_EQ(nine.size(), 50u);
  EXPECT_EQ(nine[0], "p1.85");
  EXPECT_THAT(nine, ::testing::Not(::testing::Contains("p3.103")));
  EXPECT_THAT(nine, ::testing::Contains("p3.78"));
  EXPECT_EQ(Run(Size::RegularX6).size(), 52u);
  EXPECT_EQ(Run(static_cast<Size>(12)), Run(Size::X5)) << "outside 0..9 reads as X5";
}

TEST_F(DailyPuzzleTest, SlicesByWeekdayPosition) {
  // A Monday of position 30 on a 250-level run: 9 + 270 > 250, so m = 10 and the offset is 60.
  const auto monday = Nth(2026, 1, 30);
  EXPECT_EQ(ListOf(monday), Pick(Run(Size::X5), 60, 9));
  // Position 52 (a 53rd Thursday) counts as 0 on a weekday.
  const auto thursday = Nth(2026, 4, 52);
  ASSERT_EQ(thursday.Year(), 2026);
  EXPECT_EQ(ListOf(thursday), Pick(Run(Size::X8), 0, 6));
  // A 53rd Saturday: run A lowered to 0; B from the unlowered 104 - 60 = 44, and C from B's offset
  // although C alone (48 levels) would have gone lower.
  const auto saturday = Nth(2022, 6, 52);
  ASSERT_EQ(saturday.Year(), 2022);
  std::vector<std::string> want = Pick(Run(Size::RegularX5), 0, 2);
  for (auto& k : Pick(Run(Size::RegularX6), 44, 2)) want.push_back(k);
  for (auto& k : Pick(Run(Size::RegularX7), 44, 2)) want.push_back(k);
  Choose(saturday);
  EXPECT_EQ(ListOf(saturday), want);
  // A 53rd Sunday: A from 156 - 120 = 36; B from 104 - 60 = 44, which run A's 48 levels do not
  // hold, so it goes down to 0 (B's own 50 levels would have kept 44).
  const auto sunday = Nth(2023, 0, 52);
  ASSERT_EQ(sunday.Year(), 2023);
  want = Pick(Run(Size::RegularX8), 36, 3);
  for (auto& k : Pick(Run(Size::RegularX9), 0, 2)) want.push_back(k);
  EXPECT_EQ(ListOf(sunday), want);
}

TEST_F(DailyPuzzleTest, TheWeekdayRunIsLoweredTwiceAtMostAndAShortPackKeepsWhatItGets) {
  // A Friday of position 45 on 34 levels: 45 -> 25 -> 5, no third step; offset 30 leaves 4 of 5.
  const auto friday = Nth(2026, 5, 45);
  Choose(friday);
  testutil::LogCapture log;
  DailyPuzzle::RefreshPack();
  const auto pack = DailyPuzzle::Pack();
  ASSERT_NE(pack, nullptr);
  EXPECT_EQ(pack->name, "dailyPuzzle");
  EXPECT_EQ(Keys(pack->levels), Pick(Run(Size::X9), 30, 4)) << "no empty slot";
  EXPECT_THAT(log.From("DailyPuzzle.RefreshPack"),
              ElementsAre("DailyPuzzle.RefreshPack 2026-11-13: the level data gives 4 of 5 levels, 1 short"));
}

TEST_F(DailyPuzzleTest, PositionsCountInTheChosenYearAndItsDayListIsKept) {
  const auto monday = Nth(2026, 1, 30);
  Choose(monday);
  EXPECT_EQ(M::GetDayOfWeekNumber(monday), 30);
  EXPECT_EQ(M::GetDayOfWeekNumber(Nth(2026, 1, 0)), 0);
  EXPECT_EQ(M::dayList().size(), 365u);
  M::dayList().push_back(Date(1999, 1, 1));  // a marker: the list is not rebuilt for the same year
  EXPECT_EQ(M::GetDayOfWeekNumber(Nth(2026, 3, 7)), 7);
  EXPECT_EQ(M::dayList().size(), 366u);
  DailyPuzzle::year() = 2024;
  EXPECT_EQ(M::GetDayOfWeekNumber(monday), 0) << "not in 2024's list";
  EXPECT_EQ(M::GetDayOfWeekNumber(Nth(2024, 1, 30)), 30);
  EXPECT_EQ(M::dayList().size(), 366u) << "2024 rebuilt (a leap year)";
  EXPECT_EQ(M::year(), 2024);
}

TEST_F(DailyPuzzleTest, ThePackIsBuiltOnFirstReadForTheChosenDate) {
  EXPECT_EQ(DailyPuzzle::year(), 2026) << "today at first use";
  EXPECT_EQ(DailyPuzzle::month(), 3);
  EXPECT_EQ(DailyPuzzle::day(), 10);
  EXPECT_EQ(DailyPuzzle::pack(), nullptr);
  const auto pack = DailyPuzzle::Pack();  // a Tuesday: seven of X6's eight
  ASSERT_NE(pack, nullptr);
  EXPECT_EQ(pack->levels.size(), 7u);
  EXPECT_EQ(DailyPuzzle::Pack(), pack) << "kept until the next refresh";
}

TEST_F(DailyPuzzleTest, ClearDigitsUseAnInvariantMonthKeyAndEachWriteIsSaved) {
  engine::Application::Settings().cultureName = "th-TH";
  const auto day = Date(2026, 2, 3);
  M::SetIsCleared(day, 2);
  EXPECT_EQ(PlayerPrefs::GetString("isClearedDPLv202602", "<none>"), "002" + std::string(25, '0'));
  engine::PrefsStore saved(dir_ / "prefs.db", engine::PrefsStore::Mode::ReadOnly);
  EXPECT_EQ(saved.GetString("isClearedDPLv202602"), "002" + std::string(25, '0')) << "on disk at once";
  EXPECT_TRUE(M::GetIsCleared(day, 2));
  EXPECT_FALSE(M::GetIsCleared(day, 3));
  EXPECT_EQ(M::GetLastCleared(day), 2);
  EXPECT_EQ(M::GetLastCleared(Date(2026, 4, 3)), 0) << "a month without text";
  EXPECT_FALSE(M::GetIsCleared(Date(2026, 4, 3), 0));
  EXPECT_EQ(M::GetEmptyClearStr(Date(2024, 2, 1)), std::string(29, '0'));
}

TEST_F(DailyPuzzleTest, AClearThatRaisesNoDigitStoresNothingAndReports) {
  PlayerPrefs::SetString("isClearedDPLv202604", std::string(30, '5'));
  M::SetIsCleared(Date(2026, 4, 12), 3);
  EXPECT_EQ(PlayerPrefs::GetString("isClearedDPLv202604"), std::string(30, '5'));
  // A short text is padded to the month before the digit is read.
  PlayerPrefs::SetString("isClearedDPLv202605", "12");
  M::SetIsCleared(Date(2026, 5, 1), 1);
  EXPECT_EQ(PlayerPrefs::GetString("isClearedDPLv202605"), "12") << "nothing stored";
  M::SetIsCleared(Date(2026, 5, 4), 1);
  EXPECT_EQ(PlayerPrefs::GetString("isClearedDPLv202605"), "1201" + std::string(27, '0'));
  EXPECT_THAT(sender_->Named("dailyPuzzleSaveFail"), ElementsAre(ElementsAre("12", "3", "30"), ElementsAre("1", "1", "31")));
}

TEST_F(DailyPuzzleTest, MonthlyCountsTowardTheGifts) {
  // February 2026: 28 days, every one cleared with its weekday's count.
  Choose(Date(2026, 2, 14));
  std::string digits;
  for (auto d : DailyPuzzle::DayInMonthList()) digits += static_cast<char>('0' + M::GetLevelNumByDayOfWeek(d.DayOfWeek()));
  ASSERT_EQ(digits.size(), 28u);
  PlayerPrefs::SetString("isClearedDPLv202602", digits);
  EXPECT_EQ(DailyPuzzle::ThisMonthTotalCleared(), 28);
  struct Case {
    int rewards, cleared, need;
  } cases[] = {{0, 28, 10}, {1, 18, 10}, {2, 8, 8}, {3, -2, 8}};
  for (const auto& c : cases) {
    DailyPuzzle::SetDailyPuzzleRewardCount(c.rewards);
    EXPECT_EQ(DailyPuzzle::Cleared(), c.cleared) << c.rewards;
    EXPECT_EQ(DailyPuzzle::NeedToBeCleared(), c.need) << c.rewards;
  }
  EXPECT_EQ(PlayerPrefs::GetInt("dailyPuzzleRewardCount2|2026"), 3);
  // One level short on the 1st: that day is no longer cleared.
  digits[0] = static_cast<char>(digits[0] - 1);
  PlayerPrefs::SetString("isClearedDPLv202602", digits);
  EXPECT_FALSE(DailyPuzzle::IsDayClear(Date(2026, 2, 1)));
  EXPECT_EQ(DailyPuzzle::ThisMonthTotalCleared(), 27);
  // Rest stars: today (10 March) less the chosen month's cleared days.
  EXPECT_EQ(DailyPuzzle::RestStars(), 10 - 27);
  Choose(Date(2026, 3, 10));
  EXPECT_EQ(DailyPuzzle::RestStars(), 10);
  EXPECT_TRUE(DailyPuzzle::IsToday());
  EXPECT_FALSE(DailyPuzzle::IsTodayClear());
  M::SetIsCleared(Date(2026, 3, 10), 7);  // a Tuesday's seven
  EXPECT_TRUE(DailyPuzzle::IsTodayClear());
  EXPECT_EQ(DailyPuzzle::RestStars(), 9);
}

TEST_F(DailyPuzzleTest, TheStartMonthIsStoredOnFirstUse) {
  EXPECT_FALSE(PlayerPrefs::HasKey("startYear"));
  EXPECT_EQ(DailyPuzzle::StartYear(), 2026);
  EXPECT_EQ(DailyPuzzle::StartMonth(), 3);
  engine::PrefsStore saved(dir_ / "prefs.db", engine::PrefsStore::Mode::ReadOnly);
  EXPECT_EQ(saved.GetInt("startYear"), 2026);
  EXPECT_EQ(saved.GetInt("startMonth"), 3);
  SetNow("2027-01-05 12:00:00");
  EXPECT_EQ(DailyPuzzle::StartYear(), 2026) << "kept";
  DailyPuzzle::startYear() = 0;
  PlayerPrefs::SetInt("startYear", 2021);
  EXPECT_EQ(DailyPuzzle::StartYear(), 2021) << "a stored year is read";
}

TEST_F(DailyPuzzleTest, TheRewardCountMigrationMovesEachCountToTheFirstYearThatEarnedIt) {
  // June 2019 has 20 cleared days (reward level 2); June 2021 has 10 (level 1).
  auto clearDays = [](int y, int m, int n) {
    std::string digits;
    for (int d = 1; d <= M::DaysInMonth(y, m); ++d)
      digits += d <= n ? static_cast<char>('0' + M::GetLevelNumByDayOfWeek(Date(y, m, d).DayOfWeek())) : '0';
    PlayerPrefs::SetString(M::MonthKey(Date(y, m, 1)), digits);
  };
  clearDays(2019, 6, 20);
  clearDays(2021, 6, 10);
  clearDays(2020, 7, 12);
  PlayerPrefs::SetInt("dailyPuzzleRewardCount6", 1);  // earned in 2021, not 2019
  PlayerPrefs::SetInt("dailyPuzzleRewardCount6|2024", 2);
  PlayerPrefs::SetInt("dailyPuzzleRewardCount7", 3);  // matches no year: stays
  Choose(Date(2025, 1, 31));
  DailyPuzzle::UpdateDailyPuzzleRewardCountKey();
  EXPECT_EQ(PlayerPrefs::GetInt("dailyPuzzleRewardCount6|2021", -1), 1);
  EXPECT_FALSE(PlayerPrefs::HasKey("dailyPuzzleRewardCount6|2019"));
  EXPECT_FALSE(PlayerPrefs::HasKey("dailyPuzzleRewardCount6"));
  EXPECT_EQ(PlayerPrefs::GetInt("dailyPuzzleRewardCount6|2024", -1), 0) << "later years of the month";
  EXPECT_FALSE(PlayerPrefs::HasKey("dailyPuzzleRewardCount6|2025")) << "only existing keys";
  EXPECT_EQ(PlayerPrefs::GetInt("dailyPuzzleRewardCount7", -1), 3);
  EXPECT_EQ(PlayerPrefs::GetString("HAS_UPDATED_DAILYREWARDCOUNTKEY"), "TRUE");
  EXPECT_EQ(DailyPuzzle::TheDate(), Date(2026, 3, 10)) << "the chosen date is today again";
  // A later run does nothing.
  PlayerPrefs::SetInt("dailyPuzzleRewardCount6", 1);
  DailyPuzzle::UpdateDailyPuzzleRewardCountKey();
  EXPECT_TRUE(PlayerPrefs::HasKey("dailyPuzzleRewardCount6"));
  engine::PrefsStore saved(dir_ / "prefs.db", engine::PrefsStore::Mode::ReadOnly);
  EXPECT_EQ(saved.GetString("HAS_UPDATED_DAILYREWARDCOUNTKEY"), "TRUE");
}

TEST(DailyPuzzleShipped, EveryDateOfTwoYearsGetsAFullPack) {
  engine::World::Options o;
  o.resourcesRoot = std::filesystem::path(PP_SOURCE_DIR) / "assets/Resources";
  engine::World world(o);
  ZarnPlatform::Diagnostics::Debugger::OnRuntimeMethodLoad();
  DataContainer<Data::Root>::SetPostfix("MASTER");
  ASSERT_NE(DataContainer<Data::Root>::Data(), nullptr);
  for (auto d = Date(2026, 1, 1); d < Date(2028, 1, 1); d = d.AddDays(1)) {
    DailyPuzzle::year() = d.Year();
    DailyPuzzle::month() = d.Month();
    DailyPuzzle::day() = d.Day();
    DailyPuzzle::RefreshPack();
    const auto& levels = DailyPuzzle::pack()->levels;
    ASSERT_EQ(static_cast<int>(levels.size()), M::GetLevelNumByDayOfWeek(d.DayOfWeek()))
        << foundation::FormatInvariant(d, foundation::kDateFormat);
    for (size_t i = 0; i < levels.size(); ++i) {
      const int s = static_cast<int>(M::GetLevelSize(d, static_cast<int>(i)));
      ASSERT_EQ(levels[i]->width, 5 + s % 5) << foundation::FormatInvariant(d, foundation::kDateFormat) << " " << i;
    }
  }
}

}  // namespace
}  // namespace dailytest
