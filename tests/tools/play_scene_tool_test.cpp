// pipepuzzle-tools play --scene: a starter level entered, solved and cleared in the play scene,
// its record saved in the store and read back by a second run on the same store.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "engine/prefs/prefs_store.h"
#include "puzzle/data/level_data.pb.h"
#include "puzzle/logic/logic_script.h"
#include "puzzle/logic/touch_script.h"
#include "tests/fixtures/sheet_endpoint.h"

namespace {

namespace fs = std::filesystem;

// The build must define this macro. The path is also the default `file` of PlayScene, so a call
// that names no level file plays the same data that StarterLevel and Solution() take their flows
// from.
const fs::path kResource = fs::path(PP_STARTER_LEVELS);

// Binary mode keeps the protobuf bytes unchanged. A file that cannot be opened gives an empty
// string and no failure here, so a caller learns of it from its own parse or comparison.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// `code` stays -1 unless the command exits normally, so it cannot be mistaken for the 0 or 2 the
// tests expect. `last` repeats the final entry of `lines`: with --json that is the result, and
// with --trace the token lines come before it.
struct ToolRun {
  int code = -1;
  std::string last, err;
  std::vector<std::string> lines;
};

// `script` is the tokens, or the script file's name when `scriptOption` is --script-file; the
// level is "PACK LEVEL" of `file`.
ToolRun PlayScene(const fs::path& store, const std::string& script, const std::string& extra = "",
                  const std::string& scriptOption = "--script", const fs::path& file = kResource,
                  const std::string& level = "1 0") {
  // The process id keeps test processes that run at the same time apart. Calls within one process
  // reuse the two names, which works because each call reads and removes its files before it
  // returns.
  const fs::path out = fs::temp_directory_path() / ("pp_scene_" + std::to_string(::getpid()) + ".out");
  const fs::path err = fs::temp_directory_path() / ("pp_scene_" + std::to_string(::getpid()) + ".err");
  // Paths and script stand in single quotes, so a script with spaces arrives as one argument; none
  // of them may contain a single quote. `level` and `extra` are left bare on purpose: the shell
  // must split "1 0" into two arguments and "--json --trace" into two options. A value with a
  // space inside `extra` brings its own quotes.
  const std::string cmd = "'" + std::string(PP_TOOLS_BIN) + "' play '" + file.string() + "' " + level + " --scene --store '" +
                          store.string() + "' " + scriptOption + " '" + script + "' " + extra + " >'" + out.string() +
                          "' 2>'" + err.string() + "'";
  const int status = std::system(cmd.c_str());
  ToolRun r;
  // std::system returns a wait status, not an exit code, so a plain comparison with 2 would fail
  // for a tool that exited with 2.
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::istringstream in(ReadFile(out));
  // With no output `last` stays empty, and a test that parses it as JSON then fails with a parse
  // error.
  for (std::string line; std::getline(in, line);) {
    r.last = line;
    r.lines.push_back(line);
  }
  r.err = ReadFile(err);
  fs::remove(out);
  fs::remove(err);
  return r;
}

// The starter data's first level of pack 1 and its solution's touch script.
struct StarterLevel {
  // A copy, because the parsed root is local to the constructor and is gone when it ends.
  pb::Data::Level level;
  std::vector<std::vector<std::uint8_t>> flows;
  std::string solve;
  StarterLevel() {
    pb::Data::Root root;
    // EXPECT rather than ASSERT, since a fatal assertion returns from the function and cannot be
    // used in a constructor.
    EXPECT_TRUE(root.ParseFromString(ReadFile(kResource)));
    level = root.packs(1).levels(0);
    // A flow is a byte string with one cell index per byte. Copying it into uint8_t keeps an index
    // above 127 positive even where char is signed.
    for (auto& f : level.flows()) flows.emplace_back(f.begin(), f.end());
    solve = LogicScript::SolutionScript(flows, level.width());
  }
};

// Two runs share one store file. The first plays the whole solution and the second only waits, so
// whatever record the second reports must have come from the file.
TEST(PlaySceneTool, ClearIsSavedAndReadBackAfterARestart) {
  const StarterLevel starter;
  const auto& level = starter.level;
  const auto& flows = starter.flows;
  const std::string& solve = starter.solve;
  const fs::path store = fs::temp_directory_path() / ("pp_scene_" + std::to_string(::getpid()) + ".db");
  // Process ids are reused, so a store left by an aborted run could already hold a clear. The test
  // needs to start with none.
  fs::remove(store);

  const ToolRun first = PlayScene(store, solve, "--json");
  ASSERT_EQ(first.code, 0);
  const auto a = nlohmann::json::parse(first.last);
  EXPECT_TRUE(a["cleared"].get<bool>());
  const int moves = a["moves"].get<int>();
  // The solution draws each flow in one stroke, and a stroke counts as one move. The same number
  // is then expected as bestMoveCount in the record.
  EXPECT_EQ(moves, static_cast<int>(flows.size()));
  const std::string key = level.key();
  EXPECT_EQ(a["records"][key], (nlohmann::json{{"isClear", true}, {"isPerfectClear", true}, {"bestMoveCount", moves}}));
  ASSERT_FALSE(a["popups"].empty());
  // Each pop-up is an array with its name first and its opening arguments after it. The last entry
  // is taken because other pop-ups may open before this one.
  EXPECT_EQ(a["popups"].back()[0], "ClearPopup");
  EXPECT_EQ(a["popups"].back()[1], true);
  // The event may stand anywhere among the others, so the loop accepts it at any position instead
  // of fixing the order.
  bool quality = false;
  for (auto& e : a["events"]) quality = quality || e[0] == "LevelQuality";
  EXPECT_TRUE(quality);
  EXPECT_EQ(a["wallet"]["coin"], 0) << "the wallet of the store, read through the catalogue beside the level file";

  // A restart that plays nothing reads the saved clear back.
  const ToolRun second = PlayScene(store, "w1", "--json");
  // The second run is checked for its exit code first; `cleared` is then false because it speaks
  // of this run's board, while `records` speaks of the store.
  ASSERT_EQ(second.code, 0);
  const auto b = nlohmann::json::parse(second.last);
  EXPECT_FALSE(b["cleared"].get<bool>());
  EXPECT_EQ(b["records"][key], a["records"][key]);
  EXPECT_TRUE(b["popups"].empty());
  fs::remove(store);
}

TEST(PlaySceneTool, AnArtLevelIsClearedThoughItsRevealTakesTheLines) {
  // The shipped data's first art level: its reveal paints the picture over the drawn lines.
  const fs::path shipped = fs::path(PP_SOURCE_DIR) / "assets/Resources/Data.Root.MASTER.bin";
  pb::Data::Root root;
  ASSERT_TRUE(root.ParseFromString(ReadFile(shipped)));
  // Both stay -1 until a level is found. They are set together, so a check of `pack` alone covers
  // `index` too.
  int pack = -1, index = -1;
  // The `pack < 0` condition in both loops ends the search at the first hit; in the inner loop
  // alone, the outer one would go on through the remaining packs.
  for (int p = 0; p < root.packs_size() && pack < 0; ++p)
    for (int i = 0; i < root.packs(p).levels_size() && pack < 0; ++i)
      if (root.packs(p).levels(i).isartlevel()) pack = p, index = i;
  ASSERT_GE(pack, 0) << "the shipped packs hold an art level";
  const auto& level = root.packs(pack).levels(index);
  std::vector<std::vector<std::uint8_t>> flows;
  for (auto& f : level.flows()) flows.emplace_back(f.begin(), f.end());
  const fs::path store = fs::temp_directory_path() / ("pp_scene_art_" + std::to_string(::getpid()) + ".db");
  fs::remove(store);

  // The reveal runs after the last stroke, so the extra five seconds give it time to finish and
  // the pop-up time to open before the tool reports. The pack and index found above become the
  // "PACK LEVEL" argument.
  const ToolRun run = PlayScene(store, LogicScript::SolutionScript(flows, level.width()) + " w5", "--json",
                                "--script", shipped, std::to_string(pack) + " " + std::to_string(index));
  ASSERT_EQ(run.code, 0) << run.err;
  const auto out = nlohmann::json::parse(run.last);
  EXPECT_TRUE(out["cleared"].get<bool>());
  EXPECT_EQ(out["records"][level.key()]["isClear"], true);
  ASSERT_FALSE(out["popups"].empty());
  EXPECT_EQ(out["popups"].back()[0], "ClearPopup") << "the reveal has ended in the clear pop-up";
  fs::remove(store);
}

// In the first script a good token stands before the bad one, which shows that a valid start does
// not save the script. The second is a single word that is neither a touch nor a wait.
TEST(PlaySceneTool, SceneNeedsAStoreAndWellFormedTokens) {
  const fs::path store = fs::temp_directory_path() / ("pp_scene_bad_" + std::to_string(::getpid()) + ".db");
  EXPECT_EQ(PlayScene(store, "d0 x9").code, 2);
  EXPECT_EQ(PlayScene(store, "hint").code, 2) << "the scene takes touches and waits only";
  fs::remove(store);
}

// Three records are written by hand before the run. The first has a number where a boolean
// belongs, the second a move count of 1e10, beyond the 2147483647 of a 32-bit int, and the third
// is well formed. The bad ones must fall back to a fresh record without stopping the run or
// harming the third.
TEST(PlaySceneTool, StoredRecordsAreReadByTheGamesReader) {
  pb::Data::Root root;
  ASSERT_TRUE(root.ParseFromString(ReadFile(kResource)));
  const auto& levels = root.packs(1).levels();
  ASSERT_GE(levels.size(), 3);
  const fs::path store = fs::temp_directory_path() / ("pp_scene_records_" + std::to_string(::getpid()) + ".db");
  fs::remove(store);
  {
    // The inner scope closes this store before the tool opens the same file in its own process.
    engine::PrefsStore s(store);
    s.SetString(levels[0].key(), R"({"isClear":1})");
    s.SetString(levels[1].key(), R"({"bestMoveCount":1e10})");
    s.SetString(levels[2].key(), R"({"isClear":true,"isPerfectClear":false,"bestMoveCount":9})");
    ASSERT_TRUE(s.Save());
  }
  const ToolRun run = PlayScene(store, "w1", "--json");
  ASSERT_EQ(run.code, 0) << run.err;
  const auto out = nlohmann::json::parse(run.last);
  // What a level without a usable record reports. A bad field costs the whole record, so nothing
  // of the stored text shows through.
  const nlohmann::json fresh = {{"isClear", false}, {"isPerfectClear", false}, {"bestMoveCount", 0}};
  EXPECT_EQ(out["records"][levels[0].key()], fresh);
  EXPECT_EQ(out["records"][levels[1].key()], fresh);
  EXPECT_EQ(out["records"][levels[2].key()],
            (nlohmann::json{{"isClear", true}, {"isPerfectClear", false}, {"bestMoveCount", 9}}));
  // The fallback is not silent: stderr names the first record by its key, and the next check looks
  // for the field that spoiled the second.
  EXPECT_NE(run.err.find("key " + levels[0].key()), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("bestMoveCount: "), std::string::npos) << run.err;
  fs::remove(store);
}

// The file separates its tokens by a newline, a tab and a newline with a space, and the argument
// by single spaces. Both give the same five tokens, so the two result lines must match character
// for character.
TEST(PlaySceneTool, AScriptFilePlaysLikeTheArgument) {
  const std::string base = (fs::temp_directory_path() / ("pp_scene_file_" + std::to_string(::getpid()))).string();
  // Each run gets a store of its own, so nothing the first one saves can change the output of the
  // second.
  const fs::path script = base + ".txt", byArgument = base + "_a.db", byFile = base + "_f.db";
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before the tool reads it.
  std::ofstream(script) << "d0 m1\nm2\tu\n w0.5\n";
  const ToolRun a = PlayScene(byArgument, "d0 m1 m2 u w0.5", "--json");
  const ToolRun f = PlayScene(byFile, script.string(), "--json", "--script-file");
  EXPECT_EQ(a.code, 0) << a.err;
  EXPECT_EQ(f.code, 0) << f.err;
  // Two empty outputs would also be equal, so this check gives the next one its meaning.
  EXPECT_FALSE(a.last.empty());
  EXPECT_EQ(f.last, a.last);
  EXPECT_EQ(PlayScene(byFile, (base + "_none.txt"), "--json", "--script-file").code, 2);
  for (const auto& p : {script, byArgument, byFile}) fs::remove(p);
}

// The solution of pack 1, level 0 (a 5 x 5 board whose clear is perfect) as scene tokens.
std::string Solution() {
  pb::Data::Root root;
  EXPECT_TRUE(root.ParseFromString(ReadFile(kResource)));
  const auto& level = root.packs(1).levels(0);
  std::vector<std::vector<std::uint8_t>> flows;
  for (auto& f : level.flows()) flows.emplace_back(f.begin(), f.end());
  return LogicScript::SolutionScript(flows, level.width());
}

// Each case plays one script on an empty store and looks up a few fields of the result by JSON
// pointer. Fields that a case does not list are not compared, so a case shows just what its tokens
// are meant to change.
TEST(PlaySceneTool, TokensReachTheHudAndTheResultPopups) {
  const std::string solve = Solution();
  const fs::path store = fs::temp_directory_path() / ("pp_scene_tokens_" + std::to_string(::getpid()) + ".db");
  // The list of scene changes holding one entry, with the scene changed to first and its
  // parameters after it. It is shared by the cases that leave the play scene through the pop-up.
  const nlohmann::json toLevels = nlohmann::json::parse(R"([["MainScene", "LevelScene", "walls", "PlayScene"]])");
  // The replay case shows two counters parting: the solution clears the board in 5 moves, then
  // ans:replay starts it again, so the HUD reads "Move: 0/5" while "Best: 5" remains from the
  // clear just made.
  struct Case {
    std::string script, extra;
    std::vector<std::pair<std::string, nlohmann::json>> want;  // JSON pointer -> value
  } cases[] = {
      {solve + " w2", "",
       {{"/clearPopup", {{"gauge", "daily"}, {"label", "1/30"}, {"notice", nullptr}, {"offer", false}}},
        {"/status", "DEFAULT"},
        {"/level", {"walls", 0}},
        {"/scene", "PlayScene"},
        {"/popups/0/0", "ClearPopup"},
        {"/popups/0/1", true}}},
      // A perfect clear hides the buttons while its star plays: x is dead, the back key is not.
      {solve + " pop:btn_x", "", {{"/scenes", nlohmann::json::array()}, {"/scene", "PlayScene"}}},
      {solve + " pop:btn_x back", "", {{"/scenes", toLevels}, {"/scene", "MainScene"}}},
      {solve + " w3 pop:btn_x", "", {{"/scenes", toLevels}}},
      {solve + " pop:btn_next", "", {{"/level", {"walls", 1}}, {"/hud/level", "LEVEL 2"}, {"/cleared", false}}},
      {solve + " ans:replay", "", {{"/level", {"walls", 0}}, {"/hud/move", "Move: 0/5"}, {"/hud/best", "Best: 5"}}},
      {"pause", "", {{"/panel", true}, {"/clearPopup", nullptr}}},
      {"w1", "--from DailyPuzzleScene --date 2024-02-03", {{"/status", "DAILY"}, {"/level", {"dailyPuzzle", 0}}}},
      {"w1", "", {{"/hud/moveColor", {185, 203, 209, 255}}, {"/timer", nullptr}, {"/bands", {nullptr, nullptr}}}},
      // HUD presses: no coins for a hint opens the store; no video leaves the reward button grey.
      {"btn:Hint w1", "", {{"/popups/0/0", "StorePopup"}, {"/hud/reward", "btn_small_gray"}}},
      {"btn:Setting w1", "", {{"/panel", true}}},
      // The video limits are there at the entry: with a video the reward button is blue at once.
      {"w1", "--video complete", {{"/hud/reward", "btn_small_blue"}}},
  };
  for (const auto& c : cases) {
    // The cases share the long solution as a prefix, so only the last 40 characters go into the
    // failure message. A script of 100 characters is cut from position 60, and one of 40 or fewer
    // is shown whole.
    SCOPED_TRACE(c.script.substr(c.script.size() > 40 ? c.script.size() - 40 : 0) + " " + c.extra);
    // Without this, a clear saved by one case would give the next one a best score, and perhaps a
    // different HUD.
    fs::remove(store);
    const ToolRun run = PlayScene(store, c.script, "--json " + c.extra);
    ASSERT_EQ(run.code, 0) << run.err;
    const auto out = nlohmann::json::parse(run.last);
    // at() throws when the pointer leads nowhere, so an expected null means that the field is
    // present and null, not that it is absent.
    for (const auto& [pointer, value] : c.want) EXPECT_EQ(out.at(nlohmann::json::json_pointer(pointer)), value) << pointer;
  }
  fs::remove(store);
}

TEST(PlaySceneTool, ASceneChangeIsInTheLineOfTheTokenThatAskedIt) {
  const fs::path store = fs::temp_directory_path() / ("pp_scene_asked_" + std::to_string(::getpid()) + ".db");
  fs::remove(store);
  // The w3 lets the buttons appear before x is pressed. The closing w2 puts a token after the
  // scene change, whose line must be empty again; this tells a list per token from one that keeps
  // growing.
  const ToolRun run = PlayScene(store, Solution() + " w3 pop:btn_x w2", "--json --trace");
  ASSERT_EQ(run.code, 0) << run.err;
  ASSERT_GE(run.lines.size(), 3u);
  const auto asked = nlohmann::json::parse(R"([["MainScene", "LevelScene", "walls", "PlayScene"]])");
  // The final line is the result of the whole run and belongs to no token, so the loop stops one
  // short of it.
  for (size_t i = 0; i + 1 < run.lines.size(); ++i) {
    const auto line = nlohmann::json::parse(run.lines[i]);
    SCOPED_TRACE(line["token"].dump());
    EXPECT_EQ(line["scenes"], line["token"] == "pop:btn_x" ? asked : nlohmann::json::array());
  }
  fs::remove(store);
}

TEST(PlaySceneTool, APopupsEnumerationParameterIsWrittenByMemberName) {
  // The shipped data: pack 5 is on sale, so the clear pop-up's next offers the trial's lock.
  const fs::path shipped = fs::path(PP_SOURCE_DIR) / "assets/Resources/Data.Root.MASTER.bin";
  pb::Data::Root root;
  ASSERT_TRUE(root.ParseFromString(ReadFile(shipped)));
  // The level must be the one named by "5 0" in the command below, because its flows and width
  // make the script that clears it.
  const auto& level = root.packs(5).levels(0);
  std::vector<std::vector<std::uint8_t>> flows;
  for (auto& f : level.flows()) flows.emplace_back(f.begin(), f.end());
  const fs::path store = fs::temp_directory_path() / ("pp_scene_enum_" + std::to_string(::getpid()) + ".db");
  fs::remove(store);
  // The wait before btn_next is for the buttons, which a perfect clear hides at first; the one
  // after it gives the lock pop-up time to open before the result is written.
  const ToolRun run = PlayScene(store, LogicScript::SolutionScript(flows, level.width()) + " w3 pop:btn_next w1", "--json",
                                "--script", shipped, "5 0");
  ASSERT_EQ(run.code, 0) << run.err;
  const auto out = nlohmann::json::parse(run.last);
  ASSERT_FALSE(out["popups"].empty());
  // The last argument is an enumeration value and is expected as the text "TRIAL1", not as its
  // number.
  EXPECT_EQ(out["popups"].back(), nlohmann::json::parse(R"(["PackageLockPopup", "5x5", "TRIAL1"])"));
  fs::remove(store);
}

// A refusal must exit with 2 and also name the token or option at fault. Some values are near
// misses: 2023-02-29 has the right form but 2023 is no leap year, --now has a date without a time,
// and DailyPuzzleScene without a date must name the missing --date instead of --from.
TEST(PlaySceneTool, BadTokensAndOptionValuesExitTwo) {
  const fs::path store = fs::temp_directory_path() / ("pp_scene_bad2_" + std::to_string(::getpid()) + ".db");
  struct Case {
    std::string script, extra, named;  // named: what stderr must name
  } cases[] = {
      {"pop:btn_next", "", "pop:btn_next"},  // no pop-up within 5 s
      {"ans:", "", "ans:"},
      {"btn:Nope", "", "btn:Nope"},
      {"w1", "--video maybe", "--video"},
      {"w1", "--size 0x10", "--size"},
      {"w1", "--from Nowhere", "--from"},
      {"w1", "--from DailyPuzzleScene", "--date"},
      {"w1", "--from DailyPuzzleScene --date 2023-02-29", "--date"},
      {"w1", "--now 2024-01-01", "--now"},
  };
  for (const auto& c : cases) {
    // The store is removed before each case, so a refusal cannot depend on what an earlier case
    // left behind.
    fs::remove(store);
    const ToolRun run = PlayScene(store, c.script, "--json " + c.extra);
    EXPECT_EQ(run.code, 2) << c.script << " " << c.extra;
    EXPECT_NE(run.err.find(c.named), std::string::npos) << run.err;
  }
  EXPECT_EQ(PlayScene(store, "w1", "--trace").code, 2) << "the trace lines are JSON";
  fs::remove(store);
}

TEST(PlaySceneTool, TheTraceHasALinePerTokenWithWhatHappenedSinceTheLast) {
  const fs::path store = fs::temp_directory_path() / ("pp_scene_trace_" + std::to_string(::getpid()) + ".db");
  fs::remove(store);
  const fs::path out = fs::temp_directory_path() / ("pp_scene_trace_" + std::to_string(::getpid()) + ".out");
  const std::string script = Solution() + " pop:btn_replay";
  // stderr is discarded, and the output file keeps one JSON document per line, which is parsed
  // line by line below.
  const std::string cmd = "'" + std::string(PP_TOOLS_BIN) + "' play '" + kResource.string() + "' 1 0 --scene --store '" +
                          store.string() + "' --script '" + script + "' --json --trace >'" + out.string() + "' 2>/dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::istringstream in(ReadFile(out));
  std::vector<nlohmann::json> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
  // The script is split by the same tokenizer whose tokens the lines are compared with, so line i
  // belongs to token i and one more line holds the result.
  const auto tokens = TouchScript::Tokenize(script);
  ASSERT_EQ(lines.size(), tokens.size() + 1);
  // Counts over the whole trace. The btn_replay token comes after the clear, so a line that
  // repeated earlier pop-ups would bring the count above 1.
  int clearPopups = 0;
  for (size_t i = 0; i < tokens.size(); ++i) {
    EXPECT_EQ(lines[i]["token"], tokens[i]);
    for (const char* k : {"hud", "timer", "panel", "clearPopup", "status", "level", "scene", "wallet", "scenes", "popups",
                          "events", "sounds"})
      EXPECT_TRUE(lines[i].contains(k)) << k;
    for (auto& p : lines[i]["popups"]) clearPopups += p[0] == "ClearPopup";
  }
  EXPECT_EQ(clearPopups, 1) << "each opening once, on the line of the token it followed";
  // This is the line of pop:btn_replay, the last token, and the clear pop-up's state is still
  // reported on it.
  EXPECT_EQ(lines[tokens.size() - 1]["clearPopup"]["gauge"], "daily");
  fs::remove(store);
  fs::remove(out);
}

// Level data of packs of 5 x 5 bar boards (colour k joins the ends of row k): a tutorial,
// "regular" and "more" of 30 levels each; a fourth pack "clock" of one level is played against
// the clock. The game's item catalogue lies beside it. "clock" of one level is played against the clock.
fs::path BarsLevels(const fs::path& dir) {
  pb::Data::Root root;
  root.mutable_savedata()->set_key("savedata");
  // The position in this table is the pack number given on the command line: 1 is "regular" and 3
  // is "clock".
  const std::pair<const char*, int> packs[] = {{"tutorial", 1}, {"regular", 30}, {"more", 30}, {"clock", 1}};
  for (int p = 0; p < 4; ++p) {
    auto* pack = root.add_packs();
    pack->set_num(p);
    pack->set_name(packs[p].first);
    pack->set_key(std::string("packs.") + packs[p].first);
    // Only the last pack gets the category that puts a clock on its level.
    pack->set_packcategory(p == 3 ? "TIME" : "BASIC");
    pack->set_isopen(true);
    pack->set_unlocklevelnumber(10);
    for (int l = 0; l < packs[p].second; ++l) {
      auto* lv = pack->add_levels();
      lv->set_num(l);
      lv->set_width(5);
      lv->set_height(5);
      lv->set_key(std::string(packs[p].first) + "." + std::to_string(l));
      // Row 1 gives the bytes 5 and 9. The string is built from a list of characters because row 0
      // begins with the byte 0, which would end a C string at once.
      for (int y = 0; y < 5; ++y) lv->add_flows(std::string{static_cast<char>(y * 5), static_cast<char>(y * 5 + 4)});
    }
  }
  fs::create_directories(dir);
  std::ofstream(dir / "Data.Root.bin", std::ios::binary) << root.SerializeAsString();
  // The tool looks for the catalogue beside the level file. Overwriting lets the function work in
  // a directory left from before, where copy_file would otherwise throw.
  fs::copy_file(fs::path(PP_SOURCE_DIR) / "assets/Resources/TollivanScriptable.json", dir / "TollivanScriptable.json",
                fs::copy_options::overwrite_existing);
  return dir / "Data.Root.bin";
}

// Each row of the bars board as one stroke.
std::string BarsSolution() {
  std::string solve;
  for (int y = 0; y < 5; ++y) {
    // Row 1 becomes " d5 m6 m7 m8 m9 u w1". The leading space lets callers append the result
    // straight to a token such as "w4".
    solve += " d" + std::to_string(y * 5);
    for (int x = 1; x < 5; ++x) solve += " m" + std::to_string(y * 5 + x);
    // The five one-second waits add about 5 s in all, which still fits into the 12 s of a
    // continued time attack.
    solve += " u w1";
  }
  return solve;
}

TEST(PlaySceneTool, ATimeAttackLevelRunsOutIsContinuedForCoinsAndCleared) {
  const fs::path dir = fs::temp_directory_path() / ("pp_scene_clock_" + std::to_string(::getpid()));
  const fs::path file = BarsLevels(dir), store = dir / "prefs.db";
  // The calls share the directory's store, so the coins won by the first run can pay for the
  // continue in the second. EXPECT is used because the lambda returns a value.
  auto run = [&](int pack, int level, const std::string& script) {
    const fs::path out = dir / "out.txt";
    const std::string cmd = "'" + std::string(PP_TOOLS_BIN) + "' play '" + file.string() + "' " + std::to_string(pack) +
                            " " + std::to_string(level) + " --scene --store '" + store.string() + "' --script '" +
                            script + "' --json --trace >'" + out.string() + "' 2>/dev/null";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    std::istringstream in(ReadFile(out));
    std::vector<nlohmann::json> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
  };
  // The coins for the continue: the gift box of a pack's 30th level.
  ASSERT_EQ(run(1, 29, BarsSolution() + " w2").back()["wallet"]["coin"], 5);

  // 45 s for a 5-wide board after the countdown; the run-out asks 5 coins for 12 s more.
  // The continue's 12 s run after its countdown.
  const auto lines = run(3, 0, "btn:Band2 w1 w46 pop:btn_continue w4" + BarsSolution() + " w2");
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[0]["token"], "btn:Band2");
  EXPECT_EQ(lines[0]["timer"]["running"], true) << "the tap on the countdown band starts the clock";
  EXPECT_EQ(lines[2]["popups"], nlohmann::json::parse(R"([["FailPopup", 1]])"));
  EXPECT_EQ(lines[2]["timer"]["text"], "0");
  // The 5 coins from the gift box less the price of 5 leave nothing.
  EXPECT_EQ(lines[3]["wallet"]["coin"], 0) << "paid on the click";
  // Four seconds after the continue the clock still shows all of its 12 s, because the countdown
  // comes first.
  EXPECT_EQ(lines[4]["timer"]["text"], "00:12");
  const auto& last = lines.back();
  EXPECT_TRUE(last["cleared"].get<bool>());
  EXPECT_EQ(last["popups"].back()[0], "ClearPopup");
  // The clear must stop the clock, or it could run out behind the clear pop-up.
  EXPECT_EQ(last["timer"]["running"], false);
  EXPECT_EQ(last["status"], "DEFAULT");
  fs::remove_all(dir);
}

