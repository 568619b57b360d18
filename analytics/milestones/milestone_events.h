#pragma once
// The nineteen milestone events, with their keys and windows.
#include "analytics/milestones/action_event_base.h"

namespace ZarnPlatform::AnalyticsBase {

#define PP_MILESTONE(Name, KeyText, Window)                                   \
  class Name : public ActionEventBase {                                       \
   public:                                                                    \
    ActionEventType Type() const override { return ActionEventType::Window; } \
    std::string Key() const override { return KeyText; }                      \
  };
#define PP_CV30(Name, RelatedKey)                                       \
  class Name : public ActionEventCV30Base {                             \
   public:                                                              \
    std::string RelatedEventKey() const override { return RelatedKey; } \
  };

PP_MILESTONE(ClearLevelEvent, "AEO_LEVEL", LT)
PP_MILESTONE(ContinueEvent, "AEO_CONT", LT)
PP_MILESTONE(GainCoinPriceEvent, "AEO_GETC", LT)
PP_MILESTONE(UseCoinPriceEvent, "AEO_USEC", LT)
PP_MILESTONE(InterstitialEvent, "AEO_INADS", LT)
PP_MILESTONE(VideoEvent, "AEO_RVADS", LT)
PP_MILESTONE(PlayTimeEvent, "AEO_PTIME", LT)
PP_MILESTONE(SessionEvent, "AEO_SESS", LT)
PP_MILESTONE(PurchaseEvent, "AEO_PURCHASE", LT)
PP_MILESTONE(FirstDayPlayTimeEvent, "AEO_SKAN", INST)

PP_CV30(ClearLevelCV30Event, "AEO_LEVEL")
PP_CV30(ContinueCV30Event, "AEO_CONT")
PP_CV30(GainCoinPriceCV30Event, "AEO_GETC")
PP_CV30(InterstitialCV30Event, "AEO_INADS")
PP_CV30(PlayTimeCV30Event, "AEO_PTIME")
PP_CV30(PurchaseCV30Event, "AEO_PURCHASE")
PP_CV30(SessionCV30Event, "AEO_SESS")
PP_CV30(UseCoinPriceCV30Event, "AEO_USEC")
PP_CV30(VideoCV30Event, "AEO_RVADS")

#undef PP_MILESTONE
#undef PP_CV30

}  // namespace ZarnPlatform::AnalyticsBase
