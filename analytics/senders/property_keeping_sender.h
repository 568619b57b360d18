#pragma once
// A sender whose vendor SDK is not linked: it keeps the user properties it is given and sends
// no event.
#include <map>
#include <string>

#include "analytics/i_analytics_sender.h"

template <ANALYTICS_TYPE Type>
class PropertyKeepingSender : public IAnalyticsSender {
 public:
  ANALYTICS_TYPE AnalyticsType() const override { return Type; }
  std::string GetUserProperty(const std::string& key) override {
    auto it = userProperties.find(key);
    return it == userProperties.end() ? std::string() : it->second;
  }
  void SetUserProperty(const std::string& key, const std::string& value) override {
    userProperties[key] = value;
  }
  void SendLog(const std::string&, const EventParameters&) override {}

  std::map<std::string, std::string> userProperties;
};
