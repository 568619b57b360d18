#pragma once
// One box of the daily reward pop-up: its title, amount, closed and opened box, shadow, check
// and cross marks, dust and reward picture (children found by name), and the animator whose
// "show" clip opens the box through the handlers below. Copies of the pooled template
// "dailyRewardIcon". The hub's coin-gift pop-up uses one too (`isCoinRewardAction`).
#include <nlohmann/json.hpp>
#include <string>

#include "live/gift_box/gift_box_parts.h"
#include "presentation/services/omb_pool.h"

namespace engine {
class Animator;
class TextMesh;
}  // namespace engine

class DailyRewardIcon : public engine::Cloneable<DailyRewardIcon, OmbRecycler>, public GiftBoxParts {
 public:
  static constexpr const char* kTemplate = "dailyRewardIcon";
  static constexpr engine::Color kTodayColor{255 / 255.0f, 217 / 255.0f, 5 / 255.0f, 1};

  DailyRewardIcon();

  engine::TextMesh* title = nullptr;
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

  // {"day", "title", "titleColor", "amount", "label", "shadow", "check", "x", "closed",
  // "opened", "pos"}: what is shown (active and not transparent).
  nlohmann::json Report() const;

 protected:
  void Awake() override;

 private:
  void Find();
};
