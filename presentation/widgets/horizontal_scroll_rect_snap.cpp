/*
 * Makes a horizontal scroll rect come to rest with one item centred and shows a row of indicator
 * dots. Refresh collects the active children of the content and sets paddings so that an item is
 * centred when the content's x equals minus its offset from the first item. Drags, Prev, Next and
 * Move choose a target through SetTarget, which reports changes; Update then glides the content
 * there and clears the target on arrival. Refresh has to run before any of this works, since the
 * items are empty until then, and again when children change.
 */
#include "presentation/widgets/horizontal_scroll_rect_snap.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace ZarnModule {

using engine::RectTransform;

void HorizontalScrollRectSnap::SetItemIndicatorAlign(ITEM_INDICATOR_ALIGN v) {
  // An unchanged value returns early, which saves laying out all the dots again.
  if (v == align_) return;
  align_ = v;
  RelayDots();
}

void HorizontalScrollRectSnap::SetIndicatorInterval(float v) {
  if (v == interval_) return;
  interval_ = v;
  RelayDots();
}

void HorizontalScrollRectSnap::SetIndicatorOffset(float v) {
  if (v == offset_) return;
  offset_ = v;
  RelayDots();
}

// Cached components are dropped so that the copy finds its own, while items and icons are mapped
// to their counterparts. The event is reset, so subscribers must register on the copy themselves.
void HorizontalScrollRectSnap::OnCloned(const engine::CloneMap& map) {
  EventListener = map.MapRef(EventListener);
  scroll_ = {};
  layout_ = {};
  fitter_ = {};
  rect_ = {};
  target_ = {};
  listener_ = {};
  onChangeItem_ = nullptr;
  indicator_ = map.MapRef(indicator_);
  for (auto*& item : _items) item = map.MapComponent(item);
  for (auto*& icon : _icons) icon = map.MapComponent(icon);
}

ChangeItemEvent& HorizontalScrollRectSnap::OnChangeItem() {
  // Created on first access; SetTarget tests the pointer and skips the event when nobody has asked
  // for it.
  if (!onChangeItem_) onChangeItem_ = std::make_shared<ChangeItemEvent>();
  return *onChangeItem_;
}

engine::ScrollRect* HorizontalScrollRectSnap::scrollRect() {
  if (!scroll_) scroll_ = gameObject()->GetComponent<engine::ScrollRect>();
  return scroll_.Get();
}

RectTransform* HorizontalScrollRectSnap::ownRect() {
  if (!rect_) rect_ = gameObject()->GetComponent<RectTransform>();
  return rect_.Get();
}

RectTransform* HorizontalScrollRectSnap::content() {
  engine::ScrollRect* s = scrollRect();
  return s ? s->content.Get() : nullptr;
}

// Also fills fitter_, which Refresh uses right after this call. Missing components are added to
// the content.
engine::HorizontalLayoutGroup* HorizontalScrollRectSnap::layout() {
  RectTransform* c = content();
  if (!c) return nullptr;
  if (!layout_) {
    auto* g = c->gameObject()->GetComponent<engine::HorizontalLayoutGroup>();
    layout_ = g ? g : c->gameObject()->AddComponent<engine::HorizontalLayoutGroup>();
  }
  if (!fitter_) {
    auto* f = c->gameObject()->GetComponent<engine::ContentSizeFitter>();
    fitter_ = f ? f : c->gameObject()->AddComponent<engine::ContentSizeFitter>();
  }
  return layout_.Get();
}

RectTransform* HorizontalScrollRectSnap::viewRect() {
  engine::ScrollRect* s = scrollRect();
  if (s && s->viewport) return s->viewport.Get();
  return ownRect();
}

// The first component that implements the interface is remembered as a component and cast back on
// each call.
IScrollRectSnap* HorizontalScrollRectSnap::listener() {
  if (!listener_ && EventListener)
    for (auto& c : EventListener->components())
      if (dynamic_cast<IScrollRectSnap*>(c.get())) {
        listener_ = c.get();
        break;
      }
  return listener_ ? dynamic_cast<IScrollRectSnap*>(listener_.Get()) : nullptr;
}

