#pragma once
// The attribution wrapper's module context: starts the attribution SDK once consent allows it,
// through the SDK object made from the template "AppsFlyerObject"; stops it on a consent
// withdrawal, hands push tokens to it for uninstall tracking and sends the retention-day events.
#include <string>

#include "economy/attribution/apps_flyer_object_script.h"
#include "engine/core/object.h"
#include "engine/task/task.h"
#include "foundation/core/event.h"
#include "foundation/startup/module.h"

namespace engine {
class GameObject;
}
namespace ZarnPlatform::Core {
struct ConfigurationTable;
}

class AppsFlyerManager : public ZarnPlatform::Core::IModuleContext {
 public:
  static constexpr const char* kTemplate = "AppsFlyerObject";

  // Subscribes the retention events, the consent switch and the uninstall token.
  AppsFlyerManager();
  std::string FullName() const override { return "AppsFlyerManager"; }

  // Raised by the SDK object right after the SDK is initialised and before it starts.
  static foundation::Event<>& OnAfterInitialize();
  // The wrapper once its SDK has started; none before.
  static AppsFlyerManager* Instance();

  // Returns at once; one frame later starts the SDK when consent allows it.
  void Initialize() override;
  bool IsInitialized() const { return _isInitialized; }
  void InitializeInternal();
  void CreateAppsFlyerObject();
  void TrackingONOFF(bool turnOff);
  // "af_d<N>" to the attribution sender and "d<N>" to the default senders on retention days.
  static void LogAFRetentionEvent();
  // The SDK app id: the store key for the Apple and Windows stores, else the bundle.
  static std::string GetAppId(const ZarnPlatform::Core::ConfigurationTable& configuration);

  engine::GameObject* appsFlyerObject() const { return appsFlyerObject_.Get(); }
  AppsFlyerObjectScript* appsflyerObjScript() const { return appsflyerObjScript_.Get(); }

 private:
  engine::Task<> StartAsync();
  bool _isInitialized = false;
  engine::Ref<engine::GameObject> appsFlyerObject_;
  engine::Ref<AppsFlyerObjectScript> appsflyerObjScript_;
};
