/*
 * Polls the first touch and the back key, raises events shared per world, and matches a stroke
 * across nine screen spots to a registered callback. Update tests down, up, then press and drag,
 * and buttonDown keeps downs and ups paired. The pattern side subscribes in Start: a down begins
 * the text, drags append digits and the up looks the text up in the map. patternIndex carries the
 * stroke between those handlers, with -1 meaning that no stroke is followed.
 */
#include "presentation/legacy_kit/input_manager.h"

#include <cmath>

#include "engine/core/application.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "foundation/runtime/debugger.h"

namespace {

using engine::Vector3;
using Debugger = Ombrix::Diagnostics::Debugger;

struct Shared {
  foundation::Event<Vector3> onMouseDown, onMouseUp, onMousePress, onMouseDrag;
  foundation::Event<> onEscape;
  float timeEscapeInterval = 0.6f;
};
Shared& S() { return engine::World::Current().Service<Shared>(); }

Vector3 FirstTouch() {
  const auto p = engine::Input::GetTouch(0).position;
  return {p.x, p.y, 0};
}

// The primary pointer: the mouse button, or on a touch screen the first touch's phase.
using engine::TouchPhase;
// Reads touch 0 without checking that there is one; Update calls this and the two helpers below
// only when touchCount() is above 0.
bool PrimaryDown() {
  return engine::Input::GetMouseButtonDown(0) || engine::Input::GetTouch(0).phase == TouchPhase::Began;
}
// A cancelled touch counts as a release, or buttonDown would stay set after the system took the
// touch away.
bool PrimaryUp() {
  const auto phase = engine::Input::GetTouch(0).phase;
  return engine::Input::GetMouseButtonUp(0) || phase == TouchPhase::Ended || phase == TouchPhase::Canceled;
}
bool PrimaryHeld() {
  const auto phase = engine::Input::GetTouch(0).phase;
  return engine::Input::GetMouseButton(0) || phase == TouchPhase::Began || phase == TouchPhase::Moved ||
         phase == TouchPhase::Stationary;
}

}  // namespace

foundation::Event<Vector3>& InputManager::onMouseDown() { return S().onMouseDown; }
foundation::Event<Vector3>& InputManager::onMouseUp() { return S().onMouseUp; }
foundation::Event<Vector3>& InputManager::onMousePress() { return S().onMousePress; }
foundation::Event<Vector3>& InputManager::onMouseDrag() { return S().onMouseDrag; }
foundation::Event<>& InputManager::onEscape() { return S().onEscape; }
float& InputManager::timeEscapeInterval() { return S().timeEscapeInterval; }

bool InputManager::CheckAndroidEscapeKeyState() const {
  const bool platform =
      engine::Application::platform() == engine::RuntimePlatform::Android || engine::Application::isEditor();
  return platform && engine::Input::BackKeyReleased() &&
         world().clock().time() - timeEscape > timeEscapeInterval();
}

void InputManager::ResetAndroidEscapeKeyState() { timeEscape = world().clock().time(); }

void InputManager::Update() {
  using engine::Input;
  if (world().clock().timeScale() <= 0) return;
  if (Input::touchCount() > 0) {
    // Read before the down branch moves mousePosition, so a press at a new place raises down,
    // press and drag in one frame. OnDrag ignores that drag because the spot equals patternIndex.
    const Vector3 prev = mousePosition;
    if (PrimaryDown() && !buttonDown) {
      buttonDown = true;
      mousePosition = FirstTouch();
      onMouseDown().Invoke(mousePosition);
    }
    if (PrimaryUp() && buttonDown) {
      buttonDown = false;
      mousePosition = FirstTouch();
      onMouseUp().Invoke(mousePosition);
    }
    if (PrimaryHeld() && buttonDown) {
      onMousePress().Invoke(mousePosition);
      // The pointer is the first touch (the mouse is touch 0).
      mousePosition = FirstTouch();
      if (!(prev == mousePosition)) onMouseDrag().Invoke(mousePosition);
    }
  }
  if (CheckAndroidEscapeKeyState()) {
    // Stamped before the handlers run, so a handler that repeats the check finds the interval just
    // begun.
    timeEscape = world().clock().time();
    onEscape().Invoke();
  }
}

void InputPatternManager::RegisterPattern(const std::string& pattern, Callback callback) {
  Debugger::Assert(!pattern.empty(), "");
  Debugger::Assert(static_cast<bool>(callback.fn), "");
  if (pattern.empty() || !callback.fn) return;
  Instance()->map.emplace(pattern, std::move(callback));
}

void InputPatternManager::UnRegisterPattern(const std::string& pattern, const Callback& callback) {
  Debugger::Assert(!pattern.empty(), "");
  Debugger::Assert(static_cast<bool>(callback.fn), "");
  if (pattern.empty() || !callback.fn) return;
  auto& map = Instance()->map;
  if (auto it = map.find(pattern); it != map.end() && it->second.key == callback.key) map.erase(it);
}

// Splits the view into thirds around the camera, then measures the distance to the centre of the
// cell hit. With H = 5 and W = 8, an offset of (5, -3) gives col 1 and row -1; the centre is
// (5.33, -3.33), the distance 0.47 is under the radius 1.3, and the result is 1 - 3 + 5 = 3.
int InputPatternManager::PatternIndex(Vector3 screen) const {
  engine::Camera* cam = viewCamera.Get();
  if (!cam) return -1;
  const Vector3 w = cam->ScreenToWorldPoint(screen);
  const Vector3 c = cam->transform().position();
  const float dx = w.x - c.x, dy = w.y - c.y;
  const float H = cam->orthographicSize, W = H * cam->aspect();
  auto cell = [](float d, float half) { return d < -half / 3 ? -1 : d < half / 3 ? 0 : 1; };
  const int col = cell(dx, W), row = cell(dy, H);
  const float ex = dx - col * 2 * W / 3, ey = dy - row * 2 * H / 3;
  if (std::sqrt(ex * ex + ey * ey) < (W + H) / 10) return col + 3 * row + 5;
  return -1;
}

void InputPatternManager::Start() {
  if (!viewCamera) viewCamera = engine::Camera::main();
  // The handlers outlive no manager: a destroyed one leaves them doing nothing.
  engine::Ref<InputPatternManager> self(this);
  InputManager::onMouseDown().Add({this, "InputPatternManager.OnDown"}, [self](Vector3 p) {
    if (self) self->OnDown(p);
  });
  InputManager::onMouseDrag().Add({this, "InputPatternManager.OnDrag"}, [self](Vector3 p) {
    if (self) self->OnDrag(p);
  });
  InputManager::onMouseUp().Add({this, "InputPatternManager.OnUp"}, [self](Vector3 p) {
    if (self) self->OnUp(p);
  });
}

void InputPatternManager::OnDown(Vector3 p) {
  patternIndex = PatternIndex(p);
  if (patternIndex >= 0) pattern = std::to_string(patternIndex);
}

// The gaps between spots add nothing and do not end the stroke. Only an immediate repeat is
// skipped, so 1, 2, 1 gives "121".
void InputPatternManager::OnDrag(Vector3 p) {
  if (patternIndex < 0) return;
  const int i = PatternIndex(p);
  if (i < 0 || i == patternIndex) return;
  patternIndex = i;
  pattern += std::to_string(i);
}

// A release off the spots drops the stroke without running a callback.
void InputPatternManager::OnUp(Vector3 p) {
  if (patternIndex < 0 || PatternIndex(p) < 0) return;
  // A copy: the callback may unregister itself.
  if (auto it = map.find(pattern); it != map.end()) {
    const auto fn = it->second.fn;
    fn();
  }
}
