#pragma once
// `play FILE PACK LEVEL --scene ...` (play_scene.cpp): the level inside the play scene.
#include <filesystem>
#include <optional>
#include <string>

#include "foundation/util/date_time.h"

namespace tools {

struct SceneOptions {
  std::string from = "LevelScene";
  int year = 0, month = 0, day = 0;  // --date, for a daily entry
  std::optional<foundation::DateTime> now;
  int width = 1080, height = 1920;
  std::string video = "none";  // none, complete or cancel
  bool trace = false;
  bool cheat = false;                 // the developer-cheat bit set before the entry
  std::optional<std::string> record;  // a play record started under this sheet name before the entry
  std::string sheetUrl, sheetId;      // stand in for the settings of the play records
};

int RunPlayScene(const std::filesystem::path& resourcesRoot, int pack, int level, const std::string& script,
                 const std::string& store, bool asJson, const SceneOptions& options);

}  // namespace tools
