/*
 * Turns touches into press and click events on items, and scrolls a content object by dragging,
 * gliding and springing back. An item claims one finger and asks a per-frame cached ray cast
 * whether it is the object hit. The scrollable area finds or creates its parts in Awake, then each
 * Update starts a press, follows the held finger or lets the content glide. Value changes go
 * through SetValue, whose Place call moves the content and the scrollbar's thumb together.
 */
#include "engine/render/sprite_kit.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_description.h"
#include "engine/core/world.h"
#include "engine/input/collider.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"

namespace engine {

namespace {

// Whether the first collider hit at the screen point, through the cameras from the front
// (highest depth) back, belongs to `go`.
// Every item of a screen asks this for the same touch in the same frame: the frame's answer is
// kept, one cast per point instead of one per item.
struct FirstHit {
  int frame = -1;
  Vector2 at;
  Ref<GameObject> hit;
};

bool HitsFirst(const GameObject* go, Vector2 screen) {
  World& world = World::Current();
  FirstHit& cache = world.Service<FirstHit>();
  const int frame = world.clock().frameCount();
  if (cache.frame != frame || cache.at.x != screen.x || cache.at.y != screen.y) {
    // The hit is cleared before casting, so a miss is remembered too. A different point in the
    // same frame replaces the answer, since one is kept at a time.
    cache = {frame, screen, {}};
    std::vector<Camera*> cams = Camera::allCameras();
    std::stable_sort(cams.begin(), cams.end(), [](Camera* a, Camera* b) { return a->depth > b->depth; });
    for (Camera* cam : cams) {
      RaycastHit hit;
      if (Physics::Raycast(cam->ScreenPointToRay(screen), &hit, 1e30f, cam->cullingMask)) {
        cache.hit = hit.gameObject();
        // The front camera with a hit wins, even if a camera behind it sees something nearer.
        break;
      }
    }
  }
  // The test of go keeps a null object from matching a remembered miss.
  return cache.hit.Get() == go && go;
}

}  // namespace

void SpriteKitUIItem::Update() {
  for (int i = 0; i < Input::touchCount(); ++i) {
    const Touch t = Input::GetTouch(i);
    // A negative fingerId_ means the item is free, so further fingers are ignored while one holds
    // it.
    if (fingerId_ < 0 && t.phase == TouchPhase::Began && HitsFirst(gameObject(), t.position)) {
      fingerId_ = t.fingerId;
      OnDown.Raise(this);
    } else if (t.fingerId == fingerId_ && (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled)) {
      // The item is free again before the handlers run. A cancelled touch raises OnRelease alone,
      // as does one that ends off the item. Otherwise the order is message, OnUp, OnRelease,
      // OnClick.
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
  // The value isn't clamped: below 0 or above 1 means the content is pulled past an end.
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
    // The bar shows only when there is something to scroll: content 5 long in a visible length of
    // 8 hides it.
    bar->gameObject()->SetActive(contentLength > visibleAreaLength);
  }
}

void SpriteKitScrollableArea::Place() {
  if (auto* c = contentContainer.Get()) {
    // With a range of 10, value 0.5 puts vertical content at y = 5 and horizontal content at x =
    // -5.
    const float shift = value_ * std::max(0.0f, Range());
    if (scrollAxes == Axes::XAxis) c->transform().localPosition.x = -value_ * Range();
    else c->transform().localPosition.y = shift;
  }
  if (SpriteKitScrollbar* bar = scrollBar.Get()) {
    bar->rawScrollFraction = value_;
    // The clamp keeps the thumb on the bar while the content is past an end. A bar 8 long with a
    // thumb 2 long puts the thumb at y = -3 for fraction 0.5.
    bar->scrollFraction = std::clamp(value_, 0.f, 1.f);
    // The thumb runs down the bar (from the area's origin) as the content does.
    if (GameObject* t = bar->thumb.Get())
      t->transform().localPosition.y = -bar->scrollFraction * std::max(0.0f, bar->barLength - bar->thumbLength);
  }
}

GameObject* CreateUnitCube(GameObject* parent, const std::string& name) {
  GameObject* go = parent->world().CreateGameObject(name);
  go->transform().SetParent(&parent->transform(), false);
  auto mesh = std::make_shared<Mesh>();
  mesh->name = "Cube";
  // Bits 0, 1 and 2 of the index choose the side in x, y and z, so vertex 5 is (0.5, -0.5, 0.5).
  // The triangle list relies on this numbering.
  for (int i = 0; i < 8; ++i) mesh->vertices.push_back({i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f});
  // Two triangles a face: -z, +z, -x, +x, -y, +y.
  mesh->triangles = {0, 2, 3, 0, 3, 1, 4, 5, 7, 4, 7, 6, 0, 4, 6, 0, 6, 2,
                     1, 3, 7, 1, 7, 5, 0, 1, 5, 0, 5, 4, 2, 6, 7, 2, 7, 3};
  mesh->RecalculateBounds();
  go->AddComponent<MeshFilter>()->mesh = mesh;
  // The default renderer size is flat in z, so the cube needs its depth set.
  go->AddComponent<MeshRenderer>()->size = {1, 1, 1};
  return go;
}

void SpriteKitScrollableArea::OnCloned(const CloneMap& map) {
  scrollBar = map.MapRef(scrollBar);
  contentContainer = map.MapRef(contentContainer);
  backgroundUIItem = map.MapRef(backgroundUIItem);
  // A copy made during a drag must not hold the original's finger or carry on its motion.
  finger_ = -1;
  velocity_ = 0;
  springing_ = false;
}

namespace {

GameObject* Named(GameObject* root, const std::string& name) {
  // Depth first: a child's whole subtree is searched before its next sibling. The root's own name
  // isn't tested.
  for (Transform* t : root->transform().children()) {
    if (t->gameObject()->name() == name) return t->gameObject();
    if (GameObject* g = Named(t->gameObject(), name)) return g;
  }
  return nullptr;
}

bool IsUnder(const GameObject* go, const GameObject* root) {
  // The walk starts at go itself, so an object counts as under itself, and a null go gives false.
  for (const GameObject* g = go; g; g = g->parent())
    if (g == root) return true;
  return false;
}

// The first collider hit at the screen point through the cameras from the front, and its camera.
GameObject* FirstHit(Vector2 screen, Camera** through) {
  // Unlike HitsFirst this casts on each call, because the caller also needs the camera. On a miss,
  // through is left unset.
  std::vector<Camera*> cams = Camera::allCameras();
  std::stable_sort(cams.begin(), cams.end(), [](Camera* a, Camera* b) { return a->depth > b->depth; });
  for (Camera* cam : cams) {
    RaycastHit hit;
    if (Physics::Raycast(cam->ScreenPointToRay(screen), &hit, 1e30f, cam->cullingMask)) {
      *through = cam;
      return hit.gameObject();
    }
  }
  return nullptr;
}

}  // namespace

void SpriteKitScrollableArea::Awake() {
  // A reference that is already set takes precedence over the name.
  if (!contentContainer && !contentContainerName.empty()) contentContainer = Named(gameObject(), contentContainerName);
  // "self": the area's own object is its background.
  if (!backgroundUIItem && !backgroundUIItemName.empty())
    if (GameObject* b = backgroundUIItemName == "self" ? gameObject() : Named(gameObject(), backgroundUIItemName)) {
      backgroundUIItem = b->GetComponent<SpriteKitUIItem>();
      if (!backgroundUIItem) backgroundUIItem = b->AddComponent<SpriteKitUIItem>();
    }
  if (!contentContainer) {
    GameObject* c = world().CreateGameObject(contentContainerName.empty() ? "content" : contentContainerName);
    c->transform().SetParent(&transform(), false);
    contentContainer = c;
  }
  if (!backgroundUIItem) {
    GameObject* b = world().CreateGameObject("BackgroundUIItem");
    b->transform().SetParent(&transform(), false);
    // The collider lets touches on empty parts of the area hit something beneath it, which Update
    // requires before it starts a press.
    b->AddComponent<BoxCollider>()->size = {visibleAreaLength, visibleAreaLength, 0.2f};
    backgroundUIItem = b->AddComponent<SpriteKitUIItem>();
  }
  if (autoScrollBar && !scrollBar)
    if (const auto* factory = ComponentTypes::Find("ScrollbarExt")) {
      GameObject* b = world().CreateGameObject("AutoScrollBar");
      b->transform().SetParent(&transform(), false);
      // The factory is looked up by name, so the cast checks that it really made a scrollbar.
      if (auto* bar = dynamic_cast<SpriteKitScrollbar*>((*factory)(*b, nlohmann::json::object()))) {
        scrollBar = bar;
        bar->SetBarData(visibleAreaLength, contentLength);
        bar->CreateThumb();
      }
    }
  // Comes last because it places the content and sizes the bar, which may have just been created.
  Measure();
}

float SpriteKitScrollableArea::Along(Vector2 screen) const {
  Camera* cam = pressCamera_.Get();
  if (!cam) cam = Camera::main();
  // Returning the last position makes a missing camera read as no movement.
  if (!cam) return last_;
  const Vector3 w = cam->ScreenToWorldPoint({screen.x, screen.y, 0});
  return scrollAxes == Axes::XAxis ? w.x : w.y;
}

void SpriteKitScrollableArea::Press(const Touch& t, Camera* cam, GameObject* hit) {
  finger_ = t.fingerId;
  // Must be set before Along is called, which measures the whole drag through the camera that was
  // pressed.
  pressCamera_ = cam;
  pressAt_ = t.position;
  last_ = Along(t.position);
  state_ = Drag::Pending;
  velocity_ = 0;
  springing_ = false;
  SpriteKitUIItem* item = backgroundUIItem.Get();
  // Pressing the background itself isn't forwarded, because that item raises OnDown in its own
  // Update. Presses on other objects within the area are passed on to it here.
  forwarded_ = item && hit != item->gameObject();
  if (forwarded_) item->OnDown.Raise(item);
}

void SpriteKitScrollableArea::Release() {
  const bool moved = state_ == Drag::Moving;
  finger_ = -1;
  // Speed survives only a real drag with inertia on, so a tap on gliding content stops it.
  if (!moved) velocity_ = 0;
  else if (!inertia) velocity_ = 0;
  if (moved && scrollBar) scrollBar->AnimateHide();
  if (forwarded_)
    if (SpriteKitUIItem* item = backgroundUIItem.Get()) item->OnRelease.Raise(item);
  forwarded_ = false;
  // Letting go at value 1.2 starts the spring, while letting go at 0.7 leaves just the glide.
  springing_ = bounceBack && (value_ < 0 || value_ > 1);
}

void SpriteKitScrollableArea::Glide(float dt) {
  if (dt <= 0) return;
  if (velocity_ != 0) {
    float v = value_ + velocity_ * dt;
    // A glide that crosses an end gives up its speed and lets the spring below pull the content
    // back from where it got to.
    if (bounceBack && (v < 0 || v > 1)) {
      velocity_ = 0;
      springing_ = true;
    } else {
      if (!bounceBack) v = std::clamp(v, 0.0f, 1.0f);
      // The glide loses 95 % of its speed a second and stops once slower than 0.05 units a second.
      velocity_ *= std::pow(0.05f, dt);
      // The speed is in ranges a second, so multiplying by the range gives units. The small floor
      // keeps the product defined for an empty range.
      if (std::abs(velocity_) * std::max(Range(), 1e-3f) < 0.05f || v <= 0 || v >= 1) velocity_ = 0;
    }
    SetValue(v);
  }
  if (springing_) {
    const float end = std::clamp(value_, 0.0f, 1.0f);
    // The exponential makes the pull independent of frame rate. At 60 frames a second each frame
    // covers about 18 % of the remaining distance.
    float v = value_ + (end - value_) * (1 - std::exp(-12 * dt));
    if (std::abs(v - end) * std::max(Range(), 1e-3f) < 0.005f) {
      v = end;
      springing_ = false;
    }
    SetValue(v);
  }
}

void SpriteKitScrollableArea::Update() {
  const float dt = world().clock().deltaTime();
  if (finger_ < 0) {
    for (int i = 0; i < Input::touchCount(); ++i) {
      const Touch t = Input::GetTouch(i);
      if (t.phase != TouchPhase::Began) continue;
      Camera* cam = nullptr;
      GameObject* hit = FirstHit(t.position, &cam);
      // Any object below the area may start the drag, so pressing a button in the content can
      // still scroll.
      if (hit && IsUnder(hit, gameObject())) {
        Press(t, cam, hit);
        break;
      }
    }
    if (finger_ < 0) {
      Glide(dt);
      return;
    }
  }
  Touch touch;
  bool live = false;
  for (int i = 0; i < Input::touchCount(); ++i)
    if (Input::GetTouch(i).fingerId == finger_) {
      touch = Input::GetTouch(i);
      live = true;
    }
  // Following before releasing lets the final movement count towards the glide's speed.
  if (live) Follow(touch, dt);
  // A touch that vanishes without an end phase also releases, or the area would stay held by a
  // finger that is gone.
  if (!live || touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled) Release();
}

void SpriteKitScrollableArea::Follow(const Touch& touch, float dt) {
  if (state_ == Drag::Pending) {
    const Vector2 d{touch.position.x - pressAt_.x, touch.position.y - pressAt_.y};
    const float along = std::abs(scrollAxes == Axes::XAxis ? d.x : d.y), across = std::abs(scrollAxes == Axes::XAxis ? d.y : d.x);
    // The threshold is a fraction of the screen height: 0.02 on a height of 1920 is 38.4 pixels.
    const float threshold = dragThreshold * static_cast<float>(Screen::height());
    // The second test keeps a motionless touch undecided even when the threshold is zero. last_
    // stays at the press position meanwhile, so the content catches up once the drag starts.
    if (std::max(along, across) < threshold || (along == 0 && across == 0)) return;
    // The direction is decided once per press. A drag across the axis is ignored until the finger
    // lifts.
    state_ = along >= across ? Drag::Moving : Drag::Across;
    if (state_ == Drag::Moving && scrollBar) scrollBar->AnimateShow();
  }
  if (state_ != Drag::Moving) return;
  const float x = Along(touch.position);
  const float range = Range();
  if (range > 0 && x != last_) {
    float step = (x - last_) / range;
    // Horizontal content moves against the value, so moving right by 2 over a range of 10 lowers
    // the value by 0.2 and the content follows the finger.
    if (scrollAxes == Axes::XAxis) step = -step;
    // Past an end the content follows the finger at half its speed.
    if (bounceBack && (value_ < 0 || value_ > 1)) step *= 0.5f;
    SetValue(value_ + step);
    // Averaging with the previous speed evens out jerky frames.
    if (dt > 0) velocity_ = 0.5f * velocity_ + 0.5f * step / dt;
  } else if (dt > 0) {
    // A finger held still halves the speed each frame, so a pause before letting go leaves little
    // glide.
    velocity_ *= 0.5f;
  }
  last_ = x;
}

}  // namespace engine
