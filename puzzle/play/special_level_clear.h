#pragma once
// The gift box that hands out a reward: the closed box breathes until "get hint" is tapped, then
// it opens and, `delay` seconds later, the owner's reward action runs. A watched rewarded video
// first adds one "hint" to that reward, once: the extra action removes itself when it runs.
#include <string>

#include "engine/core/component.h"
#include "foundation/core/event.h"

namespace engine {
class GameObject;
}
class Breath;

class SpecialLevelClear : public engine::Component {
 public:
  engine::GameObject* closed = nullptr;
  engine::GameObject* opened = nullptr;
  engine::GameObject* dust = nullptr;
  engine::GameObject* anim = nullptr;
  engine::GameObject* gift = nullptr;
  engine::GameObject* rewardBtn = nullptr;
  engine::GameObject* getHintBtn = nullptr;
  engine::GameObject* hintCount = nullptr;
  float delay = 2;
  std::string customWhere = "clear";
  // The owner's reward first, then the video's extra hint.
  foundation::Event<> callback;
  // The closed box's breathing, on while shown and until it opens; the closed box's own when unset.
  Breath* breath = nullptr;
  // The opening animation's last trigger.
  std::string animTrigger;

  void Reset();
  void ShowRewardBtn(bool isShow);
  void OnClickGetHintBtn();
  void OnClickRewardBtn();
  void GetADReward();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void SetButtons(bool on);
  engine::Routine CoOpen();
  engine::Routine CoButtons();
};