TEST(PlaySceneTool, TheSixtiethClearGivesTheGiftThenOffersAVideoForCoinsThatAreSaved) {
  const fs::path dir = fs::temp_directory_path() / ("pp_scene_gift_" + std::to_string(::getpid()));
  const fs::path file = BarsLevels(dir), store = dir / "prefs.db";
  {
    // 59 levels cleared before: this clear is the 60th.
    engine::PrefsStore s(store);
    const std::string cleared = R"({"isClear":true,"isPerfectClear":true,"bestMoveCount":5})";
    // 29 levels here and 30 below make 59. The loop leaves out "regular.29", the level that is
    // played, and the keys must match those BarsLevels builds from pack name and level number.
    for (int l = 0; l < 29; ++l) s.SetString("regular." + std::to_string(l), cleared);
    for (int l = 0; l < 30; ++l) s.SetString("more." + std::to_string(l), cleared);
    ASSERT_TRUE(s.Save());
  }
  const std::string solve = "w30" + BarsSolution();  // the offer needs 30 s of play
  // The store is kept between calls, which the second run relies on. With --video complete a
  // requested video counts as watched, so btn_watch can pay out.
  auto run = [&](const std::string& script) {
    const fs::path out = dir / "out.txt";
    const std::string cmd = "'" + std::string(PP_TOOLS_BIN) + "' play '" + file.string() + "' 1 29 --scene --store '" +
                            store.string() + "' --script '" + script + "' --json --trace --video complete >'" +
                            out.string() + "' 2>/dev/null";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    std::istringstream in(ReadFile(out));
    std::vector<nlohmann::json> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
  };
  const auto lines = run(solve + " w2 pop:btn_watch w1");
  // The script ends in w2, pop:btn_watch and w1, and the result follows, so the fourth line from
  // the end is the state just before the video.
  ASSERT_GE(lines.size(), 4u);
  const auto& beforeWatch = lines[lines.size() - 4];
  EXPECT_EQ(beforeWatch["token"], "w2");
  EXPECT_EQ(beforeWatch["clearPopup"]["offer"], true);
  EXPECT_EQ(beforeWatch["clearPopup"]["gauge"], nullptr);
  EXPECT_EQ(beforeWatch["wallet"]["coin"], 5) << "the gift box's coins, credited when it closed";
  const auto& last = lines.back();
  // The result line lists every pop-up of the run in opening order, unlike a token line, which has
  // only those since the token before.
  std::vector<std::string> opened;
  for (auto& p : last["popups"]) opened.push_back(p.dump());
  // The last level of the pack, played 35.67 s; the having-fun notice waits behind the clear pop-up.
  EXPECT_EQ(opened, (std::vector<std::string>{R"(["OpenCoinPopup","special"])", R"(["ClearPopup",true,true,35.67])",
                                             R"(["OpenCoinPopup","clear:5"])"}));
  // 5 coins from the gift box and 5 for the video.
  EXPECT_EQ(last["wallet"]["coin"], 10);
  EXPECT_EQ(last["clearPopup"]["offer"], false) << "the offer goes once watched";

  // The credited coins were saved.
  const auto again = run("w1");
  // The second script only waits, so it earns nothing and its balance is the one read from the
  // store.
  ASSERT_FALSE(again.empty());
  EXPECT_EQ(again.back()["wallet"]["coin"], 10);
  fs::remove_all(dir);
}

}  // namespace

