#pragma once
// The seven-day daily reward schedule: its start date and which days were taken.
#include <string>

class DailyReward {
 public:
  static constexpr const char* StartDateKey = "dailyRewardStartDate";  // "yyyy/MM/dd"
  static constexpr const char* RewardsKey = "datasrewards";            // "0,0,1,...": 1 = taken
  // Saves today as the start date on first use; never moves it later.
  static void KickOff();
  // Days from the start date to today; -1 before KickOff.
  static int DayIndex();
  // The day index is 0..6 and today's reward was not taken.
  static bool IsAvailableReceiveToday();
};
