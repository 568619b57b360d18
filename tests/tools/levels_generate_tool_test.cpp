// pipepuzzle-tools levels generate / join / check, run as the built program.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include "tests/fixtures/temp_files.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// These tests run the built program's "levels" commands: generate makes boards, join merges lines,
// and check finds and repairs faults in packs. Run starts the program through the shell and
// returns its exit code, its error text and its output lines parsed as JSON. Exit code 0 stands
// for success, 1 for a run that finished with failed levels or errors found, and 2 for input that
// was refused. The JSON type keeps the order of keys, so comparing whole lines also checks the
// order in which fields are printed.
struct Result {
  int rc;
  std::vector<Json> lines;
  std::string err;
};

// Each test works in a fresh folder, removed afterwards. The captured output streams lie in it
// beside the files a test writes, so it is not empty once Run has been called.
class LevelsGenerateToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fixtures::FreshTestDir("pp_levels_gen");
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The arguments are pasted in unquoted, so callers quote their own paths and JSON. Each run
  // overwrites the captured output of the one before.
  Result Run(const std::string& args) {
    const auto out = dir_ / "stdout", err = dir_ / "stderr";
    const std::string cmd =
        std::string("'") + PP_TOOLS_BIN + "' levels " + args + " >'" + out.string() + "' 2>'" + err.string() + "'";
    const int status = std::system(cmd.c_str());
    Result r{WIFEXITED(status) ? WEXITSTATUS(status) : -1, {}, fixtures::ReadFile(err)};
    std::istringstream in(fixtures::ReadFile(out));
    for (std::string line; std::getline(in, line);) r.lines.push_back(Json::parse(line));
    return r;
  }

  fs::path dir_;
};

TEST_F(LevelsGenerateToolTest, ASeedGivesTheSameLevelsTwiceInOrderedLines) {
  const std::string args = "generate --width 6 --height 6 --min 4 --max 8 --count 3 --seed 11 --pack p --json";
  // Two separate processes with the same seed, so the match cannot come from state kept in memory.
  const auto a = Run(args), b = Run(args);
  ASSERT_EQ(a.rc, 0) << a.err;
  std::vector<Json> levelsA, levelsB;
  // Log lines and level lines share the output. Only those with a level field count, which leaves
  // out texts that could differ between runs.
  for (const auto& j : a.lines)
    if (j.contains("level")) levelsA.push_back(j["level"]);
  for (const auto& j : b.lines)
    if (j.contains("level")) levelsB.push_back(j["level"]);
  ASSERT_EQ(levelsA.size(), 3u);
  EXPECT_EQ(levelsA, levelsB);
  EXPECT_EQ(levelsA[2]["key"], "p.2");
  EXPECT_EQ(levelsA[2]["num"], 2);
  // Each level comes after its own success line and before the summary.
  ASSERT_GE(a.lines.size(), 7u);
  EXPECT_EQ(a.lines[0]["log"], "Log");
  EXPECT_THAT(a.lines[0]["text"].get<std::string>(), ::testing::StartsWith("Generation succeeded at trial "));
  EXPECT_EQ(a.lines[1]["num"], 0);
  // The trial number in the log text must be the one reported with the level itself on the next
  // line.
  EXPECT_EQ(a.lines[0]["text"], "Generation succeeded at trial " + a.lines[1]["trial"].dump() + ".");
  EXPECT_EQ(a.lines.back()["generated"], 3);
  EXPECT_EQ(a.lines.back()["failed"], 0);
  // The count is logged at the Error level even though nothing failed and the exit code is 0.
  EXPECT_EQ(a.lines[a.lines.size() - 2], (Json{{"log", "Error"}, {"text", "level count : 3"}}));
}

TEST_F(LevelsGenerateToolTest, OutWritesOneFilePerLevelAndRefusesAFolderOfLevels) {
  const auto out = dir_ / "pack";
  auto r = Run("generate --width 5 --height 5 --min 3 --max 6 --count 2 --seed 1 --out '" + out.string() + "'");
  ASSERT_EQ(r.rc, 0) << r.err;
  const Json second = Json::parse(fixtures::ReadFile(out / "2.txt"));
  ASSERT_TRUE(second.is_array());
  EXPECT_EQ(second[0], r.lines[3]["level"]);
  EXPECT_TRUE(fs::exists(out / "1.txt"));
  // The same folder again, now holding 1.txt and 2.txt. The run is refused with a single line,
  // before any level is made.
  r = Run("generate --width 5 --height 5 --min 3 --max 6 --count 2 --out '" + out.string() + "'");
  EXPECT_EQ(r.rc, 2);
  ASSERT_EQ(r.lines.size(), 1u);
  EXPECT_TRUE(r.lines[0].contains("refused"));
}

