#pragma once
// The nineteen milestone events: nine lifetime counters, the first-day play-time conversion value
// and the nine first-day twins.
#include <memory>
#include <string>
#include <vector>

#include "analytics/milestones/action_event_base.h"
#include "engine/time/clock.h"
#include "foundation/startup/application_event_helper.h"

namespace ZarnPlatform::AnalyticsBase {

// A lifetime counter with interpolated postfixed thresholds, sent also on every change.
template <int... Thresholds>
class LifetimeMilestone : public ActionEventBase {
 public:
  ActionEventType Type() const override { return ActionEventType::LT; }
  bool UseSendWithOnChangeValue() const override { return true; }
  bool UseInterpolation() const override { return true; }
  bool UseFitToAllowedPostfix() const override { return false; }
  bool UsePostfix() const override { return true; }
  const std::vector<int>& AllowedPostfixes() const override { return thresholds_; }

 private:
  const std::vector<int> thresholds_{Thresholds...};
};

// A counter of worth in hundredths of the currency unit, fed by AddPrice.
template <int Threshold>
class PriceMilestone : public LifetimeMilestone<Threshold> {
 public:
  bool UseFitToAllowedPostfix() const override { return true; }
  // Adds the price to "<Key>_TotalPrice" (saved) and sets the value to its hundredths.
  void AddPrice(float price);

 protected:
  virtual bool AssertsPositivePrice() const { return true; }
};

#define PP_MILESTONE(Name, Base, KeyText)                 \
  class Name : public Base {                              \
   public:                                                \
    std::string Key() const override { return KeyText; } \
  };

PP_MILESTONE(ClearLevelEvent, LifetimeMilestone<30>, "AEO_LEVEL")
PP_MILESTONE(ContinueEvent, LifetimeMilestone<1>, "AEO_CONT")
PP_MILESTONE(GainCoinPriceEvent, PriceMilestone<500>, "AEO_GETC")
PP_MILESTONE(UseCoinPriceEvent, PriceMilestone<250>, "AEO_USEC")
PP_MILESTONE(InterstitialEvent, LifetimeMilestone<6>, "AEO_INADS")
PP_MILESTONE(VideoEvent, LifetimeMilestone<4>, "AEO_RVADS")
PP_MILESTONE(SessionEvent, LifetimeMilestone<10>, "AEO_SESS")
#undef PP_MILESTONE

class PurchaseEvent : public PriceMilestone<99> {
 public:
  std::string Key() const override { return "AEO_PURCHASE"; }

 protected:
  bool AssertsPositivePrice() const override { return false; }
};

// Minutes played, in steps of 10, from its own timer: paused play is added to the saved total.
class PlayTimeEvent : public LifetimeMilestone<40>, public Base::IApplicationEventListener {
 public:
  ~PlayTimeEvent() override;
  std::string Key() const override { return "AEO_PTIME"; }
  void Start() override;
  int callbackOrder() const override { return 0; }
  void OnApplicationFocus(bool) override {}
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override {}
  // Seconds of play before the current stretch ("AEO_PTIME_Accumultated").
  float Accumulated() const;

 private:
  void Tick();
  std::unique_ptr<engine::Stopwatch> stopwatch_;
  bool listening_ = false;
};

// The first day's conversion value 1..63 from the minutes played ("24SessionTime").
class FirstDayPlayTimeEvent : public ActionEventBase, public Base::IApplicationEventListener {
 public:
  ~FirstDayPlayTimeEvent() override;
  ActionEventType Type() const override { return ActionEventType::INST; }
  std::string Key() const override { return "AEO_SKAN"; }
  foundation::TimeSpan TimeLimit() const override { return foundation::TimeSpan::FromDays(1); }
  bool UseSendWithOnChangeValue() const override { return false; }
  bool UseInterpolation() const override { return true; }
  bool UseFitToAllowedPostfix() const override { return false; }
  bool UsePostfix() const override { return true; }
  const std::vector<int>& AllowedPostfixes() const override;
  void Start() override;
  int callbackOrder() const override { return 0; }
  void OnApplicationFocus(bool) override {}
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override {}

  // The conversion value of a number of minutes played.
  static int ConversionValue(int minutes);
  // One step of the loop; false once the first day has passed or the value is at 63.
  bool Check();

 private:
  std::unique_ptr<engine::Stopwatch> stopwatch_;
  bool listening_ = false;
};

#define PP_CV30(Name, RelatedKey)                                       \
  class Name : public ActionEventCV30Base {                             \
   public:                                                              \
    std::string RelatedEventKey() const override { return RelatedKey; } \
  };

PP_CV30(ClearLevelCV30Event, "AEO_LEVEL")
PP_CV30(ContinueCV30Event, "AEO_CONT")
PP_CV30(GainCoinPriceCV30Event, "AEO_GETC")
PP_CV30(InterstitialCV30Event, "AEO_INADS")
PP_CV30(PlayTimeCV30Event, "AEO_PTIME")
PP_CV30(PurchaseCV30Event, "AEO_PURCHASE")
PP_CV30(SessionCV30Event, "AEO_SESS")
PP_CV30(UseCoinPriceCV30Event, "AEO_USEC")
PP_CV30(VideoCV30Event, "AEO_RVADS")
#undef PP_CV30

// The older first-day conversion value that nothing creates: "AEO_SKAN_<n>" from the saved
// "ConversionValue" up to the current value, every second of the first day.
class Skan : public Base::IApplicationEventListener {
 public:
  Skan();
  ~Skan() override;
  int callbackOrder() const override { return 0; }
  void OnApplicationFocus(bool) override {}
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override {}
  bool Check();

 private:
  std::unique_ptr<engine::Stopwatch> stopwatch_;
};

}  // namespace ZarnPlatform::AnalyticsBase
