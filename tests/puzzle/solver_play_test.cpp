// The auto-play runner in the real play scene: each run level entered in solver mode, solved by
// hints, reported as one row a play; a level the pack lacks is passed over; a stopped run hands
// the level to the player.
#include <gtest/gtest.h>

#include "devtools/autoplay/solver_handler.h"
#include "foundation/data/data_container.h"
#include "puzzle/data/data_builder.h"
#include "tests/foundation/log_capture.h"
#include "tests/puzzle/play_fixture.h"

namespace {

using playtest::PlaySceneTest;

int Count(testutil::LogCapture& log, const std::string& part) { return static_cast<int>(log.From(part).size()); }

void StartRun(const std::string& levels, int playCount = 1) {
  SolverHandler::Init();
  ZarnModule::CheatPad::SolverSetting setting;
  setting.levels = levels;
  setting.playCount = playCount;
  SolverManager::Instance().StartSolver(setting);
}

TEST_F(PlaySceneTest, SolverRunPlaysEveryLevelItsPlayCountAndStops) {
  Start();
  testutil::LogCapture log;
  StartRun("0-1", 2);
  EXPECT_TRUE(PlaySceneHandler::IsSolverMode());
  Seconds(60);
  EXPECT_EQ(Count(log, "<color=lime>OnLevelFinished: True</color>"), 4);
  EXPECT_FALSE(SolverManager::Instance().IsActive());
  EXPECT_FALSE(PlaySceneHandler::IsSolverMode()) << "stopped at the end of the list";
  EXPECT_TRUE(DataContainer<Data::Root>::Data()->packs.at(1)->levels[1]->record().isClear);
  EXPECT_EQ(Opened(), std::vector<std::string>{}) << "no pop-up waits for a tap after a solver clear";
  EXPECT_EQ(Count(log, "aleady shown"), 0);
}

TEST_F(PlaySceneTest, AStoppedRunLeavesTheLevelToThePlayer) {
  Start();
  testutil::LogCapture log;
  StartRun("0");
  Seconds(1.2f);  // two of the five hints drawn
  SolverManager::Instance().StopSolver();
  Seconds(10);
  EXPECT_EQ(Count(log, "OnLevelFinished"), 0) << "no row after the stop";
  EXPECT_TRUE(Opened().empty()) << "the solver does not clear the level";
  EXPECT_FALSE(Board::IsAllFloorColored()) << "no hint after the stop";
  auto level = DataContainer<Data::Root>::Data()->packs.at(1)->levels[0];
  EXPECT_FALSE(level->record().isClear);

  SolveBars(5, 5);
  Run(120);
  EXPECT_TRUE(level->record().isClear) << "the player clears it by hand";
  EXPECT_EQ(Opened(), std::vector<std::string>{"ClearPopup"});
}

TEST_F(PlaySceneTest, SolverRunPassesOverALevelThePackLacks) {
  Start();
  testutil::LogCapture log;
  StartRun("30,29");  // the pack holds levels 0..29
  Seconds(20);
  EXPECT_EQ(Count(log, "no level 30 in pack 1"), 1);
  EXPECT_EQ(Count(log, "<color=lime>OnLevelFinished: "), 1) << "one row, of level 29";
  EXPECT_FALSE(SolverManager::Instance().IsActive());
}

}  // namespace
