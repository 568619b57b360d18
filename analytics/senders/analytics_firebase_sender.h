#pragma once
// Cloud analytics sender: events and user properties wait for the cloud SDK's start-up check;
// texts longer than 100 characters are cut (with an assertion). On quit it releases the SDK.
#include <string>

#include "analytics/i_analytics_sender.h"
#include "foundation/startup/application_event_helper.h"

class AnalyticsFirebaseSender : public IAnalyticsSender,
                                public ZarnPlatform::Base::IApplicationEventListener {
 public:
  static constexpr int MaxTextLength = 100;

  AnalyticsFirebaseSender();
  ~AnalyticsFirebaseSender() override;

  ANALYTICS_TYPE AnalyticsType() const override { return ANALYTICS_TYPE::FIREBASE; }
  std::string GetUserProperty(const std::string& key) override;
  void SetUserProperty(const std::string& key, const std::string& value) override;
  void SendLog(const std::string& eventName, const EventParameters& eventParameters) override;

  int callbackOrder() const override { return 32; }
  void OnApplicationFocus(bool) override {}
  void OnApplicationPause(bool) override {}
  void OnApplicationQuit() override;
};
