#pragma once
// State of the Platform facade, one per world.
#include "foundation/startup/platform.h"

namespace Ombrix::detail {

struct PlatformState {
  OnCompleteInitializeList onCompleteInitializeEvents;
  foundation::Event<> initBAAS;
  bool isInitialized = false;
};

PlatformState& Platform();

}  // namespace Ombrix::detail
