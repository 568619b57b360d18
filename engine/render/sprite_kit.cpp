#include "engine/render/sprite_kit.h"

#include <algorithm>

#include "engine/core/world.h"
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

void SpriteKitScrollableArea::SetValue(float v) {
  value_ = v;
  Place();
}

void SpriteKitScrollableArea::SetContentLength(float v) {
  contentLength = v;
  Place();
}

void SpriteKitScrollableArea::SetVisibleAreaLength(float v) {
  visibleAreaLength = v;
  Place();
}

void SpriteKitScrollableArea::Place() {
  if (auto* c = contentContainer.Get()) c->transform().localPosition.x = -value_ * (contentLength - visibleAreaLength);
}

void SpriteKitScrollableArea::OnCloned(const CloneMap& map) {
  contentContainer = map.MapRef(contentContainer);
  backgroundUIItem = map.MapRef(backgroundUIItem);
  dragging_ = false;
}

void SpriteKitScrollableArea::Awake() {
  if (!contentContainer) {
    GameObject* c = world().CreateGameObject("content");
    c->transform().SetParent(&transform(), false);
    contentContainer = c;
  }
  if (!backgroundUIItem) {
    GameObject* b = world().CreateGameObject("BackgroundUIItem");
    b->transform().SetParent(&transform(), false);
    b->AddComponent<BoxCollider>()->size = {visibleAreaLength, visibleAreaLength, 0.2f};
    backgroundUIItem = b->AddComponent<SpriteKitUIItem>();
  }
  Place();
}

void SpriteKitScrollableArea::Update() {
  SpriteKitUIItem* item = backgroundUIItem.Get();
  Camera* cam = Camera::main();
  if (!item || !item->isPressed() || !cam || Input::touchCount() == 0) {
    dragging_ = false;
    return;
  }
  const float x = cam->ScreenToWorldPoint({Input::GetTouch(0).position.x, 0, 0}).x;
  const float range = contentLength - visibleAreaLength;
  if (dragging_ && range > 0) SetValue(value_ - (x - lastX_) / range);
  dragging_ = true;
  lastX_ = x;
}

}  // namespace engine
