#pragma once
// An on/off control: a click flips it (when interactable); its graphic (the check mark) is
// shown while on. In a group at most one toggle is on: switching one on switches the others
// off; with allowSwitchOff false a click on the toggle that is on keeps it on.
#include <vector>

#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine {

class ToggleGroup;

class Toggle : public Cloneable<Toggle, Selectable>, public IPointerClickHandler {
 public:
  Ref<Graphic> graphic;
  UIEvent<bool> onValueChanged;
  // Scene descriptions name the check mark and the group by path or object name.
  std::string graphicPath, groupName;

  bool isOn() const { return isOn_; }
  void SetIsOn(bool value) { Set(value, true); }
  void SetIsOnWithoutNotify(bool value) { Set(value, false); }
  ToggleGroup* group() const { return group_.Get(); }
  // Leaves the old group, joins the new one (none: no group); a toggle that is on in a group
  // that already has one on is switched off.
  void SetGroup(ToggleGroup* group);

  void OnPointerClick(PointerEventData& e) override;
  void OnCloned(const CloneMap& map) override {
    Selectable::OnCloned(map);
    graphic = map.MapRef(graphic);
    group_ = map.MapRef(group_);
  }

 protected:
  void Awake() override;
  void Start() override { ShowGraphic(); }
  void OnDestroy() override;

 private:
  void Set(bool value, bool notify);
  void ShowGraphic() const;
  bool isOn_ = false;
  Ref<ToggleGroup> group_;
};

class ToggleGroup : public Cloneable<ToggleGroup> {
 public:
  bool allowSwitchOff = false;
  const std::vector<Ref<Toggle>>& toggles() const { return toggles_; }
  bool AnyTogglesOn() const;
  void SetAllTogglesOff();

  void OnCloned(const CloneMap&) override { toggles_.clear(); }

 private:
  friend class Toggle;
  void Register(Toggle* t);
  void Unregister(Toggle* t);
  // A toggle of the group was switched on: the others go off.
  void NotifyToggleOn(Toggle* on, bool notify);
  std::vector<Ref<Toggle>> toggles_;
};

}  // namespace engine
