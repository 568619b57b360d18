#pragma once
// The first module context: first-run detection, install and last-played dates, the platform
// configuration and the recover point of external screens.
#include <optional>
#include <string>

#include "foundation/startup/module.h"

class PlatformContext : public ZarnPlatform::Core::IModuleContext {
 public:
  PlatformContext() = default;

  // The initialised context; none until Initialize has run.
  static PlatformContext* Instance();

  void Initialize() override;
  int callbackOrder() const { return 0; }

  std::string revision, sharedRevision;
  bool isFirstRun = false;
  std::optional<std::string> recoverPoint;
};
