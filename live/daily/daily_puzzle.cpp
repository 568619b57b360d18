/*
 * Picks the levels of a date by arithmetic on its weekday and its place in the year, and keeps the
 * player's progress in PlayerPrefs. RefreshPack turns the chosen year, month and day into a pack
 * through GetList, which slices shuffled runs of the level data. Progress goes the other way:
 * SetIsCleared raises a day's digit, the month totals count the days whose digit is high enough,
 * and the gift counts are measured against those totals. The chosen date is shared state of the
 * world, so the month functions answer for whichever month was set last, and a changed date needs
 * RefreshPack before Pack shows it.
 */
#include "live/daily/daily_puzzle.h"

#include <algorithm>

#include "analytics/analytics_helper.h"
#include "engine/prefs/prefs_store.h"
#include "foundation/data/data_container.h"
#include "foundation/runtime/debugger.h"
#include "foundation/util/omb_linq.h"
#include "puzzle/data/data_builder.h"
#include "puzzle/data/level_data.h"
#include "puzzle/util/extensions.h"

using foundation::DateTime;
using PlayerPrefs = engine::PlayerPrefs;
using Levels = std::vector<std::shared_ptr<Data::Level>>;

namespace {

constexpr const char* kStartYearKey = "startYear";
constexpr const char* kStartMonthKey = "startMonth";

// The month is clamped first because the day's upper bound depends on it: 2023, 2, 31 becomes 28
// February 2023.
DateTime DateOf(int year, int month, int day) {
  month = std::clamp(month, 1, 12);
  day = std::clamp(day, 1, DailyPuzzleLevelManager::DaysInMonth(year, month));
  return DateTime::FromParts(std::clamp(year, 1, 9999), month, day).value_or(DateTime{});
}

// The month is not padded, so March 2024 ends in "3|2024". The part after the bar keeps this key
// apart from the old month-only one.
std::string RewardKey(int year, int month) {
  return std::string(DailyPuzzle::kRewardCountKey) + std::to_string(month) + "|" + std::to_string(year);
}

// The month's reward level by its cleared days: 3 when every day is cleared, else 2 from 20
// days, 1 from 10, else 0.
int RewardLevelOfChosenMonth() {
  // The whole-month test comes first, since a full month also passes the 20-day test and would
  // otherwise stop at 2.
  const int cleared = DailyPuzzle::ThisMonthTotalCleared();
  if (cleared >= DailyPuzzleLevelManager::DaysInMonth(DailyPuzzle::year(), DailyPuzzle::month())) return 3;
  if (cleared >= 20) return 2;
  return cleared >= 10 ? 1 : 0;
}

// Count levels of the run from the offset on: Skip, then Take, each a new list.
Levels Slice(const Levels& run, int offset, int count) { return *OmbLinq::Take(*OmbLinq::Skip(run, offset, ""), count, ""); }

Levels Join(const Levels& a, const Levels& b) { return *OmbLinq::Concat(a, b, ""); }

// Null when there is no level data or the position is outside it; callers take that as a source
// with no levels.
std::shared_ptr<Data::Package> PackAt(int position) {
  auto root = DataContainer<Data::Root>::Data();
  if (!root || position < 0 || position >= static_cast<int>(root->packs.size())) return nullptr;
  return root->packs[static_cast<size_t>(position)];
}

// Keeps the pack's own order, which the shuffles then work on; empty levels are passed over.
Levels LevelsOfWidth(int position, int width) {
  Levels out;
  if (auto pack = PackAt(position))
    for (const auto& level : pack->levels)
      if (level && level->width == width) out.push_back(level);
  return out;
}

}  // namespace

// --- DailyPuzzle --------------------------------------------------------------

DailyPuzzle::Statics::Statics() {
  // Read once per world, so the chosen date does not move by itself when midnight passes.
  const DateTime today = DateTime::Today();
  year = today.Year();
  month = today.Month();
  day = today.Day();
}

DateTime DailyPuzzle::TheDate() { return DateOf(year(), month(), day()); }

std::shared_ptr<Data::Package> DailyPuzzle::Pack() {
  // Tests only for a missing pack. After a change of date the old pack is still returned until
  // RefreshPack runs.
  if (!pack()) RefreshPack();
  return pack();
}

void DailyPuzzle::RefreshPack() {
  const DateTime date = TheDate();
  auto daily = std::make_shared<Data::Package>();
  daily->name = "dailyPuzzle";
  const int count = DailyPuzzleLevelManager::GetLevelNumByDayOfWeek(date.DayOfWeek());
  Levels list = DailyPuzzleLevelManager::GetList(date);
  // Surplus levels are cut to the weekday's count; a shortfall is only logged, and the short pack
  // is still used.
  if (static_cast<int>(list.size()) > count) list.resize(static_cast<size_t>(count));
  if (static_cast<int>(list.size()) < count)
    ZarnPlatform::Diagnostics::Debugger::Error("DailyPuzzle.RefreshPack " + foundation::FormatInvariant(date, foundation::kDateFormat) +
                                               ": the level data gives " + std::to_string(list.size()) + " of " +
                                               std::to_string(count) + " levels, " +
                                               std::to_string(count - static_cast<int>(list.size())) + " short");
  daily->levels = std::move(list);
  pack() = std::move(daily);
}

