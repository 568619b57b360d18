#pragma once
// The attribution wrapper's module context.
#include "foundation/startup/module.h"

class AppsFlyerManager : public ZarnPlatform::Core::IModuleContext {
 public:
  AppsFlyerManager() = default;
  // The wrapper once its SDK has started; none before.
  static AppsFlyerManager* Instance();
  void Initialize() override;
  bool IsInitialized() const { return _isInitialized; }

 private:
  bool _isInitialized = false;
};
