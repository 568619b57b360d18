// The daily puzzle's month text: one digit a day, the highest daily level cleared that day.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/core/world.h"
#include "engine/prefs/prefs_store.h"
#include "live/daily/daily_puzzle.h"

namespace {

TEST(DailyClearMarks, TheMonthTextHoldsADigitForEveryDayOfThatMonth) {
  struct Case {
    int year, month;
    std::optional<std::string> stored;  // none: no key
    int day, cleared;
    std::string want;
  } cases[] = {
      {2024, 2, std::nullopt, 3, 1, "001" + std::string(26, '0')},  // a leap February
      {2023, 2, std::string(""), 28, 2, std::string(27, '0') + "2"},
      {2026, 12, std::string("12"), 5, 3, "12003" + std::string(26, '0')},  // short: padded, kept
      {2026, 4, std::string(30, '5'), 30, 3, std::string(30, '5')},  // never lowered
      {2026, 4, std::string(30, '0') + "9", 1, 4, "4" + std::string(29, '0') + "9"},  // longer: kept
  };
  for (const auto& c : cases) {
    engine::World world;
    const std::string key = "isClearedDPLv" + std::to_string(c.year) + (c.month < 10 ? "0" : "") + std::to_string(c.month);
    if (c.stored) engine::PlayerPrefs::SetString(key, *c.stored);
    const auto date = *foundation::DateTime::FromParts(c.year, c.month, c.day);
    DailyPuzzleLevelManager::SetIsCleared(date, c.cleared);
    const std::string got = engine::PlayerPrefs::GetString(key, "<none>");
    EXPECT_EQ(got, c.want) << c.year << "-" << c.month << " day " << c.day;
    EXPECT_TRUE(DailyPuzzleLevelManager::GetIsCleared(date, c.cleared));
    EXPECT_FALSE(DailyPuzzleLevelManager::GetIsCleared(date, 9)) << "not beyond what was cleared";
  }
}

}  // namespace