TEST_F(LevelsGenerateToolTest, AFailedLevelExitsOneAndWritesNothing) {
  // No 9-line fill of a 3 x 3 board has lines of three cells.
  const auto out = dir_ / "none";
  auto r = Run("generate --width 3 --height 3 --min 3 --max 3 --count 1 --seed 2 --max-trials 20 --log failed --out '" +
               out.string() + "'");
  ASSERT_EQ(r.rc, 1) << r.err;
  // The time taken differs from run to run, so it is copied from the line itself and only the
  // other fields are really compared.
  EXPECT_EQ(r.lines.back(), (Json{{"generated", 0}, {"failed", 1}, {"seconds", r.lines.back()["seconds"]}}));
  // The level is given up after the 20 trials set by the option, and the failure line reports that
  // number.
  EXPECT_EQ(r.lines[r.lines.size() - 2], (Json{{"num", 0}, {"failed", true}, {"trials", 20}}));
  EXPECT_FALSE(fs::exists(out / "1.txt"));
}

TEST_F(LevelsGenerateToolTest, RefusedSettingsAndBadOptionsExitTwo) {
  // In the last case each side of 20 is within the limit of 256, but 20 x 20 makes 400 cells, so
  // the board as a whole is refused. The case before it fails already on reading the number.
  const struct {
    const char* args;
    const char* refused;
  } cases[] = {
      {"--width 5 --height 5 --min 2 --max 6 --count 1 --json", "min flowCount\n is too small"},
      {"--width 8 --height 8 --min 9 --max 8 --count 1 --json", "min flowCount\n is above max"},
      {"--width 5 --height 5 --min 3 --max 18 --count 1 --json", "max flowCount\n is too many"},
      {"--width 5 --height 5 --min 3 --max 6 --count 1", "give one of --out DIR and --json"},
      {"--width 5 --height 5 --min 3 --max 6 --count 1 --json --log loud", "unknown log loud"},
      {"--width x --height 5 --min 3 --max 6 --count 1 --json", "--width must be an integer from 1 to 256"},
      {"--width 20 --height 20 --min 3 --max 6 --count 1 --json", "a board has at most 256 cells"},
  };
  for (const auto& c : cases) {
    const auto r = Run(std::string("generate ") + c.args);
    EXPECT_EQ(r.rc, 2) << c.args;
    ASSERT_EQ(r.lines.size(), 1u) << c.args;
    // A refusal is a JSON line on standard output, so a program reading the results sees it there.
    // The join command's errors are looked for on the error stream.
    EXPECT_EQ(r.lines[0], (Json{{"refused", c.refused}})) << c.args;
  }
}

TEST_F(LevelsGenerateToolTest, JoinRunsEachOperation) {
  // In the first case 3 and 2 are neighbours, so the second line is turned round and added to the
  // first. In the next, 1 and 3 do not touch and the result is empty. In the apart case, 1 and 3
  // are bridged by cell 2, taken from the end of the third line, which keeps 8, 14 and 20.
  const struct {
    const char* args;
    const char* out;
  } cases[] = {
      {"--width 5 --height 5 --lines '[[4, 3], [0, 1, 2]]' --pair", R"({"line": [4, 3, 2, 1, 0]})"},
      {"--width 5 --height 5 --lines '[[0, 1], [3, 4]]' --pair", R"({"line": []})"},
      {"--width 5 --height 5 --lines '[[0, 1], [2, 3, 4]]' --side --seed 1", R"({"lines": [[0, 1, 2, 3, 4]], "joins": 1})"},
      {"--width 6 --height 6 --lines '[[13, 7, 1], [3, 9, 15], [2, 8, 14, 20]]' --apart --passes 2",
       R"({"lines": [[13, 7, 1, 2, 3, 9, 15], [8, 14, 20]], "joins": 1})"},
      {"--width 4 --height 1 --lines '[[0, 2], [1, 3]]' --turns", R"({"invalid": true})"},
      {"--width 4 --height 1 --lines '[]' --turns", R"({"invalid": false})"},
  };
  for (const auto& c : cases) {
    const auto r = Run(std::string("join ") + c.args);
    ASSERT_EQ(r.rc, 0) << c.args << r.err;
    ASSERT_EQ(r.lines.size(), 1u);
    EXPECT_EQ(r.lines[0], Json::parse(c.out)) << c.args;
  }
  // A 5x5 board has cells 0 to 24, so 25 is off it. The others are JSON cut short, a pair
  // operation with one line only, and a call that names no operation.
  for (const char* bad : {"--width 5 --height 5 --lines '[[0, 25]]' --turns", "--width 5 --height 5 --lines '[[0' --side",
                          "--width 5 --height 5 --lines '[[0, 1]]' --pair", "--width 5 --height 5 --lines '[]'"}) {
    const auto r = Run(std::string("join ") + bad);
    EXPECT_EQ(r.rc, 2) << bad;
    EXPECT_FALSE(r.err.empty()) << bad;
  }
}

