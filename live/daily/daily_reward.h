#pragma once
// The seven-day daily reward cycle: one box a day for seven days from the first run, each to be
// taken on its own day. All state is in the preference store: the start date, a taken mark per
// date and the seven box kinds drawn once. Dates in keys and values are invariant "yyyy/MM/dd".
#include <string>
#include <vector>

#include "foundation/util/date_time.h"

class DailyReward {
 public:
  static constexpr const char* StartDateKey = "dailyRewardStartDate";       // "yyyy/MM/dd"
  static constexpr const char* ReceivedKeyPrefix = "getDailyReward_";       // + "yyyy/MM/dd": int 1 taken
  static constexpr const char* RewardsKey = "datasrewards";                 // box kinds "0,0,1,0,2,0,0"
  static constexpr const char* DoubledKeyPrefix = "IsReceivedDailyReward";  // + day 1..7: int 1 doubled
  static constexpr int kDays = 7;
  static constexpr int kKinds = 3;
  static constexpr int kAmountByKind[kKinds] = {5, 5, 5};
  // Whole days of the largest time span: the day index of a cycle that has not started.
  static constexpr int kNeverDay = 10675199;

  // Stores today as the start date when none (or an empty text) is stored, and saves.
  static void KickOff();
  static foundation::DateTime TodayDate();
  // The stored start date when it reads and is not later than now; else Sentinel().
  static foundation::DateTime StartDate();
  static foundation::DateTime Sentinel();  // 9999-01-01 01:01:01
  // Whole days from StartDate to date (its default, the zero date, is today); kNeverDay when
  // negative.
  static int GetRewardDay(foundation::DateTime date = {});
  // StartDate + day days lies before today.
  static bool PassDay(int day);
  // The taken mark of StartDate + day days (-1: today) is 1.
  static bool Received(int day);
  // Sets that mark; the caller saves the store.
  static void Receive(int day);
  static int GetReceiveCount();
  static bool IsAvailableReceiveToday();
  static bool IsExpired();
  // The set taken marks' keys of StartDate + 0..7 days, in date order.
  static std::vector<std::string> GetReceiveDates();
  // The box kind of each of the seven days, drawn and saved on first use.
  static std::vector<int> rewardCoinCountIdx();
  // The coins of each day's box.
  static std::vector<int> rewardHintCount();
  static foundation::DateTime GetRewardDate(int day);
  static std::string ReceivedKey(foundation::DateTime date);

 private:
  // Bad stored texts already reported, so that each is logged once per game.
  struct Statics {
    std::string badStart, badKinds;
  };
  static Statics& Shared();
};
