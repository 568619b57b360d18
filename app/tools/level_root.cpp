/*
 * Stages a level file in a fresh temporary folder and deletes that folder with its owner.
 */
#include "app/tools/level_root.h"

#include <stdlib.h>

#include <cstdio>
#include <system_error>

namespace tools {

LevelRoot::~LevelRoot() {
  std::error_code ec;
  if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
}

int LevelRoot::Stage(const char* tool, const std::string& file) {
  std::string pattern =
      (std::filesystem::temp_directory_path() / ("pipepuzzle-" + std::string(tool) + "-XXXXXX")).string();
  if (!mkdtemp(pattern.data())) {
    std::fprintf(stderr, "%s: cannot make a temporary folder\n", tool);
    return 1;
  }
  // Ownership is taken before the copy, so the destructor also removes the folder when the copy
  // fails and Stage returns 2.
  dir_ = pattern;
  std::error_code ec;
  std::filesystem::copy_file(file, dir_ / "Data.Root.bin", ec);
  if (ec) {
    std::fprintf(stderr, "%s: %s: %s\n", tool, file.c_str(), ec.message().c_str());
    return 2;
  }
  return 0;
}

}  // namespace tools