int DailyPuzzle::DailyPuzzleRewardCount() { return PlayerPrefs::GetInt(RewardKey(year(), month()), 0); }

void DailyPuzzle::SetDailyPuzzleRewardCount(int value) {
  PlayerPrefs::SetInt(RewardKey(year(), month()), value);
  PlayerPrefs::Save();
}

std::vector<DateTime> DailyPuzzle::DayInMonthList() {
  std::vector<DateTime> out;
  const int days = DailyPuzzleLevelManager::DaysInMonth(year(), month());
  for (int d = 1; d <= days; ++d) out.push_back(DateOf(year(), month(), d));
  return out;
}

int DailyPuzzle::ThisMonthTotalCleared() {
  const auto days = DayInMonthList();
  return static_cast<int>(std::count_if(days.begin(), days.end(), [](DateTime d) { return IsDayClear(d); }));
}

// Each gift taken uses up ten cleared days: 23 cleared with two gifts taken leaves 3 toward the
// third.
int DailyPuzzle::Cleared() { return ThisMonthTotalCleared() - 10 * DailyPuzzleRewardCount(); }

int DailyPuzzle::NeedToBeCleared() {
  // The first two gifts cost ten days each and the third costs the rest of the month: 11 days in a
  // month of 31, 8 in a February of 28.
  return DailyPuzzleRewardCount() < 2 ? 10 : DailyPuzzleLevelManager::DaysInMonth(year(), month()) - 20;
}

// A day counts only when all its levels are cleared: a Monday needs the digit 9, a Tuesday 7.
bool DailyPuzzle::IsDayClear(DateTime date) {
  return DailyPuzzleLevelManager::GetIsCleared(date, DailyPuzzleLevelManager::GetLevelNumByDayOfWeek(date.DayOfWeek()));
}

bool DailyPuzzle::IsTodayClear() { return IsDayClear(DateTime::Today()); }

bool DailyPuzzle::IsToday() {
  const DateTime today = DateTime::Today();
  return year() == today.Year() && month() == today.Month() && day() == today.Day();
}

// On the 12th with 9 days cleared this gives 3, today among them while it is not cleared.
int DailyPuzzle::RestStars() { return DateTime::Today().Day() - ThisMonthTotalCleared(); }

namespace {
// Looks in the world's cached value, then in the stored one, and only then takes the current value
// and stores it, so later calls keep the first answer. Zero means "not known yet" in both places,
// which works because no year or month here is 0.
int StartPart(int& cached, const char* key, int current) {
  if (cached != 0) return cached;
  const int stored = PlayerPrefs::GetInt(key, 0);
  if (stored != 0) return cached = stored;
  cached = current;
  PlayerPrefs::SetInt(key, current);
  PlayerPrefs::Save();
  return cached;
}
}  // namespace

int DailyPuzzle::StartYear() { return StartPart(startYear(), kStartYearKey, DateTime::Today().Year()); }
int DailyPuzzle::StartMonth() { return StartPart(startMonth(), kStartMonthKey, DateTime::Today().Month()); }

// An old key names a month but no year, so the year is found by trying each one until the clear
// digits of that month give the stored count. A stored 2 for May goes to the first year whose May
// has a reward level of 2.
void DailyPuzzle::UpdateDailyPuzzleRewardCountKey() {
  if (PlayerPrefs::HasKey(kMigratedKey)) return;
  const int current = DateTime::Today().Year();
  for (int y = 2018; y <= current; ++y)
    for (int m = 1; m <= 12; ++m) {
      // RewardLevelOfChosenMonth reads the chosen year and month, so the search has to move them.
      year() = y;
      month() = m;
      const std::string old = std::string(kRewardCountKey) + std::to_string(m);
      if (!PlayerPrefs::HasKey(old)) continue;
      const int value = PlayerPrefs::GetInt(old, 0);
      if (value != RewardLevelOfChosenMonth()) continue;
      PlayerPrefs::SetInt(RewardKey(y, m), value);
      // With the old key gone, the later years of the loop skip this month, so one count lands in
      // one year only.
      PlayerPrefs::DeleteKey(old);
      // Only counts that already exist are set to 0; no new key is made for a later year.
      for (int later = y + 1; later <= current; ++later)
        if (PlayerPrefs::HasKey(RewardKey(later, m))) PlayerPrefs::SetInt(RewardKey(later, m), 0);
      PlayerPrefs::Save();
    }
  // The search leaves the chosen month at December of the current year, so today is put back. A
  // date chosen before the call is not kept.
  const DateTime today = DateTime::Today();
  year() = today.Year();
  month() = today.Month();
  day() = today.Day();
  // Marked last: a run cut short starts again next time and finds the counts already moved gone
  // from their old keys.
  PlayerPrefs::SetString(kMigratedKey, "TRUE");
  PlayerPrefs::Save();
}

