/*
 * Decides which packs are open, and opens those earned by stars or held as wallet items. Queries
 * fetch the current pack list from the level data and compare it with a cleared-level count kept
 * as a service of the current world. That count starts at 0, so it needs a recount before the star
 * rule in Unlocked gives a true answer.
 */
#include "metagame/packs/package_manager.h"

#include <algorithm>
#include <string>

#include "economy/store/wallet.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs_store.h"
#include "foundation/data/data_container.h"
#include "metagame/director/director.h"
#include "puzzle/board/data_util.h"
#include "puzzle/data/data_builder.h"
#include "puzzle/data/level_data.h"

namespace {

struct PackageManagerState {
  int clearedLevelCount = 0;
};

PackageManagerState& S() { return engine::World::Current().Service<PackageManagerState>(); }

// Hands out a copy of the list whose shared pointers keep the packs alive; without loaded data it
// is empty, so the callers' loops do nothing.
std::vector<std::shared_ptr<Data::Package>> Packs() {
  auto root = DataContainer<Data::Root>::Data();
  return root ? root->packs : std::vector<std::shared_ptr<Data::Package>>{};
}

}  // namespace

int PackageManager::ClearedLevelCount() { return S().clearedLevelCount; }

void PackageManager::SetClearedLevelCount(bool isInit) {
  if (!isInit) {
    ++S().clearedLevelCount;
    return;
  }
  int count = 0;
  for (auto& pack : Packs())
    if (pack) count += pack->StarCount();
  S().clearedLevelCount = count;
}

bool PackageManager::IsOpen(Data::Package& pack) { return pack.isOpen || pack.record().isOpen; }

std::vector<std::shared_ptr<Data::Package>> PackageManager::Locked() {
  std::vector<std::shared_ptr<Data::Package>> out;
  for (auto& pack : Packs())
    if (pack && !IsOpen(*pack)) out.push_back(pack);
  return out;
}

std::vector<std::shared_ptr<Data::Package>> PackageManager::Unlocked() {
  std::vector<std::shared_ptr<Data::Package>> out;
  // Reaching the number is enough: with a count of 40, a pack asking for 40 qualifies and one
  // asking for 41 does not.
  const int count = ClearedLevelCount();
  for (auto& pack : Packs())
    if (pack && !IsOpen(*pack) && !pack->onSale && pack->unlockLevelNumber <= count) out.push_back(pack);
  return out;
}

void PackageManager::OpenUnlocked() {
  for (auto& pack : Unlocked()) DataUtil::Open(*pack);
  // Without a wallet no item is held; asking would log once per reserved name.
  if (!ZarnPlatform::Store::Wallet::IsValid()) return;
  const auto packs = Packs();
  for (std::string_view key : Director::LEVEL_KEYS) {
    if (ZarnPlatform::Store::Wallet::GetItemCount(std::string(key) + "pack") <= 0) continue;
    for (auto& pack : packs)
      if (pack && !IsOpen(*pack) && pack->name.value_or("") == key) {
        DataUtil::Open(*pack);
        break;
      }
  }
}

std::shared_ptr<Data::Package> PackageManager::NeedShowUnlockPopup() {
  for (auto& pack : Packs()) {
    // The two flags are tested apart here, unlike in IsOpen: a pack open by data was never locked,
    // so there is nothing to announce.
    if (!pack || pack->isOpen || !pack->record().isOpen || pack->onSale || !pack->onLive) continue;
    if (engine::PlayerPrefs::GetInt(pack->name.value_or("") + "UnlockShown", 0) != 0) continue;
    if (pack->StarCount() == 0) return pack;
  }
  return nullptr;
}

int PackageManager::TrialPass() { return std::max(0, engine::PlayerPrefs::GetInt("pakage_free", 0)); }

void PackageManager::LowerTrialPass() {
  // TrialPass already lifts negative stored values to 0, so a stored 2 goes to 1, then 0, and
  // stays there.
  engine::PlayerPrefs::SetInt("pakage_free", std::max(0, TrialPass() - 1));
  engine::PlayerPrefs::Save();
}
