#pragma once
// Focus, pause, quit and GUI callbacks of the engine, forwarded to registered listeners through
// one hidden object that survives scene changes. Listeners are called in ascending callbackOrder.
#include <string>
#include <vector>

#include "engine/core/component.h"

namespace ZarnPlatform::Base {

class IApplicationEventListener {
 public:
  virtual ~IApplicationEventListener() = default;
  virtual int callbackOrder() const = 0;
  virtual void OnApplicationFocus(bool focused) = 0;
  virtual void OnApplicationPause(bool paused) = 0;
  virtual void OnApplicationQuit() = 0;
};

class IOnGUIListener {
 public:
  virtual ~IOnGUIListener() = default;
  virtual void OnGUI() = 0;
};

class ApplicationEventHelper {
 public:
  static constexpr const char* ObjectName = "ZarnPlatformBaseApplicationEventHelper";

  // Load hook before the first scene: creates the carrier object.
  static void Initialize();
  // A listener is held once; listeners must remove themselves before they go away.
  static void AddListener(IApplicationEventListener* listener);
  static void RemoveListener(IApplicationEventListener* listener);
  static void AddGuiListener(IOnGUIListener* listener);
  static void RemoveGuiListener(IOnGUIListener* listener);

  static const std::vector<IApplicationEventListener*>& listeners();
  static const std::vector<IOnGUIListener*>& guiListeners();
};

// The engine component on the carrier object.
class ApplicationEventComponent : public engine::Component {
 public:
  std::string TypeName() const override { return "ApplicationEventComponent"; }
  void OnApplicationFocus(bool focused) override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

 protected:
  void Awake() override;
  void OnGUI() override;
};

}  // namespace ZarnPlatform::Base
