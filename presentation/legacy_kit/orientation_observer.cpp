/*
 * Polls the engine's screen settings and turns a change into a new camera resolution at once and
 * an onChange event later, when the screen's dimensions agree. Update compares the wanted
 * orientation with the shared one, setOrientation records it and a coroutine waits for the turn.
 * The system's rotation lock is read on Awake and on focus changes, and while it is set the wanted
 * orientation is portrait. Orientation and lock live in a service of the current world, so a
 * change made by one observer is seen by the others.
 */
#include "presentation/legacy_kit/orientation_observer.h"

#include "engine/android/java_bridge.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "foundation/runtime/debugger.h"

namespace {

using engine::ScreenOrientation;
constexpr const char* kHelperClass = "com.ombrix.ombrixext.ombrixext";

struct Shared {
  foundation::Event<ScreenOrientation> onChange;
  ScreenOrientation orientation = ScreenOrientation::Unknown;
  bool androidLock = false;
};
Shared& S() { return engine::World::Current().Service<Shared>(); }

}  // namespace

ScreenOrientation OrientationObserver::Orientation() { return S().orientation; }
ScreenOrientation& OrientationObserver::orientation() { return S().orientation; }
bool& OrientationObserver::androidLock() { return S().androidLock; }
foundation::Event<ScreenOrientation>& OrientationObserver::onChange() { return S().onChange; }

// The orientation is stored before the lock is checked, because the lock check compares it with
// Portrait and may replace it.
void OrientationObserver::Awake() {
  orientation() = engine::Screen::orientation();
  UpdateCamResolution(orientation());
  UpdateAndroidScreenLock();
}

void OrientationObserver::Update() {
  // The target is one of two values, so a stored LandscapeRight or Unknown is replaced on the
  // first Update.
  const auto target = IsPortrate() ? ScreenOrientation::Portrait : ScreenOrientation::LandscapeLeft;
  if (orientation() != target) setOrientation(target);
}

void OrientationObserver::setOrientation(ScreenOrientation ori) {
  // Stored before the coroutine starts, so the next Update sees no difference and does not start a
  // second wait.
  orientation() = ori;
  StartCoroutine(checkOrientationComplete(ori), "checkOrientationComplete");
}

engine::Routine OrientationObserver::checkOrientationComplete(ScreenOrientation ori) {
  bool complete = false;
  UpdateCamResolution(ori);
  while (true) {
    // Tested before the dimensions are read again, so listeners run one resume after the screen
    // first matched, for instance 640 x 960 for Portrait.
    if (complete) {
      onChange().Invoke(ori);
      co_return;
    }
    const int w = engine::Screen::width(), h = engine::Screen::height();
    complete = (ori == ScreenOrientation::LandscapeLeft && h < w) || (ori == ScreenOrientation::Portrait && w < h);
    co_yield nullptr;
  }
}

void OrientationObserver::UpdateCamResolution(ScreenOrientation ori) {
  auto* cam = engine::Camera::main();
  Ombrix::Diagnostics::Debugger::Assert(cam != nullptr, "");
  if (!cam) return;
  auto* kit = cam->gameObject()->GetComponent<engine::SpriteKitCamera>();
  if (!kit) return;
  // A camera that inherits its settings takes them from another one, so the resolution is written
  // there. One level of inheritance is followed.
  if (auto* inherited = kit->inheritSettings.Get()) kit = inherited;
  if (ori == ScreenOrientation::Portrait) {
    kit->nativeResolutionWidth = 640;
    kit->nativeResolutionHeight = 960;
  } else if (ori == ScreenOrientation::LandscapeLeft) {
    kit->nativeResolutionWidth = 960;
    kit->nativeResolutionHeight = 640;
  } else {
    return;
  }
  kit->Sync();
}

void OrientationObserver::UpdateAndroidScreenLock() {
  bool lock = false;
  try {
    lock = engine::android::AndroidJavaClass(kHelperClass).CallStatic<bool>("isRotationLock");
  } catch (const std::exception&) {
    return;  // no bridge: the lock stays as it was
  }
  if (lock == androidLock()) return;
  // Stored before OrientationLock is called, since that ignores an unlock while the shared lock is
  // still set.
  androidLock() = lock;
  if (!lock) {
    OrientationLock(false);
    return;
  }
  OrientationLock(true);
  if (orientation() != ScreenOrientation::Portrait) {
    engine::Screen::SetOrientation(ScreenOrientation::Portrait);
    setOrientation(ScreenOrientation::Portrait);
  }
}

bool OrientationObserver::IsPortrate() { return androidLock() || IsScreenPortrait(); }

bool OrientationObserver::IsScreenPortrait() {
  const auto& s = engine::Screen::Settings();
  switch (s.orientation) {
    case ScreenOrientation::Portrait:
    case ScreenOrientation::PortraitUpsideDown: return true;
    case ScreenOrientation::LandscapeLeft:
    case ScreenOrientation::LandscapeRight: return false;
    // After OrientationLock(true) the four flags are off, so AutoRotation reads as portrait.
    case ScreenOrientation::AutoRotation: return !s.autorotateToLandscapeLeft && !s.autorotateToLandscapeRight;
    default: return true;
  }
}

void OrientationObserver::OrientationLock(bool isLock) {
  // The system's lock outranks a caller's request to unlock.
  if (androidLock() && !isLock) return;
  auto& s = engine::Screen::Settings();
  s.autorotateToPortrait = s.autorotateToPortraitUpsideDown = s.autorotateToLandscapeRight =
      s.autorotateToLandscapeLeft = !isLock;
  if (!isLock) s.orientation = ScreenOrientation::AutoRotation;
}
