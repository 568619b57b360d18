/*
 * Adds each schedule to PushManager's list while it exists and works out its dates on request.
 */
#include "live/notifications/push_handler.h"

#include <algorithm>

#include "foundation/runtime/debugger.h"
#include "foundation/startup/profile.h"
#include "live/notifications/push_manager.h"

using foundation::DateTime;

void PushHandler::Awake() { PushManager::Add(this); }

void PushHandler::OnDestroy() {
  auto& list = PushManager::pushList();
  // Also drops references that have become empty, and tests for those before comparing.
  std::erase_if(list, [this](const engine::Ref<PushHandler>& h) { return !h || h == this; });
}

std::vector<DateTime> PushHandler::GetDateList() const {
  const foundation::TimeSpan hour = foundation::TimeSpan::FromSeconds(sendingHour * 3600.0);
  // The time of day is cut off first: an install on the 20th at 10:30 with day 3 and hour 18 gives
  // the 23rd at 18:00.
  const DateTime installDay = Ombrix::Profile::InstallTime().Date();
  const DateTime today = DateTime::Today();
  std::vector<DateTime> list;
  for (int d : dayListAfterInstall) list.push_back(installDay.AddDays(d).Add(hour));
  for (int d : dayListAfterLastPlay) list.push_back(today.AddDays(d).Add(hour));
  for (const auto& text : specificDates) {
    if (auto date = foundation::Parse(text, foundation::Culture::Invariant())) {
      list.push_back(date->WithKind(foundation::DateTimeKind::Local).Add(hour));
    } else {
      ZarnPlatform::Diagnostics::Debugger::Error("PushHandler.GetDateList : " + key + " has a date that does not read: " +
                                                 text);
    }
  }
  // Sunday comes first to match the numbering of DayOfWeek.
  const bool weekdays[7] = {sunday, monday, tuesday, wednesday, thursday, friday, saturday};
  for (int i = 0; i < 30; ++i) {
    const DateTime day = today.AddDays(i);
    if (weekdays[day.DayOfWeek()]) list.push_back(day);
    // The size check keeps days 29 to 31 from reading past the 28 flags. A day that matches both
    // kinds of flag is listed twice.
    if (day.Day() <= static_cast<int>(dates.size()) && dates[day.Day() - 1]) list.push_back(day);
  }
  return list;
}