void HorizontalScrollRectSnap::Start() { StartCoroutine(StartUp(), "StartUp"); }

engine::Routine HorizontalScrollRectSnap::StartUp() {
  // Refresh reads the widths of the view and the items, so it waits for the end of the frame
  // instead of running in Start.
  co_yield engine::WaitForEndOfFrame{};
  Refresh();
}

void HorizontalScrollRectSnap::Refresh() {
  RectTransform* c = content();
  if (!c) return;
  // Anchors and pivot on the left edge make x = 0 the position of the first item and negative x
  // that of later ones, which OffsetOf, Jump and Update rely on.
  c->anchorMin = {0, 0};
  c->anchorMax = {0, 1};
  c->pivot = {0, 0.5f};
  c->SetOffsetMin({0, 0});
  c->SetOffsetMax({0, 0});
  engine::ScrollRect* s = scrollRect();
  // With free movement and no inertia, Update alone moves the content once the pointer lets go.
  s->movementType = engine::ScrollRect::MovementType::Unrestricted;
  s->inertia = false;
  engine::HorizontalLayoutGroup* g = layout();
  g->childAlignment = 3;  // middle left
  g->childControlWidth = g->childControlHeight = false;
  fitter_->horizontalFit = engine::ContentSizeFitter::FitMode::MinSize;

  _items.clear();
  for (engine::Transform* child : c->gameObject()->transform().children()) {
    if (!child->gameObject()->activeSelf()) continue;
    auto* item = child->gameObject()->GetComponent<RectTransform>();
    if (!item) continue;
    // Called before the item is added, so the list size is its index. The listener may still
    // resize the item, as widths are read after this loop.
    if (IScrollRectSnap* l = listener()) l->OnUpdateItem(static_cast<int>(_items.size()), item);
    _items.push_back(item);
  }
  if (!_items.empty()) {
    RectTransform* view = viewRect();
    const float w = view ? view->rect().width : 0;
    // A view of 800 and a first item of 300 give a padding of 250, which centres the item;
    // fractions are cut off.
    const int left = static_cast<int>((w - _items.front()->rect().width) / 2);
    g->padding.left = left;
    // The same 250 as spacing puts the second item at 250 + 300 + 250 = 800, just past the right
    // edge of the view.
    if (UseScreenSpacing) g->spacing = static_cast<float>(left);
    // Uses the last item's width, so that it can reach the centre too.
    g->padding.right = static_cast<int>((w - _items.back()->rect().width) / 2);
  }
  RelayDots();
}

RectTransform* HorizontalScrollRectSnap::IndicatorParent() {
  if (!indicator_) {
    engine::GameObject* go = world().CreateGameObject("Indicator", gameObject());
    auto* rt = go->AddComponent<RectTransform>();
    // A size of zero reduces the parent to a point, around which RelayDots centres the dots.
    rt->SetSizeDelta({0, 0});
    go->transform().localScale = {1, 1, 1};
    indicator_ = rt;
  }
  return indicator_.Get();
}

// Reuses the first inactive icon before creating one. RelayDots switches all icons off beforehand,
// so they are handed out in list order and icon i belongs to item i, as MarkDots expects.
engine::UIImage* HorizontalScrollRectSnap::TakeDot() {
  engine::UIImage* dot = nullptr;
  for (engine::UIImage* icon : _icons)
    if (!icon->gameObject()->activeSelf()) {
      dot = icon;
      break;
    }
  if (!dot) {
    engine::GameObject* go = world().CreateGameObject("Icon", IndicatorParent()->gameObject());
    auto* rt = go->AddComponent<RectTransform>();
    go->transform().localScale = {1, 1, 1};
    rt->SetAnchoredPosition({0, 0});
    dot = go->AddComponent<engine::UIImage>();
    dot->preserveAspect = true;
    _icons.push_back(dot);
  }
  dot->sprite = DeactiveIcon;
  // The size follows the sprite, so the sprite has to be set first.
  dot->SetNativeSize();
  dot->gameObject()->SetActive(true);
  return dot;
}

