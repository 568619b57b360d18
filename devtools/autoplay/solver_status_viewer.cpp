/*
 * Tracks which pack is being played, as an index and a short name. The check redoes the search and
 * the name only when the stored index no longer leads to the current pack.
 */
#include "devtools/autoplay/solver_status_viewer.h"

#include "foundation/data/data_container.h"
#include "puzzle/data/data_builder.h"
#include "puzzle/data/level_data.h"
#include "puzzle/play/play_scene_handler.h"

void SolverStatusViewer::FindIdx() {
  auto current = PlaySceneHandler::CurrentPack();
  auto root = DataContainer<Data::Root>::Data();
  if (!current || !root) {
    currentPackIdx = 0;
    return;
  }
  const auto& packs = root->packs;
  // The count is no valid index, so a pack that is not found is searched for again at the next
  // check.
  currentPackIdx = static_cast<int>(packs.size());
  for (size_t i = 0; i < packs.size(); ++i)
    if (packs[i] == current) {
      currentPackIdx = static_cast<int>(i);
      return;
    }
}

void SolverStatusViewer::CheckUpdatePackIdx() {
  auto current = PlaySceneHandler::CurrentPack();
  auto root = DataContainer<Data::Root>::Data();
  if (!current) return;
  const bool same = root && currentPackIdx >= 0 && currentPackIdx < static_cast<int>(root->packs.size()) &&
                    root->packs[static_cast<size_t>(currentPackIdx)] == current;
  if (same) return;
  FindIdx();
  const std::string key = current->key.value_or("");
  const size_t dot = key.find('.');
  if (dot == std::string::npos) {
    packName = key;
    return;
  }
  const size_t next = key.find('.', dot + 1);
  // For the key "a.b.c", dot is 1 and next is 3, so substr(2, 1) gives "b"; "a.b" also gives "b".
  packName = key.substr(dot + 1, next == std::string::npos ? std::string::npos : next - dot - 1);
}
