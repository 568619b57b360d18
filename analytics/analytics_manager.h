#pragma once
// The analytics pipeline behind AnalyticsHelper: consent gate, name and key cleaning, fan-out to
// the senders whose bit is in the event's mask, the running stage and the item reports.
// One manager per world.
#include <climits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analytics/event_parameters.h"
#include "analytics/i_analytics_sender.h"
#include "engine/task/task.h"
#include "foundation/startup/application_event_helper.h"

class AnalyticsManager : public ZarnPlatform::Base::IApplicationEventListener {
 public:
  static constexpr const char* StageEventMarkerKey = "AnalyticsManager.STAGE_EVENT_MARKER";

  // The world's manager, made on first use.
  static AnalyticsManager& Instance();

  // Registered senders, at most one per type, in registration order.
  const std::vector<std::shared_ptr<IAnalyticsSender>>& Senders() const { return senders_; }
  bool AddSender(std::shared_ptr<IAnalyticsSender> sender);
  bool RemoveSender(const std::shared_ptr<IAnalyticsSender>& sender);
  int SenderCount() const { return static_cast<int>(senders_.size()); }

  // Whether events may leave: false in a consent region until the terms are agreed.
  static bool IsAllowedByConsent();

  // True when the event passed the gate and was handed to the senders. `eventParameters` may
  // hold no record (an error of the caller): assertion, false.
  bool LogEvent(const std::string& eventName, ANALYTICS_TYPE analyticsType, const EventParameters& eventParameters);

  void SetUserProperty(const std::string& key, const std::optional<std::string>& value, ANALYTICS_TYPE analyticsType);
  std::string GetUserProperty(const std::string& key, ANALYTICS_TYPE analyticsType);

  bool StartStageEvent(const std::optional<std::string>& stage, int level);
  bool EndStageEvent(bool state, int starCount, float narrowness, int level);

  bool LogItemUse(const std::string& item, int count, int total, const std::optional<std::string>& where, float unitPrice);
  bool LogItemBuy(const std::string& item, int count, int total, const std::optional<std::string>& where, float unitPrice);
  bool LogItemEarn(const std::string& item, int count, int total, const std::optional<std::string>& where, float unitPrice);

  bool LogAccountDeleteSucceed(const std::string& loginBridgeToken);
  bool LogAccountDeleteFailed(const std::optional<std::string>& reason);

  // Consent answers become the user properties "agreed_tos" / "agreed_ad_targeting" and the
  // event named after the consent (consent type 0 terms, 1 targeted ads).
  void OnChangeConsentAgreeEvent(int consentType, bool isAgreed);

  // Load phase before the first scene: the quit hook of the backup, the platform's start-up and
  // consent events, the profile's prefix event, and the application events (listener order 0).
  static void BindEvents();
  // "vid", "iv" and "v" from the profile and the running version.
  void InitUserProperty();
  void SetVersionProperties();
  // On Android: starts the maker's helper and reports when its task support is missing.
  engine::Task<> OnCompleteInitializeEvent(engine::Progress progress);

  // Application events: a pause keeps the running stage's seconds in the marker key and ends the
  // session; a quit ends it unless the application is paused.
  int callbackOrder() const override { return 0; }
  void OnApplicationFocus(bool) override {}
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;
  // Session counters and the "session" event.
  void OnEndSession();

  float startTime = 0;
  bool loggingStageEvent = false;
  int lastPlayedLevel = INT_MAX;
  bool isApplicationPaused = false;

 private:
  std::vector<std::shared_ptr<IAnalyticsSender>> senders_;

  bool LogItem(const char* tollivanEvent, const char* currencyEvent, const std::string& item, int count, int total,
               const std::optional<std::string>& where, float unitPrice);
};
