#pragma once
// The game's developer starts: `--level` enters a level from the hub the start-up reached;
// `--editor` stages the play scene among stand-ins as the tools stage it (app/tools/scene_stage.h).
#include <string>

#include "engine/core/world.h"

namespace engine {
class Camera;
}

namespace game {

// Registers the screens with the current world and loads them, with the pool and the touch hub
// the play scene needs; false with the reason in error.
bool LoadPlayScreens(engine::World& world, std::string& error);
// Selects the level data that the build ships ("MASTER"), as the loading scene will by server.
void UseShippedLevelData();
// The level data resource's file name under the resources root.
std::string LevelDataResource();
// Whether the level data resource reads (an error line says why not).
bool LevelDataReadable();
// Whether the game's level data holds that level.
bool HasLevel(int pack, int level);
// Enters the play scene with that pack and level as the level selection does.
void EnterPlayScene(int pack, int level);
// The start-up has reached the hub and nothing is changing screens.
bool AtTheHub();
// From the hub, enters the play scene with that pack and level as the level selection does.
void EnterLevelFromHub(int pack, int level);
// Turns the editor flag on and enters the level editor ("EditorScene").
void EnterEditor();
// The play scene's camera, none before LoadPlayScreens.
engine::Camera* PlaySceneCamera();

}  // namespace game
