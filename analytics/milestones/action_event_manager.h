#pragma once
// Registry of the milestone events by key, and the source of their boundaries.
#include <functional>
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
  // Gives each configuration to the milestone of its key.
  static void OnReadyActionEventConfig(ActionEventConfigHelper* helper);

  // None, with the error line "not contains ActionEvent Key : <key>", for an unknown key.
  static ActionEventBase* GetActionEvent(const std::string& key);
  // The milestone's SetValue; an unknown key only logs.
  static void SetValue(const std::string& key, int value);
  // The milestone's value raised by amount; an unknown key only logs.
  static void AddValue(const std::string& key, int amount);

  // The wallet item whose gains and uses feed the coin milestones ("coin").
  static const std::string& CoinInventoryId();
  static void SetCoinInventoryId(const std::string& inventoryId);

  // Load hook before the first scene: the daily resets, every milestone's Start in registration
  // order, the periodic timer.
  static void BeforeSceneLoad();

  // Registered events in registration order.
  static const std::vector<std::pair<std::string, std::shared_ptr<ActionEventBase>>>& allActionEvent();
  static ActionEventConfigHelper* configHelper();
};

// Calls back once a period has passed since its saved start ("<key>_From"), then restarts the
// period at today's midnight. Checked at once and every 10 seconds once started.
class PeriodicTimer {
 public:
  struct PeriodicCondition {
    std::vector<std::function<void()>> OnTimeCallback;
    std::string key;
    foundation::TimeSpan Period;
  };
  static void Add(foundation::TimeSpan period, std::function<void()> callback);
  static void Start();
  static void Check();
  // "PC_<days>_<hours>_<minutes>".
  static std::string PeriodToKey(foundation::TimeSpan period);
  static const std::vector<PeriodicCondition>& conditions();
};

}  // namespace ZarnPlatform::AnalyticsBase
