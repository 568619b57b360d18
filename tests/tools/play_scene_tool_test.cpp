// pipepuzzle-tools play --scene: a starter level entered, solved and cleared in the play scene,
// its record saved in the store and read back by a second run on the same store.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/prefs/prefs_store.h"
#include "puzzle/data/level_data.pb.h"
#include "puzzle/logic/logic_script.h"

namespace {

namespace fs = std::filesystem;

const fs::path kResource = fs::path(PP_STARTER_LEVELS);

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct ToolRun {
  int code = -1;
  std::string last, err;
};

// `script` is the tokens, or the script file's name when `scriptOption` is --script-file.
ToolRun PlayScene(const fs::path& store, const std::string& script, const std::string& extra = "",
                  const std::string& scriptOption = "--script") {
  const fs::path out = fs::temp_directory_path() / ("pp_scene_" + std::to_string(::getpid()) + ".out");
  const fs::path err = fs::temp_directory_path() / ("pp_scene_" + std::to_string(::getpid()) + ".err");
  const std::string cmd = "'" + std::string(PP_TOOLS_BIN) + "' play '" + kResource.string() + "' 1 0 --scene --store '" +
                          store.string() + "' " + scriptOption + " '" + script + "' " + extra + " >'" + out.string() +
                          "' 2>'" + err.string() + "'";
  const int status = std::system(cmd.c_str());
  ToolRun r;
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::istringstream in(ReadFile(out));
  for (std::string line; std::getline(in, line);) r.last = line;
  r.err = ReadFile(err);
  fs::remove(out);
  fs::remove(err);
  return r;
}

TEST(PlaySceneTool, ClearIsSavedAndReadBackAfterARestart) {
  pb::Data::Root root;
  ASSERT_TRUE(root.ParseFromString(ReadFile(kResource)));
  const auto& level = root.packs(1).levels(0);
  std::vector<std::vector<std::uint8_t>> flows;
  for (auto& f : level.flows()) flows.emplace_back(f.begin(), f.end());
  const std::string solve = LogicScript::SolutionScript(flows, level.width());
  const fs::path store = fs::temp_directory_path() / ("pp_scene_" + std::to_string(::getpid()) + ".db");
  fs::remove(store);

  const ToolRun first = PlayScene(store, solve, "--json");
  ASSERT_EQ(first.code, 0);
  const auto a = nlohmann::json::parse(first.last);
  EXPECT_TRUE(a["cleared"].get<bool>());
  const int moves = a["moves"].get<int>();
  EXPECT_EQ(moves, static_cast<int>(flows.size()));
  const std::string key = level.key();
  EXPECT_EQ(a["records"][key], (nlohmann::json{{"isClear", true}, {"isPerfectClear", true}, {"bestMoveCount", moves}}));
  ASSERT_FALSE(a["popups"].empty());
  EXPECT_EQ(a["popups"].back()[0], "ClearPopup");
  EXPECT_EQ(a["popups"].back()[1], true);
  bool quality = false;
  for (auto& e : a["events"]) quality = quality || e[0] == "LevelQuality";
  EXPECT_TRUE(quality);
  EXPECT_EQ(a["wallet"]["coin"], 0) << "the wallet of the store, read through the catalogue beside the level file";

  // A restart that plays nothing reads the saved clear back.
  const ToolRun second = PlayScene(store, "w1", "--json");
  ASSERT_EQ(second.code, 0);
  const auto b = nlohmann::json::parse(second.last);
  EXPECT_FALSE(b["cleared"].get<bool>());
  EXPECT_EQ(b["records"][key], a["records"][key]);
  EXPECT_TRUE(b["popups"].empty());
  fs::remove(store);
}

TEST(PlaySceneTool, SceneNeedsAStoreAndWellFormedTokens) {
  const fs::path store = fs::temp_directory_path() / ("pp_scene_bad_" + std::to_string(::getpid()) + ".db");
  EXPECT_EQ(PlayScene(store, "d0 x9").code, 2);
  EXPECT_EQ(PlayScene(store, "hint").code, 2) << "the scene takes touches and waits only";
  fs::remove(store);
}

TEST(PlaySceneTool, StoredRecordsAreReadByTheGamesReader) {
  pb::Data::Root root;
  ASSERT_TRUE(root.ParseFromString(ReadFile(kResource)));
  const auto& levels = root.packs(1).levels();
  ASSERT_GE(levels.size(), 3);
  const fs::path store = fs::temp_directory_path() / ("pp_scene_records_" + std::to_string(::getpid()) + ".db");
  fs::remove(store);
  {
    engine::PrefsStore s(store);
    s.SetString(levels[0].key(), R"({"isClear":1})");
    s.SetString(levels[1].key(), R"({"bestMoveCount":1e10})");
    s.SetString(levels[2].key(), R"({"isClear":true,"isPerfectClear":false,"bestMoveCount":9})");
    ASSERT_TRUE(s.Save());
  }
  const ToolRun run = PlayScene(store, "w1", "--json");
  ASSERT_EQ(run.code, 0) << run.err;
  const auto out = nlohmann::json::parse(run.last);
  const nlohmann::json fresh = {{"isClear", false}, {"isPerfectClear", false}, {"bestMoveCount", 0}};
  EXPECT_EQ(out["records"][levels[0].key()], fresh);
  EXPECT_EQ(out["records"][levels[1].key()], fresh);
  EXPECT_EQ(out["records"][levels[2].key()],
            (nlohmann::json{{"isClear", true}, {"isPerfectClear", false}, {"bestMoveCount", 9}}));
  EXPECT_NE(run.err.find("key " + levels[0].key()), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("bestMoveCount: "), std::string::npos) << run.err;
  fs::remove(store);
}

TEST(PlaySceneTool, AScriptFilePlaysLikeTheArgument) {
  const std::string base = (fs::temp_directory_path() / ("pp_scene_file_" + std::to_string(::getpid()))).string();
  const fs::path script = base + ".txt", byArgument = base + "_a.db", byFile = base + "_f.db";
  std::ofstream(script) << "d0 m1\nm2\tu\n w0.5\n";
  const ToolRun a = PlayScene(byArgument, "d0 m1 m2 u w0.5", "--json");
  const ToolRun f = PlayScene(byFile, script.string(), "--json", "--script-file");
  EXPECT_EQ(a.code, 0) << a.err;
  EXPECT_EQ(f.code, 0) << f.err;
  EXPECT_FALSE(a.last.empty());
  EXPECT_EQ(f.last, a.last);
  EXPECT_EQ(PlayScene(byFile, (base + "_none.txt"), "--json", "--script-file").code, 2);
  for (const auto& p : {script, byArgument, byFile}) fs::remove(p);
}

}  // namespace
