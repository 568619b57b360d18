#pragma once
// The date of the daily puzzle being played and the pack of that day. The board's daily
// transform reads the date; the daily puzzle screens set it and the pack when the player picks
// a day.
#include <memory>

namespace Data {
class Package;
}

class DailyPuzzle {
 public:
  static inline int year = 0;
  static inline int month = 0;  // 1..12
  static inline int day = 0;    // 1..31
  // The pack "dailyPuzzle" of the chosen day; none until a day is chosen.
  static inline std::shared_ptr<Data::Package> Pack;

  static void ResetForTest() {
    year = month = day = 0;
    Pack.reset();
  }
};

// Cleared daily levels, one text per month ("isClearedDPLv" + "yyyyMM"): one digit per day,
// the number of that day's levels cleared.
class DailyPuzzleLevelManager {
 public:
  // Raises the day's digit to clearNumber (0..9) when it is lower; saves and flushes.
  static void SetIsCleared(int year, int month, int day, int clearNumber);
  static bool GetIsCleared(int year, int month, int day, int index);
};
