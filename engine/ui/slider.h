#pragma once
// A horizontal slider from minValue to maxValue (rounded to whole numbers when asked): a press
// or drag on it sets the value from the pointer's place along its rectangle. The fill rectangle
// stretches from the left to the value, the handle stands at the value.
#include <string>

#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine {

class Slider : public Cloneable<Slider, Selectable>, public IDragHandler {
 public:
  float minValue = 0, maxValue = 1;
  bool wholeNumbers = false;
  Ref<RectTransform> fillRect, handleRect;
  UIEvent<float> onValueChanged;
  // Scene descriptions name the fill and handle by child path.
  std::string fillPath, handlePath;

  float value() const { return value_; }
  // Clamped to the range (and rounded when whole numbers); notifies only on a change.
  void SetValue(float v) { Set(v, true); }
  void SetValueWithoutNotify(float v) { Set(v, false); }
  void SetWholeNumbers(bool whole);
  float normalizedValue() const;

  void OnPointerDown(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnCloned(const CloneMap& map) override {
    Selectable::OnCloned(map);
    fillRect = map.MapRef(fillRect);
    handleRect = map.MapRef(handleRect);
  }

 protected:
  void Awake() override;

 private:
  void Set(float v, bool notify);
  void FromPointer(const PointerEventData& e);
  void UpdateVisuals() const;
  float value_ = 0;
};

}  // namespace engine
