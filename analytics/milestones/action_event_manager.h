#pragma once
// Registry of the milestone events by key, and the source of their boundaries.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "analytics/milestones/action_event_base.h"
#include "analytics/milestones/action_event_config_helper.h"

namespace ZarnPlatform::AnalyticsBase {

class ActionEventManager {
 public:
  // Registers under the event's key; a key registered twice throws std::invalid_argument.
  static void SetActionEvent(std::shared_ptr<ActionEventBase> actionEvent);
  // Initialises the source and listens for its configurations.
  static void SetActionEventConfigHelper(std::shared_ptr<ActionEventConfigHelper> source);
  static void OnReadyActionEventConfig(ActionEventConfigHelper* helper);

  // None, with the error line "not contains ActionEvent Key : <key>", for an unknown key.
  static ActionEventBase* GetActionEvent(const std::string& key);
  // The milestone's value raised by amount; an unknown key only logs.
  static void AddValue(const std::string& key, int amount);

  // Registered events in registration order.
  static const std::vector<std::pair<std::string, std::shared_ptr<ActionEventBase>>>& allActionEvent();
  static ActionEventConfigHelper* configHelper();
};

}  // namespace ZarnPlatform::AnalyticsBase