void HorizontalScrollRectSnap::RelayDots() {
  if (align_ == ITEM_INDICATOR_ALIGN::DISABLE) {
    IndicatorParent()->gameObject()->SetActive(false);
    return;
  }
  for (engine::UIImage* icon : _icons) icon->gameObject()->SetActive(false);
  if (_items.empty()) return;
  RectTransform* parent = IndicatorParent();
  engine::UIImage* first = TakeDot();
  // The first dot is measured after TakeDot has given it its native size; the spacing of the whole
  // row comes from it.
  const engine::Rect r = first->rectTransform()->rect();
  const float w = r.width, h = r.height;
  if (align_ == ITEM_INDICATOR_ALIGN::TOP) {
    parent->anchorMin = parent->anchorMax = {0.5f, 1};
    // A dot 20 high with an offset of 5 sits 5 below the top edge, or 5 above the bottom edge in
    // the other case; a larger offset moves the row outwards.
    parent->SetAnchoredPosition({0, -(h / 2 - offset_)});
  } else {
    parent->anchorMin = parent->anchorMax = {0.5f, 0};
    parent->SetAnchoredPosition({0, h / 2 - offset_});
  }
  const size_t n = _items.size();
  const float pitch = w + interval_;
  // Three dots 20 wide with an interval of 10 have a pitch of 30 and lie at -30, 0 and 30.
  const float d = -pitch * static_cast<float>(n - 1) / 2;
  first->rectTransform()->SetAnchoredPosition({d, 0});
  for (size_t j = 1; j < n; ++j) TakeDot()->rectTransform()->SetAnchoredPosition({d + pitch * static_cast<float>(j), 0});
  MarkDots();
}

void HorizontalScrollRectSnap::MarkDots() {
  // Both sizes limit the loop because surplus icons stay in the list when items become fewer.
  for (size_t i = 0; i < _items.size() && i < _icons.size(); ++i)
    _icons[i]->sprite = static_cast<int>(i) == lastIndex ? ActiveIcon : DeactiveIcon;
}

// Needs at least one item. Measuring from the first item leaves out the padding, so the first
// offset is 0.
float HorizontalScrollRectSnap::OffsetOf(RectTransform* item) const {
  return item->anchoredPosition().x - _items.front()->anchoredPosition().x;
}

int HorizontalScrollRectSnap::IndexOf(RectTransform* item) const {
  auto it = std::find(_items.begin(), _items.end(), item);
  return it == _items.end() ? -1 : static_cast<int>(it - _items.begin());
}

// Null releases the content without reporting anything and keeps lastIndex, so settling on the
// same item after a drag raises no event.
void HorizontalScrollRectSnap::SetTarget(RectTransform* t) {
  target_ = t;
  if (!t) return;
  const int i = IndexOf(t);
  if (i == lastIndex) return;
  // Event and listener run before lastIndex changes, so a handler that reads it still sees the
  // previous item.
  if (onChangeItem_) onChangeItem_->Invoke(i, t);
  if (IScrollRectSnap* l = listener()) l->OnChangeItem(i, t);
  lastIndex = i;
  if (align_ != ITEM_INDICATOR_ALIGN::DISABLE) MarkDots();
  else IndicatorParent()->gameObject()->SetActive(false);
}

// Places the content first; the next Update finds it within 1 unit of the target and releases it.
void HorizontalScrollRectSnap::Jump(RectTransform* t) {
  content()->SetAnchoredPosition({-OffsetOf(t), 0});
  SetTarget(t);
}

void HorizontalScrollRectSnap::Update() {
  RectTransform* c = content();
  RectTransform* t = target_.Get();
  if (!c || _items.empty() || !t) return;
  const float cx = c->anchoredPosition().x;
  const float offset = OffsetOf(t);
  float x;
  // Within 1 unit the content snaps exactly into place and the target is cleared, which ends the
  // movement.
  if (std::abs(std::abs(cx) - offset) < 1) {
    SetTarget(nullptr);
    x = -offset;
  } else {
    const float wc = c->rect().width;
    RectTransform* view = viewRect();
    const float wv = view ? view->rect().width : 0;
    float goal = -offset;
    if (cx > 0) goal = 0;
    else if (cx < -1 - (wc - wv)) goal = -(wc - wv);
    // SnapSpeed is the share of the remaining way covered per frame: at 0.1 and a goal of -100, x
    // goes from 0 to -10 and then to -19.
    x = cx + (goal - cx) * std::clamp(SnapSpeed, 0.0f, 1.0f);
  }
  c->SetAnchoredPosition({x, 0});
}

