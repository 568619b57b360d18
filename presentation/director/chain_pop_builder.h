#pragma once
// Pops a panel's toolkit buttons in one after another, row by row (a row is items of the same
// world y): each row popIntervalSec after the one before.
#include <vector>

#include "engine/core/clone.h"
#include "engine/core/game_object.h"
#include "engine/tween/tween.h"

class ChainPopBuilder : public engine::Cloneable<ChainPopBuilder> {
 public:
  enum class Y_DIRECTION { UP = 0, DOWN = 1 };

  Y_DIRECTION direction = Y_DIRECTION::DOWN;
  float delaySecOnStart = 0;
  float popIntervalSec = 0.03f;
  std::vector<engine::Ref<engine::GameObject>> ignoreList;
  std::vector<engine::Ref<engine::GameObject>> items;

  // Collects this object and its descendants (inactive ones too) that carry a toolkit UI item,
  // drops the ignored names and sorts by world y.
  void Init();
  engine::Routine AnimateChainPop();
  void ArrangeItems(bool isAscending);
  bool IsAscending() const { return direction == Y_DIRECTION::UP; }
  bool IsSamePositionWithPrevItem(size_t index) const;
  engine::TweenPtr MakeTweener(engine::Transform& item);
  void AnimateLikePudding(engine::Transform& item);
  void RemoveItemsByIgnoreList();
  // The objects of this subtree that carry a toolkit UI item, depth first.
  std::vector<engine::GameObject*> CollectUIItems() const;
  void OnCloned(const engine::CloneMap& map) override {
    for (auto& r : ignoreList) r = map.MapRef(r);
    for (auto& r : items) r = map.MapRef(r);
  }

 protected:
  void Awake() override { Init(); }
  void OnEnable() override { StartCoroutine(AnimateChainPop(), "AnimateChainPop"); }
};
