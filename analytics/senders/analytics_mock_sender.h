#pragma once
// A sender that only writes its events to the log, with the user properties it keeps. Never
// registered by the game; tests and tools may use it.
#include <string>

#include "analytics/senders/property_keeping_sender.h"

class AnalyticsMockSender : public PropertyKeepingSender<ANALYTICS_TYPE::NONE> {
 public:
  void SendLog(const std::string& eventName, const EventParameters& eventParameters) override;
};
