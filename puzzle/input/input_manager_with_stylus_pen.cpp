/*
 * Polls the engine's pointer and back key once a frame and raises shared events from them.
 * ReadPrimaryPointer merges touch and mouse into one state, and PointerStep compares it with
 * buttonDown and the last position to decide which events fire. InputHandler separately converts
 * the pointer to shifted world coordinates on request.
 */
#include "puzzle/input/input_manager_with_stylus_pen.h"

#include "engine/core/application.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"

namespace {

struct Pointer {
  bool down = false, up = false, held = false;
  engine::Vector2 position;
};

Pointer ReadPrimaryPointer() {
  using engine::Input;
  using engine::TouchPhase;
  Pointer p;
  p.position = Input::mousePosition();
  if (Input::touchCount() > 0) {
    const engine::Touch t = Input::GetTouch(0);
    p.position = t.position;
    p.down = t.phase == TouchPhase::Began;
    p.up = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    p.held = !p.up;
  }
  p.down = p.down || Input::GetMouseButtonDown(0);
  p.up = p.up || Input::GetMouseButtonUp(0);
  // A release wins over a hold, so no press or drag follows in the frame of an up.
  p.held = (p.held || Input::GetMouseButton(0)) && !p.up;
  return p;
}

engine::Vector3 To3(engine::Vector2 v) { return {v.x, v.y, 0}; }

}  // namespace

InputManagerWithStylusPen::Statics& InputManagerWithStylusPen::Shared() {
  return engine::World::Current().Service<Statics>();
}

InputHandler::Statics& InputHandler::Shared() { return engine::World::Current().Service<Statics>(); }

void InputManagerWithStylusPen::Update() {
  if (world().clock().timeScale() <= 0) return;
  PointerStep();
  CheckAndroidEscapeKeyState();
}

void InputManagerWithStylusPen::PointerStep() {
  // Saved before the down branch overwrites it, so a pointer that lands away from the last
  // position raises down, press and drag in one frame.
  const engine::Vector3 p0 = mousePosition;
  const Pointer p = ReadPrimaryPointer();
  const engine::Vector3 now = To3(p.position);
  if (p.down && !buttonDown) {
    buttonDown = true;
    mousePosition = now;
    onMouseDown()();
  }
  // Tested after down, so a tap that begins and ends within one frame still raises both in order.
  if (p.up && buttonDown) {
    buttonDown = false;
    mousePosition = now;
    onMouseUp()();
  }
  if (p.held && buttonDown) {
    // Raised before mousePosition is updated, while drag comes after it.
    onMousePress()();
    mousePosition = now;
    if (!(p0 == now)) onMouseDrag()();
  }
}

void InputManagerWithStylusPen::ResetAndroidEscapeKeyState() { timeEscape = world().clock().time(); }

bool InputManagerWithStylusPen::CheckAndroidEscapeKeyState() {
  // The back key exists only on Android (and is simulated in the editor).
  if (engine::Application::platform() != engine::RuntimePlatform::Android && !engine::Application::isEditor())
    return false;
  if (!engine::Input::BackKeyReleased()) return false;
  const float now = world().clock().time();
  // With 0.6 s and a last accepted key at 10.0, a release at 10.5 is ignored and one at 10.7
  // accepted. Ignored releases do not restart the wait.
  if (now - timeEscape <= timeEscapeInterval()) return false;
  timeEscape = now;
  onEscape()();
  return true;
}

engine::Vector2 InputHandler::GetMousePos() {
  engine::Vector2 screen = engine::Input::mousePosition();
  // Without a main camera the screen coordinates are used, still with the offset added.
  engine::Vector2 world = screen;
  if (engine::Camera* cam = engine::Camera::main()) {
    engine::Vector3 w = cam->ScreenToWorldPoint({screen.x, screen.y, 0});
    world = {w.x, w.y};
  }
  return {world.x + x_diff(), world.y + y_diff()};
}
