// pipepuzzle-tools play: every starter level solved by replaying its flows as strokes, the JSON
// trace's shape, and the refusals of bad scripts.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "puzzle/data/level_data.pb.h"
#include "puzzle/logic/logic_script.h"
#include "puzzle/logic/touch_script.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// Starter() reads its flows from this file and the command lines name it too, so a script and the
// level it is played on come from the same data.
const fs::path kResource = fs::path(PP_STARTER_LEVELS);

// `code` remains -1 when the command did not exit normally, and `lines` holds standard output
// without the line ends.
struct Result {
  int code = -1;
  std::vector<std::string> lines;
  std::string err;
};

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Makes one shell argument of a path or a script with spaces. The text must not contain a single
// quote itself, as nothing is escaped.
std::string Shell(const std::string& s) { return "'" + s + "'"; }

// `args` goes to the shell as it is, so callers quote their own values and may add a redirection
// such as "<" to feed standard input.
Result Play(const std::string& args) {
  const auto base = fs::temp_directory_path() / ("pp_play_" + std::to_string(::getpid()));
  const fs::path out = base.string() + ".out", err = base.string() + ".err";
  const std::string cmd = Shell(PP_TOOLS_BIN) + " play " + args + " >" + Shell(out) + " 2>" + Shell(err);
  const int status = std::system(cmd.c_str());
  Result r;
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::istringstream in(ReadFile(out));
  for (std::string line; std::getline(in, line);) r.lines.push_back(line);
  r.err = ReadFile(err);
  fs::remove(out);
  fs::remove(err);
  return r;
}

pb::Data::Root Starter() {
  pb::Data::Root root;
  EXPECT_TRUE(root.ParseFromString(ReadFile(kResource)));
  return root;
}

// Each byte of a flow is a cell index, and the unsigned type keeps values above 127 from turning
// negative.
std::vector<std::vector<std::uint8_t>> Flows(const pb::Data::Level& l) {
  std::vector<std::vector<std::uint8_t>> out;
  for (const auto& f : l.flows()) out.emplace_back(f.begin(), f.end());
  return out;
}

// Each level's flows are turned into a script and played by the tool. The result must be a clear
// in as many moves as there are flows, and the trace must have a line for each token and one for
// the result.
TEST(PlayTool, EveryStarterLevelIsSolvedByReplayingItsFlows) {
  const auto root = Starter();
  ASSERT_GT(root.packs_size(), 0);
  int played = 0;
  for (int p = 0; p < root.packs_size(); ++p)
    for (int i = 0; i < root.packs(p).levels_size(); ++i, ++played) {
      const auto& l = root.packs(p).levels(i);
      SCOPED_TRACE(root.packs(p).name() + "." + std::to_string(i));
      const std::string script = LogicScript::SolutionScript(Flows(l), l.width());
      const auto r = Play(Shell(kResource) + " " + std::to_string(p) + " " + std::to_string(i) +
                          " --json --script " + Shell(script));
      ASSERT_EQ(r.code, 0) << r.err;
      ASSERT_EQ(r.lines.size(), TouchScript::Tokenize(script).size() + 1);
      // An empty flow draws no stroke, so it counts neither as a move nor as a connection.
      int flows = 0;
      for (const auto& f : l.flows()) flows += f.empty() ? 0 : 1;
      const auto last = nlohmann::json::parse(r.lines.back());
      EXPECT_EQ(last, (nlohmann::json{{"cleared", true}, {"moves", flows}}));
      // Each stroke ends on the other hole: the line holds both and "connect" plays.
      int connects = 0;
      // The last line is the result and has no "sounds", so it is left out.
      for (size_t k = 0; k + 1 < r.lines.size(); ++k) {
        const auto step = nlohmann::json::parse(r.lines[k]);
        for (const auto& s : step["sounds"]) connects += s == "connect";
      }
      EXPECT_EQ(connects, flows);
    }
  // Guards against data with few or no levels, for which the loops would pass without testing
  // much.
  EXPECT_GE(played, 24);
}

