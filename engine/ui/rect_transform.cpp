/*
 * Derives UI rectangles from anchors, pivot and size, and brings the layout up to date before a
 * position or size is read. Refresh climbs to the topmost rectangle, places a root canvas, then
 * calls LayoutSelf on each rectangle on the way down. A flag held per world marks this pass, so
 * reads made by fitters and groups inside it do not start another. FollowParent maintains
 * anchorRef_, the anchor point that links the Transform's local position to the anchored one.
 * Canvas and CanvasScaler supply the scale, camera and screen placement.
 */
#include "engine/ui/rect_transform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/ui/event_system.h"
#include "engine/ui/layout.h"

namespace engine {

namespace {

// A cached component that was there and is gone or going.
template <class T>
bool Gone(bool had, const Ref<T>& c) {
  // A component that was never found is not "gone"; without this test its absence would force a
  // new look-up on every read.
  if (!had) return false;
  T* p = c.Get();
  return !p || p->IsDestroyRequested();
}

}  // namespace

RectTransform::Found RectTransform::Own() const {
  const GameObject* go = gameObject();
  Cached& c = own_;
  const size_t n = go->components().size();
  // The count starts at the largest size_t, so the first call looks everything up. Later the count
  // reveals added or removed components, and Gone catches one that is being destroyed while the
  // count is still the same.
  if (n != c.count || Gone(c.had[0], c.canvas) || Gone(c.had[1], c.scaler) || Gone(c.had[2], c.fitter) ||
      Gone(c.had[3], c.group)) {
    c.count = n;
    c.canvas = go->GetComponent<Canvas>();
    c.scaler = go->GetComponent<CanvasScaler>();
    c.fitter = go->GetComponent<ContentSizeFitter>();
    c.group = go->GetComponent<LayoutGroup>();
    c.had[0] = c.canvas != nullptr;
    c.had[1] = c.scaler != nullptr;
    c.had[2] = c.fitter != nullptr;
    c.had[3] = c.group != nullptr;
  }
  return {c.canvas.Get(), c.scaler.Get(), c.fitter.Get(), c.group.Get()};
}

RectTransform* RectTransform::parentRectTransform() const {
  GameObject* p = gameObject() ? gameObject()->parent() : nullptr;
  if (!p) return nullptr;
  // Same scheme as in Own, with the parent's address as an extra key so that reparenting also
  // renews the entry.
  if (p != parentSeen_ || p->components().size() != parentCount_ || Gone(hadParentRect_, parentRect_)) {
    parentSeen_ = p;
    parentCount_ = p->components().size();
    parentRect_ = p->GetComponent<RectTransform>();
    hadParentRect_ = parentRect_ != nullptr;
  }
  return parentRect_.Get();
}

// The pivot picks a point between the two anchors. For a parent with x -100 and width 200, anchors
// 0 and 1 with pivot 0.5 give 0, and both anchors at 0 give -100, the left edge.
Vector2 RectTransform::AnchorReference(const Rect& parent) const {
  return {parent.x + parent.width * (anchorMin.x + (anchorMax.x - anchorMin.x) * pivot.x),
          parent.y + parent.height * (anchorMin.y + (anchorMax.y - anchorMin.y) * pivot.y)};
}

Rect RectTransform::parentRect() const {
  if (const RectTransform* p = parentRectTransform()) return p->rect();
  return {};
}

void RectTransform::FollowParent() const {
  const Vector2 ref = AnchorReference(parentRect());
  // Moving the local position by the same amount as the reference keeps their difference, the
  // anchored position. If the reference goes from -100 to -150, a local x of -80 becomes -130 and
  // the anchored x stays 20. The first call has no earlier reference and only records one.
  if (hasAnchorRef_ && !(ref == anchorRef_)) {
    Vector3& lp = gameObject()->transform().localPosition;
    lp.x += ref.x - anchorRef_.x;
    lp.y += ref.y - anchorRef_.y;
  }
  anchorRef_ = ref;
  hasAnchorRef_ = true;
}

namespace {

// While a layout pass runs, reads are plain: the pass itself goes top-down once.
struct LayoutPass {
  bool running = false;
};

}  // namespace

void RectTransform::Refresh() const {
  if (!gameObject()) return;
  auto& pass = gameObject()->world().Service<LayoutPass>();
  // Fitters and groups read rectangles while they work. Such a read only follows its parent; a
  // full pass here would run the layout again from within itself.
  if (pass.running) {
    FollowParent();
    return;
  }
  pass.running = true;
  // From the topmost rectangle down to this one: each follows its parent, then its fitter and
  // group run (a group places its children, the next one of the chain among them).
  const RectTransform* chain[64];
  // The chain starts with this rectangle, so n is at least 1 and chain[n - 1] is the topmost one
  // collected.
  int n = 0;
  for (const RectTransform* r = this; r && n < 64; r = r->parentRectTransform()) chain[n++] = r;
  if (Canvas* canvas = chain[n - 1]->Own().canvas; canvas && canvas->isRootCanvas()) canvas->PlaceRoot();
  for (int i = n - 1; i >= 0; --i) chain[i]->LayoutSelf();
  pass.running = false;
}

// The order matters: the fitter changes this rectangle's size, and the group then divides that new
// size among the children.
void RectTransform::LayoutSelf() const {
  FollowParent();
  const Found found = Own();
  ContentSizeFitter* fitter = found.fitter;
  LayoutGroup* group = found.group;
  if (fitter && fitter->enabled()) fitter->SetLayout();
  if (group && group->enabled()) group->SetLayout();
}

Rect RectTransform::RawRect() const {
  // A root screen canvas ignores its anchors and sizeDelta_. A screen 1920 pixels wide at scale
  // factor 2 gives a width of 960 units.
  if (Canvas* canvas = Own().canvas;
      canvas && canvas->renderMode != RenderMode::WorldSpace && canvas->isRootCanvas()) {
    const float s = canvas->scaleFactor();
    const float w = Screen::width() / s, h = Screen::height() / s;
    return {-pivot.x * w, -pivot.y * h, w, h};
  }
  const Rect p = parentRect();
  // sizeDelta_ is added to the span between the anchors: parent width 200, anchors 0 and 1 and a
  // delta of -20 give 180. With equal anchors the span is 0 and the delta is the size itself. The
  // origin is offset because local zero lies at the pivot.
  const float w = p.width * (anchorMax.x - anchorMin.x) + sizeDelta_.x;
  const float h = p.height * (anchorMax.y - anchorMin.y) + sizeDelta_.y;
  return {-pivot.x * w, -pivot.y * h, w, h};
}

Rect RectTransform::rect() const {
  Refresh();
  return RawRect();
}

Vector2 RectTransform::sizeDelta() const {
  Refresh();
  return sizeDelta_;
}

void RectTransform::SetSizeDelta(Vector2 s) {
  Refresh();
  sizeDelta_ = s;
}

Vector2 RectTransform::anchoredPosition() const {
  Refresh();
  const Vector3& lp = gameObject()->transform().localPosition;
  return {lp.x - anchorRef_.x, lp.y - anchorRef_.y};
}

void RectTransform::SetAnchoredPosition(Vector2 p) {
  // Brings anchorRef_ in line with the present anchors and parent before the new position is built
  // on it.
  Refresh();
  Vector3& lp = gameObject()->transform().localPosition;
  lp.x = anchorRef_.x + p.x;
  lp.y = anchorRef_.y + p.y;
}

Vector3 RectTransform::localPosition() const {
  Refresh();
  return gameObject()->transform().localPosition;
}

void RectTransform::SetLocalPosition(Vector3 p) {
  // A pending parent change is applied before the new value is stored; otherwise the next read
  // would add that shift to p.
  Refresh();
  gameObject()->transform().localPosition = p;
}

Vector2 RectTransform::offsetMin() const {
  // anchoredPosition() refreshes first, so sizeDelta_ is copied after any fitter or group has
  // changed it.
  const Vector2 a = anchoredPosition(), s = sizeDelta_;
  return {a.x - s.x * pivot.x, a.y - s.y * pivot.y};
}

Vector2 RectTransform::offsetMax() const {
  const Vector2 a = anchoredPosition(), s = sizeDelta_;
  return {a.x + s.x * (1 - pivot.x), a.y + s.y * (1 - pivot.y)};
}

void RectTransform::SetOffsetMin(Vector2 v) {
  const Vector2 d = v - offsetMin();
  // The upper-right corner stays put. With d.x = 10 and pivot 0.5 the width shrinks by 10 and the
  // position moves by 5, so the right edge changes by 5 - 5 = 0.
  sizeDelta_ = sizeDelta_ - d;
  SetAnchoredPosition(anchoredPosition() + Vector2{d.x * (1 - pivot.x), d.y * (1 - pivot.y)});
}

void RectTransform::SetOffsetMax(Vector2 v) {
  const Vector2 d = v - offsetMax();
  // Mirror case of SetOffsetMin: the lower-left corner stays, so the position moves by the pivot's
  // share of the growth.
  sizeDelta_ = sizeDelta_ + d;
  SetAnchoredPosition(anchoredPosition() + Vector2{d.x * pivot.x, d.y * pivot.y});
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
  const Rect r = rect();
  const Transform& t = gameObject()->transform();
  return {t.TransformPoint({r.x, r.y, 0}), t.TransformPoint({r.x, r.y + r.height, 0}),
          t.TransformPoint({r.x + r.width, r.y + r.height, 0}), t.TransformPoint({r.x + r.width, r.y, 0})};
}

// Solves the width formula of RawRect for the delta: a size of 300 in a parent of 200 with anchors
// 0 and 1 needs 300 - 200 = 100.
void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  const Rect p = parentRect();
  Refresh();
  if (axis == Axis::Horizontal) sizeDelta_.x = size - p.width * (anchorMax.x - anchorMin.x);
  else sizeDelta_.y = size - p.height * (anchorMax.y - anchorMin.y);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Axis axis, float inset, float size) {
  Refresh();
  Vector2 a = anchoredPosition();
  if (axis == Axis::Horizontal) {
    // The current size has to be worked out before the anchors are joined, because it depends on
    // the span between them.
    if (size < 0) size = sizeDelta_.x + parentRect().width * (anchorMax.x - anchorMin.x);
    anchorMin.x = anchorMax.x = 0;
    sizeDelta_.x = size;
    a.x = inset + size * pivot.x;
  } else {
    if (size < 0) size = sizeDelta_.y + parentRect().height * (anchorMax.y - anchorMin.y);
    // Anchor 1 is the top and y points up, so the inset is negated: inset 10, size 40 and pivot
    // 0.5 give -(10 + 20) = -30.
    anchorMin.y = anchorMax.y = 1;
    sizeDelta_.y = size;
    a.y = -(inset + size * (1 - pivot.y));
  }
  // Rebases anchorRef_ on the changed anchors. The other axis gets back the anchored value read
  // into a at the start.
  FollowParent();
  SetAnchoredPosition(a);
}

