#pragma once
// The auto-play runner as the tools run it (autoplay.cpp, the benchmark): the play scene staged
// as `play --scene` stages it, on a resources folder and a preference store, the platform
// context started, the game's cheat adapters handed over, 60 frames a second on a manual clock.
// The runner plays the run levels of one pack in solver mode; every play and missing level is
// reported as it happens.
#include <filesystem>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace tools::autoplay {

struct Options {
  std::filesystem::path resources;  // holds the level data and the settings
  std::filesystem::path store;
  int pack = 1;
  std::string levels;  // empty: every level of the pack, 0-based
  int playCount = 1;
  bool advance = false;
  std::optional<int> random;  // random mode with this count
  std::optional<unsigned> seed;
  float timeScale = 1;
  std::string sheet;
  float multiplier = 3;
  // KEY=VALUE: a batch run through the command-line reader instead of the options above.
  std::vector<std::string> keyValues;
  // Settings of "zarnmodule.configuration" that stand in for the resource's.
  std::map<std::string, std::string> settings;
};

struct Play {
  int play = 0, pack = 0, level = 0, tryNumber = 0;
  bool cleared = false;
  int moves = 0, minMoves = 0;
  double seconds = 0;
  std::string endResult;
  std::vector<std::string> row;
  bool perfect() const { return cleared && moves <= minMoves; }
};

struct Report {
  std::vector<Play> plays;
  int missing = 0;
  double seconds = 0;  // game time of the whole run
  std::vector<std::string> header;
  bool stalled = false;  // no play ended for a long time: the run was given up
  int cleared() const;
};

// The play's and the missing level's lines of the tool.
nlohmann::ordered_json PlayJson(const Play& p);
nlohmann::ordered_json MissingJson(int pack, int level);

// Runs to the end of the run and its requests (30 s at most after the end). False with the
// reason in error when the stage cannot be set up or the pack does not exist.
bool Run(const Options& options, Report& report, std::string& error,
         const std::function<void(const nlohmann::ordered_json&)>& onLine = {});

}  // namespace tools::autoplay
