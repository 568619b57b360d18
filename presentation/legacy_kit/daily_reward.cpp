/*
 * Works out from the preference store which reward day is due, using one integer flag per day and
 * a single time stamp. MarkTodayReward asks GetRewardDay, which follows one of two counting rules,
 * and then writes the flag and a new stamp. Asking for the day can itself write: when a repeating
 * calendar is used up, the flags are cleared and day 1 is returned.
 */
#include "presentation/legacy_kit/daily_reward.h"

#include <optional>

#include "engine/core/world.h"
#include "engine/prefs/prefs_store.h"
#include "foundation/runtime/debugger.h"
#include "foundation/util/date_time.h"

namespace Ombrix {

namespace {

struct Settings {
  bool isRepeatDailyReward = false;
  bool isProgressive = false;
  DailyReward::TIME_TYPE timeType = DailyReward::TIME_TYPE::HOUR_24;
  int32_t limit = 7;
};
Settings& S() { return engine::World::Current().Service<Settings>(); }

engine::PrefsStore& Store() { return engine::World::Current().prefs(); }

// The stamp is read back in the culture it was written in: first exactly in its own pattern (so
// a year-offset calendar or another date separator round-trips), then any form that culture
// writes.
std::optional<foundation::DateTime> LastTaken() {
  const std::string text = Store().GetString(DailyReward::kDateTimeKey);
  if (text.empty()) return std::nullopt;
  const auto& culture = foundation::Culture::Current();
  if (auto exact = foundation::ParseExact(text, DailyReward::kDateTimePattern, culture)) return exact;
  return foundation::Parse(text, culture);
}

}  // namespace

bool& DailyReward::isRepeatDailyReward() { return S().isRepeatDailyReward; }
bool& DailyReward::isProgressive() { return S().isProgressive; }
DailyReward::TIME_TYPE& DailyReward::timeType() { return S().timeType; }
int32_t& DailyReward::limit() { return S().limit; }

bool DailyReward::IsRewardDay() {
  const auto last = LastTaken();
  if (!last) return true;
  const foundation::DateTime now = foundation::DateTime::Now();
  // HOUR_24 needs strictly more than 24 hours since the stamp. The other type needs only a
  // different calendar date, so a reward taken at 23:59 allows the next at 00:00.
  if (timeType() == TIME_TYPE::HOUR_24) return last->AddDays(1) < now;
  const auto& culture = foundation::Culture::Current();
  return foundation::FormatDateTime(*last, foundation::kDateFormat, culture) !=
         foundation::FormatDateTime(now, foundation::kDateFormat, culture);
}

int32_t DailyReward::GetRewardDay() {
  Ombrix::Diagnostics::Debugger::Assert(IsRewardDay(), "DailyReward.GetRewardDay : IsRewardDay false");
  return isProgressive() ? GetProgressiveTypeRewardDay() : GetNotProgressiveTypeRewardDay();
}

int32_t DailyReward::GetProgressiveTypeRewardDay() {
  // Missed days cost nothing here: the lowest unflagged day is due, so flags on 1 and 2 give 3
  // however long ago they were set.
  for (int32_t d = 1; d <= limit(); ++d)
    if (!HasRecivedReward(d)) return d;
  if (!isRepeatDailyReward()) return -1;
  ResetRewardDays();
  return 1;
}

int32_t DailyReward::GetNotProgressiveTypeRewardDay() {
  const auto stamp = LastTaken();
  if (!stamp) return 1;
  int32_t last = -1;
  for (int32_t d = 1; d <= limit(); ++d)
    if (HasRecivedReward(d)) last = d;
  // Only whole 24-hour spans count, and missed days are skipped: last day 2 and a stamp 3.5 days
  // old give day 5. With a limit of 7, last day 5 and 3 days give 8, past the end.
  const int64_t days = (foundation::DateTime::Now() - *stamp).ticks / foundation::DateTime::kTicksPerDay;
  if (last + days <= limit()) return static_cast<int32_t>(last + days);
  if (!isRepeatDailyReward()) return -1;
  ResetRewardDays();
  return 1;
}

bool DailyReward::HasRecivedReward(int32_t rewardDay) { return Store().GetInt(DayKey(rewardDay), 0) > 0; }

int32_t DailyReward::MarkTodayReward() {
  // Must run before the new stamp is stored, because the day is worked out from the old one.
  const int32_t day = GetRewardDay();
  Store().SetInt(DayKey(day), 1);
  Store().SetString(kDateTimeKey, foundation::FormatDateTime(foundation::DateTime::Now(), kDateTimePattern,
                                                             foundation::Culture::Current()));
  Store().Save();
  return day;
}

// Clears the flags up to the current limit and leaves the time stamp alone.
void DailyReward::ResetRewardDays() {
  for (int32_t d = 1; d <= limit(); ++d) {
    Store().SetInt(DayKey(d), 0);
    Store().Save();
  }
}

}  // namespace Ombrix
