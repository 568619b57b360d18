#include "analytics/milestones/action_event_manager.h"

#include <stdexcept>

#include "engine/core/world.h"
#include "foundation/runtime/debugger.h"
#include "foundation/util/format.h"

namespace ZarnPlatform::AnalyticsBase {

namespace {

struct ActionEventState {
  std::vector<std::pair<std::string, std::shared_ptr<ActionEventBase>>> allActionEvent;
  std::shared_ptr<ActionEventConfigHelper> configHelper;
};

ActionEventState& S() { return engine::World::Current().Service<ActionEventState>(); }

}  // namespace

void ActionEventManager::SetActionEvent(std::shared_ptr<ActionEventBase> actionEvent) {
  Diagnostics::Debugger::Verbose(
      foundation::Format("call SetActionEvent !! :: add ActionEvent to allActionEvent (dict) : {0}",
                         engine::World::Current().clock().realtimeSinceStartup()));
  auto& all = S().allActionEvent;
  const std::string key = actionEvent->Key();
  for (auto& [k, e] : all)
    if (k == key)
      throw std::invalid_argument("An item with the same key has already been added. Key: " + key);
  all.emplace_back(key, std::move(actionEvent));
}

void ActionEventManager::SetActionEventConfigHelper(std::shared_ptr<ActionEventConfigHelper> source) {
  Diagnostics::Debugger::Verbose("call SetActionEventConfigHelper !! :: will ActionEventConfigHelper.Init()");
  S().configHelper = source;
  source->Init();
  source->OnFetchComplete().Add({nullptr, "ActionEventManager.OnReadyActionEventConfig"},
                                &ActionEventManager::OnReadyActionEventConfig);
}

ActionEventBase* ActionEventManager::GetActionEvent(const std::string& key) {
  for (auto& [k, e] : S().allActionEvent)
    if (k == key) return e.get();
  Diagnostics::Debugger::Error("not contains ActionEvent Key : " + key);
  return nullptr;
}

void ActionEventManager::AddValue(const std::string& key, int amount) {
  if (auto* e = GetActionEvent(key)) e->SetValue(e->Value() + amount);
}

void ActionEventManager::OnReadyActionEventConfig(ActionEventConfigHelper*) {}

const std::vector<std::pair<std::string, std::shared_ptr<ActionEventBase>>>&
ActionEventManager::allActionEvent() {
  return S().allActionEvent;
}

ActionEventConfigHelper* ActionEventManager::configHelper() { return S().configHelper.get(); }

}  // namespace ZarnPlatform::AnalyticsBase
