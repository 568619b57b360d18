#pragma once
// The wake-up reminders of the first three days after install: "WakeUpDay_2".."WakeUpDay_4" at
// the install's time of day on the three days after it, each with a text pointing at a pack
// about to unlock, else one of `messages`. "wakeUpRegistered" marks a registration (cleared by
// every refresh and switch-off); "wakeUpPassed" ends the window for good. A component of the
// start-up scene; the director and the settings pop-up reach it as the instance.
#include <memory>
#include <string>
#include <vector>

#include "foundation/core/singleton.h"

namespace Data {
class Package;
}

class WakeUpPush : public SingletonComponent<WakeUpPush> {
 public:
  static constexpr const char* RegisteredKey = "wakeUpRegistered";
  static constexpr const char* PassedKey = "wakeUpPassed";
  static constexpr const char* Title = "Pellovar";

  // The general texts, set in the scene.
  std::vector<std::string> messages;

  bool HasNearUnlock() const { return NearUnlock() != nullptr; }
  // The first locked pack that opens within 1 to 20 more cleared levels; none when none does.
  std::shared_ptr<Data::Package> NearUnlock() const;
  std::string GetNearUnlockMessage() const;
  bool HasRegistered() const;

  // Registers the three reminders while the window lasts (a registered one is refreshed).
  void Register();
  // Cancels and schedules the three again with new texts; "wakeUpRegistered" stays 0.
  void Refresh();
  // Cancels the reminder of today, if one falls on it.
  void UnRegisterToday();
  void UnRegisterAll();

 private:
  void RegisterReminders();
};
