#pragma once
// Resources by path under the world's resources root. A name resolves only inside the root
// (no "..", no absolute path, no backslash). A name is tried as given, then with ".json",
// ".txt" and ".bytes" appended. Missing: none.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/task/task.h"

namespace engine {

struct TextAsset {
  std::string name;  // the name asked for
  std::string path;  // path below the root, as found
  std::string bytes;
  const std::string& text() const { return bytes; }
};

class Resources {
 public:
  static std::optional<std::filesystem::path> Resolve(const std::string& name);
  static std::optional<TextAsset> Load(const std::string& name);
  // Entries of a folder (recursively), sorted by path.
  static std::vector<TextAsset> LoadAll(const std::string& folder);
  // Completes on a later frame.
  static Task<std::optional<TextAsset>> LoadAsync(std::string name);
};

}  // namespace engine
