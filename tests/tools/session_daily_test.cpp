// pipepuzzle-tools session on the daily puzzle: the hub's buttons, the calendar's state, its
// steps and the screenshot.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/tools/tool_run.h"

namespace {

using nlohmann::json;
using testutil::RunTool;

// Started on 10 March 2026 with the tutorial done, the week's daily rewards taken and 30 levels
// cleared, so that the daily puzzle is open.
std::string Base() {
  std::string args =
      "session --json --now \"2026-03-10 12:00:00\" --set int:TutoDone=1 --set string:datasrewards=1,1,1,1,1,1,1";
  for (int i = 0; i < 30; ++i)
    args += " --set 'string:regular." + std::to_string(i) + "={\"isClear\":true,\"isPerfectClear\":true,\"bestMoveCount\":4}'";
  return args;
}

TEST(SessionDaily, OpensTheCalendarPlaysTodayAndSolves) {
  const auto r = RunTool(Base() + " --show isClearedDPLv202603 --nav \"tap DailyPuzzleBtn; day 12; day 40; tap playBtn; solve\"");
  ASSERT_EQ(r.code, 0) << r.err;
  ASSERT_EQ(r.lines.size(), 7u);
  const auto& hub = r.lines[1];
  EXPECT_EQ(hub["daily"], nullptr);
  EXPECT_EQ(hub["dailyButtons"]["daily"], json({{"active", true}, {"locked", false}, {"badge", "10"}}));
  EXPECT_EQ(hub["dailyButtons"]["timeAttack"], json({{"active", true}, {"locked", true}, {"badge", nullptr}}));
  const auto& daily = r.lines[2]["daily"];
  ASSERT_TRUE(daily.is_object()) << r.lines[2];
  EXPECT_EQ(r.lines[2]["scene"], "DailyPuzzleScene");
  EXPECT_EQ(r.lines[2]["dailyButtons"], nullptr);
  EXPECT_EQ(daily["chosen"], "2026-03-10");
  EXPECT_EQ(daily["month"], "March");
  EXPECT_EQ(daily["cells"].size(), 31u);
  EXPECT_EQ(daily["play"]["status"], "PLAY");
  EXPECT_EQ(daily["gauge"]["label"], "0/10");
  EXPECT_EQ(daily["pack"].size(), 7u);
  EXPECT_FALSE(r.lines[3]["ignored"]);
  EXPECT_EQ(r.lines[3]["daily"]["chosen"], "2026-03-10") << "a later day is refused";
  EXPECT_TRUE(r.lines[4]["ignored"]) << "no 40th";
  EXPECT_EQ(r.lines[5]["scene"], "PlayScene");
  EXPECT_EQ(r.lines[5]["changes"].back(), json::parse(R"(["PlayScene", 1, 0, "DailyPuzzleScene"])"));
  EXPECT_FALSE(r.lines[6]["ignored"]);
  EXPECT_EQ(r.lines[6]["prefs"]["isClearedDPLv202603"], "0000000001" + std::string(21, '0'));
}

TEST(SessionDaily, SolveOffThePlaySceneIsIgnoredAndDayTakesANumber) {
  auto r = RunTool(Base() + " --nav \"solve; day 3\"");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_TRUE(r.lines[2]["ignored"]);
  EXPECT_TRUE(r.lines[3]["ignored"]) << "the calendar is not shown";
  EXPECT_EQ(RunTool(Base() + " --nav \"day x\"").code, 2);
}

TEST(SessionDaily, TheScreenshotIsTheLastFrame) {
  const auto png = std::filesystem::temp_directory_path() / ("session_daily_" + std::to_string(::getpid()) + ".png");
  std::filesystem::remove(png);
  const auto r = RunTool(Base() + " --nav \"tap DailyPuzzleBtn\" --screenshot '" + png.string() + "'");
  ASSERT_EQ(r.code, 0) << r.err;
  ASSERT_TRUE(std::filesystem::exists(png));
  EXPECT_GT(std::filesystem::file_size(png), 10000u);
  std::filesystem::remove(png);
}

}  // namespace
