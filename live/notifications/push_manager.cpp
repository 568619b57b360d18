/*
 * Turns stored schedules into alarms, one alarm per usable date, each named by the schedule's key
 * and a running number. The schedule list, the text generator and the log text belong to the
 * current world, so the static methods share them. Register cancels through Unregister before it
 * schedules, and both look the schedule up with Find, so a handler must have been added first.
 */
#include "live/notifications/push_manager.h"

#include <algorithm>
#include <chrono>
#include <optional>

#include "engine/core/log.h"
#include "foundation/runtime/debugger.h"
#include "foundation/util/date_time.h"
#include "live/notifications/alarm.h"
#include "live/notifications/push_handler.h"

using foundation::DateTime;

engine::RandomGenerator TimeSeededGenerator() {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
      engine::World::Current().clock().UtcNow().time_since_epoch());
  // The cast keeps the low 32 bits of the millisecond count; two generators made within the same
  // millisecond draw the same sequence.
  return engine::RandomGenerator(static_cast<uint32_t>(ms.count()));
}

engine::RandomGenerator& PushManager::rand() {
  auto& r = Shared().rand;
  if (!r) r = TimeSeededGenerator();
  return *r;
}

void PushManager::Add(PushHandler* handler) {
  auto& list = pushList();
  if (std::find(list.begin(), list.end(), handler) == list.end()) list.emplace_back(handler);
}

PushHandler* PushManager::Find(const std::string& key) {
  for (auto& handler : pushList())
    if (handler && handler->key == key) return handler.Get();
  return nullptr;
}

void PushManager::Register(const std::string& key) {
  Unregister(key);
  auto* handler = Find(key);
  if (!handler) {
    ZarnPlatform::Diagnostics::Debugger::Warning("PushManager.Register : no schedule " + key);
    return;
  }
  const DateTime today = DateTime::Today();
  // Days are compared without the time of day: with 1, a date today (difference 0) is skipped and
  // tomorrow (difference 1) is kept.
  const int nearest = handler->isShouldCancledToday ? 1 : 0;
  auto& text = log();
  text.clear();
  int n = 0;
  for (const DateTime& date : handler->GetDateList()) {
    if ((date.Date() - today).Days() < nearest) continue;
    const auto& list = handler->messageList;
    const std::string message = list.empty() ? "" : list[rand().Range(0, static_cast<int>(list.size()))];
    Ombrix::Alarm::Register(key + "_" + std::to_string(n), handler->title, message, date, true, false, std::nullopt,
                            std::nullopt);
    text += "(" + std::to_string(n) + ") regd: " + foundation::FormatInvariant(date, "yyyy/MM/dd HH") +
            " cont: " + message + "\n";
    // Counts registered dates, not list positions: if yesterday is skipped and tomorrow kept,
    // tomorrow gets "_0". The numbers therefore stay below the list's size, the range that
    // Unregister cancels.
    ++n;
  }
  if (!text.empty()) engine::Log::Info(text);
}

void PushManager::Unregister(const std::string& key) {
  auto* handler = Find(key);
  if (!handler) return;
  const size_t count = handler->GetDateList().size();
  for (size_t n = 0; n < count; ++n) Ombrix::Alarm::Unregister(key + "_" + std::to_string(n));
}

void PushManager::RegisterAll() {
  // The keys are copied first, so no iterator into the shared list is held while Register runs.
  std::vector<std::string> keys;
  for (auto& handler : pushList())
    if (handler) keys.push_back(handler->key);
  for (const auto& key : keys) Register(key);
}

void PushManager::UnRegisterAll() {
  std::vector<std::string> keys;
  for (auto& handler : pushList())
    if (handler) keys.push_back(handler->key);
  for (const auto& key : keys) Unregister(key);
}
