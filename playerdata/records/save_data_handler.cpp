/*
 * Records a clear for a level found by pack and level index, stores that position in the game
 * record, and later works out from it which level comes next. Both methods start from the shared
 * root data and cope with its absence.
 */
#include "playerdata/records/save_data_handler.h"

#include "foundation/data/data_container.h"
#include "foundation/runtime/debugger.h"
#include "playerdata/records/level_clear.h"
#include "puzzle/data/data_builder.h"
#include "puzzle/data/level_data.h"
#include "puzzle/logic/logic.h"
#include "puzzle/play/play_scene_handler.h"
#include "puzzle/util/access_opt.h"

namespace {

// Gives null for a negative index or one past the end, so callers need only one check.
std::shared_ptr<Data::Package> PackAt(const Data::Root& root, int idx) {
  if (idx < 0 || static_cast<size_t>(idx) >= root.packs.size()) return nullptr;
  return root.packs[static_cast<size_t>(idx)];
}

}  // namespace

void SaveDataHandler::SaveCleared(int packIdx, int levelIdx) {
  auto root = DataContainer<Data::Root>::Data();
  auto pack = root ? PackAt(*root, packIdx) : nullptr;
  if (!pack || levelIdx < 0 || static_cast<size_t>(levelIdx) >= pack->levels.size()) {
    ZarnPlatform::Diagnostics::Debugger::Error("SaveDataHandler.SaveCleared: no level at " + std::to_string(packIdx) +
                                               ", " + std::to_string(levelIdx));
    return;
  }
  auto& level = *pack->levels[static_cast<size_t>(levelIdx)];
  // The stored record is loaded first so that the clear is applied on top of earlier results and
  // not on stale values.
  level.LoadContext();
  records::ApplyClear(level, Logic::moveCount());
  level.SaveContext(false);
  if (root->savedata) {
    auto& saved = root->savedata->record();
    saved.lastPlayedPackIdx = packIdx;
    saved.lastPlayedLevelIdx = levelIdx;
  }
  if (auto current = PackAt(*root, PlaySceneHandler::packIdx())) current->record().lastPlayedLevelIdx = levelIdx;
  if (root->savedata) root->savedata->SaveContext(false);
}

std::pair<int, int> SaveDataHandler::LoadLastSaved() {
  auto root = DataContainer<Data::Root>::Data();
  // Missing data and a failed load both give (0, 0), the first level of the first pack.
  if (!root || !root->savedata || !root->savedata->LoadContext()) return {0, 0};
  const auto& saved = root->savedata->record();
  // The next position comes back as a vector: x is the pack index, y the level index.
  const engine::Vector2 next = AccessOpt::GetSafeNextLevel(saved.lastPlayedPackIdx, saved.lastPlayedLevelIdx);
  return {static_cast<int>(next.x), static_cast<int>(next.y)};
}
