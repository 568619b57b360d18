#pragma once
// In-house log service sender: one GET request per event to the endpoint of the setting
// "quask_log_url", the record carried in the query (25 fixed fields, then the event's
// parameters). Requests run on their own; a quit aborts those still running.
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "analytics/i_analytics_sender.h"
#include "engine/task/task.h"

namespace engine {
class WebRequest;
}

class AnalyticsQuaskSender : public IAnalyticsSender {
 public:
  static constexpr const char* EndpointSetting = "quask_log_url";
  using Record = std::vector<std::pair<std::string, std::string>>;

  AnalyticsQuaskSender();

  ANALYTICS_TYPE AnalyticsType() const override { return ANALYTICS_TYPE::QUASK; }
  std::string GetUserProperty(const std::string& key) override;
  void SetUserProperty(const std::string& key, const std::string& value) override;
  void SendLog(const std::string& eventName, const EventParameters& eventParameters) override;

  // The 25 fixed fields of the current device, install and player, values ready for the query.
  static Record FixedFields(const std::string& eventName);
  // The endpoint root with the record as its query; none without the platform context. Throws
  // std::invalid_argument when a parameter repeats a fixed key.
  static std::optional<std::string> MakeUrl(const std::string& root, const std::string& eventName,
                                            const Record& parameters);
  // The endpoint of the setting with its root path, the empty text when not set.
  static std::string Endpoint();

  // Requests still running.
  size_t RunningCount() const { return state_->requestSet.size(); }

 private:
  struct State {
    std::vector<std::shared_ptr<engine::WebRequest>> requestSet;
    bool warnedNoEndpoint = false;
  };
  static engine::Task<> Send(std::shared_ptr<State> state, std::string url, std::string shown);
  std::shared_ptr<State> state_ = std::make_shared<State>();
};
