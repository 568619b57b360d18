#pragma once
// The attribution wrapper's module context.
#include "foundation/core/event.h"
#include "foundation/startup/module.h"

class AppsFlyerManager : public ZarnPlatform::Core::IModuleContext {
 public:
  AppsFlyerManager() = default;
  // The wrapper once its SDK has started; none before.
  static AppsFlyerManager* Instance();
  // Raised right after the attribution SDK is initialised, before it starts.
  static foundation::Event<>& OnAfterInitialize();
  void Initialize() override;
  bool IsInitialized() const { return _isInitialized; }

 private:
  bool _isInitialized = false;
};
