/*
 * Keeps a chosen index into the options and shows it in a caption. Opening builds the list from
 * ordinary child objects, one row per option, and closing destroys them. A row only knows its
 * owner and its index: a click on it goes back through Hide and SetValue, so the clamping, caption
 * refresh and notification all happen in Set. The list reference alone decides whether the control
 * counts as open.
 */
#include "engine/ui/dropdown.h"

#include <algorithm>

#include "engine/core/scene_description.h"
#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {

// One row of an open list: its click chooses the option.
class DropdownRow : public Component, public IPointerDownHandler, public IPointerClickHandler {
 public:
  Ref<Dropdown> owner;
  int index = 0;
  // Takes the press itself, so that the release on the row is its click, not the control's.
  void OnPointerDown(PointerEventData&) override {}
  void OnPointerClick(PointerEventData&) override {
    if (auto* d = owner.Get()) {
      // Closed before the value changes, so a listener of onValueChanged already finds expanded()
      // false and may call Show again.
      d->Hide();
      d->SetValue(index);
    }
  }
};

}  // namespace

void Dropdown::Awake() {
  Selectable::Awake();
  if (!caption_ && !captionPath.empty())
    if (GameObject* g = SceneDescription::FindNearest(gameObject(), captionPath)) caption_ = g->GetComponent<UIText>();
  // Also reached when captionPath finds nothing or an object without a UIText. Anchors at opposite
  // corners with a zero size delta make the label cover the whole control.
  if (!caption_) {
    auto* go = World::Current().CreateGameObject("Label", gameObject());
    auto* rt = go->AddComponent<RectTransform>();
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->SetSizeDelta({0, 0});
    auto* t = go->AddComponent<UIText>();
    t->alignment = 4;
    t->raycastTarget = false;
    t->color = {0.1f, 0.1f, 0.12f, 1};
    caption_ = t;
  }
  RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<std::string>& more) {
  options.insert(options.end(), more.begin(), more.end());
  RefreshShownValue();
}

// Goes back to index 0 without notifying, even when another option was chosen.
void Dropdown::ClearOptions() {
  options.clear();
  value_ = 0;
  RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
  // The range check is needed because options is public and can shrink without value_ following;
  // the caption is then blank.
  if (auto* c = caption_.Get()) c->text = value_ >= 0 && static_cast<size_t>(value_) < options.size() ? options[value_] : "";
}

void Dropdown::Set(int v, bool notify) {
  // With no options the upper bound would be -1, below the lower one, which std::clamp does not
  // allow. With three options, 7 becomes 2, and if 2 was already chosen nobody is notified.
  v = options.empty() ? 0 : std::clamp(v, 0, static_cast<int>(options.size()) - 1);
  const bool changed = v != value_;
  value_ = v;
  RefreshShownValue();
  if (changed && notify) onValueChanged.Invoke(value_);
}

void Dropdown::OnPointerClick(PointerEventData&) {
  if (!IsInteractable()) return;
  if (expanded()) Hide();
  else Show();
}

void Dropdown::Show() {
  if (expanded() || !gameObject()->activeInHierarchy()) return;
  auto* self = gameObject()->GetComponent<RectTransform>();
  if (!self) return;
  auto& world = World::Current();
  const Vector2 size = self->rect().width > 0 ? Vector2{self->rect().width, self->rect().height} : Vector2{200, 60};
  const float h = rowHeight > 0 ? rowHeight : size.y;
  // The list hangs under the control, last among its siblings so it is drawn over them.
  auto* list = world.CreateGameObject("Dropdown List", gameObject());
  auto* lrt = list->AddComponent<RectTransform>();
  // Anchored to the control's bottom edge with the pivot on the list's own top edge, so it grows
  // downwards. Four options at a row height of 30 give a height of 120, with row 2 placed at -60.
  lrt->anchorMin = lrt->anchorMax = {0.5f, 0};
  lrt->pivot = {0.5f, 1};
  lrt->SetSizeDelta({size.x, h * static_cast<float>(options.size())});
  lrt->SetAnchoredPosition({0, 0});
  auto* back = list->AddComponent<UIImage>();
  back->color = {0.92f, 0.93f, 0.96f, 1};
  for (size_t i = 0; i < options.size(); ++i) {
    auto* row = world.CreateGameObject("Item " + std::to_string(i) + ": " + options[i], list);
    auto* rrt = row->AddComponent<RectTransform>();
    rrt->anchorMin = rrt->anchorMax = {0.5f, 1};
    rrt->pivot = {0.5f, 1};
    rrt->SetSizeDelta({size.x, h});
    rrt->SetAnchoredPosition({0, -h * static_cast<float>(i)});
    auto* bg = row->AddComponent<UIImage>();
    bg->color = static_cast<int>(i) == value_ ? Color{0.78f, 0.86f, 1, 1} : Color{1, 1, 1, 1};
    auto* r = row->AddComponent<DropdownRow>();
    r->owner = this;
    r->index = static_cast<int>(i);
    auto* label = world.CreateGameObject("Item Label", row);
    auto* trt = label->AddComponent<RectTransform>();
    trt->anchorMin = {0, 0};
    trt->anchorMax = {1, 1};
    trt->SetSizeDelta({0, 0});
    auto* t = label->AddComponent<UIText>();
    t->text = options[i];
    t->alignment = 4;
    t->raycastTarget = false;
    t->color = {0.1f, 0.1f, 0.12f, 1};
    t->fontSize = fontSize > 0 ? fontSize : (caption_ ? caption_->fontSize : 14);
  }
  list_ = list;
}

void Dropdown::Hide() {
  if (auto* l = list_.Get()) World::Current().Destroy(l);
  // Cleared at once, so expanded() does not depend on when the destroyed object really goes.
  list_ = nullptr;
}

std::vector<GameObject*> Dropdown::Rows() const {
  std::vector<GameObject*> out;
  if (auto* l = list_.Get())
    for (auto* c : l->transform().children())
      if (!c->gameObject()->IsDestroyRequested()) out.push_back(c->gameObject());
  return out;
}

}  // namespace engine
