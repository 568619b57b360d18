/*
 * Both functions ask the play scene on each call; Pack returns a plain pointer that keeps nothing
 * alive.
 */
#include "puzzle/logic/played_level.h"

#include "puzzle/data/level_data.h"
#include "puzzle/play/play_scene_handler.h"

namespace PlayedLevel {

const Data::Package* Pack() { return PlaySceneHandler::CurrentPack().get(); }

std::shared_ptr<Data::Level> Level() { return PlaySceneHandler::CurrentLevel(); }

}  // namespace PlayedLevel
