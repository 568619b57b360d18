#pragma once
// Pressed looks for UI buttons: SelectableEffectShadow sinks the drop shadows under a control
// while it is held (their offsets shrink to nothing and grow back on release); ButtonGraphics
// tints every graphic under its target graphic with the colour of its state.
#include <map>
#include <vector>

#include "engine/ui/selectable.h"

namespace ZarnModule {

class SelectableEffectShadow : public engine::Cloneable<SelectableEffectShadow>,
                               public engine::IPointerEnterHandler,
                               public engine::IPointerDownHandler,
                               public engine::IPointerUpHandler,
                               public engine::IPointerExitHandler {
 public:
  bool hovered = false;
  bool pressed = false;
  std::vector<engine::Shadow*> downTweens;
  std::vector<engine::Shadow*> upTweens;
  std::map<engine::Shadow*, engine::Vector2> baseDistances;

  void OnPointerEnter(engine::PointerEventData& e) override;
  void OnPointerDown(engine::PointerEventData& e) override;
  void OnPointerUp(engine::PointerEventData& e) override;
  void OnPointerExit(engine::PointerEventData& e) override;

  const std::vector<engine::Shadow*>& shadows();

 protected:
  void Awake() override;
  void OnEnable() override;

 private:
  engine::Ref<engine::Selectable> selectable_;
  std::vector<engine::Shadow*> shadows_;
  bool found_ = false;
  engine::Selectable* selectable();
  float FadeDuration();
  void Sink();
  void Rise();
  engine::Routine Down(engine::Shadow* shadow);
  engine::Routine Up(engine::Shadow* shadow);
};

class ButtonGraphics : public engine::Cloneable<ButtonGraphics, engine::Button> {
 public:
  const std::vector<engine::Graphic*>& graphics();

 protected:
  void DoStateTransition(SelectionState state, bool instant) override;

 private:
  std::vector<engine::Graphic*> graphics_;
  bool found_ = false;
};

}  // namespace ZarnModule
