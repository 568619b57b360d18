#pragma once
// The date of the daily puzzle being played and the pack of that day, per world. The board's
// daily transform reads the date; the daily puzzle screens set it and the pack when the player
// picks a day.
#include <memory>

#include "engine/core/world.h"

namespace Data {
class Package;
}

class DailyPuzzle {
 public:
  static int& year() { return Shared().year; }
  static int& month() { return Shared().month; }  // 1..12
  static int& day() { return Shared().day; }      // 1..31
  // The pack "dailyPuzzle" of the chosen day; none until a day is chosen.
  static std::shared_ptr<Data::Package>& Pack() { return Shared().Pack; }

 private:
  struct Statics {
    int year = 0;
    int month = 0;
    int day = 0;
    std::shared_ptr<Data::Package> Pack;
  };
  static Statics& Shared() { return engine::World::Current().Service<Statics>(); }
};

// Cleared daily levels, one text per month ("isClearedDPLv" + "yyyyMM"): one digit per day,
// the number of that day's levels cleared.
class DailyPuzzleLevelManager {
 public:
  // Raises the day's digit to clearNumber (0..9) when it is lower; saves and flushes. The month's
  // text holds one digit a day of that month.
  static void SetIsCleared(int year, int month, int day, int clearNumber);
  static bool GetIsCleared(int year, int month, int day, int index);
};
