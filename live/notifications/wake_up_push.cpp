/*
 * Schedules three daily reminders counted from the install time and keeps two saved flags that
 * decide whether a call registers, refreshes or does nothing. Register and Refresh both end in
 * RegisterReminders, which picks a text per day, schedules the alarm and finally drops the one
 * that falls on today. UnRegisterAll cancels by the same keys and clears the registered flag.
 */
#include "live/notifications/wake_up_push.h"

#include <optional>

#include "engine/core/log.h"
#include "engine/prefs/prefs_store.h"
#include "foundation/startup/profile.h"
#include "foundation/util/date_time.h"
#include "live/notifications/alarm.h"
#include "live/notifications/push_manager.h"
#include "metagame/packs/package_manager.h"
#include "presentation/services/localization_helper.h"
#include "puzzle/data/level_data.h"

using engine::PlayerPrefs;
using foundation::DateTime;

namespace {

constexpr int kWindowDays = 3;
constexpr int kNearLevels = 20;

// The install day counts as day 1, so an offset of 1 gives "WakeUpDay_2".
std::string ReminderKey(int day) { return "WakeUpDay_" + std::to_string(day + 1); }

void SetAndSave(const char* key, int value) {
  PlayerPrefs::SetInt(key, value);
  PlayerPrefs::Save();
}

}  // namespace

std::shared_ptr<Data::Package> WakeUpPush::NearUnlock() const {
  // With 30 levels cleared, packs that open at 31 to 50 qualify. The first match in the order of
  // the locked list wins, even if a later pack needs fewer levels.
  const int cleared = PackageManager::ClearedLevelCount();
  // A pack whose number is already reached needs no more levels: it is not "near".
  for (auto& pack : PackageManager::Locked())
    if (pack && pack->unlockLevelNumber > cleared && pack->unlockLevelNumber <= cleared + kNearLevels) return pack;
  return nullptr;
}

std::string WakeUpPush::GetNearUnlockMessage() const {
  const auto pack = NearUnlock();
  if (!pack) return "";
  // At least 1, because NearUnlock accepts only packs above the cleared count.
  const std::string n = std::to_string(pack->unlockLevelNumber - PackageManager::ClearedLevelCount());
  // The pack's title is a text key; the player reads its text.
  const std::string key = pack->title.value_or("");
  std::string title;
  if (!LocalizationHelper::TryGetString(key, title)) title = key;
  if (TimeSeededGenerator().Range(0, 2) == 1) return "Play " + n + " levels & unlock " + title + " package!";
  return "Just clear " + n + " levels & play more fun package!";
}

bool WakeUpPush::HasRegistered() const { return PlayerPrefs::GetInt(RegisteredKey) == 1; }

void WakeUpPush::Register() {
  // This check comes before the passed flag and the window test; Refresh looks at the passed flag
  // itself but not at the dates.
  if (HasRegistered()) return Refresh();
  if (PlayerPrefs::GetInt(PassedKey) == 1) return;
  const DateTime today = DateTime::Today();
  const DateTime installDay = Ombrix::Profile::InstallTime().Date();
  // Whole days are compared: after an install on the 10th, the 13th still registers and the 14th
  // sets the passed flag.
  if (today > installDay.AddDays(kWindowDays)) return SetAndSave(PassedKey, 1);
  RegisterReminders();
  SetAndSave(RegisteredKey, 1);
}

void WakeUpPush::Refresh() {
  if (PlayerPrefs::GetInt(PassedKey) == 1) return;
  // This also clears the registered flag, so the next Register call goes through the window test
  // again.
  UnRegisterAll();
  RegisterReminders();
}

void WakeUpPush::RegisterReminders() {
  auto rand = TimeSeededGenerator();
  const DateTime install = Ombrix::Profile::InstallTime();
  std::string lines;
  for (int i = 1; i <= kWindowDays; ++i) {
    const DateTime time = install.AddDays(i);
    std::string text;
    // With no pack near and no general texts, the reminder is registered with an empty text.
    if (HasNearUnlock()) text = GetNearUnlockMessage();
    else if (!messages.empty()) text = messages[rand.Range(0, static_cast<int>(messages.size()))];
    Ombrix::Alarm::Register(ReminderKey(i), Title, text, time, true, false, std::nullopt, std::nullopt);
    lines += "(" + std::to_string(i) + ") regt: " + foundation::FormatInvariant(time, "yyyy/MM/dd HH:mm:ss") +
             " content: " + text + "\n";
  }
  engine::Log::Info(lines);
  // Must come last: the loop schedules all three days whatever today is, and would bring today's
  // reminder back if it were cancelled earlier.
  UnRegisterToday();
}

void WakeUpPush::UnRegisterToday() {
  const DateTime today = DateTime::Today();
  const DateTime installDay = Ombrix::Profile::InstallTime().Date();
  for (int d = 1; d <= kWindowDays; ++d) {
    // Both sides are dates without a time, so at most one offset matches and the loop can end
    // there.
    if (today != installDay.AddDays(d)) continue;
    Ombrix::Alarm::Unregister(ReminderKey(d));
    engine::Log::Info("Unregister " + ReminderKey(d));
    return;
  }
}

void WakeUpPush::UnRegisterAll() {
  for (int i = 1; i <= kWindowDays; ++i) Ombrix::Alarm::Unregister(ReminderKey(i));
  SetAndSave(RegisteredKey, 0);
}