TEST_F(LevelsGenerateToolTest, CheckReportsInOrderAndRepairsOnlyUnderAProject) {
  // Pack "p": level 1 repeats number 0 and has a dummy line; level 2's key is wrong.
  const Json pack = Json::parse(R"({"num": 0, "name": "p", "key": "packs.packs.0", "levels": [
      {"key": "p.0", "num": 0, "width": 2, "height": 1, "flows": [[0, 1]]},
      {"key": "p.1", "num": 0, "width": 2, "height": 1, "flows": [[], [0, 1]]},
      {"key": "p.x", "num": 2, "width": 2, "height": 1, "flows": [[0, 1]]}]})");
  const auto src = dir_ / "src.json";
  // The stream is a temporary, closed at the end of this statement, so the file is complete before
  // the program reads it.
  std::ofstream(src) << pack.dump();
  auto r = Run("check '" + src.string() + "' --json");
  ASSERT_EQ(r.rc, 1) << r.err;
  // The whole output is compared, so the order of the checks matters as well: numbers, then keys,
  // then dummy lines. For a wrong key the one found is logged first and then the one expected from
  // pack name and index, p.x and p.2. The two Error lines make up the final count.
  std::vector<Json> want = {
      {{"log", "Log"}, {"text", "p's index is sorted."}},
      {{"log", "Log"}, {"text", "Check level keys."}},
      {{"log", "Log"}, {"text", "p.x"}},
      {{"log", "Log"}, {"text", "p.2"}},
      {{"log", "Error"}, {"text", "p_pack has invalid level keys.(not packName.index)"}},
      {{"log", "Log"}, {"text", "Check level keys."}},
      {{"log", "Error"}, {"text", "p_pack has dummy flows."}},
      {{"log", "Log"}, {"text", "Keys of packs are valid"}},
      {{"errors", 2}, {"warnings", 0}},
  };
  EXPECT_EQ(r.lines, want);
  // The folder already holds the source and the captured output, so the second half decides:
  // without a project nothing is written under assets.
  EXPECT_TRUE(fs::is_empty(dir_) || !fs::exists(dir_ / "assets"));

  // The repairs are written this time, yet the exit code stays 1 because errors were found in the
  // input.
  r = Run("check '" + src.string() + "' --json --project '" + dir_.string() + "' --dataset MASTER");
  ASSERT_EQ(r.rc, 1) << r.err;
  const Json written = Json::parse(fixtures::ReadFile(dir_ / "assets/levels/MASTER/p_package.txt"));
  ASSERT_EQ(written.size(), 3u);
  // The empty line is dropped and the real one kept. The number becomes 1, the level's place in
  // the pack, in place of the repeated 0.
  EXPECT_EQ(written[1]["flows"], Json::parse("[[0, 1]]"));
  EXPECT_EQ(written[1]["num"], 1);
  EXPECT_EQ(r.lines[r.lines.size() - 3],
            (Json{{"log", "Warning"}, {"text", "File saved in Assets/Data/text/MASTER/p_package.txt"}}));

  // A data set that would leave the data folder is refused with an Error line.
  r = Run("check '" + src.string() + "' --json --project '" + dir_.string() + "' --dataset ..");
  EXPECT_EQ(r.rc, 1);
  // Two dots as the data set would turn assets/levels/.. into assets, so this is where the file
  // would have landed.
  EXPECT_FALSE(fs::exists(dir_ / "assets/p_package.txt"));
}

TEST_F(LevelsGenerateToolTest, CheckPassesTheShippedDataAndRefusesUnreadableInput) {
  auto r = Run(std::string("check '") + PP_SOURCE_DIR + "/assets/Resources/Data.Root.MASTER.bin' --json");
  EXPECT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(r.lines.back(), (Json{{"errors", 0}, {"warnings", 0}}));
  std::ofstream(dir_ / "bad.json") << "{";
  // A path with no file, a file of broken JSON, and no path at all.
  for (const std::string& bad : std::vector<std::string>{"'" + (dir_ / "none.bin").string() + "'", "'" + (dir_ / "bad.json").string() + "'", ""}) {
    r = Run("check " + bad);
    EXPECT_EQ(r.rc, 2) << bad;
    EXPECT_FALSE(r.err.empty()) << bad;
  }
}

}  // namespace
