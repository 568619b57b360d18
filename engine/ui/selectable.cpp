/*
 * Reduces the interactable flag and the pointer flags to one state and fades the target graphic to
 * that state's colour. The pointer handlers record what happened, then the state is worked out
 * afresh and passed to DoStateTransition. Enabling applies it at once, without a fade. Button adds
 * a click that runs its handlers.
 */
#include "engine/ui/selectable.h"

namespace engine {

Selectable::SelectionState Selectable::currentSelectionState() const {
  // The order is the priority: a press that slides off the control still shows Pressed, since
  // leaving clears only pointerInside_.
  if (!interactable_) return SelectionState::Disabled;
  if (pointerDown_) return SelectionState::Pressed;
  if (pointerInside_) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

void Selectable::SetInteractable(bool value) {
  if (interactable_ == value) return;
  interactable_ = value;
  if (isActiveAndEnabled()) EvaluateAndTransition();
}

void Selectable::Awake() {
  if (!targetGraphic) targetGraphic = gameObject()->GetComponent<Graphic>();
}

void Selectable::OnEnable() { DoStateTransition(currentSelectionState(), true); }

Color Selectable::StateColor(SelectionState state) const {
  switch (state) {
    case SelectionState::Normal: return colors.normalColor;
    case SelectionState::Highlighted: return colors.highlightedColor;
    case SelectionState::Pressed: return colors.pressedColor;
    case SelectionState::Selected: return colors.selectedColor;
    case SelectionState::Disabled: return colors.disabledColor;
  }
  return colors.normalColor;
}

void Selectable::DoStateTransition(SelectionState state, bool instant) {
  if (!gameObject()->activeInHierarchy() || transition != Transition::ColorTint || !targetGraphic) return;
  Color c = StateColor(state);
  // Alpha is scaled too: a multiplier of 2 lifts the default disabled alpha from 0.5 to 1.
  c = {c.r * colors.colorMultiplier, c.g * colors.colorMultiplier, c.b * colors.colorMultiplier, c.a * colors.colorMultiplier};
  targetGraphic->CrossFadeColor(c, instant ? 0 : colors.fadeDuration, true, true);
}

void Selectable::OnPointerEnter(PointerEventData&) {
  pointerInside_ = true;
  EvaluateAndTransition();
}

void Selectable::OnPointerExit(PointerEventData&) {
  pointerInside_ = false;
  EvaluateAndTransition();
}

void Selectable::OnPointerDown(PointerEventData&) {
  if (!interactable_) return;
  pointerDown_ = true;
  EvaluateAndTransition();
}

void Selectable::OnPointerUp(PointerEventData&) {
  pointerDown_ = false;
  EvaluateAndTransition();
}

void Button::OnPointerClick(PointerEventData&) {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  // Runs a copy, so a handler may change onClick during the loop; the change counts from the next
  // click.
  const auto handlers = onClick;
  for (auto& h : handlers) h();
}

}  // namespace engine