// A perfect clear on the day after the events' install feeds the star event through the clear
// pop-up's banners; the pipe event counts the period colour's pipes of the board.
TEST(PlaySceneTool, APerfectClearFeedsTheStarEvent) {
  pb::Data::Root root;
  ASSERT_TRUE(root.ParseFromString(ReadFile(kResource)));
  const auto& level = root.packs(1).levels(0);
  std::vector<std::vector<std::uint8_t>> flows;
  for (auto& f : level.flows()) flows.emplace_back(f.begin(), f.end());
  const fs::path store = fs::temp_directory_path() / ("pp_scene_events_" + std::to_string(::getpid()) + ".db");
  fs::remove(store);
  {
    // The install date has to be in the file, and this store closed, before the tool starts.
    engine::PrefsStore s(store);
    s.SetString("eventDateInstall", "2026-03-09");
    ASSERT_TRUE(s.Save());
  }
  // A fixed --now makes the event periods independent of the day the test runs. Its value contains
  // a space, hence the inner double quotes.
  const ToolRun run = PlayScene(store, LogicScript::SolutionScript(flows, level.width()) + " w6",
                                "--json --now \"2026-03-10 12:00:00\"");
  ASSERT_EQ(run.code, 0) << run.err;
  const auto out = nlohmann::json::parse(run.last);
  const auto& c = out["collection"];
  EXPECT_EQ(c["install"], "2026-03-09");
  EXPECT_EQ(c["star"]["progress"], 1) << run.last;
  EXPECT_EQ(c["time"]["progress"], 0) << "not a time attack";
  EXPECT_FALSE(c["time"]["on"]);
  // The period's colour may or may not lie on this board, so the pipe progress below is only
  // bounded: 0 or 1, not an exact value.
  ASSERT_TRUE(c["color"].is_number()) << "the board drew the pipe period's colour";
  EXPECT_LE(c["pipe"]["progress"].get<int>(), 1) << "one line of a colour at most";
  // Opened read-only after the tool has ended, so the value comes from the file itself and not
  // from the tool's own report.
  EXPECT_EQ(engine::PrefsStore(store, engine::PrefsStore::Mode::ReadOnly).GetInt("star0collect"), 1) << "saved";
  fs::remove(store);
}

