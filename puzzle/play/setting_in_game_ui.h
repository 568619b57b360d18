#pragma once
// The play scene's pause: a curtain and buttons (0 sound effects, 1 music, then leave) that slide
// out of the panel's origin. Only one open or close runs at a time; one asked for meanwhile is
// dropped. The panel's open flag is read by the time-attack timer and the pause rule.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/world.h"

namespace engine {
class GameObject;
}  // namespace engine

class SettingInGameUI : public engine::Component {
 public:
  static SettingInGameUI*& Instance() { return Shared().Instance; }
  static bool& init() { return Shared().init; }
  static bool& active() { return Shared().active; }

  std::vector<engine::GameObject*> btns;
  std::vector<engine::Vector3> initPoses;
  engine::GameObject* curtain = nullptr;
  bool reserveLeave = false;
  bool onAnimation = false;

  // On every entry; only the first call of the world records the buttons' positions.
  void Init();
  void OnClickAction();
  void Activate(bool open, bool skip);
  // "btnSound", "btnMusic", "btnLeave" by the item's name; any other does nothing.
  void OnClick(engine::GameObject* item);
  void InvalidateButtonUI();
  void TweenButtons(bool open, float t);

 protected:
  // Unset references are found beside the panel: "btnSound", "btnMusic", "btnLeave" and
  // "settingCurtain".
  void Awake() override;
  void OnDestroy() override;

 private:
  struct Statics {
    SettingInGameUI* Instance = nullptr;
    bool init = false;
    bool active = false;
  };
  static Statics& Shared() { return engine::World::Current().Service<Statics>(); }
  engine::Routine CoShow(bool open, bool skip);
};
