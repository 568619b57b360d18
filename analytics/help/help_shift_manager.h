#pragma once
// The help-desk module context.
#include "foundation/startup/module.h"

class HelpShiftManager : public ZarnPlatform::Core::IModuleContext {
 public:
  HelpShiftManager() = default;
  // Set in Initialize; none before.
  static HelpShiftManager* Instance();
  void Initialize() override;
};
