#pragma once
// Analytics events as a tool reports them: [name, [values...]] when the parameters are the
// positional "v1", "v2" ..., else [name, {key: value}].
#include <nlohmann/json.hpp>
#include <string>

#include "analytics/i_analytics_sender.h"

namespace tools {

class EventRecorder : public IAnalyticsSender {
 public:
  nlohmann::ordered_json events = nlohmann::ordered_json::array();
  ANALYTICS_TYPE AnalyticsType() const override { return ANALYTICS_TYPE::FIREBASE; }
  std::string GetUserProperty(const std::string&) override { return ""; }
  void SetUserProperty(const std::string&, const std::string&) override {}
  void SendLog(const std::string& name, const EventParameters& parameters) override {
    nlohmann::ordered_json values = nlohmann::ordered_json::array(), named = nlohmann::ordered_json::object();
    bool positional = true;
    int i = 0;
    for (auto& [key, value] : parameters.ToStringDictionary()) {
      positional = positional && key == "v" + std::to_string(++i);
      values.push_back(value);
      named[key] = value;
    }
    events.push_back({name, positional ? values : named});
  }
};

}  // namespace tools