float CanvasScaler::Factor() const {
  // The result is used as a divisor in RawRect, so a factor of zero or less is replaced by 1.
  if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1;
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || Screen::width() <= 0 || Screen::height() <= 0) return 1;
  // Blending logarithms lets opposite ratios cancel: with reference 800 by 600, a screen of 1600
  // by 300 and match 0.5, lw is 1 and lh is -1, which gives 2^0 = 1.
  const float lw = std::log2(Screen::width() / referenceResolution.x);
  const float lh = std::log2(Screen::height() / referenceResolution.y);
  return std::pow(2.0f, lw + (lh - lw) * std::clamp(matchWidthOrHeight, 0.0f, 1.0f));
}

void Canvas::Awake() { EventSystem::current(); }

Canvas* Canvas::rootCanvas() const {
  const Canvas* top = this;
  // The walk goes on past the nearest canvas, so the outermost one wins, even across objects that
  // have none.
  for (GameObject* g = gameObject()->parent(); g; g = g->parent())
    if (auto* c = g->GetComponent<Canvas>()) top = c;
  return const_cast<Canvas*>(top);
}

bool Canvas::isRootCanvas() const { return rootCanvas() == this; }

float Canvas::scaleFactor() const {
  // Scale comes from the root canvas alone; a scaler on a nested canvas has no effect here.
  const Canvas* root = rootCanvas();
  if (root->renderMode == RenderMode::WorldSpace) return 1;
  const RectTransform* rt = root->gameObject()->GetComponent<RectTransform>();
  const CanvasScaler* scaler = rt ? rt->Own().scaler : root->gameObject()->GetComponent<CanvasScaler>();
  return scaler ? scaler->Factor() : 1;
}

