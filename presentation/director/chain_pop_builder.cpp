/*
 * Pops a panel's toolkit items in by scaling them up from nothing, one row after another. Init
 * gathers the items into the shared list, drops ignored names and sorts by world y;
 * AnimateChainPop then gives each live item one tween in a single sequence whose id is the
 * object's name. Rows are found by comparing neighbours in that list, so the list has to be sorted
 * before it is animated.
 */
#include "presentation/director/chain_pop_builder.h"

#include <algorithm>

#include "engine/render/sprite_kit.h"
#include "engine/tween/shortcuts.h"

namespace Tw = engine::Tweens;

std::vector<engine::GameObject*> ChainPopBuilder::CollectUIItems() const {
  std::vector<engine::GameObject*> out;
  for (auto* item : gameObject()->GetComponentsInChildren<engine::SpriteKitUIItem>(true))
    if (std::find(out.begin(), out.end(), item->gameObject()) == out.end()) out.push_back(item->gameObject());
  return out;
}

void ChainPopBuilder::Init() {
  for (engine::GameObject* go : CollectUIItems())
    if (std::find(items.begin(), items.end(), go) == items.end()) items.push_back(go);
  RemoveItemsByIgnoreList();
  ArrangeItems(IsAscending());
}

void ChainPopBuilder::RemoveItemsByIgnoreList() {
  std::erase_if(items, [this](const engine::Ref<engine::GameObject>& item) {
    if (!item) return false;
    return std::any_of(ignoreList.begin(), ignoreList.end(),
                       [&](const engine::Ref<engine::GameObject>& ignored) { return ignored && ignored->name() == item->name(); });
  });
}

void ChainPopBuilder::ArrangeItems(bool isAscending) {
  // Null references go first because the comparator below dereferences both sides. The sort is
  // stable, so items of one row keep their collection order.
  std::erase_if(items, [](const engine::Ref<engine::GameObject>& g) { return !g; });
  std::stable_sort(items.begin(), items.end(), [isAscending](const auto& a, const auto& b) {
    const float ya = a->transform().position().y, yb = b->transform().position().y;
    return isAscending ? ya < yb : ya > yb;
  });
}

bool ChainPopBuilder::IsSamePositionWithPrevItem(size_t index) const {
  if (index == 0 || index >= items.size() || !items[index] || !items[index - 1]) return false;
  return items[index]->transform().position().y == items[index - 1]->transform().position().y;
}

engine::Routine ChainPopBuilder::AnimateChainPop() {
  auto& tweens = engine::TweenEngine::Get();
  // An earlier run is finished before new tweens are made, since their end value is the scale an
  // item has at that moment.
  tweens.Complete(gameObject()->name());
  if (items.empty()) {
    co_yield engine::WaitForSeconds{0.01f};
    Init();
  }
  auto seq = tweens.Sequence();
  seq->SetId(gameObject()->name());
  int row = 0;
  for (size_t i = 0; i < items.size(); ++i) {
    if (!items[i]) continue;
    const int same = IsSamePositionWithPrevItem(i) ? 1 : 0;
    // row counts the rows begun so far, and an item level with its predecessor steps back to the
    // row before. For y values 5, 5, 3, no start delay and an interval of 0.03, the starts are 0,
    // 0 and 0.03 s.
    seq->Insert(delaySecOnStart + popIntervalSec * static_cast<float>(row - same), MakeTweener(items[i]->transform()));
    row += 1 - same;
  }
}

engine::TweenPtr ChainPopBuilder::MakeTweener(engine::Transform& item) {
  auto t = Tw::Scale(item, engine::Vector3{0, 0, 0}, 0.2f);
  t->SetEase(engine::Ease::InQuad).From();
  engine::Ref<engine::GameObject> go = item.gameObject();
  t->OnStart([go] {
    if (go && !go->activeSelf()) go->SetActive(true);
  });
  t->OnComplete([self = engine::Ref<ChainPopBuilder>(this), go] {
    if (self && go) self->AnimateLikePudding(go->transform());
  });
  return t;
}

void ChainPopBuilder::AnimateLikePudding(engine::Transform& item) {
  Tw::Scale(item, engine::Vector3{0.95f, 0.95f, 0.95f}, 0.2f)->SetEase(engine::Ease::InOutBack).From();
}
