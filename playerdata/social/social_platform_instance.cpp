#include "playerdata/social/social_platform_instance.h"

#include "engine/core/world.h"

namespace {

struct SocialPlatformState {
  SocialPlatformInstance* instance = nullptr;
};

SocialPlatformState& S() { return engine::World::Current().Service<SocialPlatformState>(); }

}  // namespace

SocialPlatformInstance* SocialPlatformInstance::Instance() { return S().instance; }

void SocialPlatformInstance::Initialize() { S().instance = this; }
