#include "engine/render/sprite_kit.h"

#include <algorithm>

#include "engine/input/collider.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"

namespace engine {

namespace {

// Whether the first collider hit at the screen point, through the cameras from the front
// (highest depth) back, belongs to `go`.
bool HitsFirst(const GameObject* go, Vector2 screen) {
  std::vector<Camera*> cams = Camera::allCameras();
  std::stable_sort(cams.begin(), cams.end(), [](Camera* a, Camera* b) { return a->depth > b->depth; });
  for (Camera* cam : cams) {
    RaycastHit hit;
    if (Physics::Raycast(cam->ScreenPointToRay(screen), &hit, 1e30f, cam->cullingMask)) return hit.gameObject() == go;
  }
  return false;
}

}  // namespace

void SpriteKitUIItem::Update() {
  for (int i = 0; i < Input::touchCount(); ++i) {
    const Touch t = Input::GetTouch(i);
    if (fingerId_ < 0 && t.phase == TouchPhase::Began && HitsFirst(gameObject(), t.position)) {
      fingerId_ = t.fingerId;
      OnDown.Raise(this);
    } else if (t.fingerId == fingerId_ && (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled)) {
      fingerId_ = -1;
      const bool over = t.phase == TouchPhase::Ended && HitsFirst(gameObject(), t.position);
      if (over) OnUp.Raise(this);
      OnRelease.Raise(this);
      if (over) OnClick.Raise(this);
    }
  }
}

}  // namespace engine
