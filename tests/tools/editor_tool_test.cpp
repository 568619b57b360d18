// pipepuzzle-tools editor, run as the built program on a copy of the project's data.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <numeric>
#include <sstream>
#include "tests/fixtures/temp_files.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using ::testing::HasSubstr;

// The fixture writes a small project of level sources, builds its data file with the tool's own
// "levels build", and then runs the editor on it with a script of tokens. Run captures both output
// streams in the test folder and parses each line of standard output, one per token, as JSON. The
// tests check those lines by token position and then look at the files the editor left in the
// project. Each test gets its own project, built again from nothing, so edits and saves do not
// carry over.
class EditorToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fixtures::TestPath("pp_editor_tool");
    fs::remove_all(dir_);
    // The project holds level sources and level data only; the rest comes from the game's resources.
    fs::create_directories(dir_ / "project/assets/Resources");
    // Pack "classic": two 5x5 levels of bars (colour k along row k), three and two of them; pack
    // "walls": one.
    Json packs = Json::array();
    const std::pair<const char*, std::vector<int>> spec[] = {{"classic", {3, 2}}, {"walls", {4}}};
    for (int p = 0; p < 2; ++p) {
      const std::string name = spec[p].first;
      packs.push_back({{"key", "packs.packs." + std::to_string(p)}, {"num", p}, {"name", name}, {"levels", name + "_package"}});
      Json levels = Json::array();
      for (std::size_t k = 0; k < spec[p].second.size(); ++k) {
        Json flows = Json::array();
        // Only the two ends of a bar are stored, since the cells between them follow from the row.
        // On the five-wide board, bar 1 is 5 and 9.
        for (int b = 0; b < spec[p].second[k]; ++b) flows.push_back({b * 5, b * 5 + 4});
        levels.push_back({{"key", name + "." + std::to_string(k)}, {"num", k}, {"width", 5}, {"height", 5}, {"flows", flows}});
        // File names count from 1 while keys and numbers count from 0, so classic.1 lies in
        // 000_classic/2.txt. Each file holds an array of one level.
        Write("MASTER/000_NORMAL/00" + std::to_string(p) + "_" + name + "/" + std::to_string(k + 1) + ".txt",
              Json::array({levels.back()}).dump());
      }
      // The same levels also go into one package file for each pack, so the two copies agree at
      // the start.
      Write("MASTER/" + name + "_package.txt", levels.dump());
    }
    Write("MASTER/packs.txt", packs.dump());
    Write("MASTERwalls.txt", "[]");
    const std::string build = "'" + std::string(PP_TOOLS_BIN) + "' levels build '" + Levels().string() + "' '" +
                              (dir_ / "project/assets/Resources/Data.Root.MASTER.bin").string() + "' >/dev/null";
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs on a project
    // without its data file.
    ASSERT_EQ(std::system(build.c_str()), 0);
  }
  void Write(const std::string& relative, const std::string& text) {
    // An ofstream does not create folders. Without this the write would fail silently and the
    // build would see too few levels.
    fs::create_directories((Levels() / relative).parent_path());
    std::ofstream(Levels() / relative, std::ios::binary) << text;
  }
  void TearDown() override { fs::remove_all(dir_); }

  struct Result {
    int rc;
    std::string out, err;
    std::vector<Json> lines;
  };
  // The script goes between single quotes and so must not contain one itself. The extra text is
  // pasted in as it stands. A line that is not JSON makes the parse throw, which fails the test.
  Result Run(const std::string& script, const std::string& extra = "") {
    const auto out = dir_ / "stdout", err = dir_ / "stderr";
    const std::string cmd = "'" + std::string(PP_TOOLS_BIN) + "' editor --project '" + (dir_ / "project").string() +
                            "' --script '" + script + "' --json " + extra + " >'" + out.string() + "' 2>'" +
                            err.string() + "'";
    const int status = std::system(cmd.c_str());
    // An end without an exit code gives -1, which matches none of the codes the tests expect.
    Result r{WIFEXITED(status) ? WEXITSTATUS(status) : -1, fixtures::ReadFile(out), fixtures::ReadFile(err), {}};
    std::stringstream s(r.out);
    for (std::string line; std::getline(s, line);) r.lines.push_back(Json::parse(line));
    return r;
  }
  fs::path Levels() const { return dir_ / "project/assets/levels"; }

  fs::path dir_;
};

