#pragma once
// Paths of the level sources' data folder. Names that come from data (pack names, "levels"
// values, data-set and postfix names) become path pieces only when they are plain names, and
// every path read, written or deleted is first resolved (links included) and must stay inside
// the data folder.
#include <filesystem>
#include <optional>
#include <string>

namespace DataPath {

// Why `name` may not be a path piece (empty, ".", "..", or holding "/", "\", ".." or NUL);
// empty when it may.
std::string NameProblem(const std::string& name);
inline bool IsPlainName(const std::string& name) { return NameProblem(name).empty(); }

// `root` / `relative` with links resolved, when that path lies inside `root` (also resolved);
// none otherwise or when `relative` is absolute.
std::optional<std::filesystem::path> Inside(const std::filesystem::path& root, const std::filesystem::path& relative);

}  // namespace DataPath
