#pragma once
// The game's resources folder as the game finds it, for the tools.
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "app/composition/game_scenes.h"

namespace tools {

// `given`, else $PIPEPUZZLE_RESOURCES, else the install folder beside this executable, else
// the checkout's; none (with the folders tried) when none holds the game's resources.
inline std::optional<std::filesystem::path> FindGameResources(const std::optional<std::filesystem::path>& given,
                                                              std::vector<std::filesystem::path>& tried) {
  std::error_code ec;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return game::FindResourcesRoot(given, std::getenv("PIPEPUZZLE_RESOURCES"), ec ? std::filesystem::path() : self, tried);
}

inline std::filesystem::path GameResourcesOr(const std::filesystem::path& fallback) {
  std::vector<std::filesystem::path> tried;
  return FindGameResources(std::nullopt, tried).value_or(fallback);
}

}  // namespace tools
