/*
 * Keeps a count of rewarded views in the player preferences, as one string per key holding a time,
 * a bar and a number. Counting a view rewrites the whole string with the current time, so the
 * restore window starts again at each counted view. Asking whether another view is allowed first
 * deletes an expired entry and then compares what is left with the limit. A missing entry reads as
 * zero views.
 */
#include "metagame/rewards/reward_limit.h"

#include <charconv>
#include <cstdio>
#include <optional>

#include "engine/prefs/prefs_store.h"
#include "metagame/rewards/reward_manager.h"

using PlayerPrefs = engine::PlayerPrefs;
using foundation::DateTime;

namespace {

// Writing and parsing share these tables, so a changed name makes entries already saved
// unreadable. The index is DayOfWeek, with Sunday at 0.
constexpr const char* kDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
constexpr const char* kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};

// The invariant culture's full date and short time: "Friday, 18 December 2026 03:31".
std::string FormatTime(DateTime t) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%s, %02d %s %04d %02d:%02d", kDays[t.DayOfWeek()], t.Day(), kMonths[t.Month() - 1],
                t.Year(), t.Hour(), t.Minute());
  return buf;
}

// Accepts only a text that matches to its last character, which %n proves, and whose weekday
// agrees with its date.
std::optional<DateTime> ParseTime(const std::string& text) {
  char day[16] = {}, month[16] = {};
  int d = 0, y = 0, h = 0, m = 0, used = 0;
  if (std::sscanf(text.c_str(), "%15[A-Za-z], %2d %15[A-Za-z] %4d %2d:%2d%n", day, &d, month, &y, &h, &m, &used) != 6 ||
      used != static_cast<int>(text.size()))
    return std::nullopt;
  for (int i = 0; i < 12; ++i)
    if (std::string(month) == kMonths[i]) {
      auto t = DateTime::FromParts(y, i + 1, d, h, m);
      if (t && std::string(day) == kDays[t->DayOfWeek()]) return t;
      return std::nullopt;
    }
  return std::nullopt;
}

}  // namespace

void RewardLimit::Start() { RewardManager::RegistLimit(this); }

int RewardLimit::GetCount() const {
  const std::string saved = PlayerPrefs::GetString(key, "");
  const size_t bar = saved.find('|');
  if (bar == std::string::npos) return 0;
  int n = 0;
  const char* b = saved.data() + bar + 1;
  const char* e = saved.data() + saved.size();
  auto [end, ec] = std::from_chars(b, e, n);
  // A number with anything after it, such as "3x", counts as 0, and so does an empty one.
  return ec == std::errc() && end == e && b != e ? n : 0;
}

foundation::DateTime RewardLimit::GetStartTime() const {
  const std::string saved = PlayerPrefs::GetString(key, "");
  const auto t = ParseTime(saved.substr(0, saved.find('|')));
  return t ? *t : DateTime{};
}

void RewardLimit::Refresh() {
  const foundation::DateTime t = GetStartTime();
  const foundation::DateTime now = foundation::DateTime::Now();
  // An unreadable time comes back as the minimal date, so here it counts as an earlier day and its
  // entry is deleted.
  if (restoreByDay && now.Date().ticks > t.Date().ticks) {
    if (PlayerPrefs::HasKey(key)) PlayerPrefs::DeleteKey(key);
    return;
  }
  if (t.ticks == 0) return;
  // The saved time has no seconds: a view at 10:00:50 is measured from 10:00.
  const double minutes = static_cast<double>(now.ticks - t.ticks) / (foundation::DateTime::kTicksPerSecond * 60.0);
  if (minutes > limitHour * 60 + limitMinute && PlayerPrefs::HasKey(key)) PlayerPrefs::DeleteKey(key);
}

void RewardLimit::AddCount() {
  const int count = PlayerPrefs::HasKey(key) ? GetCount() + 1 : 1;
  PlayerPrefs::SetString(key, FormatTime(DateTime::Now()) + "|" +
                                  std::to_string(count));
  PlayerPrefs::Save();
}

bool RewardLimit::Check() {
  Refresh();
  return GetCount() < limitCount;
}
