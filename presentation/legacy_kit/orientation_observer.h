#pragma once
// The kit's one source of the screen orientation: follows the device's rotation (Portrait or
// LandscapeLeft), obeys the system's rotation lock, sets the toolkit camera's native resolution
// and raises onChange once the screen has really turned. The orientation and the lock are shared
// by every observer of the world.
#include "engine/core/component.h"
#include "engine/render/screen.h"
#include "engine/task/routine.h"
#include "foundation/core/event.h"

class OrientationObserver : public engine::Component {
 public:
  static engine::ScreenOrientation Orientation();
  static engine::ScreenOrientation& orientation();
  static bool& androidLock();
  static foundation::Event<engine::ScreenOrientation>& onChange();

  void setOrientation(engine::ScreenOrientation ori);
  static void UpdateCamResolution(engine::ScreenOrientation ori);
  void UpdateAndroidScreenLock();
  static bool IsPortrate();
  // The engine's orientation read as portrait, the rotation lock aside: AutoRotation counts as
  // portrait only when neither landscape side is allowed.
  static bool IsScreenPortrait();
  static void OrientationLock(bool isLock);

  void OnApplicationFocus(bool) override { UpdateAndroidScreenLock(); }

 protected:
  void Awake() override;
  void Update() override;

 private:
  engine::Routine checkOrientationComplete(engine::ScreenOrientation ori);
};