Camera* Canvas::eventCamera() const {
  const Canvas* root = rootCanvas();
  switch (root->renderMode) {
    case RenderMode::ScreenSpaceOverlay: return nullptr;
    case RenderMode::ScreenSpaceCamera: return root->worldCamera.Get();
    // Only a world canvas falls back to the main camera. A camera canvas without one yields null
    // and is treated as an overlay, as in PlaceRoot.
    case RenderMode::WorldSpace: return root->worldCamera ? root->worldCamera.Get() : Camera::main();
  }
  return nullptr;
}

void Canvas::PlaceRoot() const {
  Transform& t = gameObject()->transform();
  const float s = scaleFactor();
  const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  if (renderMode == RenderMode::ScreenSpaceOverlay || (renderMode == RenderMode::ScreenSpaceCamera && !worldCamera)) {
    t.SetPosition({w / 2, h / 2, 0});
    t.localScale = {s, s, 1};
    t.localRotationZ = 0;
  } else if (renderMode == RenderMode::ScreenSpaceCamera) {
    const Camera* cam = worldCamera.Get();
    Vector3 centre = cam->ScreenToWorldPoint({w / 2, h / 2, 0});
    centre.z = cam->transform().position().z + planeDistance;
    // An orthographic camera shows 2 * orthographicSize world units over h pixels. With size 5, h
    // 1000 and s 2 the unit is 0.02, so the canvas height of 500 units covers 10. A world canvas
    // enters neither branch and keeps its transform.
    const float unit = h > 0 ? 2 * cam->orthographicSize * s / h : 1;
    t.SetPosition(centre);
    t.localScale = {unit, unit, 1};
  }
}

