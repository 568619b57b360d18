/*
 * Schedules the run of daily-reward reminders through Alarm and cancels them again, using the same
 * numbered keys for both.
 */
#include "live/notifications/daily_reward_push.h"

#include <optional>
#include <string>

#include "engine/core/log.h"
#include "engine/prefs/prefs_store.h"
#include "foundation/util/date_time.h"
#include "live/notifications/alarm.h"

using engine::PlayerPrefs;

namespace {

// Shared by registering and cancelling, so both cover the same keys.
constexpr int kDays = 6;

std::string ReminderKey(int n) { return "DailyReward_" + std::to_string(n); }

}  // namespace

void DailyRewardPush::Register() {
  if (PlayerPrefs::GetInt(RegisteredKey) != 1) RegisterFromNow();
  PlayerPrefs::SetInt(RegisteredKey, 1);
  PlayerPrefs::Save();
}

void DailyRewardPush::RegisterFromNow() {
  const auto today = foundation::DateTime::Today();
  std::string lines;
  for (int n = 0; n < kDays; ++n) {
    // The first reminder is for tomorrow noon and says 6 days left; the last, n = 5, is six days
    // ahead and says 1. Starting tomorrow keeps each time in the future, so Alarm does not drop
    // one as past.
    const auto time = today.AddDays(n + 1).AddSeconds(12 * 3600);
    const std::string text = "Get daily reward and fill more pipe! Only " + std::to_string(kDays - n) + " days left!";
    Ombrix::Alarm::Register(ReminderKey(n), Title, text, time, true, false, std::nullopt, std::nullopt);
    lines += "(" + std::to_string(n) + ") regt: " + foundation::FormatInvariant(time, "yyyy/MM/dd HH:mm:ss") +
             " content: " + text + "\n";
  }
  engine::Log::Info(lines);
}

void DailyRewardPush::UnRegisterAll() {
  for (int n = 0; n < kDays; ++n) Ombrix::Alarm::Unregister(ReminderKey(n));
}
