#pragma once
#include <string>

#include "engine/core/world.h"

namespace game {

// Registers every load-phase hook of the system with the world's load phases.
void RegisterLoadHooks(engine::World& world);
// The control center's hook before the first scene: the store's catalogue, the launch deep link,
// then its own subscriptions.
void ControlCenterBeforeSceneLoad();

// Registers the engine scenes of the game from the resources; false with the reason in error.
bool RegisterScenes(engine::World& world, std::string& error);
// Loads the loading scene "Loading" (between the load phases), which leads to "play" and the hub.
void LoadFirstScene(engine::World& world);
// The developer start's first scene: the platform starts without the road to the hub.
void StartPlatformOnly(engine::World& world);

}  // namespace game
