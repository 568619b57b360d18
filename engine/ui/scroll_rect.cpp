/*
 * Moves a content rectangle inside a view by dragging, and keeps it moving or pulls it back after
 * release. OnBeginDrag records where pointer and content start, OnDrag places the content from
 * those two points, and LateUpdate measures the velocity during the drag and uses it afterwards.
 * Offset supplies the correction that brings the content back within the view, both for clamping
 * and for the elastic return.
 */
#include "engine/ui/scroll_rect.h"

#include <cmath>

#include "engine/core/world.h"

namespace engine {

RectTransform* ScrollRect::viewRect() const {
  if (viewport) return viewport.Get();
  return gameObject()->GetComponent<RectTransform>();
}

namespace {

RectTransform* ByPath(GameObject* from, const std::string& path) {
  Transform* t = &from->transform();
  size_t start = 0;
  // Takes one name per step, so "a/b" looks for "a" and then for "b" below it. A missing step
  // leaves t null and ends the walk.
  while (t && start <= path.size()) {
    const size_t slash = path.find('/', start);
    t = t->Find(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return t ? t->gameObject()->GetComponent<RectTransform>() : nullptr;
}

}  // namespace

void ScrollRect::Awake() {
  if (!content && !contentPath.empty()) content = ByPath(gameObject(), contentPath);
  if (!viewport && !viewportPath.empty()) viewport = ByPath(gameObject(), viewportPath);
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
  RectTransform* view = viewRect();
  if (!content || !view) return;
  // Taking hold of the content stops any coasting left from an earlier drag.
  velocity = {};
  RectTransformUtility::ScreenPointToLocalPointInRectangle(*view, e.position, e.pressEventCamera, pointerStart_);
  contentStart_ = content->anchoredPosition();
  previous_ = contentStart_;
  dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
  RectTransform* view = viewRect();
  if (!dragging_ || !content || !view) return;
  Vector2 local;
  RectTransformUtility::ScreenPointToLocalPointInRectangle(*view, e.position, e.pressEventCamera, local);
  Vector2 position = content->anchoredPosition();
  // Uses the total travel since the start, not steps between events, so distance cut off by
  // clamping does not build up. Both points are in the view's local units, which removes the
  // canvas scale.
  const Vector2 moved = contentStart_ + (local - pointerStart_);
  if (horizontal) position.x = moved.x;
  if (vertical) position.y = moved.y;
  if (movementType == MovementType::Clamped) position = position + Offset(position);
  content->SetAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData&) { dragging_ = false; }

Vector2 ScrollRect::Offset(Vector2 position) const {
  RectTransform* view = viewRect();
  if (!content || !view) return {};
  const Rect v = view->rect();
  // The content's box in the view's local units, at least as large as the view.
  const auto corners = content->GetWorldCorners();
  const Transform& vt = view->gameObject()->transform();
  const Vector3 lo = vt.InverseTransformPoint(corners[0]), hi = vt.InverseTransformPoint(corners[2]);
  // The corners belong to the present position; adding this shift tests the proposed one without
  // moving the content.
  const Vector2 shift = position - content->anchoredPosition();
  Vector2 offset;
  auto axis = [&](float cmin, float cmax, float vmin, float vmax, float pivot) {
    const float size = cmax - cmin, viewSize = vmax - vmin;
    // Content smaller than the view is widened around its pivot. A size of 40 in a view of 100
    // with pivot 0 keeps its left edge, so it rests at the view's left side; with pivot 1 it rests
    // at the right.
    if (size < viewSize) {
      cmin -= (viewSize - size) * pivot;
      cmax = cmin + viewSize;
    }
    // A gap at the low side gives a negative correction, one at the high side a positive. In a
    // view of 0 to 100, content from 30 to 230 returns -30, from -150 to 50 returns 50, and from
    // -20 to 180 returns 0. The small tolerance ignores rounding noise.
    const float minOffset = vmin - cmin, maxOffset = vmax - cmax;
    if (minOffset < -0.001f) return minOffset;
    if (maxOffset > 0.001f) return maxOffset;
    return 0.0f;
  };
  if (horizontal) offset.x = axis(lo.x + shift.x, hi.x + shift.x, v.x, v.x + v.width, content->pivot.x);
  if (vertical) offset.y = axis(lo.y + shift.y, hi.y + shift.y, v.y, v.y + v.height, content->pivot.y);
  return offset;
}

void ScrollRect::LateUpdate() {
  if (!content) return;
  const float dt = world().clock().unscaledDeltaTime();
  Vector2 position = content->anchoredPosition();
  if (dragging_) {
    // Measured from the movement since the last call, so the latest value carries over into
    // coasting on release.
    if (inertia && dt > 0) velocity = (position - previous_) * (1 / dt);
    previous_ = position;
    return;
  }
  const Vector2 offset = Offset(position);
  bool moved = false;
  if (movementType == MovementType::Elastic && !(offset == Vector2{})) {
    // Springs back over about `elasticity` seconds.
    const float k = elasticity > 0 ? std::min(1.0f, dt / elasticity) : 1;
    // Each call covers a share of what remains: dt 0.02 and elasticity 0.1 turn an offset of 50
    // into a step of 10. The share is capped at 1 so that a long frame cannot overshoot.
    position = position + offset * k;
    velocity = {};
    moved = true;
  } else if (inertia && !(velocity == Vector2{})) {
    // Raising the rate to dt makes the slowdown independent of frame rate: a rate of 0.25 leaves
    // half the speed after half a second. Speeds under 1 become 0 so that coasting ends.
    velocity = velocity * std::pow(decelerationRate, dt);
    if (std::abs(velocity.x) < 1) velocity.x = 0;
    if (std::abs(velocity.y) < 1) velocity.y = 0;
    position = position + velocity * dt;
    moved = true;
  }
  // Checked after coasting and before the position is written, so the content is not placed beyond
  // the edge in between.
  if (movementType == MovementType::Clamped) {
    const Vector2 o = Offset(position);
    if (!(o == Vector2{})) {
      position = position + o;
      velocity = {};
      moved = true;
    }
  }
  if (moved) content->SetAnchoredPosition(position);
  previous_ = position;
}

}  // namespace engine
