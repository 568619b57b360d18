// pipepuzzle-tools autoplay [--data FILE] [--resources DIR] [--store FILE] [--pack N]
//   [--levels LIST] [--play-count K] [--advance] [--random COUNT] [--seed S] [--timescale X]
//   [--sheet NAME] [--sheet-url URL] [--sheet-id ID] [--log-url URL] [--out FILE] [KEY=VALUE]... --json
// The auto-play runner in the staged play scene (autoplay_run.h): a line a play
//   {"play", "pack", "level", "try", "cleared", "moves", "minMoves", "perfect", "seconds",
//    "endResult", "row"}
// and a line per run level the pack lacks {"pack", "level", "missing": true}, then
//   {"plays", "cleared", "failed", "missing", "seconds"}.
// KEY=VALUE arguments make it a batch run of the command-line reader in the working folder.
// --out writes the header and the result rows in sending order (.csv: RFC 4180 lines; .json:
// one array of rows). Exit 0 when every play cleared and no level was missing, else 1; bad
// arguments, data or pack: 2.
#include <stdlib.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/tools/autoplay_run.h"
#include "app/tools/cli.h"
#include "app/tools/game_resources.h"
#include "app/tools/level_root.h"
#include "app/tools/tools.h"
#include "engine/core/log.h"

