#pragma once
// A per-purpose limit of rewarded views, placed in the scene: views counted under its key
// (saved as "<time of the last view>|<count>"), restored after a time window from the last
// counted view and, with restoreByDay, when the calendar day changes.
#include <string>

#include "engine/core/component.h"
#include "foundation/util/date_time.h"

class RewardLimit : public engine::Component {
 public:
  static constexpr const char* kTimeFormat = "dddd, dd MMMM yyyy HH:mm";

  std::string key;
  int limitHour = 0;
  int limitMinute = 0;
  int limitCount = 0;
  bool restoreByDay = true;

  void Refresh();
  int GetCount() const;
  // The minimal date-time when nothing is saved or the time does not parse.
  foundation::DateTime GetStartTime() const;
  bool IsValidStartTime() const { return GetStartTime().ticks != 0; }
  void AddCount();
  bool Check();

 protected:
  void Start() override;
};
