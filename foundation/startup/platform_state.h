#pragma once
// State of the Platform facade, one per world.
#include "foundation/startup/platform.h"

namespace Ombrix::detail {

struct PlatformState {
  OnCompleteInitializeList onCompleteInitializeEvents;
  foundation::Event<> initBAAS;
  bool isInitialized = false;
  OnChangeConsentAgreeList onChangeConsentAgreeEvents;
  foundation::Event<bool> attAgree;
  foundation::Event<> onEnterFromApplicationPause;
  foundation::Event<> onShowPushPermission;
  bool autoPushPermission = true;
};

PlatformState& Platform();

}  // namespace Ombrix::detail
