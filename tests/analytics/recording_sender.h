/*
 * Keeps the events handed to an analytics sender as plain text in a vector the test owns, so that
 * several senders can share one log and their order of arrival shows.
 */
#pragma once
// A sender that records what reaches it, for tests of the analytics pipeline and its callers.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "analytics/i_analytics_sender.h"

namespace testutil {

struct SentEvent {
  std::string sender;
  std::string name;
  std::vector<std::pair<std::string, std::string>> params;  // named values as text, in order

  // The first match wins; the marker text tells an absent key from an empty value.
  std::string Get(const std::string& key) const {
    for (auto& [k, v] : params)
      if (k == key) return v;
    return "<missing>";
  }
};

class RecordingSender : public IAnalyticsSender {
 public:
  RecordingSender(ANALYTICS_TYPE type, std::vector<SentEvent>* log) : type_(type), log_(log) {}
  ANALYTICS_TYPE AnalyticsType() const override { return type_; }
  // Reading an unknown key gives "" and also leaves an empty entry in the map.
  std::string GetUserProperty(const std::string& key) override { return properties[key]; }
  void SetUserProperty(const std::string& key, const std::string& value) override { properties[key] = value; }
  void SendLog(const std::string& eventName, const EventParameters& eventParameters) override {
    // Throws before the push, so a failed send leaves no record.
    if (throwOnSend) throw std::runtime_error("send failed");
    log_->push_back({ToString(type_), eventName, eventParameters.ToStringDictionary()});
  }

  std::map<std::string, std::string> properties;
  bool throwOnSend = false;

 private:
  ANALYTICS_TYPE type_;
  // Not owned: the vector must outlive the sender.
  std::vector<SentEvent>* log_;
};

}  // namespace testutil