// --- DailyPuzzleLevelManager --------------------------------------------------

const char* DailyPuzzleLevelManager::ToString(LEVEL_SIZE size) {
  // Indexed by the enum's value, so the names must stay in the enum's order.
  static constexpr const char* kNames[] = {"X5",        "X6",        "X7",        "X8",        "X9",
                                           "RegularX5", "RegularX6", "RegularX7", "RegularX8", "RegularX9"};
  const int i = static_cast<int>(size);
  return i >= 0 && i < 10 ? kNames[i] : "X5";
}

int DailyPuzzleLevelManager::DaysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 31;
  // 2000 and 2024 are leap years, 1900 is not. A month outside 1..12 has already returned 31.
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

int DailyPuzzleLevelManager::GetLevelNumByDayOfWeek(int weekday) {
  // Sunday first. These counts are also the digits IsDayClear asks for, and a day is stored as one
  // digit, so a count above 9 could never be reached.
  static constexpr int kCounts[7] = {5, 9, 7, 6, 6, 5, 6};
  return weekday >= 0 && weekday < 7 ? kCounts[weekday] : 0;
}

// Monday to Friday use one size whatever the index. Sunday splits its five levels 3 and 2,
// Saturday its six into pairs. GetList asks with the first index of each part (0 and 3, or 0, 2
// and 4), so the bounds in both places must agree.
DailyPuzzleLevelManager::LEVEL_SIZE DailyPuzzleLevelManager::GetLevelSize(DateTime date, int index) {
  switch (date.DayOfWeek()) {
    case 0: return index <= 2 ? LEVEL_SIZE::RegularX8 : LEVEL_SIZE::RegularX9;
    case 1: return LEVEL_SIZE::X5;
    case 2: return LEVEL_SIZE::X6;
    case 3: return LEVEL_SIZE::X7;
    case 4: return LEVEL_SIZE::X8;
    case 5: return LEVEL_SIZE::X9;
    default: return index <= 1 ? LEVEL_SIZE::RegularX5 : index <= 3 ? LEVEL_SIZE::RegularX6 : LEVEL_SIZE::RegularX7;
  }
}

// The first five sizes take a whole pack, X5 at position 5 up to X9 at position 9. The Regular
// sizes collect levels by width from the packs at positions 1 and 3. The order of joining and the
// number of shuffles decide which level a date gets, so changing either changes the puzzles of
// past dates too.
Levels DailyPuzzleLevelManager::GetShuffledLevelList(LEVEL_SIZE size) {
  int s = static_cast<int>(size);
  if (s < 0 || s > 9) s = 0;
  if (s <= 4) {
    auto pack = PackAt(5 + s);
    const Levels all = pack ? pack->levels : Levels{};
    return Extensions::PerfectShuffle(Extensions::PerfectShuffle(all));
  }
  const int width = s;  // RegularX5..X9 are 5..9
  if (width == 5) return Extensions::PerfectShuffle(LevelsOfWidth(1, 5));
  return Extensions::PerfectShuffle(Extensions::PerfectShuffle(Join(LevelsOfWidth(1, width), LevelsOfWidth(3, width))));
}

// Counts from 0 within the weekday: in 2024, which began on a Monday, 15 January is the third
// Monday and gives 2. The date list is rebuilt only when the chosen year changes.
int DailyPuzzleLevelManager::GetDayOfWeekNumber(DateTime date) {
  auto& s = Shared();
  if (s.year != DailyPuzzle::year() || s.dayList.empty()) {
    s.year = DailyPuzzle::year();
    s.dayList.clear();
    for (DateTime d = DateOf(s.year, 1, 1); d.Year() == s.year; d = d.AddDays(1)) s.dayList.push_back(d);
  }
  // The time of day is dropped because the match below compares ticks with midnights.
  const DateTime day = date.Date();
  int position = 0;
  for (const DateTime& d : s.dayList) {
    if (d.DayOfWeek() != day.DayOfWeek()) continue;
    if (d.ticks == day.ticks) return position;
    ++position;
  }
  return 0;
}

