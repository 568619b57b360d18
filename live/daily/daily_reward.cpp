/*
 * Turns a stored start date into day indexes and back, and looks up each day's taken mark under
 * the calendar date that results. StartDate is the base of it all: GetRewardDate adds days to it
 * and GetRewardDay counts days from it, so a changed start date also changes which marks are read.
 * With no usable start, StartDate yields a far future date, the day index becomes kNeverDay, and
 * the cycle reads as expired with nothing to take.
 */
#include "live/daily/daily_reward.h"

#include <charconv>
#include <optional>
#include <string_view>

#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs_store.h"
#include "foundation/runtime/debugger.h"

using engine::PlayerPrefs;
using foundation::DateTime;
using ZarnPlatform::Diagnostics::Debugger;

namespace {

std::string Slash(DateTime d) { return foundation::FormatInvariant(d, foundation::kSlashDateFormat); }

// A whole number with optional blanks around it; none otherwise.
std::optional<int> Whole(std::string_view s) {
  // std::from_chars skips no leading blanks, so they are trimmed first; " 2 " becomes "2".
  const size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
  if (a == std::string_view::npos) return std::nullopt;
  s = s.substr(a, b - a + 1);
  int v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // Trailing characters ("2x") and values too large for an int both give none.
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

}  // namespace

DailyReward::Statics& DailyReward::Shared() { return engine::World::Current().Service<Statics>(); }

void DailyReward::KickOff() {
  // A start date already stored is kept, since moving it would point the day indexes at other
  // marks.
  if (!PlayerPrefs::GetString(StartDateKey).empty()) return;
  PlayerPrefs::SetString(StartDateKey, Slash(TodayDate()));
  PlayerPrefs::Save();
}

DateTime DailyReward::TodayDate() { return DateTime::Today(); }

// January 1 leaves room to add a cycle's days without running past the last year DateTime can
// hold.
DateTime DailyReward::Sentinel() { return *DateTime::FromParts(9999, 1, 1, 1, 1, 1); }

DateTime DailyReward::StartDate() {
  if (!PlayerPrefs::HasKey(StartDateKey)) return Sentinel();
  const std::string text = PlayerPrefs::GetString(StartDateKey);
  const auto start = foundation::ParseExactInvariant(text, foundation::kSlashDateFormat);
  if (!start) {
    // Kept as it is: the cloud sync may bring a good one.
    if (Shared().badStart != text) {
      Shared().badStart = text;
      Debugger::Error(std::string("DailyReward: ") + StartDateKey + " '" + text + "' is not a yyyy/MM/dd date");
    }
    return Sentinel();
  }
  const DateTime date = start->Date().WithKind(foundation::DateTimeKind::Unspecified);
  return date.ticks > DateTime::Now().ticks ? Sentinel() : date;
}

int DailyReward::GetRewardDay(DateTime date) {
  const DateTime at = date.ticks == 0 ? TodayDate() : date;
  // Start 2024/01/01 and date 2024/01/03 give 2.
  const int64_t days = (at.ticks - StartDate().ticks) / DateTime::kTicksPerDay;
  return days < 0 ? kNeverDay : static_cast<int>(days);
}

DateTime DailyReward::GetRewardDate(int day) { return StartDate().AddDays(day); }

bool DailyReward::PassDay(int day) { return GetRewardDate(day).ticks < TodayDate().ticks; }

std::string DailyReward::ReceivedKey(DateTime date) { return ReceivedKeyPrefix + Slash(date); }

bool DailyReward::Received(int day) {
  // In a running cycle started 2024/01/01, on 2024/01/03 both -1 and 2 read the mark of
  // 2024/01/03.
  return PlayerPrefs::GetInt(ReceivedKey(day == -1 ? TodayDate() : GetRewardDate(day)), 0) == 1;
}

void DailyReward::Receive(int day) { PlayerPrefs::SetInt(ReceivedKey(day == -1 ? TodayDate() : GetRewardDate(day)), 1); }

int DailyReward::GetReceiveCount() {
  int n = 0;
  for (int d = 0; d < kDays; ++d) n += Received(d) ? 1 : 0;
  return n;
}

bool DailyReward::IsAvailableReceiveToday() { return GetRewardDay() <= kDays - 1 && !Received(-1); }

bool DailyReward::IsExpired() {
  const int day = GetRewardDay();
  // The last day (index 6) expires the cycle as soon as its box is taken; untaken, it expires a
  // day later at index 7.
  return day > kDays - 1 || (day == kDays - 1 && Received(-1));
}

std::vector<std::string> DailyReward::GetReceiveDates() {
  std::vector<std::string> out;
  for (int d = 0; d <= kDays; ++d)
    if (const std::string key = ReceivedKey(GetRewardDate(d)); PlayerPrefs::GetInt(key, 0) == 1) out.push_back(key);
  return out;
}

std::vector<int> DailyReward::rewardCoinCountIdx() {
  const std::string text = PlayerPrefs::GetString(RewardsKey);
  std::vector<int> kinds;
  if (text.empty()) {
    std::string joined;
    for (int d = 0; d < kDays; ++d) {
      const int r = engine::Random::Range(0, 100);
      // A draw of 80 gives kind 1; kinds 1 and 2 start at 75 and 90.
      kinds.push_back(r < 75 ? 0 : r < 90 ? 1 : 2);
      joined += (d ? "," : "") + std::to_string(kinds.back());
    }
    PlayerPrefs::SetString(RewardsKey, joined);
    PlayerPrefs::Save();
    return kinds;
  }
  // A part that is missing, unreadable or out of range counts kind 0; the text is kept.
  bool bad = false;
  size_t from = 0;
  for (int d = 0; d < kDays; ++d) {
    std::optional<int> kind;
    // After the last part, from is one past the size, so the remaining days get no kind: "1,2"
    // reads as 1,2,0,0,0,0,0. Equality is let through because substr accepts a start at the very
    // end, as after a trailing comma.
    if (from <= text.size()) {
      const size_t comma = text.find(',', from);
      kind = Whole(std::string_view(text).substr(from, comma == std::string::npos ? std::string::npos : comma - from));
      from = comma == std::string::npos ? text.size() + 1 : comma + 1;
    }
    if (!kind || *kind < 0 || *kind >= kKinds) {
      bad = true;
      kind = 0;
    }
    kinds.push_back(*kind);
  }
  if (bad && Shared().badKinds != text) {
    Shared().badKinds = text;
    Debugger::Error(std::string("DailyReward: ") + RewardsKey + " '" + text + "' has a bad kind; those days count kind 0");
  }
  return kinds;
}

std::vector<int> DailyReward::rewardHintCount() {
  std::vector<int> amounts;
  // The index needs no check here, because rewardCoinCountIdx returns only kinds from 0 to kKinds
  // - 1.
  for (int kind : rewardCoinCountIdx()) amounts.push_back(kAmountByKind[kind]);
  return amounts;
}
