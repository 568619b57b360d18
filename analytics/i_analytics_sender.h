#pragma once
// One analytics back end, and the mask of back ends an event goes to.
#include <string>
#include <vector>

#include "analytics/event_parameters.h"

enum class ANALYTICS_TYPE : int { NONE = 0, QUASK = 1, FACEBOOK = 2, FIREBASE = 4, APPSFLYER = 8, ALL = 15 };

constexpr ANALYTICS_TYPE operator|(ANALYTICS_TYPE a, ANALYTICS_TYPE b) {
  return static_cast<ANALYTICS_TYPE>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr ANALYTICS_TYPE operator&(ANALYTICS_TYPE a, ANALYTICS_TYPE b) {
  return static_cast<ANALYTICS_TYPE>(static_cast<int>(a) & static_cast<int>(b));
}

// Whether an event under `mask` reaches a sender of type `sender`; NONE is in every mask.
constexpr bool MaskReaches(ANALYTICS_TYPE mask, ANALYTICS_TYPE sender) {
  return static_cast<int>(sender) == 0 || (static_cast<int>(mask) & static_cast<int>(sender)) != 0;
}

// Flag names as the log shows them: "FIREBASE", "FACEBOOK, FIREBASE", "ALL", a number for others.
std::string ToString(ANALYTICS_TYPE type);

class IAnalyticsSender {
 public:
  virtual ~IAnalyticsSender() = default;
  virtual ANALYTICS_TYPE AnalyticsType() const = 0;
  virtual std::string GetUserProperty(const std::string& key) = 0;
  virtual void SetUserProperty(const std::string& key, const std::string& value) = 0;
  virtual EventParameters MakeParamsFromValues(const std::vector<AnalyticsValue>& values) {
    return EventParameters::CreateDictFromValues(values);
  }
  virtual void SendLog(const std::string& eventName, const EventParameters& eventParameters) = 0;
};