Levels DailyPuzzleLevelManager::GetList(DateTime date) {
  const int weekday = date.DayOfWeek();
  const int count = GetLevelNumByDayOfWeek(weekday);
  const int n = GetDayOfWeekNumber(date);
  // A year can hold a weekday 53 times; the 53rd (n is 52) starts again at 0.
  const int lowered = n >= 52 ? n - 52 : n;
  if (weekday >= 1 && weekday <= 5) {
    const Levels run = GetShuffledLevelList(GetLevelSize(date, 0));
    const int size = static_cast<int>(run.size());
    // Goes back up to 40 weeks when the run is too short for the test. For a Tuesday with m 30 and
    // a run of 150, 7 + 270 is too much, so m becomes 10; 7 + 90 fits, and the slice starts at 60.
    int m = lowered;
    if (count + 9 * m > size) m -= 20;
    if (count + 9 * m > size) m -= 20;
    return Slice(run, std::max(6 * m, 0), count);
  }
  if (weekday == 6) {
    const Levels a = GetShuffledLevelList(GetLevelSize(date, 0));
    const Levels b = GetShuffledLevelList(GetLevelSize(date, 2));
    const Levels c = GetShuffledLevelList(GetLevelSize(date, 4));
    // Moves two levels a week and steps back by 30 until the day's six levels would fit: week 40
    // with a run of 60 starts at 80 and ends at 50.
    int offsetA = 2 * lowered;
    while (count + offsetA > static_cast<int>(a.size())) offsetA -= 30;
    int offsetB = 2 * n;
    while (count + offsetB > static_cast<int>(b.size())) offsetB -= 60;
    return Join(Join(Slice(a, offsetA, 2), Slice(b, offsetB, 2)), Slice(c, offsetB, 2));
  }
  if (weekday == 0) {
    const Levels a = GetShuffledLevelList(GetLevelSize(date, 0));
    const Levels b = GetShuffledLevelList(GetLevelSize(date, 3));
    int offsetA = 3 * n;
    while (count + offsetA > static_cast<int>(a.size())) offsetA -= 60;
    int offsetB = 2 * n;
    // Bounded by run A's size, as the game always has.
    while (count + offsetB > static_cast<int>(a.size())) offsetB -= 60;
    return Join(Slice(a, offsetA, 3), Slice(b, offsetB, 2));
  }
  return {};
}

// The day plays no part, so all dates of a month share one text: March 2024 gives
// "isClearedDPLv202403".
std::string DailyPuzzleLevelManager::MonthKey(DateTime date) {
  return "isClearedDPLv" + foundation::FormatInvariant(date, foundation::kMonthFormat);
}

std::string DailyPuzzleLevelManager::GetEmptyClearStr(DateTime date) {
  return std::string(static_cast<size_t>(DaysInMonth(date.Year(), date.Month())), '0');
}

namespace {
// The day's digit of the month text; -1 when the text has none.
int DigitOf(const std::string& text, int day) {
  // The digit of day 1 is at index 0. Returning -1 keeps a missing digit apart from a stored 0.
  if (day < 1 || static_cast<int>(text.size()) < day) return -1;
  const char c = text[static_cast<size_t>(day - 1)];
  return c >= '0' && c <= '9' ? c - '0' : -1;
}
}  // namespace

// The index is a number of levels, not a position: a digit of 5 is true for 5 and false for 6.
bool DailyPuzzleLevelManager::GetIsCleared(DateTime date, int index) {
  const std::string text = PlayerPrefs::GetString(MonthKey(date), "");
  if (text.empty()) return false;
  const int digit = DigitOf(text, date.Day());
  return digit >= 0 && digit >= index;
}

int DailyPuzzleLevelManager::GetLastCleared(DateTime date) {
  return std::max(DigitOf(PlayerPrefs::GetString(MonthKey(date), ""), date.Day()), 0);
}

void DailyPuzzleLevelManager::SetIsCleared(DateTime date, int clearNumber) {
  const std::string key = MonthKey(date);
  std::string text = PlayerPrefs::GetString(key, "");
  const std::string empty = GetEmptyClearStr(date);
  // A short text (older builds wrote one) is padded to the month's days.
  if (text.size() < empty.size()) text += empty.substr(text.size());
  const int day = date.Day();
  // The padding above makes the text at least as long as the month, so this index exists.
  char& digit = text[static_cast<size_t>(day - 1)];
  // A character that is no digit counts as 0, so the comparison below can subtract. The repair is
  // stored only when the digit is then raised.
  if (digit < '0' || digit > '9') digit = '0';
  // The digit only goes up: with 4 stored, 5 is written, while 4 again or 10 falls through to the
  // event.
  if (clearNumber >= 0 && clearNumber <= 9 && digit - '0' < clearNumber) {
    digit = static_cast<char>('0' + clearNumber);
    PlayerPrefs::SetString(key, text);
    PlayerPrefs::Save();
    return;
  }
  AnalyticsHelper::LogEvent("dailyPuzzleSaveFail", {day, clearNumber, static_cast<int>(text.size())});
}
