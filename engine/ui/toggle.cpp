/*
 * Holds an on/off state, shows it through a graphic and keeps a group to one toggle that is on.
 * Changes pass through Toggle::Set, which tells the group; the group calls back into Set on the
 * others to switch them off. That ends there, because only switching on notifies the group.
 */
#include "engine/ui/toggle.h"

#include <algorithm>

#include "engine/core/scene_description.h"

namespace engine {

void Toggle::Awake() {
  Selectable::Awake();
  if (!graphic && !graphicPath.empty())
    if (GameObject* g = SceneDescription::FindNearest(gameObject(), graphicPath)) graphic = g->GetComponent<Graphic>();
  if (!group_ && !groupName.empty())
    if (GameObject* g = SceneDescription::FindNearest(gameObject(), groupName)) SetGroup(g->GetComponent<ToggleGroup>());
  ShowGraphic();
}

void Toggle::OnDestroy() { SetGroup(nullptr); }

void Toggle::SetGroup(ToggleGroup* group) {
  if (group_.Get() == group) return;
  if (auto* old = group_.Get()) old->Unregister(this);
  group_ = Ref<ToggleGroup>(group);
  if (!group) return;
  // Asked before registering, or this toggle would count itself and switch itself off.
  const bool otherOn = group->AnyTogglesOn();
  group->Register(this);
  if (isOn_ && otherOn) Set(false, true);
}

void Toggle::Set(bool value, bool notify) {
  if (isOn_ == value) return;
  ToggleGroup* g = group_.Get();
  isOn_ = value;
  ShowGraphic();
  // The others go off first, so this toggle's listeners find the group already settled.
  if (value && g) g->NotifyToggleOn(this, notify);
  if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::ShowGraphic() const {
  if (auto* g = graphic.Get()) g->gameObject()->SetActive(isOn_);
}

void Toggle::OnPointerClick(PointerEventData&) {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  // The toggle that is on in a group that forbids switching off stays on.
  if (isOn_ && group_ && !group_->allowSwitchOff) return;
  SetIsOn(!isOn_);
}

bool ToggleGroup::AnyTogglesOn() const {
  return std::any_of(toggles_.begin(), toggles_.end(), [](auto& t) { return t && t->isOn(); });
}

void ToggleGroup::SetAllTogglesOff() {
  // Works on a copy, since listeners may make toggles join or leave the group meanwhile.
  // allowSwitchOff is not consulted here; it limits clicks.
  const auto list = toggles_;
  for (auto& t : list)
    if (t) t->SetIsOn(false);
}

void ToggleGroup::Register(Toggle* t) {
  if (std::none_of(toggles_.begin(), toggles_.end(), [&](auto& r) { return r.Get() == t; })) toggles_.emplace_back(t);
}

void ToggleGroup::Unregister(Toggle* t) {
  // Also drops references that have become empty.
  toggles_.erase(std::remove_if(toggles_.begin(), toggles_.end(), [&](auto& r) { return !r || r.Get() == t; }),
                 toggles_.end());
}

void ToggleGroup::NotifyToggleOn(Toggle* on, bool notify) {
  const auto list = toggles_;
  for (auto& t : list)
    if (t && t.Get() != on) {
      // The caller's choice carries over, so a silent switch-on silences the others too.
      if (notify) t->SetIsOn(false);
      else t->SetIsOnWithoutNotify(false);
    }
}

}  // namespace engine
