// pipepuzzle-tools play FILE PACK LEVEL --script "..." [--json]: plays a touch script on one level
// of a level data file, headless, on a manual clock. The tokens are touch_script.h's; instead of
// --script, --script-file FILE reads them from a file ('-': standard input). By default a
// readable trace; with --json one object a line after each token,
//   {"token": "...", "lines": [[cells of colour 0], ...], "moves": N, "canUndo": true|false,
//    "sounds": ["..."], "events": ["..."]}
// (sounds and events since the previous token), then {"cleared": true|false, "moves": N}.
// The whole script is checked before anything is played: a malformed token or a cell off the
// board exits with 2 and names the token.
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "app/tools/game_resources.h"
#include "app/tools/level_root.h"
#include "app/tools/play_scene.h"
#include "app/tools/tools.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "puzzle/board/board.h"
#include "puzzle/logic/logic.h"
#include "puzzle/logic/logic_script.h"
#include "puzzle/logic/touch_script.h"

namespace tools {

namespace {

constexpr const char* kUsage =
    "usage: pipepuzzle-tools play FILE PACK LEVEL SCRIPT [--json]\n"
    "       pipepuzzle-tools play FILE PACK LEVEL --scene --store PREFS.db SCRIPT [--json] [--trace]\n"
    "         [--from SOURCE] [--date YYYY-MM-DD] [--now \"YYYY-MM-DD HH:MM:SS\"] [--size WxH]\n"
    "         [--video none|complete|cancel]\n"
    "SCRIPT: --script \"TOKENS\" or --script-file FILE (- for standard input)\n";

bool ToIndex(const std::string& s, int& out) {
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size() && out >= 0;
}

// The whole script file, or standard input for "-"; false when it cannot be read.
bool ReadScriptFile(const std::string& name, std::string& out) {
  const bool standardInput = name == "-";
  std::error_code ec;
  std::ifstream file;
  if (!standardInput) {
    if (std::filesystem::is_directory(name, ec)) return false;
    file.open(name, std::ios::binary);
    if (!file) return false;
  }
  std::istream& in = standardInput ? std::cin : file;
  std::ostringstream text;
  text << in.rdbuf();
  out = text.str();
  return !in.bad();
}

bool ToPositive(std::string_view s, int& out) {
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size() && out > 0;
}

bool ParseSize(const std::string& s, int& w, int& h) {
  const auto x = s.find('x');
  return x != std::string::npos && ToPositive(std::string_view(s).substr(0, x), w) &&
         ToPositive(std::string_view(s).substr(x + 1), h) && w <= 8192 && h <= 8192;
}

bool ParseDate(const std::string& s, int& y, int& m, int& d) {
  static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (s.size() != 10 || s[4] != '-' || s[7] != '-') return false;
  const std::string_view v(s);
  if (!ToPositive(v.substr(0, 4), y) || !ToPositive(v.substr(5, 2), m) || !ToPositive(v.substr(8, 2), d)) return false;
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  return m <= 12 && d <= (m == 2 && !leap ? 28 : kDays[m - 1]);
}

// The scenes a play can be entered from.
bool IsSource(const std::string& s) {
  for (const char* n : {"LevelScene", "PackageScene", "MainScene", "DailyPuzzleScene", "EditorScene", "PlayScene"})
    if (s == n) return true;
  return false;
}

int Bad(const std::string& why) {
  std::fprintf(stderr, "play: %s\n%s", why.c_str(), kUsage);
  return 2;
}

}  // namespace

int RunPlay(const Args& args) {
  std::vector<std::string> positional;
  std::string script, scriptFile;
  std::string store;
  int scripts = 0;
  bool fromFile = false, json = false, scene = false;
  SceneOptions sceneOptions;
  std::string date, now, size, video;
  bool sceneOnly = false;  // an option that only the scene takes was given
  for (size_t i = 0; i < args.size(); ++i) {
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      sceneOnly = true;
      return true;
    };
    if (args[i] == "--from" || args[i] == "--date" || args[i] == "--now" || args[i] == "--size" ||
        args[i] == "--video") {
      const std::string name = args[i];
      std::string v;
      if (!value(v)) return Bad(name + " takes a value");
      if (name == "--from") sceneOptions.from = v;
      else if (name == "--date") date = v;
      else if (name == "--now") now = v;
      else if (name == "--size") size = v;
      else video = v;
      continue;
    }
    if (args[i] == "--trace") {
      sceneOptions.trace = sceneOnly = true;
      continue;
    }
    if (args[i] == "--script" && i + 1 < args.size()) {
      script = args[++i];
      ++scripts;
    } else if (args[i] == "--script-file" && i + 1 < args.size()) {
      scriptFile = args[++i];
      fromFile = true;
      ++scripts;
    } else if (args[i] == "--scene") {
      scene = true;
    } else if (args[i] == "--store" && i + 1 < args.size()) {
      store = args[++i];
    } else if (args[i] == "--json") {
      json = true;
    } else if (args[i].rfind("--", 0) == 0) {
      std::fprintf(stderr, "play: unknown option %s\n%s", args[i].c_str(), kUsage);
      return 2;
    } else {
      positional.push_back(args[i]);
    }
  }
  int pack = 0, level = 0;
  if (positional.size() != 3 || scripts != 1 || !ToIndex(positional[1], pack) || !ToIndex(positional[2], level) ||
      scene != !store.empty()) {
    std::fprintf(stderr, "%s", kUsage);
    return 2;
  }
  if (sceneOnly && !scene) return Bad("--from, --date, --now, --size, --video and --trace need --scene");
  if (!IsSource(sceneOptions.from)) return Bad("--from takes a scene name, not '" + sceneOptions.from + "'");
  if (sceneOptions.from == "DailyPuzzleScene" && date.empty()) return Bad("--from DailyPuzzleScene needs --date");
  if (!date.empty() && !ParseDate(date, sceneOptions.year, sceneOptions.month, sceneOptions.day))
    return Bad("--date takes YYYY-MM-DD, not '" + date + "'");
  if (!now.empty() &&
      !(sceneOptions.now = foundation::ParseExactInvariant(now, foundation::kDateTimeFormat, foundation::DateTimeKind::Utc)))
    return Bad("--now takes \"YYYY-MM-DD HH:MM:SS\", not '" + now + "'");
  if (!size.empty() && !ParseSize(size, sceneOptions.width, sceneOptions.height))
    return Bad("--size takes WxH, not '" + size + "'");
  if (!video.empty() && video != "none" && video != "complete" && video != "cancel")
    return Bad("--video takes none, complete or cancel, not '" + video + "'");
  if (!video.empty()) sceneOptions.video = video;
  if (sceneOptions.trace && !json) return Bad("--trace needs --json");
  const std::filesystem::path file = positional[0];
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    std::fprintf(stderr, "play: %s: no such level data file\n", file.c_str());
    return 2;
  }
  if (fromFile && !ReadScriptFile(scriptFile, script)) {
    std::fprintf(stderr, "play: %s: the script file cannot be read\n", scriptFile.c_str());
    return 2;
  }

  tools::LevelRoot root;
  if (int code = root.Stage("play", file)) return code;

  // Stdout carries only the trace; log lines go to stderr.
  engine::Log::SetSink([](engine::LogType, const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); });
  struct SinkReset {
    ~SinkReset() { engine::Log::SetSink(nullptr); }
  } sinkReset;
  // Only the level data comes from FILE: the sound settings and the wallet's item catalogue are
  // the game's, found as the game finds its resources.
  std::vector<std::filesystem::path> tried;
  const auto resources = FindGameResources(std::nullopt, tried);
  if (!resources) {
    std::string paths;
    for (const auto& p : tried) paths += " " + p.string();
    std::fprintf(stderr, "play: the game's resources not found; tried:%s\n", paths.c_str());
    return 2;
  }
  for (const char* name : {"OmbSoundSettings.json", "TollivanScriptable.json"})
    if (const auto from = *resources / name; std::filesystem::is_regular_file(from, ec))
      std::filesystem::copy_file(from, root.dir() / name, ec);
  if (scene) return RunPlayScene(root.dir(), pack, level, script, store, json, sceneOptions);
  engine::World::Options options;
  options.resourcesRoot = root.dir();
  engine::World world(options);

  std::string error;
  auto play = LogicScript::Open(pack, level, error);
  if (!play) {
    std::fprintf(stderr, "play: %s: %s\n", file.c_str(), error.c_str());
    return 2;
  }
  const auto tokens = TouchScript::Tokenize(script);
  for (const auto& t : tokens)
    if (!play->Check(t, error)) {
      std::fprintf(stderr, "play: %s\n", error.c_str());
      return 2;
    }
  play->Take("");  // drops what starting the level played or raised
  for (const auto& t : tokens) {
    play->Run(t, error);
    const auto snap = play->Take(t);
    std::fputs(((json ? LogicScript::ToJson(snap) + "\n" : LogicScript::ToText(snap))).c_str(), stdout);
  }
  const bool cleared = Board::IsAllFloorColored();
  if (json) std::printf("%s\n", LogicScript::ClearedJson(cleared, Logic::moveCount()).c_str());
  else std::printf("cleared: %s, moves: %d\n", cleared ? "yes" : "no", Logic::moveCount());
  return 0;
}

}  // namespace tools