TEST(PlayTool, JsonLinesHaveTheFixedKeysInOrder) {
  const auto r = Play(Shell(kResource) + " 0 0 --json --script 'd24 m23 u w0.5 undo'");
  ASSERT_EQ(r.code, 0) << r.err;
  ASSERT_EQ(r.lines.size(), 6u);
  for (size_t k = 0; k < 5; ++k) {
    // Plain nlohmann::json sorts its keys, so only ordered_json can show the order in which the
    // tool wrote them.
    const auto j = nlohmann::ordered_json::parse(r.lines[k]);
    std::vector<std::string> keys;
    for (auto& [key, v] : j.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"token", "lines", "moves", "canUndo", "sounds", "events"}));
    EXPECT_EQ(j["lines"].size(), 5u);
  }
  // Compared as text, which fixes the spacing as well. The press puts cell 24 into the first line,
  // but the move count is still 0.
  EXPECT_EQ(r.lines[0],
            "{\"token\": \"d24\", \"lines\": [[24], [], [], [], []], \"moves\": 0, \"canUndo\": false, "
            "\"sounds\": [], "
            "\"events\": [\"OnDidDown\"]}");
  const auto up = nlohmann::json::parse(r.lines[2]);
  EXPECT_EQ(up["moves"], 1);
  EXPECT_EQ(up["canUndo"], true);
  EXPECT_EQ(up["events"], nlohmann::json::array({"OnDidUp"}));
  const auto undo = nlohmann::json::parse(r.lines[4]);
  EXPECT_EQ(undo["lines"][0], nlohmann::json::array());
  EXPECT_EQ(undo["moves"], 0);
  EXPECT_EQ(r.lines[5], "{\"cleared\": false, \"moves\": 0}");
}

// Without --json each token gives a short text line, and the result comes last just as in the JSON
// form.
TEST(PlayTool, TheReadableTraceEndsWithTheResult) {
  const auto r = Play(Shell(kResource) + " 0 0 --script 'd24 m23'");
  ASSERT_EQ(r.code, 0) << r.err;
  ASSERT_FALSE(r.lines.empty());
  EXPECT_EQ(r.lines.front(), "d24: moves 0, undo no");
  EXPECT_EQ(r.lines.back(), "cleared: no, moves: 0");
}

TEST(PlayTool, AScriptFileOrStandardInputPlaysLikeTheArgument) {
  const std::string base = (fs::temp_directory_path() / ("pp_play_script_" + std::to_string(::getpid()))).string();
  const fs::path script = base + ".txt";
  // Newline, tab and repeated spaces must separate tokens as single spaces do. The temporary
  // stream closes the file at the end of the statement, before the tool opens it.
  std::ofstream(script) << "d24 m23\nu\tw0.5\n  undo\n";
  const auto byArgument = Play(Shell(kResource) + " 0 0 --json --script 'd24 m23 u w0.5 undo'");
  ASSERT_EQ(byArgument.code, 0) << byArgument.err;
  ASSERT_EQ(byArgument.lines.size(), 6u);
  // The second form passes "-" and has the shell feed the same file through standard input.
  for (const std::string& option : {"--script-file " + Shell(script), "--script-file - <" + Shell(script)}) {
    SCOPED_TRACE(option);
    const auto r = Play(Shell(kResource) + " 0 0 --json " + option);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.lines, byArgument.lines);
  }

  // Longer than one argument may be (128 KiB).
  std::string wait;
  // 50000 times 3 characters is 150000 bytes, more than the 131072 of 128 KiB.
  for (int i = 0; i < 50000; ++i) wait += "w0 ";
  std::ofstream(script, std::ios::trunc) << wait << "d24 m23 u";
  const auto r = Play(Shell(kResource) + " 0 0 --json --script-file " + Shell(script));
  EXPECT_EQ(r.code, 0) << r.err;
  // 50000 waits, the three touch tokens and the result line.
  EXPECT_EQ(r.lines.size(), 50004u);
  EXPECT_EQ(r.lines.back(), "{\"cleared\": false, \"moves\": 1}");
  fs::remove(script);
}

// Each case must exit with 2, name its cause on stderr and print nothing. The edge cases include
// m25, one past the accepted cell 24, and "/", a path that exists but cannot be read as a script.
TEST(PlayTool, BadScriptsAndArgumentsExitWithTwo) {
  struct Case {
    std::string args, message;
  };
  const std::string file = Shell(kResource);
  for (const Case& c : std::vector<Case>{
           {file + " 0 0 --script 'd24 q7 u'", "'q7'"},
           {file + " 0 0 --script 'd24 m25'", "'m25'"},
           {file + " 0 0 --script 'd24 w-1'", "'w-1'"},
           {file + " 0 0 --script 'hint9'", "'hint9'"},
           {file + " 0 99 --script 'u'", "no level 99"},
           {file + " 0 0", "--script or --script-file is required"},
           {file + " 0 0 --script u --script-file -", "--script excludes --script-file"},
           {file + " 0 0 --script-file /nonexistent.txt", "/nonexistent.txt: the script file cannot be read"},
           {file + " 0 0 --script-file /", "the script file cannot be read"},
           {"/nonexistent.bin 0 0 --script 'u'", "no file /nonexistent.bin"},
       }) {
    SCOPED_TRACE(c.args);
    const auto r = Play(c.args);
    EXPECT_EQ(r.code, 2);
    EXPECT_THAT(r.err, HasSubstr(c.message));
    // Nothing is played before the whole script is checked.
    EXPECT_TRUE(r.lines.empty());
  }
}

}  // namespace
