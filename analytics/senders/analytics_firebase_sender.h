#pragma once
// Cloud analytics sender.
#include <map>
#include <string>

#include "analytics/i_analytics_sender.h"

class AnalyticsFirebaseSender : public IAnalyticsSender {
 public:
  ANALYTICS_TYPE AnalyticsType() const override { return ANALYTICS_TYPE::FIREBASE; }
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