void Canvas::ForceUpdateCanvases() {
  for (RectTransform* rt : World::Current().FindObjectsOfType<RectTransform>()) rt->Refresh();
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screen, const Camera* cam,
                                                               Vector2& local) {
  const Vector3 world = cam ? cam->ScreenToWorldPoint({screen.x, screen.y, 0}) : Vector3{screen.x, screen.y, 0};
  // The transform must be current before it is inverted, as a pending layout could still move the
  // rectangle.
  rect.Refresh();
  const Vector3 l = rect.gameObject()->transform().InverseTransformPoint(world);
  local = {l.x, l.y};
  return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screen, const Camera* cam) {
  Vector2 local;
  if (!ScreenPointToLocalPointInRectangle(rect, screen, cam, local)) return false;
  const Rect r = rect.rect();
  // The comparison is in the rectangle's local units, so its scale is already accounted for;
  // points on the edges count as inside.
  return local.x >= r.x && local.x <= r.x + r.width && local.y >= r.y && local.y <= r.y + r.height;
}

Vector2 RectTransformUtility::WorldToScreenPoint(const Camera* cam, Vector3 world) {
  // Without a camera, world units are pixels, which matches how PlaceRoot lays an overlay canvas
  // over the screen.
  if (!cam) return {world.x, world.y};
  const Vector3 s = cam->WorldToScreenPoint(world);
  return {s.x, s.y};
}

}  // namespace engine
