#pragma once
// The daily puzzle: every date has a pack of five to nine levels of its own, the same for every
// player, drawn by a fixed rule from the packs at positions 1, 3 and 5..9 of the level data.
// DailyPuzzle holds the chosen date, its pack and the month's counts toward three monthly gifts;
// DailyPuzzleLevelManager chooses the levels of a date and keeps the clear digits of each month.
// State lives in the current world.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "foundation/util/date_time.h"

namespace Data {
class Package;
class Level;
}  // namespace Data

class DailyPuzzle {
 public:
  static constexpr const char* kRewardCountKey = "dailyPuzzleRewardCount";  // + month + "|" + year
  static constexpr const char* kMigratedKey = "HAS_UPDATED_DAILYREWARDCOUNTKEY";

  // The chosen date; today's at first use.
  static int& year() { return Shared().year; }
  static int& month() { return Shared().month; }  // 1..12
  static int& day() { return Shared().day; }      // 1..31
  // The pack "dailyPuzzle" as last built or set; none until then.
  static std::shared_ptr<Data::Package>& pack() { return Shared().pack; }
  static int& startYear() { return Shared().startYear; }
  static int& startMonth() { return Shared().startMonth; }

  // The pack of the chosen date, built when there is none yet.
  static std::shared_ptr<Data::Package> Pack();
  // A new pack for TheDate: its weekday's levels in play order. A level data set too small for
  // the date's slices gives a shorter pack (one error line names the date and the shortfall).
  static void RefreshPack();
  // The chosen date at midnight (a day past the month's end counts as its last day).
  static foundation::DateTime TheDate();

  // The gifts taken in the chosen month (0..3); the setter stores and saves.
  static int DailyPuzzleRewardCount();
  static void SetDailyPuzzleRewardCount(int value);
  static std::vector<foundation::DateTime> DayInMonthList();
  static int ThisMonthTotalCleared();
  // Cleared days toward the next gift (below zero once a short month's third gift is taken).
  static int Cleared();
  static int NeedToBeCleared();
  static bool IsDayClear(foundation::DateTime date);
  static bool IsTodayClear();
  static bool IsToday();
  // Today's day of month less the chosen month's cleared days.
  static int RestStars();
  // The first month of use: stored on first read.
  static int StartYear();
  static int StartMonth();
  // Moves the month-only reward counts of early releases to the month-and-year keys, once.
  static void UpdateDailyPuzzleRewardCountKey();

 private:
  struct Statics {
    Statics();
    int year = 0, month = 0, day = 0;
    std::shared_ptr<Data::Package> pack;
    int startYear = 0, startMonth = 0;
  };
  static Statics& Shared() { return engine::World::Current().Service<Statics>(); }
};

// Cleared daily levels, one text per month ("isClearedDPLv" + "yyyyMM"): one digit per day, the
// number of that day's levels cleared in order.
class DailyPuzzleLevelManager {
 public:
  enum class LEVEL_SIZE : int {
    X5 = 0,
    X6 = 1,
    X7 = 2,
    X8 = 3,
    X9 = 4,
    RegularX5 = 5,
    RegularX6 = 6,
    RegularX7 = 7,
    RegularX8 = 8,
    RegularX9 = 9,
  };
  static const char* ToString(LEVEL_SIZE size);

  // The year of the cached day list and that list (every date of the year at midnight).
  static int& year() { return Shared().year; }
  static std::vector<foundation::DateTime>& dayList() { return Shared().dayList; }

  // The levels of a date in play order.
  static std::vector<std::shared_ptr<Data::Level>> GetList(foundation::DateTime date);
  static LEVEL_SIZE GetLevelSize(foundation::DateTime date, int index);
  // The run of a size: its source levels perfect-shuffled once or twice.
  static std::vector<std::shared_ptr<Data::Level>> GetShuffledLevelList(LEVEL_SIZE size);
  // The date's position among the dates of DailyPuzzle's year on its weekday; 0 when not in it.
  static int GetDayOfWeekNumber(foundation::DateTime date);
  // Levels of a day by weekday (Sunday 0); 0 for another value.
  static int GetLevelNumByDayOfWeek(int weekday);

  static std::string MonthKey(foundation::DateTime date);
  static bool GetIsCleared(foundation::DateTime date, int index);
  // The day's digit; 0 when the month has no text.
  static int GetLastCleared(foundation::DateTime date);
  // Raises the day's digit to clearNumber and saves; a clear that raises nothing stores nothing
  // and sends "dailyPuzzleSaveFail" [day, clearNumber, text length]. A short text is padded.
  static void SetIsCleared(foundation::DateTime date, int clearNumber);
  static std::string GetEmptyClearStr(foundation::DateTime date);
  static int DaysInMonth(int year, int month);

 private:
  struct Statics {
    int year = 0;
    std::vector<foundation::DateTime> dayList;
  };
  static Statics& Shared() { return engine::World::Current().Service<Statics>(); }
};
