#pragma once
// Level sources (JSON) to the level data records (protobuf), with the checks the game needs.
//
// Forms of a source:
// - a file holding one JSON value: a pack object (it has "levels"), an array of pack objects,
//   or a root object with any of "savedata", "packs" and "walls";
// - a folder of such *.json files, read in file-name order; packs and wall sets append;
// - a data folder (it holds <postfix>/packs.txt): the packs file lists the pack entries in order,
//   each naming its package file <postfix>/<levels>.txt (an array of level objects); the wall
//   sets are <postfix>walls.txt; "savedata" is keyed "savedata".
// Field names and value types are those of the level data records; null means absent. Flows are
// corner cells. Numbers and bools at their defaults are left out of the records (the reader
// gives them anyway).
#include <filesystem>
#include <string>
#include <vector>

#include "puzzle/data/level_data.pb.h"

namespace LevelSources {

// The postfix of the shipped data set.
inline constexpr const char* kMaster = "MASTER";

// Whether `folder` is a data folder of that postfix.
bool IsDataFolder(const std::filesystem::path& folder, const std::string& postfix = kMaster);

// Reads and converts any form above; every problem is appended to `errors` (then `out` is
// unusable). Problems name the file as `label` + the path inside the source (label defaults to
// the source path as given).
void Load(const std::filesystem::path& src, pb::Data::Root& out, std::vector<std::string>& errors);
void LoadDataFolder(const std::filesystem::path& folder, const std::string& postfix, const std::string& label,
                    pb::Data::Root& out, std::vector<std::string>& errors);

// Consistency of the data: pack and level numbers follow their positions, and every level's
// flows form a consistent board (see the .cpp for the rules). Problems name pack and level.
void Check(const pb::Data::Root& root, std::vector<std::string>& errors);

// Loads and checks the data folder and writes the records to `out` beside it, then renames it
// over; on any problem nothing is written and the old file stays. False with the problems.
bool Build(const std::filesystem::path& folder, const std::string& postfix, const std::string& label,
           const std::filesystem::path& out, std::vector<std::string>& errors);

// Writes `bytes` to a file beside `out` and renames it over `out`; false with the reason.
bool WriteBeside(const std::filesystem::path& out, const std::string& bytes, std::string& error);

}  // namespace LevelSources
