#include "live/daily/daily_puzzle.h"

#include <algorithm>

#include "engine/prefs/prefs_store.h"
#include "foundation/util/format.h"

namespace {

std::string MonthKey(int year, int month) { return foundation::Format("isClearedDPLv{0:D4}{1:D2}", year, month); }

int DaysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 31;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

}  // namespace

void DailyPuzzleLevelManager::SetIsCleared(int year, int month, int day, int clearNumber) {
  if (day < 1 || day > 31) return;
  clearNumber = std::clamp(clearNumber, 0, 9);
  const std::string key = MonthKey(year, month);
  std::string text = engine::PlayerPrefs::GetString(key, "");
  // One digit a day of the month: a missing, empty or short text is padded with '0's.
  const size_t days = static_cast<size_t>(std::max(DaysInMonth(year, month), day));
  if (text.size() < days) text.resize(days, '0');
  char& digit = text[day - 1];
  if (digit < '0' || digit > '9') digit = '0';
  if (digit - '0' >= clearNumber) return;
  digit = static_cast<char>('0' + clearNumber);
  engine::PlayerPrefs::SetString(key, text);
  engine::PlayerPrefs::Save();
}

bool DailyPuzzleLevelManager::GetIsCleared(int year, int month, int day, int index) {
  const std::string text = engine::PlayerPrefs::GetString(MonthKey(year, month), "");
  if (day < 1 || static_cast<int>(text.size()) < day) return false;
  const char digit = text[day - 1];
  return digit >= '0' && digit <= '9' && digit - '0' >= index;
}
