#pragma once
#include "engine/core/world.h"

namespace game {

// Registers every load-phase hook of the system with the world's load phases.
void RegisterLoadHooks(engine::World& world);
// The control center's hook before the first scene: the store's catalogue, the launch deep link,
// then its own subscriptions.
void ControlCenterBeforeSceneLoad();

// Builds the engine scenes of the game (the first scene is loaded between the phases).
void RegisterScenes(engine::World& world);
void LoadFirstScene(engine::World& world);

}  // namespace game
