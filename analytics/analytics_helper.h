#pragma once
// The analytics facade every subsystem calls. Events fan out to the registered senders whose
// type bit is in the event's mask.
#include <memory>
#include <string>
#include <vector>

#include "analytics/i_analytics_sender.h"

class AnalyticsHelper {
 public:
  // Registers the sender; false when a sender of the same type is already registered.
  static bool AddSender(std::shared_ptr<IAnalyticsSender> sender);
  static const std::vector<std::shared_ptr<IAnalyticsSender>>& Senders();

  // Positional values under the default mask (FACEBOOK | FIREBASE).
  static bool LogEvent(const std::string& eventName, const std::vector<AnalyticsValue>& ps);
  // True when the event passed the consent gate and was handed to the senders.
  static bool LogEvent(const std::string& eventName, ANALYTICS_TYPE analyticsType,
                       const std::vector<AnalyticsValue>& ps);

  // Whether the consent state lets events out.
  static bool IsAllowedByConsent();
};