namespace tools {

namespace {

int Bad(const std::string& why) {
  std::fprintf(stderr, "pipepuzzle-tools autoplay: %s\n", why.c_str());
  return 2;
}

bool EndsWith(const std::string& s, const std::string& end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

std::string CsvField(const std::string& f) {
  if (f.find_first_of(",\"\r\n") == std::string::npos) return f;
  std::string out = "\"";
  for (char c : f) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

bool WriteOut(const std::string& path, const std::vector<std::vector<std::string>>& rows) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  if (EndsWith(path, ".json")) {
    out << nlohmann::json(rows).dump() << "\n";
  } else {
    for (const auto& row : rows) {
      for (size_t i = 0; i < row.size(); ++i) out << (i ? "," : "") << CsvField(row[i]);
      out << "\r\n";
    }
  }
  return static_cast<bool>(out);
}

// The resources with FILE as their level data, in a temporary folder.
int StageData(LevelRoot& root, const std::filesystem::path& resources, const std::string& data) {
  if (int code = root.Stage("pipepuzzle-tools autoplay", data)) return code;
  namespace fs = std::filesystem;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(resources, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    const fs::path rel = fs::relative(it->path(), resources, ec);
    const std::string name = it->path().filename().string();
    if (it->is_directory(ec)) {
      fs::create_directories(root.dir() / rel, ec);
    } else if (name.rfind("Data.Root", 0) != 0) {
      fs::copy_file(it->path(), root.dir() / rel, fs::copy_options::overwrite_existing, ec);
    }
    if (ec) return Bad(it->path().string() + ": " + ec.message());
  }
  return 0;
}

}  // namespace

int RunAutoplay(const Args& args) {
  auto app = cli::Make("autoplay", "Plays levels automatically in the play scene, one line a play.");
  std::string data, resourcesText, storeText, out, sheetUrl, sheetId, logUrl;
  autoplay::Options o;
  int random = 0;
  unsigned seed = 0;
  bool asJson = false;
  app->add_option("--data", data, "the level data (else the resources')")->check(cli::RegularFile);
  app->add_option("--resources", resourcesText, "the resources folder (else the game's)")->check(cli::Directory);
  app->add_option("--store", storeText, "the preference store (else a temporary one)")->check(cli::OutputFile);
  app->add_option("--pack", o.pack, "the pack played")->default_val(1)->check(cli::Between(0, INT32_MAX));
  auto* levels = app->add_option("--levels", o.levels, "the run levels, 0-based (\"1-3,7\"; else all)");
  auto* playCount = app->add_option("--play-count", o.playCount, "plays a level")->default_val(1)->check(cli::Between(1, 1000));
  auto* advance = app->add_flag("--advance", o.advance, "a clear moves to the next level");
  auto* randomOption = app->add_option("--random", random, "random mode: this many levels")->check(cli::Between(0, 100000));
  app->add_option("--seed", seed, "the random mode's seed")->check(cli::Between(0, UINT32_MAX));
  app->add_option("--timescale", o.timeScale, "the game's time scale")->default_val(1)->check(cli::Finite(0.01, 100));
  auto* sheet = app->add_option("--sheet", o.sheet, "the result sheet's name (else none)");
  app->add_option("--sheet-url", sheetUrl, "the spreadsheet web-script (for the setting sheet_script_url)");
  app->add_option("--sheet-id", sheetId, "the results spreadsheet (for the setting solver_sheet_id)");
  app->add_option("--log-url", logUrl, "the solver log endpoint (for the setting solver_log_url)");
  app->add_option("--out", out, "the rows as FILE.csv or FILE.json")->check(cli::OutputFile);
  app->add_option("KEY=VALUE", o.keyValues, "a batch run's arguments (RunGroup, Levels, PlayCount, MoveMultiplier)");
  app->add_flag("--json", asJson, "JSON lines (required)")->required();
  if (auto code = cli::Parse(*app, args)) return *code;
  if (!o.keyValues.empty())
    for (auto* option : {levels, playCount, advance, randomOption, sheet})
      if (option->count()) return cli::Fail(*app, option->get_name() + " does not go with KEY=VALUE arguments");
  if (!out.empty() && !EndsWith(out, ".csv") && !EndsWith(out, ".json"))
    return cli::Fail(*app, "--out takes FILE.csv or FILE.json, not '" + out + "'");
  if (randomOption->count()) o.random = random;
  if (app->count("--seed")) o.seed = seed;
  if (!sheetUrl.empty()) o.settings["sheet_script_url"] = sheetUrl;
  if (!sheetId.empty()) o.settings["solver_sheet_id"] = sheetId;
  if (!logUrl.empty()) o.settings["solver_log_url"] = logUrl;

  std::vector<std::filesystem::path> tried;
  std::optional<std::filesystem::path> given;
  if (!resourcesText.empty()) given = resourcesText;
  const auto resources = FindGameResources(given, tried);
  if (!resources) return Bad("the game's resources not found");
  LevelRoot staged;
  o.resources = *resources;
  if (!data.empty()) {
    if (int code = StageData(staged, *resources, data)) return code;
    o.resources = staged.dir();
  }
  LevelRoot temp;  // the temporary store's folder
  if (storeText.empty()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "autoplay-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return Bad("no temporary folder");
    temp.Adopt(pattern);
    o.store = temp.dir() / "prefs.db";
  } else {
    o.store = storeText;
  }

  // Stdout carries the lines; log lines go to stderr.
  autoplay::Report report;
  std::string error;
  const bool ran = autoplay::Run(o, report, error, [](const nlohmann::ordered_json& line) {
    std::printf("%s\n", line.dump().c_str());
    std::fflush(stdout);
  });
  if (!ran) return Bad(error);
  const int cleared = report.cleared();
  const nlohmann::ordered_json last = {{"plays", report.plays.size()},
                                       {"cleared", cleared},
                                       {"failed", static_cast<int>(report.plays.size()) - cleared},
                                       {"missing", report.missing},
                                       {"seconds", std::round(report.seconds * 100) / 100}};
  std::printf("%s\n", last.dump().c_str());
  if (!out.empty()) {
    std::vector<std::vector<std::string>> rows = {report.header};
    for (const auto& p : report.plays) rows.push_back(p.row);
    if (!WriteOut(out, rows)) {
      std::fprintf(stderr, "pipepuzzle-tools autoplay: %s cannot be written\n", out.c_str());
      return 1;
    }
  }
  const bool allCleared = cleared == static_cast<int>(report.plays.size()) && !report.stalled;
  return allCleared && report.missing == 0 ? 0 : 1;
}

}  // namespace tools
