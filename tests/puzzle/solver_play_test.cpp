// The auto-play runner in the real play scene: each run level entered in solver mode, solved by
// hints, reported as one row a play; a level the pack lacks is passed over.
#include <gtest/gtest.h>

#include "devtools/autoplay/solver_handler.h"
#include "foundation/data/data_container.h"
#include "puzzle/data/data_builder.h"
#include "tests/foundation/log_capture.h"
#include "tests/puzzle/play_fixture.h"

namespace {

using playtest::PlaySceneTest;

int Count(testutil::LogCapture& log, const std::string& part) { return static_cast<int>(log.From(part).size()); }

TEST_F(PlaySceneTest, SolverRunPlaysEveryLevelItsPlayCountAndStops) {
  Start();
  testutil::LogCapture log;
  SolverHandler::Init();
  ZarnModule::CheatPad::SolverSetting setting;
  setting.levels = "0-1";
  setting.playCount = 2;
  SolverManager::Instance().StartSolver(setting);
  EXPECT_TRUE(PlaySceneHandler::IsSolverMode());
  Seconds(60);
  EXPECT_EQ(Count(log, "<color=lime>OnLevelFinished: True</color>"), 4);
  EXPECT_FALSE(SolverManager::Instance().IsActive());
  EXPECT_FALSE(PlaySceneHandler::IsSolverMode()) << "stopped at the end of the list";
  EXPECT_TRUE(DataContainer<Data::Root>::Data()->packs.at(1)->levels[1]->record().isClear);
}

TEST_F(PlaySceneTest, SolverRunPassesOverALevelThePackLacks) {
  Start();
  testutil::LogCapture log;
  SolverHandler::Init();
  ZarnModule::CheatPad::SolverSetting setting;
  setting.levels = "30,29";  // the pack holds levels 0..29
  SolverManager::Instance().StartSolver(setting);
  Seconds(20);
  EXPECT_EQ(Count(log, "no level 30 in pack 1"), 1);
  EXPECT_EQ(Count(log, "<color=lime>OnLevelFinished: "), 1) << "one row, of level 29";
  EXPECT_FALSE(SolverManager::Instance().IsActive());
}

}  // namespace
