// pipepuzzle-tools levels generate | levels join: the random level generator and its line
// joining, run on a list of their own, printing JSON lines.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "devtools/generator/level_json.h"
#include "app/tools/tools.h"
#include "devtools/generator/level_generator.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "puzzle/data/level_data.h"

namespace tools {

namespace {

using Json = nlohmann::ordered_json;
using Clock = std::chrono::steady_clock;

// Runs the random level generator, or just its line joining, in a world of its own and prints the
// results as JSON lines. Both commands parse into Options, whose error must be checked after
// construction and again after the Int calls, before any of the optionals is dereferenced. They
// then fill a GeneratorScene with the board size and seed. Generate hands the generator a PackList
// to work on and hears of each finished level through onLevelDone, while Join calls the helper
// directly. Refused input exits with 2.
constexpr int kDefaultMaxTrials = 100000;

void Print(const Json& j) { std::cout << j.dump(-1, ' ', false, Json::error_handler_t::replace) << "\n" << std::flush; }

// Refusals of Generate go to standard output as a JSON line, so a program reading the results sees
// them in the same stream. Join writes its own to standard error.
int Refuse(const std::string& why) {
  Print({{"refused", why}});
  return 2;
}

// "--name value" options after the subcommand; flags take no value.
struct Options {
  std::map<std::string, std::string> values;
  std::vector<std::string> flags;
  std::string error;

  // Parsing stops at the first problem and leaves it in error. The word after a valued option is
  // taken as it is, so "--min -5" works. A repeated valued option keeps its last value, but a
  // repeated flag is stored twice, which matters to Join's count of flags.
  Options(const Args& args, const std::vector<std::string>& withValue, const std::vector<std::string>& flagNames) {
    for (size_t i = 0; i < args.size(); ++i) {
      const std::string& a = args[i];
      if (std::find(withValue.begin(), withValue.end(), a) != withValue.end()) {
        if (i + 1 >= args.size()) {
          error = a + " needs a value";
          return;
        }
        values[a] = args[++i];
      } else if (std::find(flagNames.begin(), flagNames.end(), a) != flagNames.end()) {
        flags.push_back(a);
      } else {
        error = "unknown option " + a;
        return;
      }
    }
  }
  bool Has(const std::string& n) const {
    return values.count(n) || std::find(flags.begin(), flags.end(), n) != flags.end();
  }
  // The option as an integer in lo .. hi; none (with `error` set) when it is not one.
  std::optional<long long> Int(const std::string& n, long long lo, long long hi, std::optional<long long> dflt = {}) {
    auto it = values.find(n);
    if (it == values.end()) {
      if (!dflt) error = n + " is required";
      return dflt;
    }
    // stoll throws when there are no digits or the number overflows; both cases fall through to
    // the range message below.
    try {
      size_t used = 0;
      const long long v = std::stoll(it->second, &used);
      // The whole text must be used up: "12x" parses as 12 with used = 2 of 3 characters and is
      // refused.
      if (used == it->second.size() && v >= lo && v <= hi) return v;
    } catch (const std::exception&) {
    }
    // Each failing call overwrites error, so with several bad options the last one read is named.
    error = n + " must be an integer from " + std::to_string(lo) + " to " + std::to_string(hi);
    return std::nullopt;
  }
};

// The generator and its helper on one object of a world of their own.
struct GeneratorScene {
  engine::World world;
  LevelGenerator* gen;
  LevelGeneratorUtil* util;
  // The two components refer to each other, so both links are set here before anything runs. gen
  // and util are plain pointers to components in world and are valid only while the scene lives.
  GeneratorScene() {
    auto* go = world.CreateGameObject("EditorScene");
    gen = go->AddComponent<LevelGenerator>();
    util = go->AddComponent<LevelGeneratorUtil>();
    gen->util = util;
    util->gen = gen;
  }
};

// A pack's working list: new levels are keyed "<pack>.<position>".
struct PackList : IGeneratorLevelList {
  std::string pack;
  std::vector<std::shared_ptr<Data::Level>> levels;
  int levelIdx = 0;
  std::vector<std::shared_ptr<Data::Level>>& Levels() override { return levels; }
  int& LevelIdx() override { return levelIdx; }
  // Makes the current index usable: a negative one becomes 0, and one just past the end appends an
  // empty level. With pack "generated" and three levels, index 3 adds num 3 with key
  // "generated.3". An index further out adds nothing.
  void RefreshLevel() override {
    if (levelIdx < 0) levelIdx = 0;
    if (levelIdx == static_cast<int>(levels.size())) {
      auto l = std::make_shared<Data::Level>();
      l->num = levelIdx;
      l->key = pack + "." + std::to_string(levelIdx);
      levels.push_back(std::move(l));
    }
  }
  void ShowMessage(const std::string& text) override { message = text; }
  std::string message;
};

// Engine log lines as {"log": type, "text"} while it lives.
struct LogLines {
  // The constructor takes the log sink and the destructor clears it, so the lifetime of the object
  // bounds the capture.
  LogLines() {
    engine::Log::SetSink([](engine::LogType type, const std::string& text) {
      const char* name = type == engine::LogType::Warning ? "Warning"
                         : type == engine::LogType::Log   ? "Log"
                                                          : "Error";
      Print({{"log", name}, {"text", text}});
    });
  }
  ~LogLines() { engine::Log::SetSink(nullptr); }
};

// Looks only at ".txt" files directly in the folder. A path that is missing or cannot be listed
// gives false, as the error code overloads do not throw.
bool HoldsLevelFiles(const std::filesystem::path& dir) {
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec)) return false;
  for (const auto& e : std::filesystem::directory_iterator(dir, ec))
    if (e.path().extension() == ".txt") return true;
  return false;
}

