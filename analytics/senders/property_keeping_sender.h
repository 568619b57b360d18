#pragma once
// A sender that keeps the user properties it is given (nothing is sent for them) and adds them
// to every event it sends.
#include <map>
#include <string>
#include <utility>
#include <vector>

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

  // The event's values as texts with every stored property it lacks.
  std::vector<std::pair<std::string, std::string>> WithProperties(
      const EventParameters& eventParameters) const {
    EventParameters copy = eventParameters.Clone();
    copy.AddUserProperties({userProperties.begin(), userProperties.end()});
    return copy.ToStringDictionary();
  }

  std::map<std::string, std::string> userProperties;
};
