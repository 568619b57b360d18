#pragma once
// Selectable controls: interactable flag, transition (colour tint of the target graphic with a
// colour block and fade duration), pointer state; Button adds the click.
#include <functional>
#include <vector>

#include "engine/core/clone.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphics.h"

namespace engine {

struct ColorBlock {
  Color normalColor{1, 1, 1, 1};
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
  Color pressedColor{0.784f, 0.784f, 0.784f, 1};
  Color selectedColor{0.96f, 0.96f, 0.96f, 1};
  Color disabledColor{0.784f, 0.784f, 0.784f, 0.5f};
  float colorMultiplier = 1;
  float fadeDuration = 0.1f;
};

class Selectable : public Cloneable<Selectable>,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler {
 public:
  enum class Transition { None = 0, ColorTint = 1, SpriteSwap = 2, Animation = 3 };
  enum class SelectionState { Normal = 0, Highlighted = 1, Pressed = 2, Selected = 3, Disabled = 4 };

  Transition transition = Transition::ColorTint;
  ColorBlock colors;
  Ref<Graphic> targetGraphic;

  bool interactable() const { return interactable_; }
  void SetInteractable(bool value);
  bool IsInteractable() const { return interactable_; }
  SelectionState currentSelectionState() const;
  bool isPointerInside() const { return pointerInside_; }
  bool isPointerDown() const { return pointerDown_; }

  void OnPointerEnter(PointerEventData& e) override;
  void OnPointerExit(PointerEventData& e) override;
  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;

  void OnCloned(const CloneMap& map) override { targetGraphic = map.MapRef(targetGraphic); }

 protected:
  void Awake() override;
  void OnEnable() override;
  // Shows a state: the colour tint cross-fades the target graphic (ignoring the time scale,
  // with alpha) over the fade duration, or at once when instant.
  virtual void DoStateTransition(SelectionState state, bool instant);
  // The colour block's colour of a state.
  Color StateColor(SelectionState state) const;
  void EvaluateAndTransition() { DoStateTransition(currentSelectionState(), false); }

 private:
  bool interactable_ = true;
  bool pointerInside_ = false, pointerDown_ = false;
};

class Button : public Cloneable<Button, Selectable>, public IPointerClickHandler {
 public:
  std::vector<std::function<void()>> onClick;
  void OnPointerClick(PointerEventData& e) override;
};

}  // namespace engine
