#include "foundation/startup/platform_context.h"

#include "engine/core/world.h"

namespace {

struct PlatformContextState {
  PlatformContext* instance = nullptr;
};

PlatformContextState& S() { return engine::World::Current().Service<PlatformContextState>(); }

}  // namespace

PlatformContext* PlatformContext::Instance() { return S().instance; }

void PlatformContext::Initialize() { S().instance = this; }
