/*
 * Times a held input frame by frame and invokes an event once it lasts long enough; listeners made
 * at Awake forward the bound messages.
 */
#include "devtools/cheat/gesture_detector.h"

#include "engine/core/world.h"
#include "engine/input/input.h"

namespace ZarnModule::CheatPad {

void BaseGestureDetector::Awake() {
  // Names added to bind after Awake get no listener.
  for (const auto& message : bind)
    onGestureAccepted.AddListener([this, message] { gameObject()->SendMessage(message); });
}

void BaseGestureDetector::Update() {
  if (HasGestureInput()) {
    gestureElapsed += engine::World::Current().clock().unscaledDeltaTime();
    if (gestureAccepted) return;
  } else {
    gestureAccepted = false;
    gestureElapsed = 0;
  }
  if (gestureElapsed > gestureSecond) {
    gestureAccepted = true;
    onGestureAccepted.Invoke();
  }
}

// Strictly more, so the default of 2 needs three touches.
bool MultiTouchGestureDetector::HasGestureInput() const { return engine::Input::touchCount() > gestureTouchCount; }

bool RightClickGestureDetector::HasGestureInput() const { return engine::Input::GetMouseButton(1); }

}  // namespace ZarnModule::CheatPad