TEST_F(EditorToolTest, ALineAfterEachTokenShowsTheEditor) {
  // The script moves to the second level, clears the way with kR, then presses on cell 0, drags
  // over 1 and 6, and releases.
  auto r = Run("kRight kR d0 m1 m6 u");
  ASSERT_EQ(r.rc, 0) << r.err;
  ASSERT_EQ(r.lines.size(), 6u);
  const Json& first = r.lines[0];
  EXPECT_EQ(first["token"], "kRight");
  EXPECT_EQ(first["scene"], "EditorScene");
  EXPECT_EQ(first["pack"], "classic");
  EXPECT_EQ(first["levelIdx"], 1);
  EXPECT_EQ(first["levels"], 2);
  EXPECT_EQ(first["panel"]["level"], "level-2");
  EXPECT_EQ(first["panel"]["size"], "Size: 5x5");
  EXPECT_EQ(first["panel"]["lineInfoShown"], true);
  EXPECT_FALSE(first["log"].empty());  // from the start
  const Json& last = r.lines.back();
  // The board is five wide, so 0 to 1 is a step along the row and 1 to 6 a step down. The drawn
  // line is the level's only one.
  EXPECT_EQ(last["level"]["flows"], Json::parse("[[0,1,6]]"));
  EXPECT_EQ(last["level"]["key"], "classic.1");
  EXPECT_EQ(last["tiles"][0], Json::parse("[0,1,0,2,16]"));
  EXPECT_EQ(last["tiles"][6], Json::parse("[0,0,3,0,16]"));
  EXPECT_EQ(last["hasMadeChanges"], true);
  // The list holds only what the latest token logged. The first line was not empty because it also
  // carried the start-up's messages.
  EXPECT_TRUE(last["log"].empty());
  for (const char* k : {"modes", "artColorNumber", "message", "lineNumber"}) EXPECT_TRUE(last.contains(k)) << k;
}

TEST_F(EditorToolTest, AProjectOfLevelDataOnlyTakesTheRestFromTheGame) {
  // The test play needs the play scene, its art and sounds: none of them lie in the project.
  auto r = Run("kRight kR d0 m1 u kW d10 m11 u bSavePack kP w1");
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(r.lines.front()["scene"], "EditorScene");
  EXPECT_EQ(r.lines.front()["pack"], "classic");  // the project's data, not the game's
  EXPECT_EQ(r.lines.back()["scene"], "PlayScene");
  std::vector<std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(dir_ / "project/assets/Resources"))
    files.push_back(e.path().filename().string());
  // The match is exact: one file and no more. Playing with the game's scene, art and sounds must
  // not copy them into the project.
  EXPECT_THAT(files, ::testing::ElementsAre("Data.Root.MASTER.bin"));
}

TEST_F(EditorToolTest, APackEditedAndSavedBuilds) {
  auto r = Run("kRight kR d0 m1 m6 u kW d10 m11 u bSavePack");
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(r.lines.back()["message"], "Saved this pack!");
  EXPECT_EQ(r.lines.back()["hasMadeChanges"], false);
  // The comparison is on raw text, so it also fixes the compact layout with no blanks. 2.txt is
  // the level at index 1, the one edited.
  EXPECT_THAT(fixtures::ReadFile(Levels() / "MASTER/000_NORMAL/000_classic/2.txt"), HasSubstr(R"("flows":[[0,1,6],[10,11]])"));
  const auto bin = dir_ / "built.bin";
  const std::string cmd = "'" + std::string(PP_TOOLS_BIN) + "' levels build '" + Levels().string() + "' '" +
                          bin.string() + "' >/dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  // Saving the pack rebuilt the project's data file too. A separate build from the saved sources
  // must give the same bytes, so sources and data cannot drift apart.
  EXPECT_EQ(fixtures::ReadFile(bin), fixtures::ReadFile(dir_ / "project/assets/Resources/Data.Root.MASTER.bin"));
}

