#pragma once
// A temporary resources folder holding one level data file as "Data.Root.bin", removed when it
// ends; the tools that play a given file run their world on it.
#include <filesystem>
#include <string>

namespace tools {

class LevelRoot {
 public:
  LevelRoot() = default;
  LevelRoot(const LevelRoot&) = delete;
  LevelRoot& operator=(const LevelRoot&) = delete;
  ~LevelRoot();

  // Copies file in; on failure writes "<tool>: ..." to stderr and gives the exit code (1 when no
  // folder can be made, 2 when the file cannot be copied), otherwise 0.
  int Stage(const char* tool, const std::string& file);
  const std::filesystem::path& dir() const { return dir_; }
  // Takes over a folder made elsewhere (removed at the end like a staged one).
  void Adopt(std::filesystem::path dir) { dir_ = std::move(dir); }

 private:
  std::filesystem::path dir_;
};

}  // namespace tools
