#pragma once
// The touch hub: turns the primary pointer (the first touch, or the left mouse button) into
// down, up, press (every held frame) and drag (a held frame in which the pointer stands away
// from the last recorded position), plus a debounced back key. Subscribers read the pointer
// position themselves. Nothing is raised while the game is paused (time scale 0); the class-wide
// events (kept in the current world) outlive the hub, so subscribers remove themselves when they
// end. The hub reads only engine input: scripts reach it as fed input frames.
#include "engine/core/math.h"
#include "foundation/core/event.h"
#include "foundation/core/singleton.h"

class InputManagerWithStylusPen : public SingletonComponent<InputManagerWithStylusPen> {
 public:
  static foundation::Event<>& onMouseDown() { return Shared().onMouseDown; }
  static foundation::Event<>& onMouseUp() { return Shared().onMouseUp; }
  static foundation::Event<>& onMousePress() { return Shared().onMousePress; }
  static foundation::Event<>& onMouseDrag() { return Shared().onMouseDrag; }
  static foundation::Event<>& onEscape() { return Shared().onEscape; }
  // Minimum seconds between two accepted back keys.
  static float& timeEscapeInterval() { return Shared().timeEscapeInterval; }

  // Down seen and no up yet: down and up strictly alternate.
  bool buttonDown = false;
  engine::Vector3 mousePosition;
  float timeEscape = 0;

  void ResetAndroidEscapeKeyState();
  // The back key released this frame, more than timeEscapeInterval after the last accepted one.
  bool CheckAndroidEscapeKeyState();

 protected:
  void Update() override;

 private:
  struct Statics {
    foundation::Event<> onMouseDown, onMouseUp, onMousePress, onMouseDrag, onEscape;
    float timeEscapeInterval = 0.6f;
  };
  static Statics& Shared();
  void PointerStep();
};

// Pointer position in world coordinates of the main camera, shifted by a fixed offset.
class InputHandler : public engine::Component {
 public:
  static float& x_diff() { return Shared().x_diff; }
  static float& y_diff() { return Shared().y_diff; }

  static engine::Vector2 GetMousePos();

 private:
  struct Statics {
    float x_diff = 49.95f;
    float y_diff = -1;
  };
  static Statics& Shared();
};