TEST_F(EditorToolTest, ATestPlayComesBackToTheUnsavedLevel) {
  auto r = Run("kRight kR d0 m1 u kW d10 m11 u kP w1 d0 m1 u d10 m11 u w6");  // an art level: the reveal first
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(r.lines[9]["token"], "kP");
  EXPECT_EQ(r.lines[10]["scene"], "PlayScene");
  const Json& back = r.lines.back();
  EXPECT_EQ(back["scene"], "EditorScene");
  EXPECT_EQ(back["levelIdx"], 1);
  // Nothing was saved before the test play, so these lines must have been kept through the change
  // of scene and back.
  EXPECT_EQ(back["level"]["flows"], Json::parse("[[0,1],[10,11]]"));
  EXPECT_EQ(back["tiles"].size(), 25u);
}

TEST_F(EditorToolTest, FieldsPreferencesAndOperations) {
  auto r = Run("pref:isActiveLineInfo=0 run:EditorSceneHandler.RefreshUI set:EditorHelper.newPackName=fresh "
               "run:EditorHelper.CreateNewPack run:EditorSceneHandler.GoToPack(0) run:EditorSceneHandler.SwapLevels(0,1) kG");
  ASSERT_EQ(r.rc, 0) << r.err;
  // The preference is set by token 0 and looked at after token 1, the refresh that redraws the
  // panel.
  EXPECT_EQ(r.lines[1]["panel"]["lineInfoShown"], false);
  EXPECT_EQ(r.lines[3]["pack"], "fresh");
  // The new folder takes the next number after 000_classic and 001_walls, and the pack starts with
  // a first level of its own.
  EXPECT_TRUE(fs::exists(Levels() / "MASTER/000_NORMAL/002_fresh/1.txt"));
  // The key belongs to the position, not to the level: after the swap the level now at index 0 is
  // still called classic.0.
  EXPECT_EQ(r.lines[5]["level"]["key"], "classic.0");
  EXPECT_EQ(r.lines[6]["log"], Json::parse(R"([["Log", "0\n0 4 "]])"));
}

TEST_F(EditorToolTest, PackInfosAreSetByListAndPosition) {
  auto r = Run("run:PackageHandler.Refresh set:PackageHandler.basicPacks[0].order=1 run:PackageHandler.Apply");
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(r.lines[2]["log"], Json::parse(R"([["Warning", "The orders are overlapped!"]])"));
  // The path is beside the MASTER folder. It is not the MASTER/packs.txt that SetUp wrote, so its
  // absence shows that the refused order was not saved.
  EXPECT_FALSE(fs::exists(Levels() / "packs.txt"));
}

TEST_F(EditorToolTest, TheGeneratorFillsANewLevelOfTheOpenPack) {
  auto r = Run("set:LevelGenerator.width=7 run:LevelGenerator.Generate set:LevelGenerator.height=7 "
               "set:LevelGenerator.minFlowCount=5 set:LevelGenerator.maxFlowCount=9 run:LevelGenerator.Generate "
               "run:LevelGenerator.SaveAllPackages");
  ASSERT_EQ(r.rc, 0) << r.err;
  ASSERT_EQ(r.lines.size(), 7u);
  // Seven columns need at least seven lines: refused on the message line, nothing added.
  EXPECT_EQ(r.lines[1]["message"], "max flowCount\n is too small");
  EXPECT_EQ(r.lines[1]["levels"], 2);

  const Json& made = r.lines[5];
  EXPECT_EQ(made["levels"], 3);
  EXPECT_EQ(made["levelIdx"], 2);
  EXPECT_EQ(made["tiles"].size(), 49u);
  const Json& level = made["level"];
  EXPECT_EQ(level["key"], "classic.2");
  EXPECT_EQ(level["width"], 7);
  EXPECT_EQ(level["height"], 7);
  // Whole lines that cover the board once.
  std::vector<int> cells;
  for (const auto& line : level["flows"]) {
    EXPECT_GT(line.size(), 2u) << line;
    for (int c : line) cells.push_back(c);
  }
  // This bound follows from the lengths checked above: 49 cells in lines of at least three make 16
  // lines at most.
  EXPECT_LE(level["flows"].size(), 16u);
  std::sort(cells.begin(), cells.end());
  std::vector<int> all(49);
  std::iota(all.begin(), all.end(), 0);
  // The sorted cells must be exactly 0 to 48. A gap, a cell used twice or one off the board would
  // each break the equality.
  EXPECT_EQ(cells, all);
  EXPECT_THAT(made["log"].dump(), HasSubstr("Generation succeeded at trial"));

  EXPECT_EQ(r.lines[6]["message"], "Saved all levels!");
  // The new level has index 2 and so file name 3.txt. The file holds an array of one level, hence
  // the index 0 below.
  const Json saved = Json::parse(fixtures::ReadFile(Levels() / "MASTER/000_NORMAL/000_classic/3.txt"));
  EXPECT_EQ(saved[0]["flows"], level["flows"]);
}

