/*
 * Holds the registered milestones, passes counts and boundaries to them by key, and runs the timer
 * behind their daily resets. Milestones have to be registered before BeforeSceneLoad, which takes
 * the list as it stands, adds the resets, starts the milestones and then starts the timer. Game
 * code afterwards reaches a milestone through SetValue or AddValue. The registry, the
 * configuration source and the timer's conditions share one service of the current world, while
 * period starts are kept in the preferences.
 */
#include "analytics/milestones/action_event_manager.h"

#include <stdexcept>

#include "engine/core/world.h"
#include "engine/prefs/prefs_store.h"
#include "engine/task/routine.h"
#include "foundation/runtime/debugger.h"
#include "foundation/runtime/task_manager.h"
#include "foundation/startup/profile.h"
#include "foundation/util/date_time.h"
#include "foundation/util/format.h"

namespace ZarnPlatform::AnalyticsBase {

namespace {

using Diagnostics::Debugger;

struct ActionEventState {
  // A vector rather than a map, so that registration order is kept; lookups walk it from the
  // front.
  std::vector<std::pair<std::string, std::shared_ptr<ActionEventBase>>> allActionEvent;
  std::shared_ptr<ActionEventConfigHelper> configHelper;
  std::string coinInventoryId = "coin";
  std::vector<PeriodicTimer::PeriodicCondition> conditions;
};

ActionEventState& S() { return engine::World::Current().Service<ActionEventState>(); }

foundation::DateTime PeriodStart(const std::string& key) {
  const std::string text = engine::PlayerPrefs::GetString(key + "_From", "");
  if (auto at = foundation::ParseExactInvariant(text, foundation::kDateTimeFormat)) return *at;
  // Before the first saved start, or when its text cannot be read, the period counts from midnight
  // of the install day.
  return Ombrix::Profile::InstallTime().Date();
}

engine::Routine PeriodicLoop() {
  while (true) {
    PeriodicTimer::Check();
    co_yield engine::WaitForSeconds{10};
  }
}

}  // namespace

void ActionEventManager::SetActionEvent(std::shared_ptr<ActionEventBase> actionEvent) {
  Debugger::Verbose(foundation::Format("call SetActionEvent !! :: add ActionEvent to allActionEvent (dict) : {0}",
                                       engine::World::Current().clock().realtimeSinceStartup()));
  auto& all = S().allActionEvent;
  // Read before the pointer is moved into the list. The duplicate check also comes first, so a
  // throw leaves the registry unchanged.
  const std::string key = actionEvent->Key();
  for (auto& [k, e] : all)
    if (k == key) throw std::invalid_argument("An item with the same key has already been added. Key: " + key);
  all.emplace_back(key, std::move(actionEvent));
}

void ActionEventManager::SetActionEventConfigHelper(std::shared_ptr<ActionEventConfigHelper> source) {
  Debugger::Verbose("call SetActionEventConfigHelper !! :: will ActionEventConfigHelper.Init()");
  S().configHelper = source;
  source->Init();
  source->OnFetchComplete().Add({nullptr, "ActionEventManager.OnReadyActionEventConfig"},
                                &ActionEventManager::OnReadyActionEventConfig);
}

ActionEventBase* ActionEventManager::GetActionEvent(const std::string& key) {
  // The registry keeps ownership; callers borrow the pointer and must check it for null.
  for (auto& [k, e] : S().allActionEvent)
    if (k == key) return e.get();
  Debugger::Error("not contains ActionEvent Key : " + key);
  return nullptr;
}

void ActionEventManager::SetValue(const std::string& key, int value) {
  if (auto* e = GetActionEvent(key)) e->SetValue(value);
}

void ActionEventManager::AddValue(const std::string& key, int amount) {
  // A saved 4 plus 1 calls SetValue(5). Zero or a negative amount changes nothing, as SetValue
  // accepts only a rise.
  if (auto* e = GetActionEvent(key)) e->SetValue(e->Value() + amount);
}

void ActionEventManager::OnReadyActionEventConfig(ActionEventConfigHelper* helper) {
  Debugger::Verbose("OnReadyActionEventConfig !!");
  if (!helper) return;
  for (const auto& config : helper->Configs()) {
    Debugger::Verbose(foundation::Format("{0} : cv30BoundaryValue : {1}", config.key, config.cv30BoundaryValue));
    // A key without a milestone is logged and skipped, and the remaining configurations still
    // apply.
    if (auto* e = GetActionEvent(config.key)) e->SetConfig(config);
  }
}

const std::string& ActionEventManager::CoinInventoryId() { return S().coinInventoryId; }
void ActionEventManager::SetCoinInventoryId(const std::string& inventoryId) { S().coinInventoryId = inventoryId; }

void ActionEventManager::BeforeSceneLoad() {
  Debugger::Verbose("ActionEventManager::BeforeSceneLoad");
  const auto events = S().allActionEvent;  // a Start may look others up
  for (auto& [key, e] : events)
    if (e->Type() == ActionEventType::DAILY) {
      // The timer's list holds the callback for as long as it exists, so a weak pointer keeps it
      // from extending the milestone's life.
      std::weak_ptr<ActionEventBase> weak = e;
      PeriodicTimer::Add(foundation::TimeSpan::FromDays(1), [weak] {
        if (auto m = weak.lock()) m->Reset();
      });
    }
  // A separate pass after the resets are added; the timer starts last, so its checks find the
  // resets in place.
  for (auto& [key, e] : events) e->Start();
  PeriodicTimer::Start();
}

const std::vector<std::pair<std::string, std::shared_ptr<ActionEventBase>>>& ActionEventManager::allActionEvent() {
  return S().allActionEvent;
}

ActionEventConfigHelper* ActionEventManager::configHelper() { return S().configHelper.get(); }

// --- PeriodicTimer ------------------------------------------------------------

std::string PeriodicTimer::PeriodToKey(foundation::TimeSpan period) {
  // One day gives "PC_1_0_0" and 90 minutes give "PC_0_1_30". The text is also the preferences key
  // of the saved start, so changing its form would lose running periods.
  return "PC_" + std::to_string(period.Days()) + "_" + std::to_string(period.Hours()) + "_" +
         std::to_string(period.Minutes());
}

void PeriodicTimer::Add(foundation::TimeSpan period, std::function<void()> callback) {
  const std::string key = PeriodToKey(period);
  for (auto& c : S().conditions)
    if (c.key == key) {
      // Callbacks of one period share a single condition and saved start, so they come due
      // together.
      c.OnTimeCallback.push_back(std::move(callback));
      return;
    }
  S().conditions.push_back({{std::move(callback)}, key, period});
}

void PeriodicTimer::Start() { Core::TaskManager::StartRoutine(PeriodicLoop(), "PeriodicTimer"); }

void PeriodicTimer::Check() {
  const auto now = foundation::DateTime::Now();
  for (auto& c : S().conditions) {
    // Strictly more than the period: a daily start saved at midnight on the 1st is not due at
    // exactly midnight on the 2nd, but is just after. After five days away the callbacks run once,
    // not five times.
    if ((now - PeriodStart(c.key)).ticks <= c.Period.ticks) continue;
    // Copied because a callback may add another for the same period, which would change the vector
    // during the inner loop.
    const auto callbacks = c.OnTimeCallback;
    const std::string key = c.key;
    for (auto& cb : callbacks)
      if (cb) cb();
    // Written after the callbacks, so a run cut short before this point leaves the period due
    // again. The Save below also flushes the counters that Reset set to 0 without saving.
    engine::PlayerPrefs::SetString(key + "_From", foundation::FormatInvariant(now.Date(), foundation::kDateTimeFormat));
    engine::PlayerPrefs::Save();
  }
}

const std::vector<PeriodicTimer::PeriodicCondition>& PeriodicTimer::conditions() { return S().conditions; }

}  // namespace ZarnPlatform::AnalyticsBase
