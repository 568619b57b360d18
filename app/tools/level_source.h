#pragma once
// Level sources (JSON) to the level data resource, and the resource back to JSON.
//
// A source file holds one JSON value: a pack object (it has "levels"), an array of pack
// objects, or a root object with any of "savedata", "packs" and "walls". A source folder is
// every *.json file in it, in file-name order; packs and wall sets append in that order. Field
// names and value types are those of the level data records; null means absent. Flows are
// corner cells. The same shape is what `levels dump` prints, so a dump builds back; numbers
// and bools at their defaults are left out of the resource (the reader gives them anyway).
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "puzzle/data/level_data.h"
#include "puzzle/data/level_data.pb.h"

namespace tools::levels {

// Reads and converts the sources; every problem is appended to `errors` (then `out` is unusable).
void LoadSources(const std::filesystem::path& src, pb::Data::Root& out, std::vector<std::string>& errors);

// Consistency of the data: pack and level numbers follow their positions, and every level's
// flows form a consistent board (see the .cpp for the rules). Problems name pack and level.
void CheckRoot(const pb::Data::Root& root, std::vector<std::string>& errors);

// The whole root as the game reads it: every field under its record name; absent strings and
// arrays are null, absent numbers and bools their defaults.
nlohmann::ordered_json DumpRoot(const Data::Root& root);

}  // namespace tools::levels
