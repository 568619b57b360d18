/*
 * Turns the calendar and the preference store into the state of the collection events. GetEventTh
 * works out a period number from the install day, GetEventKey builds it into a key, and progress,
 * slots and colour are read and written through that key. The number is worked out afresh on every
 * call, so values of past periods stay in the store but are no longer reached. InitEvents has to
 * run first: without the catalogue a type has no thresholds and its start offset falls back to 0.
 */
#include "live/events/event_controller.h"

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/prefs/prefs_store.h"
#include "foundation/util/format.h"
#include "presentation/services/localization_helper.h"

using engine::PlayerPrefs;
using foundation::DateTime;

void EventController::InitEvents() {
  // Assigning the list invalidates pointers that GetPipeEventByType returned earlier.
  Shared().events = {CustomPipeEvent("pipe", {20, 40, 60, 80, 100}, {5, 5, 10, 10, 15}, 0),
                     CustomPipeEvent("star", {10, 15, 20, 25, 30}, {5, 5, 10, 10, 15}, 1),
                     CustomPipeEvent("time", {3, 6, 9, 12, 15}, {5, 5, 10, 10, 15}, 2)};
}

const CustomPipeEvent* EventController::GetPipeEventByType(const std::string& name) {
  for (const auto& e : Shared().events)
    if (e.GetType() == name) return &e;
  return nullptr;
}

int EventController::GetSpriteIdx(const std::string& type) {
  const auto* e = GetPipeEventByType(type);
  return e ? e->GetSpriteIdx() : 0;
}

std::string EventController::installdate() {
  std::string date = PlayerPrefs::GetString(kInstallKey);
  if (date.empty()) {
    date = foundation::FormatInvariant(GetNow(), "yyyy-MM-dd");
    PlayerPrefs::SetString(kInstallKey, date);
    PlayerPrefs::Save();
  }
  return date;
}

int EventController::GetEventTh(const std::string& eventName, int buff) {
  const std::string text = installdate();
  auto install = foundation::ParseExactInvariant(text, "yyyy-MM-dd");
  if (!install) {
    engine::Log::Error("EventController: unreadable \"" + std::string(kInstallKey) + "\" '" + text + "'");
    return -1;
  }
  DateTime t = GetNow();
  if (buff > 0) t = t.AddDays(buff);
  const int64_t d = (t - install->Date()).ticks / DateTime::kTicksPerDay;  // cut toward zero
  const int o = GetSpriteIdx(eventName);
  // A look-ahead (buff > 0) skips this test: one day in, "time" gives (1 - 2) / 3, which cuts to
  // 0, not -1.
  if (buff <= 0 && d < o) return -1;
  // Four days after the install day "pipe" is in period 4 / 3 = 1, "star" in (4 - 1) / 3 = 1 and
  // "time" in (4 - 2) / 3 = 0.
  return static_cast<int>((d - o) / 3);
}

std::string EventController::GetEventKey(const std::string& eventName, const std::string& postfix) {
  return eventName + std::to_string(GetEventTh(eventName, 0)) + postfix;
}

int EventController::GetEventValue(const std::string& eventName, const std::string& postfix) {
  return PlayerPrefs::GetInt(GetEventKey(eventName, postfix), 0);
}

void EventController::SetEventValue(const std::string& eventName, const std::string& postfix, int value) {
  PlayerPrefs::SetInt(GetEventKey(eventName, postfix), value);
  PlayerPrefs::Save();
}

void EventController::SetEventStep(const std::string& eventName, int value) {
  SetEventValue(eventName, "collect", GetEventStep(eventName) + value);
}

std::array<int, 2> EventController::GetPartialInfo(const std::string& eventName) {
  const auto* e = GetPipeEventByType(eventName);
  if (!e) return {0, 0};
  const auto r = e->GetRequire();
  const int p = GetEventStep(eventName);
  // With "pipe" at 45 the match is i = 2, as 40 <= 45 < 60, giving {45, 60}. Progress past the
  // last threshold is reported as that threshold, so 130 gives {100, 100}.
  for (int i = kSteps - 1; i >= 1; --i)
    if (r[i - 1] <= p && p < r[i]) return {p, r[i]};
  if (p < r[0]) return {p, r[0]};
  return {r[kSteps - 1], r[kSteps - 1]};
}

bool EventController::IsAvailableGift(const std::string& eventName, int step) {
  const auto* e = GetPipeEventByType(eventName);
  // Stays true after the reward is taken; callers check GetRewardReceive as well.
  return e && step >= 0 && step < kSteps && GetEventStep(eventName) >= e->GetRequire()[step];
}

bool EventController::IsNowStep(const std::string& eventName, int step) {
  const auto* e = GetPipeEventByType(eventName);
  if (!e || step < 0 || step >= kSteps) return false;
  const auto r = e->GetRequire();
  const int p = GetEventStep(eventName);
  return step == 0 ? p < r[0] : r[step - 1] <= p && p < r[step];
}

int EventController::GetRewardReceive(const std::string& eventName, int slot) {
  return GetEventValue(eventName, "slot" + std::to_string(slot));
}

void EventController::SetRewardReceive(const std::string& eventName, int slot) {
  SetEventValue(eventName, "slot" + std::to_string(slot), 1);
}

int EventController::StoredCollectIdx() { return GetEventValue("pipe", "colorset") - 1; }

int EventController::GetEventCollectIdx() {
  // Stored one higher than the index, so the default 0 means no colour yet. A value outside 1..5
  // is drawn again.
  const int stored = GetEventValue("pipe", "colorset");
  if (stored >= 1 && stored <= 5) return stored - 1;
  const int drawn = engine::Random::Range(1, 6);
  SetEventValue("pipe", "colorset", drawn);
  return drawn - 1;
}

DateTime EventController::GetExpireEventDay(const std::string& eventName) {
  const int r = GetEventTh(eventName, 0);
  // Looks for the first day ahead with another period number. On day 4 "pipe" is in period 1, day
  // 5 still is, day 6 is not, so k ends at 2 and the period ends on day 5. The bound of 6 stops
  // the loop when the install date is unreadable and every call returns -1.
  int k = 1;
  while (k < 6 && GetEventTh(eventName, k) == r) ++k;
  return GetNow().AddDays(k - 1).Date().AddSeconds(86399);
}

std::string EventController::GetRemainText(const std::string& type) {
  const foundation::TimeSpan left = GetExpireEventDay(type) - GetNow();
  return foundation::Format(LocalizationHelper::GetString("{0} days {1}h {2}m left"), left.Days(), left.Hours(),
                            left.Minutes());
}
