// Play records from the play scene: each level start times a try, a time-out counts a retry and
// restarts the clock, a clear writes one row to the record's sheet (a fake web-script on a
// loopback server); nothing is recorded without a record, the developer condition, or in solver
// mode.
#include <gtest/gtest.h>

#include "devtools/autoplay/solver_handler.h"
#include "devtools/cheat/cheat_pad_handler.h"
#include "devtools/cheat/google_sheet_manager.h"
#include "foundation/config/configuration.h"
#include "foundation/startup/profile.h"
#include "puzzle/data/level_data.h"
#include "tests/fixtures/sheet_endpoint.h"
#include "tests/puzzle/play_fixture.h"

namespace {

using playtest::PlaySceneTest;
using testutil::SheetEndpoint;

constexpr const char* kSheetId = "1AbCdEfGhIjKlMnOpQrStUvWxYz0123456789-_abcd";

// The server is declared before the endpoint because the endpoint's initialiser takes a reference
// to it; members are built in this order and destroyed in reverse. It starts in the constructor,
// so its address is ready when StartRecording asks for the URL.
class PlayRecord : public PlaySceneTest {
 protected:
  testutil::LoopbackServer loopback;
  SheetEndpoint endpoint{loopback};
  PlayRecord() { loopback.Start(); }

  // The configuration must hold the script URL and the sheet id before the record starts, since
  // StartRecord already leads to a header write. Each flag leaves out one condition: cheat sets
  // bit 27 of the user level, record opens the sheet "rec".
  void StartRecording(bool cheat = true, bool record = true) {
    Start();
    nlohmann::json settings = {{"sheet_script_url", endpoint.Url(loopback)}, {"playrecord_sheet_id", kSheetId}};
    ZarnModule::ConfigurationSystem::Configuration::SetDictionaryFromJson(settings.dump());
    CheatPadHandler::Init();
    if (cheat) Ombrix::Profile::SetUserLv(1 << 27);
    if (record) PlayRecordManager::Instance().StartRecord("rec");
  }
  // Both the manager's own count and the sheet queue have to reach zero before the rows may be
  // read. The wait is in real time because the requests go through an actual loopback socket. A
  // run that wrote nothing meets the condition already.
  bool Written() {
    return testutil::TickUntilReal(*world_, [] {
      return PlayRecordManager::Instance().Writing() == 0 &&
             ZarnModule::GoogleSpreadSheet::GoogleSheetManager::Pending() == 0;
    });
  }
  std::map<int, std::vector<std::string>> Rows() { return endpoint.sheets()["rec"].rows; }
  double Now() { return world_->clock().realtimeSinceStartup(); }
  // The first run lets the pop-up open so that it can be closed, the second lets the restart take
  // effect. A failed ASSERT here leaves only this helper, not the calling test.
  void TimeOutAndContinue() {
    Handler()->OnTimerComplete();
    Run(30);
    ASSERT_TRUE(Scene::ClosePopup("FailPopup", std::string("continue")));
    Run(30);
  }
};

TEST_F(PlayRecord, TwoTimeOutsAndAClearWriteOneRowWithTheClearingTrysTime) {
  StartRecording();
  Enter(1, 3, "LevelScene");
  Seconds(2);
  TimeOutAndContinue();
  Seconds(3);
  TimeOutAndContinue();
  // Read after the second continue, so it is the start of the third try; the 2 and 3 seconds spent
  // before must not appear in the row's time.
  const double tryStart = PlayRecordHandler::GameStartTime();
  EXPECT_EQ(PlayRecordHandler::RetryCount(), 2);
  SolveBars(5, 5);
  const double clearedAt = Now() - 1;  // the last stroke's second runs after the clear
  ASSERT_TRUE(Written());
  const auto rows = Rows();
  ASSERT_EQ(rows.size(), 2u) << "the header and one row";
  EXPECT_EQ(rows.at(1).front(), "LevelNum");
  const auto& row = rows.at(2);
  ASSERT_EQ(row.size(), 7u);
  EXPECT_EQ(row[0], "3");
  EXPECT_NEAR(std::stod(row[1]), clearedAt - tryStart, 0.1);
  EXPECT_EQ(row[2], "2");
  EXPECT_EQ(row[3], "3");
  EXPECT_EQ(row[4], std::to_string(PlaySceneHandler::CurrentLevel()->MinMoveCount()));
  EXPECT_EQ(row[6], "");
  EXPECT_EQ(PlayRecordHandler::RetryCount(), 0) << "the next level starts from 0 retries";
  EXPECT_EQ(PlayRecordManager::Instance().recordRow(), 3);

  Enter(1, 4, "LevelScene");
  SolveBars(5, 5);
  ASSERT_TRUE(Written());
  EXPECT_EQ(Rows().at(3)[2], "0");
}

// Each case breaks exactly one of the conditions for recording and keeps the other two met.
struct Unrecorded {
  const char* name;
  bool cheat, record, solver;
};

class PlayRecordOff : public PlayRecord, public ::testing::WithParamInterface<Unrecorded> {};

TEST_P(PlayRecordOff, NothingIsRecordedWithoutARecordTheConditionOrInSolverMode) {
  const Unrecorded c = GetParam();
  StartRecording(c.cheat, c.record);
  PlaySceneHandler::SetIsSolverMode(c.solver);
  Enter(1, 0, "LevelScene");
  Handler()->OnTimerComplete();
  EXPECT_EQ(PlayRecordHandler::RetryCount(), 0);
  Run(30);
  Scene::ClosePopup("FailPopup", std::string("continue"));
  Run(30);
  // The solver plays the board without strokes from the test, so that case only needs time to
  // pass.
  if (!c.solver) SolveBars(5, 5);
  else Seconds(6);
  ASSERT_TRUE(Written());
  // Starting a record writes the header by itself, which makes one setRow call even when no result
  // may follow.
  EXPECT_EQ(endpoint.Count("setRow"), c.record ? 1u : 0u) << "at most the header";
  for (const auto& [row, cells] : Rows()) EXPECT_LE(row, 1) << "no result row";
}

INSTANTIATE_TEST_SUITE_P(PlayRecord, PlayRecordOff,
                         ::testing::Values(Unrecorded{"NoRecord", true, false, false},
                                           Unrecorded{"NoDeveloperCondition", false, true, false},
                                           Unrecorded{"SolverMode", true, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
