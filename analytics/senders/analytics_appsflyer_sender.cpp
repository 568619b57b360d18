/*
 * Merges the kept user properties into an event's parameters and wraps the send in a closure,
 * which either runs at once or joins a queue held by the current world. The properties are merged
 * when the event is logged, so a queued event keeps those of that moment.
 */
#include "analytics/senders/analytics_appsflyer_sender.h"

#include <nlohmann/json.hpp>

#include "analytics/analytics_utils.h"
#include "economy/attribution/apps_flyer_manager.h"
#include "engine/core/world.h"
#include "foundation/runtime/debugger.h"
#include "sdk/attribution/attribution_sdk.h"

using ZarnPlatform::Diagnostics::Debugger;

namespace {
// A type of its own, because the world looks its services up by type.
struct Queue {
  std::vector<std::function<void()>> sends;
};
}  // namespace

std::vector<std::function<void()>>& AnalyticsAppsflyerSender::BeforeSendLog() {
  return engine::World::Current().Service<Queue>().sends;
}

void AnalyticsAppsflyerSender::SendLog(const std::string& eventName, const EventParameters& eventParameters) {
  const auto values = WithProperties(eventParameters);
  SendLogInternal(eventName, {values.begin(), values.end()});
}

void AnalyticsAppsflyerSender::SendLogInternal(const std::string& eventName,
                                               const std::map<std::string, std::string>& map) {
  // Captures copies, since a queued send runs after the caller's arguments are gone.
  auto send = [eventName, map] {
    sdk::attribution::AttributionSdk::Current().sendEvent(eventName, map);
    nlohmann::json json = nlohmann::json::object();
    for (const auto& [key, value] : map) json[key] = AnalyticsUtils::ForLog(eventName, value);
    Debugger::Log("AnalyticsAppsflyerSender.SendLogInternal::eventName:" + eventName +
                  ", data:" + json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
  };
  AppsFlyerManager* manager = AppsFlyerManager::Instance();
  if (!manager || !manager->IsInitialized()) {
    // Kept in memory only and without a bound, until the first event after the start.
    BeforeSendLog().push_back(std::move(send));
    return;
  }
  // The queue is emptied before its sends run, so an event logged by one of them cannot change the
  // list being walked.
  const auto queued = std::exchange(BeforeSendLog(), {});
  for (const auto& before : queued) before();
  send();
}
