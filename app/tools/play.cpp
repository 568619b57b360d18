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

#include "app/tools/script_args.h"
#include "app/tools/game_resources.h"
#include "app/tools/level_root.h"
#include "app/tools/play_scene.h"
#include "app/tools/cli.h"
#include "app/tools/tools.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "puzzle/board/board.h"
#include "puzzle/logic/logic.h"
#include "puzzle/logic/logic_script.h"
#include "puzzle/logic/touch_script.h"

namespace tools {

namespace {

// The whole script file, or standard input for "-"; false when it cannot be read.
bool ReadScriptFile(const std::string& name, std::string& out) {
  constexpr std::size_t kMaxScript = 1u << 20;
  const bool standardInput = name == "-";
  std::error_code ec;
  std::ifstream file;
  if (!standardInput) {
    if (!std::filesystem::is_regular_file(name, ec) || std::filesystem::file_size(name, ec) > kMaxScript || ec)
      return false;
    file.open(name, std::ios::binary);
    if (!file) return false;
  }
  std::istream& in = standardInput ? std::cin : file;
  std::string text(kMaxScript + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(in.gcount()));
  if (text.size() > kMaxScript) return false;
  out = std::move(text);
  return !in.bad();
}

// The scenes a play can be entered from.
bool IsSource(const std::string& s) {
  for (const char* n : {"LevelScene", "PackageScene", "MainScene", "DailyPuzzleScene", "EditorScene", "PlayScene"})
    if (s == n) return true;
  return false;
}

int Bad(const std::string& why) {
  std::fprintf(stderr, "play: %s\n", why.c_str());
  return 2;
}

}  // namespace

int RunPlay(const Args& args) {
  auto app = cli::Make("play", "Plays a touch script on a level headless, under the line rules or in the play scene.");
  std::string fileText, script, scriptFile, store, date, now, size, video, recordName;
  int pack = 0, level = 0;
  bool json = false, scene = false;
  SceneOptions sceneOptions;
  app->add_option("FILE", fileText, "a level data file")->required()->check(cli::RegularFile);
  app->add_option("PACK", pack, "the pack's index")->required()->check(cli::Between(0, INT32_MAX));
  app->add_option("LEVEL", level, "the level's index in the pack")->required()->check(cli::Between(0, INT32_MAX));
  auto* scriptOption = app->add_option("--script", script, "the touch tokens (d<cell> m<cell> u w<s> ...)");
  auto* fileOption = app->add_option("--script-file", scriptFile, "the tokens from a file (-: standard input)");
  scriptOption->excludes(fileOption);
  app->add_flag("--json", json, "one JSON object a line");
  auto* sceneFlag = app->add_flag("--scene", scene, "inside the play scene on a preference store");
  auto* storeOption = app->add_option("--store", store, "the preference store of --scene")->check(cli::OutputFile);
  sceneFlag->needs(storeOption);
  storeOption->needs(sceneFlag);
  std::vector<CLI::Option*> sceneOnly = {
      app->add_flag("--trace", sceneOptions.trace, "a line per token (with --json)"),
      app->add_option("--from", sceneOptions.from, "the scene the play is entered from"),
      app->add_option("--date", date, "the daily puzzle's day (with --from DailyPuzzleScene)")->check(cli::Day),
      app->add_option("--now", now, "the clock's time (UTC)")->check(cli::LocalTime),
      app->add_option("--size", size, "the screen")->check(cli::ScreenSize),
      app->add_option("--video", video, "how videos end")->check(CLI::IsMember({"none", "complete", "cancel"})),
      app->add_flag("--cheat", sceneOptions.cheat, "the developer-cheat bit set before the entry"),
      app->add_option("--record", recordName, "a play record started under this sheet name before the entry"),
      app->add_option("--sheet-url", sceneOptions.sheetUrl, "the spreadsheet web-script (for the setting sheet_script_url)"),
      app->add_option("--sheet-id", sceneOptions.sheetId, "the play records spreadsheet (for the setting playrecord_sheet_id)")};
  for (auto* o : sceneOnly) o->needs(sceneFlag);
  if (auto code = cli::Parse(*app, args)) return *code;
  if (!scriptOption->count() && !fileOption->count()) return cli::Fail(*app, "--script or --script-file is required");
  const bool fromFile = fileOption->count() > 0;
  if (!IsSource(sceneOptions.from)) return Bad("--from takes a scene name, not '" + sceneOptions.from + "'");
  if (sceneOptions.from == "DailyPuzzleScene" && date.empty()) return Bad("--from DailyPuzzleScene needs --date");
  if (!date.empty()) {
    const cli::Date day = cli::ParseDay(date);
    sceneOptions.year = day.year;
    sceneOptions.month = day.month;
    sceneOptions.day = day.day;
  }
  if (!now.empty() &&
      !(sceneOptions.now = ClockTime(now, foundation::kDateTimeFormat, foundation::DateTimeKind::Utc)))
    return Bad("--now takes \"YYYY-MM-DD HH:MM:SS\", not '" + now + "'");
  if (!size.empty()) {
    const cli::Size screen = cli::ParseSize(size);
    sceneOptions.width = screen.width;
    sceneOptions.height = screen.height;
  }
  if (!video.empty()) sceneOptions.video = video;
  if (app->count("--record")) sceneOptions.record = recordName;
  if (sceneOptions.trace && !json) return Bad("--trace needs --json");
  const std::filesystem::path file = fileText;
  std::error_code ec;
  if (fromFile && !ReadScriptFile(scriptFile, script)) {
    std::fprintf(stderr, "play: %s: the script file cannot be read\n", scriptFile.c_str());
    return 2;
  }

  tools::LevelRoot root;
  if (int code = root.Stage("play", file)) return code;

  // Stdout carries only the trace; log lines go to stderr.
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
  for (const char* name : {"OmbSoundSettings.json", "TollivanScriptable.json", "zarnmodule.configuration"})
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