int Generate(const Args& args) {
  Options o(args, {"--width", "--height", "--min", "--max", "--count", "--seed", "--max-trials", "--pack", "--log", "--out"},
            {"--json"});
  if (!o.error.empty()) return Refuse(o.error);
  // All values are read before error is checked, and the dereferences below rely on that check.
  // Only --max-trials has a default; the others are required.
  const auto w = o.Int("--width", 1, 256), h = o.Int("--height", 1, 256), min = o.Int("--min", -1000, 1000),
             max = o.Int("--max", -1000, 1000), count = o.Int("--count", 0, 100000),
             trials = o.Int("--max-trials", 1, 100000000, kDefaultMaxTrials);
  // Int without a default reports a missing option as an error, so the optional seed is asked for
  // only when given.
  const auto seed = o.Has("--seed") ? o.Int("--seed", 0, INT64_MAX) : std::nullopt;
  if (!o.error.empty()) return Refuse(o.error);
  // Each side may reach 256, but the product is limited too: 16 x 16 = 256 passes and 17 x 16 =
  // 272 is refused.
  if (*w * *h > 256) return Refuse("a board has at most 256 cells");
  // Equal answers mean both or neither was given, and both cases are refused.
  if (o.Has("--out") == o.Has("--json")) return Refuse("give one of --out DIR and --json");
  const std::string pack = o.values.count("--pack") ? o.values["--pack"] : "generated";
  std::optional<std::filesystem::path> out;
  if (o.Has("--out")) {
    out = o.values["--out"];
    // Keeps a new pack from mixing with, or overwriting, numbered files already there.
    if (HoldsLevelFiles(*out)) return Refuse(out->string() + " already holds level files");
  }

  GeneratorScene scene;
  LevelGenerator& gen = *scene.gen;
  gen.width = static_cast<int>(*w);
  gen.height = static_cast<int>(*h);
  gen.minFlowCount = static_cast<int>(*min);
  gen.maxFlowCount = static_cast<int>(*max);
  gen.levelCount = static_cast<int>(*count);
  gen.maxTrialCount = static_cast<int>(*trials);
  if (seed) scene.util->rand.Seed(static_cast<std::uint64_t>(*seed));
  if (o.values.count("--log")) {
    const std::map<std::string, bool LevelGenerator::*> switches = {
        {"combine", &LevelGenerator::enableCombineLog},  {"pieces", &LevelGenerator::enablePiecesLog},
        {"detail", &LevelGenerator::enableDetailPieceLog}, {"failed", &LevelGenerator::enableShowFailedBoard},
        {"concat", &LevelGenerator::enableConcatLog}};
    std::stringstream list(o.values["--log"]);
    // A comma-separated list: "combine,failed" turns on two switches. An empty name between commas
    // is unknown and refused.
    for (std::string name; std::getline(list, name, ',');) {
      auto it = switches.find(name);
      if (it == switches.end()) return Refuse("unknown log " + name);
      gen.*(it->second) = true;
    }
  }
  // Asked only after all settings are copied, because it judges the generator's own fields.
  if (const std::string problem = gen.SettingsProblem(); !problem.empty()) return Refuse(problem);

  PackList list;
  list.pack = pack;
  gen.handler = &list;
  int generated = 0, failed = 0;
  const auto start = Clock::now();
  auto levelStart = start;
  auto seconds = [](Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); };
  {
    // The inner block ends the log capture once generation is over, before files are written.
    LogLines logs;
    // idx indexes list.levels, so list must outlive the generation. The callback also holds
    // references to the counters and levelStart.
    gen.onLevelDone = [&](int idx, bool ok) {
      if (ok) {
        ++generated;
        Print({{"num", idx}, {"trial", gen.triedCount}, {"seconds", seconds(levelStart)},
               {"level", LevelJson::Write(*list.levels[idx])}});
      } else {
        ++failed;
        Print({{"num", idx}, {"failed", true}, {"trials", gen.maxTrialCount}});
      }
      // Restarted after failures as well, so each level's seconds leave out the time spent on the
      // one before.
      levelStart = Clock::now();
    };
    gen.Generate();
  }
  // Files are written only when no level failed, so a pack with gaps never reaches the folder.
  // File names count from 1 while the list counts from 0: levels[0] goes to 1.txt.
  if (out && failed == 0) {
    std::error_code ec;
    std::filesystem::create_directories(*out, ec);
    for (size_t i = 0; i < list.levels.size(); ++i) {
      std::ofstream f(*out / (std::to_string(i + 1) + ".txt"), std::ios::binary | std::ios::trunc);
      f << Json::array({LevelJson::Write(*list.levels[i])}).dump();
      // Flushing here brings out a failed open or a failed buffered write, which the destructor
      // would pass over silently.
      if (!f.flush()) {
        std::fprintf(stderr, "levels generate: cannot write %s\n", (*out / (std::to_string(i + 1) + ".txt")).c_str());
        return 1;
      }
    }
  }
  Print({{"generated", generated}, {"failed", failed}, {"seconds", seconds(start)}});
  return failed > 0 ? 1 : 0;
}

