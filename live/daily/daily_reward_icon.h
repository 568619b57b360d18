#pragma once
// One box of the daily reward pop-up: its title, amount, closed and opened box, shadow, check
// and cross marks, dust and reward picture (children found by name), and the animator whose
// "show" clip opens the box through the handlers below. Copies of the pooled template
// "dailyRewardIcon". The hub's coin-gift pop-up uses one too (`isCoinRewardAction`).
#include <nlohmann/json.hpp>
#include <string>

#include "presentation/services/omb_pool.h"

namespace engine {
class Animator;
class TextMesh;
}  // namespace engine
class Effect;

class DailyRewardIcon : public engine::Cloneable<DailyRewardIcon, OmbRecycler> {
 public:
  static constexpr const char* kTemplate = "dailyRewardIcon";
  static constexpr engine::Color kTodayColor{255 / 255.0f, 217 / 255.0f, 5 / 255.0f, 1};

  DailyRewardIcon();

  engine::GameObject* check = nullptr;
  engine::GameObject* x = nullptr;
  engine::GameObject* numLabelGO = nullptr;
  engine::TextMesh* numLabel = nullptr;
  engine::GameObject* shadow = nullptr;
  engine::GameObject* box_opened = nullptr;
  engine::GameObject* box_closed = nullptr;
  engine::TextMesh* title = nullptr;
  engine::GameObject* dust = nullptr;
  engine::GameObject* hintSprite = nullptr;
  Effect* effect = nullptr;
  engine::Animator* animator = nullptr;
  float animSpeed = 1;
  int rewardDay = 1;  // 1..7
  bool isCoinRewardAction = false;

  // The box as it stands today.
  void RefreshUI();
  void RefreshHintCount();
  void SetDoubleCount();
  void ShowGetAnimation();
  // The box shown opened and taken at once.
  void SkipAnimation();
  void RefreshUI4Coin(int amount);

  // Animation events of the clips.
  void FadeOutBox_closed();
  void FadeInBox_opened();
  void FadeOutBox_opened();
  void FadeInNumLabel();
  void FadeInShadow();
  void ActivateDust();
  void DeactivateDust();
  void ShowHint();
  void HideHint();
  void PlayOpenSound();

  // {"day", "title", "titleColor", "amount", "label", "shadow", "check", "x", "closed",
  // "opened", "pos"}: what is shown (active and not transparent).
  nlohmann::json Report() const;

 protected:
  void Awake() override;

 private:
  void Find();
};
