// The auto-play runner's level lists, plays and run end over a recording adapter, and the
// command-line reader of batch runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "devtools/cheat/environment_argument_helper.h"
#include "devtools/cheat/solver_manager.h"
#include "engine/core/world.h"
#include "engine/render/screen.h"
#include "foundation/runtime/native_interface.h"
#include "tests/fixtures/temp_files.h"
#include "tests/foundation/log_capture.h"

namespace {

using ZarnModule::CheatPad::SolverSetting;

// Records which levels the runner asks for and how often it stops. The pack ends at level 20, and
// the empty sheet id keeps the runs off the network.
struct Adapter : ZarnModule::CheatPad::ISolverHandler {
  std::vector<int> started;
  int stops = 0;
  int GetLastLevelIndex() override { return 20; }
  void StartLevel(int levelIndex) override { started.push_back(levelIndex); }
  void StartSolver() override {}
  void StopSolver() override { ++stops; }
  std::string GetGoogleSheetId() override { return ""; }
};

struct Row : ZarnModule::CheatPad::IBaseSheetData {
  std::vector<std::string> GetValue() const override { return {"row"}; }
};

// Keeps the alerts instead of showing them. The callback is dropped, so no answer ever goes back
// to the caller.
struct Alerts : NativeInterfaceBase {
  std::vector<std::vector<std::string>> shown;
  void ShowAlert(const std::string& title, const std::string& message, const std::string& button,
                 std::function<void(bool)>) override {
    shown.push_back({title, message, button});
  }
};

SolverSetting Setting(const std::string& levels, int playCount = 1, bool advance = false) {
  SolverSetting s;
  s.sheetName = "sheet";
  s.levels = levels;
  s.playCount = playCount;
  s.advanceAfterWinning = advance;
  return s;
}

class Solver : public ::testing::Test {
 protected:
  engine::World world;
  Adapter adapter;
  testutil::LogCapture log;
  // The manager gets a plain pointer to this fixture's adapter, so each test registers its own
  // before it starts a run.
  Solver() { SolverManager::Instance().SetSolverHandler(&adapter); }
  SolverManager& M() { return SolverManager::Instance(); }
  // Every play reported with the same outcome until the run stops (at most `plays`).
  void PlayAll(bool cleared, int plays = 50) {
    // The cap turns a run that would never stop into a failed expectation instead of a hanging
    // test.
    for (int i = 0; i < plays && M().IsActive(); ++i) {
      M().OnLevelFinished(cleared, std::make_shared<Row>());
      world.Tick(1.0f / 60);
    }
  }
};

TEST_F(Solver, LevelListsTakeRangesNumbersAndSkipTheRest) {
  const struct {
    const char* text;
    std::vector<int> levels;
  } cases[] = {
      {"1-3,7,x,5-", {1, 2, 3, 7, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}},
      {"-4", {1, 2, 3, 4}},
      {"1-3-9", {1, 2, 3}},
      {" 2 , 4 ", {2, 4}},
      {"5-3", {}},
      {"", {}},
  };
  for (const auto& c : cases) {
    M().InitializeSolver(Setting(c.text));
    EXPECT_EQ(M().levels(), c.levels) << c.text;
  }
  // A range up to the largest integer ends, cut to a list no pack outgrows.
  M().InitializeSolver(Setting("2147483600-2147483647,0-2147483647"));
  // The first range holds 48 levels, so index 47 is the largest int. Counting past it would
  // overflow, so the range must end there. The second range alone would list over two billion
  // levels; it only fills the list up to the cap, and one warning covers the cut.
  EXPECT_EQ(M().levels().size(), 100000u);
  EXPECT_EQ(M().levels()[47], 2147483647);
  EXPECT_EQ(log.From("the level list is cut at 100000 levels").size(), 1u);
}

TEST_F(Solver, RandomModeKeepsThatManyDistinctLevels) {
  SolverSetting s = Setting("1-10");
  s.randomMode = true;
  s.randomModeCount = 2;
  M().InitializeSolver(s);
  // InitializeSolver only prepares the list and starts nothing. Two of the ten levels stay, and
  // they must differ, so a level may not be drawn twice.
  ASSERT_EQ(M().levels().size(), 2u);
  EXPECT_NE(M().levels()[0], M().levels()[1]);
  for (int n : M().levels()) EXPECT_TRUE(n >= 1 && n <= 10) << n;
  // Zero random levels leave an empty list, and a run without levels must stop at once instead of
  // waiting for a report that never comes. The adapter is told of that stop.
  s.randomModeCount = 0;
  M().StartSolver(s);
  EXPECT_TRUE(M().levels().empty());
  EXPECT_FALSE(M().IsActive()) << "nothing to play: stopped at once";
  EXPECT_EQ(adapter.stops, 1);
}

TEST_F(Solver, EachLevelIsPlayedItsPlayCountUnlessAClearAdvances) {
  M().StartSolver(Setting("1-2", 3));
  EXPECT_TRUE(M().IsActive());
  PlayAll(false);
  // Two levels of three plays give six starts. The row counter begins at 2, below the header, and
  // ends at 2 + 6 = 8.
  EXPECT_EQ(adapter.started, (std::vector<int>{1, 1, 1, 2, 2, 2}));
  EXPECT_EQ(M().logRow(), 8) << "a row a play after the header";
  EXPECT_FALSE(M().IsActive());
  EXPECT_EQ(adapter.stops, 1);
  EXPECT_EQ(log.From("<color=lime>OnLevelFinished: False</color>").size(), 6u);

  adapter.started.clear();
  // The third argument turns on advancing after a win, so each level ends with its first clear and
  // its other two plays are skipped.
  M().StartSolver(Setting("1-2", 3, true));
  PlayAll(true);
  EXPECT_EQ(adapter.started, (std::vector<int>{1, 2})) << "a clear moves on at once";

  // One of two plays is used up before the stop. If that count carried over, the next run would
  // start level 4 once instead of twice.
  M().StartSolver(Setting("4", 2));
  M().OnLevelFinished(false, std::make_shared<Row>());
  M().StopSolver();
  adapter.started.clear();
  M().StartSolver(Setting("4", 2));
  PlayAll(false);
  EXPECT_EQ(adapter.started, (std::vector<int>{4, 4})) << "a new run counts its plays afresh";
  M().OnLevelFinished(true, std::make_shared<Row>());
  world.Tick(1.0f / 60);
  EXPECT_EQ(adapter.started.size(), 2u) << "a stopped run ignores late reports";
}

TEST_F(Solver, WithoutAHandlerAnAlertAndNoRun) {
  auto alerts = std::make_shared<Alerts>();
  NativeInterface::SetImpl(alerts);
  // Takes back the handler the fixture registered. Starting must then fail with an alert and leave
  // the manager idle.
  M().SetSolverHandler(nullptr);
  M().StartSolver(Setting("1"));
  EXPECT_EQ(alerts->shown, (std::vector<std::vector<std::string>>{{"Error", "Require ISolverHandler", "OK"}}));
  EXPECT_FALSE(M().IsActive());
  // The implementation is global, so it is put back for the tests that follow.
  NativeInterface::SetImpl(nullptr);
}

TEST_F(Solver, ABlankSheetNameSendsNoRows) {
  SolverSetting s = Setting("1", 2);
  // A name of spaces counts as no name. No row numbers are used up, so the counter stays at 2,
  // while both plays still take place. Winning does not cut them short because advancing is off.
  s.sheetName = "  ";
  M().StartSolver(s);
  EXPECT_EQ(log.From("시트 이름을 적지 않으면 로그를 보내지 않습니다.").size(), 1u);
  PlayAll(true);
  EXPECT_EQ(M().logRow(), 2);
  EXPECT_EQ(adapter.started, (std::vector<int>{1, 1})) << "the run goes on";
}

TEST(EnvironmentArguments, KeysAreLowerCasedAndArgumentsWithOtherEqualSignsIgnored) {
  engine::World world;
  EXPECT_FALSE(EnvironmentArgumentHelper::HasArgument());
  // These are the defaults used while no argument has been parsed.
  EXPECT_EQ(EnvironmentArgumentHelper::RunGroup(), "RunGroup");
  EXPECT_EQ(EnvironmentArgumentHelper::Levels(), "1");
  EXPECT_EQ(EnvironmentArgumentHelper::PlayCount(), 1);
  EXPECT_FLOAT_EQ(EnvironmentArgumentHelper::MoveMultiplier(), 3);
  // One argument has two equal signs and the other has none. Neither is kept, so this still counts
  // as a start without arguments and changes nothing.
  EnvironmentArgumentHelper::ParseArguments({"a=b=c", "plain"});
  EXPECT_FALSE(EnvironmentArgumentHelper::HasArgument());
  EXPECT_EQ(engine::Screen::width(), 1080) << "no batch run: the screen is left alone";
  // Full screen is set first so that the windowed check further down proves a change.
  engine::Screen::SetResolution(1080, 1920, true);
  const auto dir = fixtures::FreshTestDir("env-args");
  const std::string group = (dir / "G").string();
  EnvironmentArgumentHelper::ParseArguments({"RunGroup=" + group, "playcount=2", "a=b=c", "PlayCount=4", "plain",
                                             "MoveMultiplier=x"});
  ASSERT_TRUE(EnvironmentArgumentHelper::HasArgument());
  // Six arguments leave three keys: the run group, the play count given twice in different letter
  // case, and the move multiplier. The multiplier is kept although its text is no number; the
  // default is applied when it is read.
  EXPECT_EQ(EnvironmentArgumentHelper::parameters().size(), 3u);
  EXPECT_EQ(EnvironmentArgumentHelper::PlayCount(), 4) << "a later equal key overwrites";
  EXPECT_FLOAT_EQ(EnvironmentArgumentHelper::MoveMultiplier(), 3) << "not a number: the default";
  EXPECT_EQ(engine::Screen::width(), 90) << "the batch window";
  EXPECT_EQ(engine::Screen::height(), 160);
  EXPECT_FALSE(engine::Screen::fullScreen()) << "windowed";
  const auto file = EnvironmentArgumentHelper::tempFileName();
  EXPECT_EQ(file.parent_path(), std::filesystem::path(group));
  EXPECT_EQ(file.filename().string().size(), 36u + 4u);
  const std::string text = fixtures::ReadFile(file);
  EXPECT_EQ(text.rfind("StartApplication: ", 0), 0u) << text;
  // The file shows the key in lower case with the value of the later argument.
  EXPECT_NE(text.find("Parameter: playcount: 4\n"), std::string::npos) << text;

  Adapter adapter;
  // The row serves as the sheet header and 10 is the time scale. The run group becomes the sheet
  // name, and the levels fall back to the default "1", so four reports are a whole run.
  EnvironmentArgumentHelper::StartSolver(std::make_shared<Row>(), &adapter, 10);
  EXPECT_FLOAT_EQ(world.clock().timeScale(), 10);
  EXPECT_EQ(SolverManager::Instance().GetSolverSetting().sheetName, group);
  EXPECT_EQ(SolverManager::Instance().GetSolverSetting().playCount, 4);
  for (int i = 0; i < 4; ++i) SolverManager::Instance().JustFinishLevel(true, std::make_shared<Row>());
  SolverManager::Instance().StopSolver();
  const std::string after = fixtures::ReadFile(file);
  EXPECT_NE(after.find("OnEndGame: "), std::string::npos);
  EXPECT_NE(after.find("OnEndSolver: "), std::string::npos);
  // No log address is set in this world, so ending the run leaves no request to wait for and the
  // next frame asks to quit.
  world.Tick(1.0f / 60);
  EXPECT_TRUE(world.IsQuitRequested()) << "no request pending: it quits at once";
  std::filesystem::remove_all(dir);
}

}  // namespace
