#include "foundation/runtime/debugger_initializer.h"

#include "engine/core/world.h"
#include "foundation/startup/platform.h"

namespace ZarnPlatform::Core {

bool DebuggerInitializer::IsDebuggerBlocked() {
  auto* world = engine::World::CurrentOrNull();
  // The consent reads may log themselves, which asks this gate again: answer those from the cache.
  if (!world || !world->IsOwnerThread() || evaluating_) return lastAnswer_.load();
  evaluating_ = true;
  const bool blocked = Ombrix::Platform::IsNeedTargetingAdsAgree() && !Ombrix::Platform::IsTOSAgreed();
  evaluating_ = false;
  lastAnswer_ = blocked;
  return blocked;
}

}  // namespace ZarnPlatform::Core
