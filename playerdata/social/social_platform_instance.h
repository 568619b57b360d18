#pragma once
// The social platform module context.
#include "foundation/startup/module.h"

class SocialPlatformInstance : public ZarnPlatform::Core::IModuleContext {
 public:
  SocialPlatformInstance() = default;
  // The initialised instance; none before.
  static SocialPlatformInstance* Instance();
  void Initialize() override;
};
