#pragma once
// The game's engine scenes: the loading scene "Loading" and the game scene "play", both scene
// descriptions under the resources root, and the component types they name.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/world.h"

namespace game {

// Registers the game's component types with the scene descriptions (process-wide, once).
void RegisterGameTypes();
// Registers "Loading" and "play" from the world's resources; false with the reason in error.
bool RegisterGameScenes(engine::World& world, std::string& error);

// The folder of the game's resources: the given one, else $PIPEPUZZLE_RESOURCES, else
// <executable's folder>/../share/pipepuzzle/Resources, else the checkout's assets/Resources. A
// folder counts only when it holds "zarnplatform.configuration" and "Data.Root.MASTER.bin";
// none when no candidate does, with every path tried in `tried`.
std::optional<std::filesystem::path> FindResourcesRoot(const std::optional<std::filesystem::path>& given,
                                                       const char* environment,
                                                       const std::filesystem::path& executable,
                                                       std::vector<std::filesystem::path>& tried);

}  // namespace game
