/*
 * Components refer to one another through engine refs, which OnCloned maps so that a copied
 * overlay drives its own parts. A tab does not show its view itself: it passes the view to its
 * activator, which follows the toggle.
 */
#pragma once
// The overlay's root component with its tab strip and views, the tab component, the toggle
// activator that shows a tab's view while its toggle is on, and the survivor mark.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "devtools/cheat/cheat_pad_manager.h"
#include "engine/core/clone.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/toggle.h"

namespace engine {
class UIText;
}
namespace ZarnModule::CheatPad {
// Declared early because the tab class holds a ref to it ahead of its definition.
class ToggleActivator;
}

class CheatPadTabView : public engine::Cloneable<CheatPadTabView> {
 public:
  engine::Ref<engine::UIText> titleText;
  engine::Ref<ZarnModule::CheatPad::ToggleActivator> toggleActivator;
  engine::Ref<engine::Toggle> toggle;

  void Init(const std::string& title, engine::GameObject* activatorTarget, engine::ToggleGroup* group, bool isOn);
  std::string title() const;

  void OnCloned(const engine::CloneMap& map) override;

 protected:
  void Awake() override;
};

namespace ZarnModule::CheatPad {

class ToggleActivator : public engine::Cloneable<ToggleActivator> {
 public:
  engine::Ref<engine::GameObject> activationObject;
  void SetActivationObject(engine::GameObject* go);
  void OnValueChanged(bool on);

  // toggle_ is left out since Awake looks it up on its own object regardless of the old value.
  void OnCloned(const engine::CloneMap& map) override { activationObject = map.MapRef(activationObject); }

 protected:
  void Awake() override;

 private:
  engine::Ref<engine::Toggle> toggle_;
};

class PreserveSceneObject : public engine::Cloneable<PreserveSceneObject> {
 protected:
  void Awake() override;
};

class CheatPadObject : public engine::Cloneable<CheatPadObject> {
 public:
  struct CheatViewInfo {
    // Empty for views from the initializer; give a key to views that must be removable on their
    // own.
    std::optional<std::string> removeKey;
    engine::Ref<engine::GameObject> view;
    engine::Ref<CheatPadTabView> tab;
  };

  engine::Ref<engine::GameObject> canvas;
  engine::Ref<engine::ToggleGroup> toggleGroup;
  engine::Ref<engine::GameObject> viewParent;
  engine::Ref<engine::CanvasScaler> canvasScaler;
  // In order of adding; Initialize switches on the front one.
  std::vector<CheatViewInfo> cheatViewInfos;
  // Stays true after views are removed, so reopening does not rebuild them.
  bool isInitialized = false;
  // Read during Initialize; replacing it afterwards does not change views already built.
  std::shared_ptr<ICheatPadInitializer> Initializer;

  CheatPadObject();
  void OnGestureAccepted();
  void OnClickClose();
  bool IsActive() const;
  // Adds nothing if the creator is null or one of the two templates gives no usable object.
  void AddCheatPadView(const std::shared_ptr<ICheatPadViewCreator>& creator, const std::optional<std::string>& removeKey,
                       bool isOn);
  void RemoveCheatPadView(const std::optional<std::string>& removeKey);
  void Initialize();

  void OnCloned(const engine::CloneMap& map) override;

 protected:
  void Awake() override;
};

}  // namespace ZarnModule::CheatPad
