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
      "session --set string:TOS_Agreed=yes --json --now \"2026-03-10 12:00:00\" --set int:TutoDone=1 --set string:datasrewards=1,1,1,1,1,1,1";
  // Records clears for levels 0 to 29, one setting each. The single quotes let the JSON's double
  // quotes through the shell.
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
  // The badge is the day of the month, here the 10th.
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
  // Day 12 exists in March, so the step counts as done even though the choice stays on today; day
  // 40 has no cell and is ignored.
  EXPECT_FALSE(r.lines[3]["ignored"]);
  EXPECT_EQ(r.lines[3]["daily"]["chosen"], "2026-03-10") << "a later day is refused";
  EXPECT_TRUE(r.lines[4]["ignored"]) << "no 40th";
  EXPECT_EQ(r.lines[5]["scene"], "PlayScene");
  EXPECT_EQ(r.lines[5]["changes"].back(), json::parse(R"(["PlayScene", 1, 0, "DailyPuzzleScene"])"));
  EXPECT_FALSE(r.lines[6]["ignored"]);
  // One character for each of the month's 31 days: nine zeros, a 1 for the 10th, then 21 zeros.
  EXPECT_EQ(r.lines[6]["prefs"]["isClearedDPLv202603"], "0000000001" + std::string(21, '0'));
}

TEST(SessionDaily, TakesTheMonthsFirstGiftFromTheGauge) {
  // The first ten days of March are cleared.
  const auto r = RunTool(Base() + " --set string:isClearedDPLv202603=5976656597" + std::string(21, '0') +
                         " --nav \"tap DailyPuzzleBtn; tap gift; wait 1; tap getHintBtn; wait 2; tap gift\"");
  // The saved text has ten non-zero digits and 21 zeros, one for each day of March, and each
  // non-zero digit counts as a cleared day. That makes the gauge 10/10 from the start.
  ASSERT_EQ(r.code, 0) << r.err;
  ASSERT_EQ(r.lines.size(), 8u);
  const auto& shown = r.lines[2]["daily"];
  EXPECT_EQ(shown["gauge"]["label"], "10/10");
  EXPECT_EQ(shown["gauge"]["gift"], true);
  EXPECT_EQ(shown["play"]["status"], "GET_REWARD");
  EXPECT_EQ(r.lines[3]["daily"]["box"], true);
  // Read when the box has opened but before its button is tapped, so the gift can be checked as a
  // gain of one whatever the wallet held. A wallet without a hint entry counts as 0.
  const int hints = r.lines[3]["wallet"].value("hint", 0);
  EXPECT_FALSE(r.lines[5]["ignored"]);
  const auto& after = r.lines[6];
  EXPECT_EQ(after["daily"]["box"], false);
  EXPECT_EQ(after["wallet"].value("hint", 0), hints + 1);
  EXPECT_EQ(after["daily"]["gauge"]["label"], "0/10");
  EXPECT_EQ(after["daily"]["play"]["status"], "REPLAY");
  EXPECT_TRUE(r.lines[7]["ignored"]) << "no gift is due";
}

TEST(SessionDaily, SolveOffThePlaySceneIsIgnoredAndDayTakesANumber) {
  auto r = RunTool(Base() + " --nav \"solve; day 3\"");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_TRUE(r.lines[2]["ignored"]);
  EXPECT_TRUE(r.lines[3]["ignored"]) << "the calendar is not shown";
  // A step that does not fit the scene is ignored with exit code 0, but a day that is no number
  // makes the command itself invalid.
  EXPECT_EQ(RunTool(Base() + " --nav \"day x\"").code, 2);
}

TEST(SessionDaily, TheScreenshotIsTheLastFrame) {
  const auto png = std::filesystem::temp_directory_path() / ("session_daily_" + std::to_string(::getpid()) + ".png");
  // A picture left by an earlier process with the same id must not pass for this run's.
  std::filesystem::remove(png);
  const auto r = RunTool(Base() + " --nav \"tap DailyPuzzleBtn\" --screenshot '" + png.string() + "'");
  ASSERT_EQ(r.code, 0) << r.err;
  ASSERT_TRUE(std::filesystem::exists(png));
  // The size is a rough check that a real frame was written, not an empty file; the picture's
  // content is not compared.
  EXPECT_GT(std::filesystem::file_size(png), 10000u);
  std::filesystem::remove(png);
}

}  // namespace
