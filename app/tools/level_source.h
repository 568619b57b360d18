#pragma once
// Level sources (JSON) to the level data resource, and the resource back to JSON.
//
// The reader and its checks are the editor's (devtools/editor/level_sources.h); the same shape
// is what `levels dump` prints, so a dump builds back.
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "devtools/editor/level_sources.h"
#include "puzzle/data/level_data.h"
#include "puzzle/data/level_data.pb.h"

namespace tools::levels {

inline void LoadSources(const std::filesystem::path& src, pb::Data::Root& out, std::vector<std::string>& errors) {
  LevelSources::Load(src, out, errors);
}
inline void CheckRoot(const pb::Data::Root& root, std::vector<std::string>& errors) {
  LevelSources::Check(root, errors);
}

// The whole root as the game reads it: every field under its record name; absent strings and
// arrays are null, absent numbers and bools their defaults.
nlohmann::ordered_json DumpRoot(const Data::Root& root);

}  // namespace tools::levels