// --lines: an array of arrays of board cells.
bool ReadLines(const std::string& text, int cells, LevelGeneratorUtil::Lines& lines, std::string& error) {
  // Parsing with exceptions off yields a discarded value for bad JSON, which the next test turns
  // into a message.
  const Json j = Json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_array()) {
    error = "--lines must be a JSON array of arrays of cells";
    return false;
  }
  for (const auto& line : j) {
    if (!line.is_array()) {
      error = "--lines must be a JSON array of arrays of cells";
      return false;
    }
    auto& l = lines.emplace_back();
    for (const auto& c : line) {
      // The range is tested as long long before the value is narrowed to int. On a 3 x 3 board
      // cells is 9, so 0 to 8 pass and 9 is refused.
      if (!c.is_number_integer() || c.get<long long>() < 0 || c.get<long long>() >= cells) {
        error = "cell " + c.dump() + " is off the board";
        return false;
      }
      l.push_back(c.get<int>());
    }
  }
  return true;
}

int Join(const Args& args) {
  auto fail = [](const std::string& why) {
    std::fprintf(stderr, "levels join: %s\n", why.c_str());
    return 2;
  };
  Options o(args, {"--width", "--height", "--lines", "--passes", "--seed"}, {"--pair", "--side", "--apart", "--turns"});
  if (!o.error.empty()) return fail(o.error);
  const auto w = o.Int("--width", 1, 256), h = o.Int("--height", 1, 256), passes = o.Int("--passes", 0, 100000, 1);
  const auto seed = o.Has("--seed") ? o.Int("--seed", 0, INT64_MAX) : std::nullopt;
  if (!o.error.empty()) return fail(o.error);
  if (*w * *h > 256) return fail("a board has at most 256 cells");
  // Exactly one mode is needed. Repeated flags are counted, so "--pair --pair" is refused too.
  if (o.flags.size() != 1) return fail("give one of --pair, --side, --apart and --turns");
  if (!o.values.count("--lines")) return fail("--lines is required");
  LevelGeneratorUtil::Lines lines;
  std::string error;
  if (!ReadLines(o.values["--lines"], static_cast<int>(*w * *h), lines, error)) return fail(error);

  GeneratorScene scene;
  scene.gen->width = static_cast<int>(*w);
  scene.gen->height = static_cast<int>(*h);
  if (seed) scene.util->rand.Seed(static_cast<std::uint64_t>(*seed));
  const std::string mode = o.flags[0];
  if (mode == "--pair") {
    // Only the first two lines are joined; further ones are ignored.
    if (lines.size() < 2) return fail("--pair joins lines 0 and 1");
    Print({{"line", scene.util->ConcatFlow(lines[0], lines[1])}});
  } else if (mode == "--turns") {
    Print({{"invalid", scene.util->IsInvalidWithColorsByTurns(lines)}});
  } else {
    const int n = static_cast<int>(*passes);
    const auto joined = mode == "--side" ? scene.util->ConcatFlows(lines, n, false)
                                         : scene.util->ConcatFlowsApart(lines, n, false);
    // joins is the difference between the two sizes: 5 lines against 3 joined ones give 2.
    Print({{"lines", joined}, {"joins", lines.size() - joined.size()}});
  }
  return 0;
}

}  // namespace

int RunLevelsGenerate(const Args& args) { return Generate(args); }
int RunLevelsJoin(const Args& args) { return Join(args); }

}  // namespace tools
