#pragma once
// One configured notification schedule: dates counted from the install day, from today (the
// last start) and fixed dates, each at `sendingHour`, plus the days of the next 30 whose
// weekday or day-of-month flag is set (at 00:00). Each notification takes a random text of
// `messageList`. It joins `PushManager` when created.
#include <array>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "foundation/util/date_time.h"

class PushHandler : public engine::Component {
 public:
  std::string key;
  std::string title;
  std::vector<std::string> messageList;
  std::vector<int> dayListAfterInstall;
  std::vector<int> dayListAfterLastPlay;
  std::vector<std::string> specificDates;  // invariant-culture date texts
  int sendingHour = 0;
  bool isShouldCancledToday = false;

  // Set at run time only (not saved with the component).
  bool monday = false, tuesday = false, wednesday = false, thursday = false, friday = false, saturday = false,
       sunday = false;
  std::array<bool, 28> dates{};  // day of the month 1..28 at [day - 1]
  bool& date(int dayOfMonth) { return dates.at(dayOfMonth - 1); }

  // In order: the install-day list, the today list, the fixed dates (a text that does not read
  // as a date is skipped with an error line), then the flagged days.
  std::vector<foundation::DateTime> GetDateList() const;

 protected:
  void Awake() override;
  void OnDestroy() override;
};
