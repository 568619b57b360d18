/*
 * Collects the marked operations of registered callers and shows them as pooled buttons while the
 * view is enabled. A caller's operations are read once, at registration, and the view reads the
 * collected list once, on enabling, so later changes show only after it is disabled and enabled
 * again. Callers are held as raw pointers and must be removed before they die.
 */
#include "devtools/cheat/cheat_manager.h"

#include <algorithm>

#include "devtools/cheat/cheat_pad_elements.h"
#include "engine/core/log.h"
#include "presentation/services/omb_pool.h"

namespace ZarnModule::CheatPad {

void CheatManager::AddCheatButtons(ICheatCaller* caller) {
  if (!caller) return;
  if (std::any_of(cheatInfos_.begin(), cheatInfos_.end(), [&](auto& e) { return e.first == caller; })) return;
  // This reference points into cheatInfos_, so CheatOperations must not register or remove callers
  // itself.
  auto& list = cheatInfos_.emplace_back(caller, std::vector<CheatInfo>{}).second;
  for (auto& op : caller->CheatOperations()) {
    if (!op.attribute) continue;
    engine::Log::Info("attribute: " + op.attribute->ButtonName);
    list.push_back({caller, op, *op.attribute});
  }
}

void CheatManager::RemoveCheatButtons(ICheatCaller* caller) {
  std::erase_if(cheatInfos_, [&](auto& e) { return e.first == caller; });
}

std::vector<CheatInfo> CheatManager::GetCheatInfos() const {
  std::vector<CheatInfo> out;
  for (auto& [caller, list] : cheatInfos_) out.insert(out.end(), list.begin(), list.end());
  return out;
}

void CheatView::Awake() {
  if (!cheatParent)
    for (auto* d : gameObject()->Descendants(true))
      if (d->name() == "cheatParent") cheatParent = d;
}

void CheatView::OnEnable() {
  engine::GameObject* parent = cheatParent ? cheatParent.Get() : gameObject();
  for (const auto& info : CheatManager::Instance().GetCheatInfos()) {
    auto* go = Pool::GetItem("CheatPadButton", parent);
    auto* button = go ? go->GetComponent<CheatPadButton>() : nullptr;
    if (!button) {
      // Goes back at once: it never enters buttons, so OnDisable could not return it.
      if (go) Pool::Abandon(go);
      continue;
    }
    button->Initialize(info);
    buttons.emplace_back(button);
  }
}

void CheatView::OnDisable() {
  // Skips buttons that are gone or already back in the pool.
  for (auto& b : buttons)
    if (b && Pool::IsOccupied(b->gameObject())) Pool::Abandon(b->gameObject());
  buttons.clear();
}

}  // namespace ZarnModule::CheatPad
