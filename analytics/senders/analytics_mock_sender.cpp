/*
 * Adds the kept user properties to a clone of the parameters, leaving the caller's object
 * unchanged, and logs the result as JSON.
 */
#include "analytics/senders/analytics_mock_sender.h"

#include "engine/core/log.h"

void AnalyticsMockSender::SendLog(const std::string& eventName, const EventParameters& eventParameters) {
  EventParameters copy = eventParameters.Clone();
  copy.AddUserProperties({userProperties.begin(), userProperties.end()});
  engine::Log::Info("AnalyticsMockSender.SendLog::eventName:" + eventName +
                    ", data:" + copy.ToJson(&eventName));
}
