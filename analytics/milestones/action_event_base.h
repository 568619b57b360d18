#pragma once
// A milestone conversion event: a saved counter under its key ("<Key>_Value"), raised by the
// game, that sends an event named after its key and each threshold it passes, once per
// threshold and only inside its time window. The last threshold sent is saved too.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analytics/i_analytics_sender.h"
#include "analytics/milestones/action_event_config_helper.h"
#include "foundation/core/event.h"
#include "foundation/util/format.h"

namespace ZarnPlatform::AnalyticsBase {

enum class ActionEventType : int { INST = 0, DAILY = 1, D7 = 2, D10 = 3, LT = 4 };

class ActionEventBase {
 public:
  virtual ~ActionEventBase() = default;

  // (key, value).
  foundation::Event<const std::string&, int> OnChangeValue, OnResetValue, OnSendEvent;

  static constexpr double timeLimitForD7 = 7, timeLimitForD10 = 10, timeLimitForDefault = 1;  // days

  virtual ActionEventType Type() const = 0;
  virtual std::string Key() const = 0;
  virtual const std::optional<ActionEventConfig>& Config() const { return config_; }
  virtual void SetConfig(std::optional<ActionEventConfig> config) { config_ = std::move(config); }
  // The first threshold; 0 without any.
  virtual int FirstPostfixValue() const;
  virtual bool IsSendable() const;
  virtual bool UseSendWithOnChangeValue() const = 0;
  virtual foundation::TimeSpan TimeLimit() const { return foundation::TimeSpan::FromDays(timeLimitForDefault); }
  virtual bool UseInterpolation() const = 0;
  virtual bool UseFitToAllowedPostfix() const = 0;
  virtual bool UsePostfix() const = 0;
  // Ascending thresholds.
  virtual const std::vector<int>& AllowedPostfixes() const = 0;
  virtual ANALYTICS_TYPE AnalyticsType() const {
    return ANALYTICS_TYPE::QUASK | ANALYTICS_TYPE::FIREBASE | ANALYTICS_TYPE::APPSFLYER;
  }
  virtual ANALYTICS_TYPE AnalyticsTypeWithOnChange() const { return ANALYTICS_TYPE::QUASK | ANALYTICS_TYPE::FIREBASE; }
  virtual void Start() {}
  // The counter back to 0 (not flushed).
  virtual void Reset();

  int Value() const;
  int SentIndex() const;
  int SendValue() const;
  std::string CurrentEventName() const;
  bool IsTimeout() const;

  // Only a rise counts: saves, raises OnChangeValue, sends on change where asked, then checks
  // the thresholds.
  virtual void SetValue(int value);

 protected:
  void CheckAndSend();

 private:
  void SendThreshold(size_t index);
  std::optional<ActionEventConfig> config_;
};

// First-day twin of a milestone: its value rises to 1 once, when the related counter reaches the
// boundary within the first day, and its key is sent then.
class ActionEventCV30Base : public ActionEventBase {
 public:
  ActionEventType Type() const override { return ActionEventType::INST; }
  std::string Key() const override { return RelatedEventKey() + "_CV30"; }
  virtual std::string RelatedEventKey() const = 0;
  bool UseSendWithOnChangeValue() const override { return false; }
  bool UseInterpolation() const override { return false; }
  bool UseFitToAllowedPostfix() const override { return false; }
  bool UsePostfix() const override { return false; }
  const std::vector<int>& AllowedPostfixes() const override;
  // The configured boundary, else the related milestone's first threshold.
  int BoundaryForSend() const;
  void Start() override;

 private:
  void OnChangeRelated(const std::string& key, int value);
  ActionEventBase* relatedEvent = nullptr;
};

}  // namespace ZarnPlatform::AnalyticsBase
