#pragma once
// A drop-down list: the caption shows the chosen option; a click opens the list of options
// below it (one row a option, drawn on the same canvas above its siblings), a click on a row
// chooses it and closes the list, a click on the control again closes it unchanged.
#include <string>
#include <vector>

#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine {

class Dropdown : public Cloneable<Dropdown, Selectable>, public IPointerClickHandler {
 public:
  std::vector<std::string> options;
  UIEvent<int> onValueChanged;
  // Scene descriptions name the caption text by path or object name; without one the control
  // makes its own.
  std::string captionPath;
  float rowHeight = 0;  // 0: the control's own height
  int fontSize = 0;     // 0: the caption's

  int value() const { return value_; }
  // Out-of-range values are clamped; notifies only on a change.
  void SetValue(int v) { Set(v, true); }
  void SetValueWithoutNotify(int v) { Set(v, false); }
  void AddOptions(const std::vector<std::string>& more);
  void ClearOptions();
  void RefreshShownValue();
  bool expanded() const { return list_.Get() != nullptr; }
  void Show();
  void Hide();
  // The shown rows (while expanded), in option order.
  std::vector<GameObject*> Rows() const;
  UIText* caption() const { return caption_.Get(); }

  void OnPointerClick(PointerEventData& e) override;
  void OnCloned(const CloneMap& map) override {
    Selectable::OnCloned(map);
    caption_ = map.MapRef(caption_);
    list_ = nullptr;
  }

 protected:
  void Awake() override;
  void OnDisable() override { Hide(); }

 private:
  void Set(int v, bool notify);
  int value_ = 0;
  Ref<UIText> caption_;
  Ref<GameObject> list_;
};

}  // namespace engine
