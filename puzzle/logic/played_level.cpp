#include "puzzle/logic/played_level.h"

#include "foundation/data/data_container.h"
#include "puzzle/data/level_data.h"
#include "puzzle/play/play_scene_handler.h"

namespace PlayedLevel {

const Data::Package* Pack() {
  const int p = PlaySceneHandler::packIdx;
  if (p < 0) return nullptr;
  auto root = DataContainer<Data::Root>::Data();
  if (!root || p >= static_cast<int>(root->packs.size())) return nullptr;
  return root->packs[p].get();
}

std::shared_ptr<Data::Level> Level() {
  const Data::Package* pack = Pack();
  const int l = PlaySceneHandler::levelIdx;
  if (!pack || l < 0 || l >= static_cast<int>(pack->levels.size())) return nullptr;
  return pack->levels[l];
}

}  // namespace PlayedLevel
