#pragma once
// Attribution sender: events carry the stored user properties; before the attribution wrapper
// has started its SDK they wait in memory, and the first event after the start sends them all,
// in order, before itself.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "analytics/senders/property_keeping_sender.h"

class AnalyticsAppsflyerSender : public PropertyKeepingSender<ANALYTICS_TYPE::APPSFLYER> {
 public:
  void SendLog(const std::string& eventName, const EventParameters& eventParameters) override;
  void SendLogInternal(const std::string& eventName, const std::map<std::string, std::string>& map);

  // The sends queued before the SDK started, in queueing order (the world's queue).
  static std::vector<std::function<void()>>& BeforeSendLog();
};