RectTransform* HorizontalScrollRectSnap::Closest() {
  RectTransform* c = content();
  if (_items.empty() || !c) return nullptr;
  const float cx = c->anchoredPosition().x;
  RectTransform* best = nullptr;
  float bestDistance = 0;
  for (RectTransform* item : _items) {
    // Zero for a centred item. With offsets 0, 550 and 1100 and x at -400 the distances are 400,
    // 150 and 700, so the second wins; on a tie the earlier item stays.
    const float d = std::abs(OffsetOf(item) + cx);
    if (!best || d < bestDistance) {
      best = item;
      bestDistance = d;
    }
  }
  return best;
}

void HorizontalScrollRectSnap::OnBeginDrag(engine::PointerEventData& e) {
  dragging_ = true;
  // Without a target Update leaves the content alone and does not pull against the pointer.
  SetTarget(nullptr);
  dragStartTime_ = world().clock().time();
  if (content()) dragStartX_ = e.position.x;
}

void HorizontalScrollRectSnap::OnDrag(engine::PointerEventData&) {
  // The flag lets the target be cleared once if dragging was not already marked as begun.
  if (dragging_) return;
  dragging_ = true;
  SetTarget(nullptr);
}

void HorizontalScrollRectSnap::OnEndDrag(engine::PointerEventData& e) {
  dragging_ = false;
  const float elapsed = world().clock().time() - dragStartTime_;
  // A quick drag counts as a swipe; an elapsed time of 0 is excluded because it is the divisor of
  // the speed.
  if (UseSwipeBySpeed && elapsed <= SwipeThresholdTime && elapsed > 0) {
    const float speed = (dragStartX_ - e.position.x) / elapsed;
    RectTransform* own = ownRect();
    const float width = own ? own->rect().width : 0;
    // For a width of 800 and a sensitivity of 0.5 the limit is 400 per second: 100 units in 0.2
    // seconds make 500 and change the item.
    if (std::abs(speed) >= width * SwipeSensitivity) {
      // Negative speed means the pointer moved right, towards the previous item. The drag cleared
      // the target, so the step counts from the closest item.
      if (speed < 0) Prev(false);
      else Next(false);
      return;
    }
  }
  SetTarget(Closest());
}

void HorizontalScrollRectSnap::Prev(bool immediately) {
  // While a glide is under way the step counts from its target, so quick repeated calls advance
  // one item each.
  RectTransform* from = target_ ? target_.Get() : Closest();
  if (!from) return;
  const int i = IndexOf(from);
  if (i > 0) {
    if (immediately) return Jump(_items[i - 1]);
    return SetTarget(_items[i - 1]);
  }
  SetTarget(from);
}

void HorizontalScrollRectSnap::Next(bool immediately) {
  RectTransform* from = target_ ? target_.Get() : Closest();
  if (!from) return;
  const int i = IndexOf(from);
  if (i >= 0 && i + 1 < static_cast<int>(_items.size())) {
    if (immediately) return Jump(_items[i + 1]);
    return SetTarget(_items[i + 1]);
  }
  // At the last item there is no wrap-around; the content settles on that item again.
  SetTarget(from);
}

void HorizontalScrollRectSnap::Move(int index, bool immediately) {
  // A bad index is logged and leaves target and position as they were.
  if (index < 0 || index >= static_cast<int>(_items.size())) {
    engine::Log::Error("HorizontalScrollRectSnap.Move: index " + std::to_string(index) + " is outside the " +
                       std::to_string(_items.size()) + " items");
    return;
  }
  if (immediately) Jump(_items[index]);
  else SetTarget(_items[index]);
}

}  // namespace ZarnModule
