/*
 * Moves a root object so that one of its items sits at the root's start position, following the
 * pointer during a drag and snapping on release. Update runs press, drag and release in that
 * order; the press records the pointer and root positions from which the later steps measure.
 * DragStep picks the neighbour the content is moving towards as targetIndex, and ReleaseStep
 * decides between it and currentIndex. SetScrollIndex ends each switch or snap and makes the two
 * indices equal again. Awake must store initPosition before Start makes the first snap.
 */
#include "presentation/legacy_kit/scroll_view.h"

#include <algorithm>
#include <any>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/collider.h"
#include "engine/input/input.h"
#include "engine/tween/shortcuts.h"

namespace OmbCommon {

using engine::Vector3;

ScrollView::EventSet& ScrollView::Events() {
  if (!events_) events_ = std::make_shared<EventSet>();
  return *events_;
}

void ScrollView::OnCloned(const engine::CloneMap& map) {
  viewCamera = map.MapRef(viewCamera);
  itemRoot = map.MapRef(itemRoot);
  for (auto& item : items) item = map.MapRef(item);
  targetObject = map.MapRef(targetObject);
  // The clone starts with its own empty event set instead of sharing the original's listeners.
  events_ = nullptr;
}

void ScrollView::Awake() {
  engine::GameObject* root = itemRoot.Get();
  if (!root || root->parent() != gameObject())
    engine::Log::Warning("Item Root's Parent must be ScrollView!!!");
  if (root && !(root->transform().localScale == Vector3{1, 1, 1}))
    engine::Log::Warning("Item Root's LocalScale must be Vector3.one!!!");
  for (const auto& item : items)
    if (!item || !root || item->parent() != root)
      engine::Log::Warning("Scroll Items Root's Parent must be ItemRoot!!!");
  if (!viewCamera) viewCamera = engine::Camera::main();
  if (root) initPosition = root->transform().localPosition;
}

void ScrollView::Announce(const std::string& message, ScrollEvent& event) {
  if (engine::GameObject* target = targetObject.Get(); target && !message.empty())
    target->SendMessage(message, std::any(gameObject()));
  event(this);
}

void ScrollView::ScrollEnd() { Announce(messageScrollEnd, onScrollEnd()); }

Vector3 ScrollView::ItemLocal(int i) const {
  if (i < 0 || i >= static_cast<int>(items.size()) || !Item(i)) return {};
  return Item(i)->transform().localPosition;
}

Vector3 ScrollView::PointerWorld() const {
  const engine::Vector2 m = engine::Input::mousePosition();
  return viewCamera->ScreenToWorldPoint({m.x, m.y, 0});
}

bool ScrollView::HitTest() const {
  engine::RaycastHit hit;
  if (!engine::Physics::Raycast(viewCamera->ScreenPointToRay(engine::Input::mousePosition()), &hit))
    return false;
  // The ray's hit must be this object's own collider, so something in front of it blocks the
  // scroll. The null check keeps a missing collider from matching a missing hit.
  return hit.collider && hit.collider == gameObject()->GetComponent<engine::Collider>();
}

void ScrollView::CompleteSnap() {
  if (engine::GameObject* root = itemRoot.Get())
    engine::TweenEngine::Get().Complete(&root->transform(), true);
}

void ScrollView::Update() {
  const auto& clock = world().clock();
  if (clock.timeScale() == 0 || clock.deltaTime() == 0 || !itemRoot) return;
  engine::Camera* cam = viewCamera.Get();
  if (!cam || !cam->gameObject()->activeSelf() || !cam->enabled()) return;
  const auto* collider = gameObject()->GetComponent<engine::Collider>();
  if (!collider || !collider->enabled()) return;
  if (engine::Input::GetMouseButtonDown(0) && !buttonDown) {
    buttonDown = true;
    PressStart();
  }
  if (engine::Input::GetMouseButton(0) && !engine::Input::GetMouseButtonUp(0) && buttonDown) DragStep();
  if (engine::Input::GetMouseButtonUp(0) && buttonDown) {
    buttonDown = false;
    ReleaseStep();
  }
}

void ScrollView::PressStart() {
  if (!HitTest()) return;
  // A snap still running is finished first, so rootPosition is taken from a root at rest.
  CompleteSnap();
  marginLock = true;
  downPosition = PointerWorld();
  rootPosition = itemRoot->transform().localPosition;
  Announce(messageScrollBegin, onScrollBegin());
}

void ScrollView::DragStep() {
  if (!HitTest()) return;
  const Vector3 w = PointerWorld();
  currentPosition = w;
  const Vector3 d{(w.x - downPosition.x) * scrollSensitivity, (w.y - downPosition.y) * scrollSensitivity, 0};
  if (d == Vector3{}) return;
  // The margin holds back the start of a drag alone. Once passed, the lock opens, "scroll" is
  // announced once and smaller offsets move the content too.
  if (d.magnitude() > margin) {
    if (marginLock) Announce(messageScroll, onScroll());
    marginLock = false;
  } else if (marginLock) {
    return;
  }
  const int count = static_cast<int>(items.size());
  if (count == 0) return;
  currentIndex = std::min(count - 1, currentIndex);
  const Vector3 c = ItemLocal(currentIndex);
  const Vector3 dn = d.normalized();
  if (count > 1) {
    if (currentIndex == 0) {
      targetIndex = 1;
    } else if (currentIndex == count - 1) {
      targetIndex = count - 2;
    } else {
      // With items at x = 0, 10 and 20 and the middle one current, a drag to the right gives
      // squared lengths 4 for next and 0 for previous, so item 0 is chosen.
      const Vector3 p = ItemLocal(currentIndex - 1) - c, n = ItemLocal(currentIndex + 1) - c;
      // Dragging towards the side of the next item brings the previous one in, and the other way.
      targetIndex = (n.normalized() + dn).sqrMagnitude() > (p.normalized() + dn).sqrMagnitude()
                        ? currentIndex - 1
                        : currentIndex + 1;
    }
  }
  Vector3 axis{defaultDirection.x, defaultDirection.y, 0};
  // Without a neighbour the axis is turned against the drag, so the content follows at half speed.
  if (Vector3::Dot(axis, d) > 0) axis = axis * -1;
  // This is the way the content must move to bring the target to the centre.
  if (targetIndex != currentIndex) axis = c - ItemLocal(targetIndex);
  const float t = Vector3::Dot(axis.normalized(), dn);
  // Drags more than 60 degrees off the axis are ignored, as cos 60 is 0.5.
  if (std::abs(t) < 0.5f) return;
  // A negative t means pulling away from the target, as at the first item: a drag of 6 moves the
  // content 3.
  const float s = t < 0 ? t / 2 : t;
  engine::Transform& root = itemRoot->transform();
  root.localPosition = rootPosition + axis.normalized() * (s * d.magnitude());
  // With items 10 apart, a drag of 12 makes the target current at once. The drag then restarts
  // from the pointer and the root's new position, so one long drag can pass several items.
  if (s > 0 && axis.sqrMagnitude() < d.sqrMagnitude()) {
    SetScrollIndex(targetIndex, 0);
    downPosition = w;
    rootPosition = root.localPosition;
  }
}

void ScrollView::ReleaseStep() {
  if (items.empty()) return;
  int index = currentIndex;
  const Vector3 v = ItemLocal(currentIndex) - ItemLocal(targetIndex);
  const Vector3 r = (currentPosition - downPosition) * scrollSensitivity;
  // With items 10 apart and a rate of 0.25, a drag of more than 2.5 towards the target switches to
  // it; a shorter one returns to the current item.
  if (Vector3::Dot(v, r) > 0 && r.magnitude() > v.magnitude() * bounceBackRate) index = targetIndex;
  float time = 0;
  if (bounceBackSpeed > 0)
    time = std::sqrt((itemRoot->transform().localPosition - initPosition + ItemLocal(index)).magnitude()) /
           bounceBackSpeed;
  SetScrollIndex(index, time);
}

void ScrollView::SetScrollIndex(int index, float time) {
  CompleteSnap();
  const int count = static_cast<int>(items.size());
  // The lower bound is applied last, so an empty list gives 0 and not -1.
  const int i = std::max(0, std::min(count - 1, index));
  // Announced before the indices change, so a listener that calls GetScrollIndex still gets the
  // old item.
  if (i != currentIndex) Announce(messageScroll, onScroll());
  currentIndex = targetIndex = i;
  engine::GameObject* root = itemRoot.Get();
  if (count == 0 || !root) return;
  const Vector3 itemWorld = Item(i) ? Item(i)->transform().position() : root->transform().position();
  // The items move with the root, so the difference does not depend on where the root is now. An
  // item 10 to the right of the root gives initPosition.x - 10.
  Vector3 T = initPosition + (root->transform().position() - itemWorld);
  if (haveExpendSlot) T.y -= 2;
  // Tested after the lowering above: item 0 at a height of 11.5 drops to 9.5 and is not raised.
  if (T.x >= 0 && (T.y > 10 || i >= 1)) T.y += 1;
  if (time <= 0) {
    root->transform().localPosition = T;
    ScrollEnd();
    return;
  }
  engine::Tweens::LocalMove(root->transform(), T, time)
      ->SetEase(engine::Ease::InOutCubic)
      .OnComplete([self = engine::Ref<ScrollView>(this)] {
        if (self) self->ScrollEnd();
      });
}

}  // namespace OmbCommon
