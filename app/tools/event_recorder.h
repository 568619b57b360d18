#pragma once
// Analytics events as a tool reports them: [name, [values...]] when the parameters are the
// positional "v1", "v2" ..., else [name, {key: value}].
#include <nlohmann/json.hpp>
#include <string>

#include "analytics/i_analytics_sender.h"

namespace tools {

// A tool on the game's start-up takes a type the game registers no sender of (one per type).
class EventRecorder : public IAnalyticsSender {
 public:
  explicit EventRecorder(ANALYTICS_TYPE type = ANALYTICS_TYPE::FIREBASE) : type_(type) {}
  nlohmann::ordered_json events = nlohmann::ordered_json::array();
  ANALYTICS_TYPE AnalyticsType() const override { return type_; }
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

 private:
  ANALYTICS_TYPE type_;
};

}  // namespace tools