TEST_F(EditorToolTest, ValidatorsRunOnAPackOfTheLevelData) {
  // Pack 1 is walls, the second pack of the project, although classic is the one open in the
  // editor.
  auto r = Run("run:LevelValidator.ValidateKey(1)");
  ASSERT_EQ(r.rc, 0) << r.err;
  const Json& last = r.lines[0]["log"].back();  // after the start-up's lines
  EXPECT_EQ(last[0], "Warning");
  EXPECT_THAT(last[1].get<std::string>(), HasSubstr("File saved in Assets/Data/text/walls_package.txt"));
  // The message names Assets/Data/text, but the file itself is written under the project's
  // assets/levels.
  const Json written = Json::parse(fixtures::ReadFile(Levels() / "walls_package.txt"));
  ASSERT_EQ(written.size(), 1u);
  EXPECT_EQ(written[0]["key"], "walls.0");

  r = Run("run:LevelValidator.ValidateKey(2)");
  // With two packs, key 2 is out of range. The token is well formed, so this shows up only when it
  // runs and gives exit code 1, where a bad script gives 2.
  EXPECT_EQ(r.rc, 1);
  EXPECT_THAT(r.err, HasSubstr("LevelValidator.ValidateKey: no pack 2 in the level data"));
}

TEST_F(EditorToolTest, BadInputIsNamedBeforeAnythingRuns) {
  const std::string before = fixtures::ReadFile(Levels() / "MASTER/packs.txt");
  struct Case {
    const char* script;
    const char* error;
  };
  const Case cases[] = {
      {"kX", "bad token 'kX': unknown key X"},
      {"bNoSuch", "unknown button NoSuch"},
      {"c16", "expected a colour button 0 to 15"},
      {"set:EditorHelper.nope=1", "unknown field EditorHelper.nope"},
      {"set:EditorControlPanel.width=wide", "bad value 'wide' for EditorControlPanel.width"},
      {"set:EditorHelper.color=green", "bad value 'green'"},
      {"run:EditorSceneHandler.GoToLevel", "GoToLevel takes 1 arguments"},
      {"run:EditorHelper.Explode", "unknown operation EditorHelper.Explode"},
      {"run:EditorSceneHandler.GoToLevel(x)", "bad argument 'x'"},
      {"undo", "bad token 'undo'"},
      {"set:PackageHandler.bonusPacks[0].colour=red", "unknown field PackageHandler.bonusPacks[0].colour"},
      {"set:PackageHandler.basicPacks[0].order=first", "bad value 'first' for PackageHandler.basicPacks[0].order"},
      {"set:LevelGenerator.width=wide", "bad value 'wide' for LevelGenerator.width"},
      {"run:LevelValidator.ValidateKey", "ValidateKey takes 1 arguments"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    // A valid token first: it must not run either.
    auto r = Run(std::string("run:EditorHelper.DeleteThisPack ") + c.script);
    EXPECT_EQ(r.rc, 2);
    EXPECT_THAT(r.err, HasSubstr(c.error));
    EXPECT_TRUE(r.lines.empty());
  }
  EXPECT_EQ(fixtures::ReadFile(Levels() / "MASTER/packs.txt"), before);

  const std::string cmd = "'" + std::string(PP_TOOLS_BIN) + "' editor --project '" + (dir_ / "none").string() +
                          "' --script kR 2>/dev/null";
  // A project folder that does not exist is refused with the same code as a bad script.
  const int status = std::system(cmd.c_str());
  EXPECT_EQ(WEXITSTATUS(status), 2);
}

}  // namespace