namespace {

// A record started before the entry gets the clear's row in a fake sheet on a loopback server;
// without the cheat bit the record stays empty.
TEST(PlaySceneTool, ARecordStartedBeforeTheEntryWritesTheClearsRow) {
  // The endpoint is attached to the server before Start(), so it is in place when the first
  // request arrives.
  testutil::LoopbackServer loopback;
  testutil::SheetEndpoint sheet(loopback);
  loopback.Start();
  const StarterLevel starter;
  const auto& level = starter.level;
  const std::string& solve = starter.solve;
  const std::string id = "1AbCdEfGhIjKlMnOpQrStUvWxYz0123456789-_abcd";
  // The same clear is played twice, with and without --cheat; that option alone decides whether
  // the row is written.
  for (const bool cheat : {true, false}) {
    SCOPED_TRACE(cheat);
    const fs::path store = fs::temp_directory_path() / ("pp_scene_rec_" + std::to_string(::getpid()) + ".db");
    fs::remove(store);
    // Both passes use one server, so each needs its own sheet name; otherwise the rows of the
    // first would be counted in the second.
    const std::string name = cheat ? "rec" : "plain";
    const ToolRun run = PlayScene(store, solve,
                                  std::string(cheat ? "--cheat " : "") + "--record " + name + " --sheet-url '" +
                                      sheet.Url(loopback) + "' --sheet-id " + id + " --json");
    ASSERT_EQ(run.code, 0) << run.err;
    const auto out = nlohmann::json::parse(run.last);
    // `row` is the next one to be written. The heading takes row 1, so it is 2 while the record is
    // empty and 3 once the clear has filled row 2.
    EXPECT_EQ(out["record"], (nlohmann::json{{"sheetName", name}, {"active", true}, {"row", cheat ? 3 : 2}}));
    const auto rows = sheet.sheets()[name].rows;
    ASSERT_EQ(rows.size(), cheat ? 2u : 1u);
    EXPECT_EQ(rows.at(1).front(), "LevelNum");
    if (cheat) {
      EXPECT_EQ(rows.at(2)[0], std::to_string(level.num()));
      EXPECT_EQ(rows.at(2)[2], "0");
    }
    EXPECT_EQ(run.err.find(id), std::string::npos) << "the document id is never logged";
    EXPECT_EQ(run.err.find("AKfycb"), std::string::npos);
    fs::remove(store);
  }
}

}  // namespace
