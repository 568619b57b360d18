#pragma once
// The kit's reward calendar over `limit` days, kept in the preference store: which day is due,
// whether one may be taken now, and marking today's as taken. Only the settings live in memory
// (per world); every question reads the store.
#include <cstdint>
#include <string>

namespace Ombrix {

class DailyReward {
 public:
  enum class TIME_TYPE { HOUR_24 = 0, DAY_1 = 1 };

  static constexpr const char* kDayKeyPrefix = "OmbrixDailyReward";
  static constexpr const char* kDateTimeKey = "OmbrixDailyRewardDateTime";
  static constexpr const char* kDateTimePattern = "yyyy/MM/dd HH:mm:ss";

  static bool& isRepeatDailyReward();
  static bool& isProgressive();
  static TIME_TYPE& timeType();
  static int32_t& limit();

  static std::string DayKey(int32_t day) { return kDayKeyPrefix + std::to_string(day); }

  static bool IsRewardDay();
  // 1..limit, or -1 when the calendar is used up (and does not repeat).
  static int32_t GetRewardDay();
  static int32_t GetProgressiveTypeRewardDay();
  static int32_t GetNotProgressiveTypeRewardDay();
  static bool HasRecivedReward(int32_t rewardDay);
  // Returns the day it marked (-1 too: that key is written as well).
  static int32_t MarkTodayReward();
  static void ResetRewardDays();
};

}  // namespace Ombrix
