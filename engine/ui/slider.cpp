/*
 * Keeps a number within a range and mirrors it in the anchors of the fill and handle rectangles.
 * Presses and drags both go through FromPointer, which turns the pointer's place into a value; Set
 * then clamps, rounds, stores, redraws and notifies, in that order.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_description.h"

namespace engine {

void Slider::Awake() {
  Selectable::Awake();
  auto find = [this](const std::string& path) -> RectTransform* {
    GameObject* g = path.empty() ? nullptr : SceneDescription::FindNearest(gameObject(), path);
    return g ? g->GetComponent<RectTransform>() : nullptr;
  };
  if (!fillRect) fillRect = find(fillPath);
  if (!handleRect) handleRect = find(handlePath);
  // Fits the value to the range without an event.
  Set(value_, false);
  UpdateVisuals();
}

void Slider::SetWholeNumbers(bool whole) {
  wholeNumbers = whole;
  Set(value_, true);
}

float Slider::normalizedValue() const {
  return maxValue == minValue ? 0 : (value_ - minValue) / (maxValue - minValue);
}

void Slider::Set(float v, bool notify) {
  // Sorting the bounds lets a reversed range such as 10 to 0 work, as std::clamp needs low before
  // high.
  const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  v = std::clamp(v, lo, hi);
  if (wholeNumbers) v = std::round(v);
  if (v == value_) {
    // Redraws even so, because the range may have changed around the same value.
    UpdateVisuals();
    return;
  }
  value_ = v;
  UpdateVisuals();
  if (notify) onValueChanged.Invoke(value_);
}

void Slider::UpdateVisuals() const {
  const float t = std::clamp(normalizedValue(), 0.0f, 1.0f);
  if (auto* fill = fillRect.Get()) {
    fill->anchorMin = {0, fill->anchorMin.y};
    fill->anchorMax = {t, fill->anchorMax.y};
  }
  if (auto* handle = handleRect.Get()) {
    handle->anchorMin = {t, handle->anchorMin.y};
    handle->anchorMax = {t, handle->anchorMax.y};
  }
}

void Slider::FromPointer(const PointerEventData& e) {
  auto* rt = gameObject()->GetComponent<RectTransform>();
  if (!rt || !IsInteractable()) return;
  Vector2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*rt, e.position, e.pressEventCamera, local)) return;
  const Rect r = rt->rect();
  if (r.width <= 0) return;
  const float t = std::clamp((local.x - r.x) / r.width, 0.0f, 1.0f);
  // With r.x -50, width 200 and local.x 0, t is 0.25; a range of 0 to 10 gives 2.5, or 3 in whole
  // numbers.
  SetValue(minValue + t * (maxValue - minValue));
}

void Slider::OnPointerDown(PointerEventData& e) {
  Selectable::OnPointerDown(e);
  FromPointer(e);
}

void Slider::OnDrag(PointerEventData& e) { FromPointer(e); }

}  // namespace engine
