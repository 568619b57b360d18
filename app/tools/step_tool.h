#pragma once
// What the step-scripted tools (login, social, match) share: resources found as the game finds
// them, log lines on stderr that each output line also carries, and the run of a script whose
// "restart" step ends the world and starts a new one on the same store.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/composition/game_scenes.h"
#include "app/tools/log_tap.h"
#include "app/tools/net_tool.h"
#include "app/tools/script_args.h"
#include "engine/core/log.h"

namespace tools {

// The game's resources folder; none (with a line naming the tool) when there is none.
inline std::optional<std::filesystem::path> ToolResources(const char* tool,
                                                          const std::optional<std::filesystem::path>& given) {
  std::vector<std::filesystem::path> tried;
  std::error_code ec;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  auto found = game::FindResourcesRoot(given, std::getenv("PIPEPUZZLE_RESOURCES"), self, tried);
  if (!found) std::fprintf(stderr, "%s: resources not found\n", tool);
  return found;
}

// The script's steps, split at ';'; none, with a line naming the tool and the step, when
// `valid` refuses one.
template <class Valid>
std::optional<std::vector<std::string>> ScriptSteps(const char* tool, const std::string& script, Valid valid) {
  auto steps = SplitTrimmed(script, ';');
  for (const auto& s : steps)
    if (!valid(s)) {
      std::fprintf(stderr, "%s: bad step '%s'\n", tool, s.c_str());
      return std::nullopt;
    }
  return steps;
}

// Engine log lines go to stderr and are kept until taken.
class LineLog {
 public:
  nlohmann::ordered_json Take() {
    nlohmann::ordered_json out = std::exchange(putBack_, nlohmann::ordered_json::array());
    for (auto& l : tap_.Take()) out.push_back(std::move(l));
    return out;
  }
  // Puts taken lines back in front of those kept since.
  void Put(nlohmann::ordered_json lines) {
    for (auto& l : putBack_) lines.push_back(std::move(l));
    putBack_ = std::move(lines);
  }

 private:
  LogTap tap_;
  nlohmann::ordered_json putBack_ = nlohmann::ordered_json::array();
};

// Run has Start(error) -> bool, Stop(), Apply(step) and Line(step) -> JSON. A "start" line
// follows each start; every other step prints its own line once applied.
template <class Run>
int RunSteps(const char* tool, Run& run, const std::vector<std::string>& steps) {
  std::string error;
  if (!run.Start(error)) {
    std::fprintf(stderr, "%s: %s\n", tool, error.c_str());
    return 2;
  }
  PrintJson(run.Line("start"));
  for (const auto& step : steps) {
    if (step == "restart") {
      run.Stop();
      if (!run.Start(error)) {
        std::fprintf(stderr, "%s: %s\n", tool, error.c_str());
        return 1;
      }
      PrintJson(run.Line("start"));
      continue;
    }
    run.Apply(step);
    PrintJson(run.Line(step));
  }
  run.Stop();
  return 0;
}

}  // namespace tools
