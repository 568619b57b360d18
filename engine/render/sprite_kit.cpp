#include "engine/render/sprite_kit.h"

#include <algorithm>

#include "engine/core/scene_description.h"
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
      if (GameObject* target = sendMessageTarget.Get(); over && target && !SendMessageOnClickMethodName.empty())
        target->SendMessage(SendMessageOnClickMethodName, this);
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
  Measure();
}

void SpriteKitScrollableArea::SetVisibleAreaLength(float v) {
  visibleAreaLength = v;
  Measure();
}

void SpriteKitScrollableArea::Measure() {
  Place();
  if (SpriteKitScrollbar* bar = scrollBar.Get()) {
    bar->SetBarData(visibleAreaLength, contentLength);
    bar->UpdateScrollBarAppearance();
    bar->gameObject()->SetActive(contentLength > visibleAreaLength);
  }
}

void SpriteKitScrollableArea::Place() {
  if (auto* c = contentContainer.Get()) c->transform().localPosition.x = -value_ * (contentLength - visibleAreaLength);
  if (SpriteKitScrollbar* bar = scrollBar.Get()) {
    bar->rawScrollFraction = value_;
    bar->scrollFraction = std::clamp(value_, 0.f, 1.f);
  }
}

GameObject* CreateUnitCube(GameObject* parent, const std::string& name) {
  GameObject* go = parent->world().CreateGameObject(name);
  go->transform().SetParent(&parent->transform(), false);
  auto mesh = std::make_shared<Mesh>();
  mesh->name = "Cube";
  for (int i = 0; i < 8; ++i) mesh->vertices.push_back({i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f});
  // Two triangles a face: -z, +z, -x, +x, -y, +y.
  mesh->triangles = {0, 2, 3, 0, 3, 1, 4, 5, 7, 4, 7, 6, 0, 4, 6, 0, 6, 2,
                     1, 3, 7, 1, 7, 5, 0, 1, 5, 0, 5, 4, 2, 6, 7, 2, 7, 3};
  mesh->RecalculateBounds();
  go->AddComponent<MeshFilter>()->mesh = mesh;
  go->AddComponent<MeshRenderer>()->size = {1, 1, 1};
  return go;
}

void SpriteKitScrollableArea::OnCloned(const CloneMap& map) {
  scrollBar = map.MapRef(scrollBar);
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
  if (autoScrollBar && !scrollBar)
    if (const auto* factory = ComponentTypes::Find("ScrollbarExt")) {
      GameObject* b = world().CreateGameObject("AutoScrollBar");
      b->transform().SetParent(&transform(), false);
      if (auto* bar = dynamic_cast<SpriteKitScrollbar*>((*factory)(*b, nlohmann::json::object()))) {
        scrollBar = bar;
        bar->SetBarData(visibleAreaLength, contentLength);
        bar->CreateThumb();
      }
    }
  // The drag counts from where the press began.
  backgroundUIItem->OnDown.Add(this, [this](SpriteKitUIItem*) {
    lastX_ = PointerX();
    dragging_ = true;
    moved_ = false;
  });
  Place();
}

float SpriteKitScrollableArea::PointerX() const {
  Camera* cam = Camera::main();
  if (!cam || Input::touchCount() == 0) return lastX_;
  return cam->ScreenToWorldPoint({Input::GetTouch(0).position.x, 0, 0}).x;
}

void SpriteKitScrollableArea::Update() {
  SpriteKitUIItem* item = backgroundUIItem.Get();
  if (!item || !item->isPressed() || Input::touchCount() == 0) {
    if (dragging_ && moved_ && scrollBar) scrollBar->AnimateHide();
    dragging_ = false;
    return;
  }
  const float x = PointerX();
  const float range = contentLength - visibleAreaLength;
  if (dragging_ && range > 0 && x != lastX_) {
    if (!moved_ && scrollBar) scrollBar->AnimateShow();
    moved_ = true;
    SetValue(value_ - (x - lastX_) / range);
  }
  if (!dragging_) moved_ = false;
  dragging_ = true;
  lastX_ = x;
}

}  // namespace engine
