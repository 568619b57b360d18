#pragma once
// A tool's game world on the game's resources and a preference store, made and ended as the
// game starts and quits.
#include <filesystem>
#include <memory>

#include "engine/core/world.h"
#include "engine/prefs/prefs_store.h"

namespace tools {

inline std::unique_ptr<engine::World> NewToolWorld(const std::filesystem::path& resources,
                                                   const std::filesystem::path& store) {
  engine::World::Options o;
  o.resourcesRoot = resources;
  o.prefsPath = store;
  return std::make_unique<engine::World>(o);
}

// The game's quit: the store saved first (when `save`), then the quit sent; the world stays.
inline void QuitToolWorld(engine::World& world, bool save = true) {
  if (save) world.prefs().Save();
  world.SendApplicationQuit();
}

// The quit, then the world gone; nothing without a world.
inline void EndToolWorld(std::unique_ptr<engine::World>& world, bool save = true) {
  if (!world) return;
  QuitToolWorld(*world, save);
  world.reset();
}

}  // namespace tools
