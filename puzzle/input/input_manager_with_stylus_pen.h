#pragma once
// The touch hub: turns the primary pointer (the first touch, or the left mouse button) into
// down, up, press (every held frame) and drag (a held frame in which the pointer stands away
// from the last recorded position), plus a debounced back key. Subscribers read the pointer
// position themselves. Nothing is raised while the game is paused (time scale 0); the static
// events outlive the hub, so subscribers remove themselves when they end.
#include "engine/core/math.h"
#include "foundation/core/event.h"
#include "foundation/core/singleton.h"

class InputManagerWithStylusPen : public SingletonComponent<InputManagerWithStylusPen> {
 public:
  static inline foundation::Event<> onMouseDown;
  static inline foundation::Event<> onMouseUp;
  static inline foundation::Event<> onMousePress;
  static inline foundation::Event<> onMouseDrag;
  static inline foundation::Event<> onEscape;
  // Minimum seconds between two accepted back keys.
  static inline float timeEscapeInterval = 0.6f;

  // Down seen and no up yet: down and up strictly alternate.
  bool buttonDown = false;
  engine::Vector3 mousePosition;
  float timeEscape = 0;

  void ResetAndroidEscapeKeyState();
  // The back key released this frame, more than timeEscapeInterval after the last accepted one.
  bool CheckAndroidEscapeKeyState();

  // Drops every subscriber and the registered hub.
  static void ResetForTest();

 protected:
  void Update() override;

 private:
  void PointerStep();
};

// Pointer position in world coordinates of the main camera, shifted by a fixed offset.
class InputHandler : public engine::Component {
 public:
  static inline float x_diff = 49.95f;
  static inline float y_diff = -1;

  static engine::Vector2 GetMousePos();
};
