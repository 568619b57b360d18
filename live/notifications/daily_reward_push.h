#pragma once
// The daily-reward reminders: "DailyReward_0".."DailyReward_5" at 12:00 on each of the next six
// days, counting down the days left. "dailyRewardNotiRegistered" keeps them registered once.
#include "engine/core/component.h"

class DailyRewardPush : public engine::Component {
 public:
  static constexpr const char* RegisteredKey = "dailyRewardNotiRegistered";
  static constexpr const char* Title = "DailyReward";

  // The reminders from now unless registered before; then marks them registered.
  static void Register();
  static void RegisterFromNow();
  static void UnRegisterAll();
};
