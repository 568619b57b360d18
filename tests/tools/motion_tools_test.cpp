/*
 * Runs the command-line tool through testutil::RunTool and judges it by its exit code, its error
 * text and the JSON lines it prints. Commands with one bad argument must exit with 2 and print no
 * lines. Valid ones are checked at chosen lines: in a trace the first line gives the starting
 * state and the last one the settled state, so an animation is tested by its ends and not frame by
 * frame. Nothing here keeps state from one test to the next.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/tools/tool_run.h"

namespace {

using ToolRun = testutil::ToolResult;
const auto Tool = testutil::RunTool;

// Each row pairs a faulty command with the word the error text must contain, found by substring.
// In "Fade,Swirl" the valid first name must not hide the unknown second one.
TEST(MotionTools, BadNamesOpsAndNumbersExitTwoNamingThem) {
  struct Case {
    const char* args;
    const char* named;
  } cases[] = {
      {"tween sample Wobble", "Wobble"},       {"tween sample InQuad --steps 0", "0"},
      {"tween sample InQuad --period x", "x"}, {"tween shake InQuad", "shake"},
      {"mesh dump cube", "cube"},              {"mesh print circle", "print"},
      {"transition trace Fade,Swirl", "Swirl"}, {"transition trace Fade --dt 0", "0"},
      {"motion wobble 1", "wobble"},           {"motion blink fast", "fast"},
      {"motion fadeout 1 2", "2"},             {"motion popup-show SIDEWAYS", "SIDEWAYS"},
      {"motion round 2 1 left", "left"},       {"motion chainpop 2,x", "x"},
  };
  for (const Case& c : cases) {
    // The checks below do not print the command, so this trace tells which row failed.
    SCOPED_TRACE(c.args);
    const ToolRun r = Tool(c.args);
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
    EXPECT_TRUE(r.lines.empty());
  }
}

TEST(MotionTools, TweenSamplesAndMeshDumps) {
  // Two steps give three samples, at 0, 0.5 and 1. OutQuad is 1 - (1 - t)^2, so the middle one is
  // 1 - 0.25 = 0.75.
  ToolRun r = Tool("tween sample default --steps 2");
  ASSERT_EQ(r.code, 0);
  ASSERT_EQ(r.lines.size(), 1u);
  EXPECT_EQ(r.lines[0]["ease"], "OutQuad");
  EXPECT_EQ(r.lines[0]["samples"], nlohmann::json::parse("[0.0, 0.75, 1.0]"));
  r = Tool("tween sample OutElastic --steps 8 --duration 2 --amplitude 1 --period 0.6");
  ASSERT_EQ(r.code, 0);
  EXPECT_EQ(r.lines[0]["samples"].size(), 9u);
  EXPECT_GT(r.lines[0]["samples"][1].get<double>(), 1.0) << "overshoots early";

  r = Tool("mesh dump star");
  ASSERT_EQ(r.code, 0);
  EXPECT_EQ(r.lines[0]["name"], "Star Mesh");
  // Vertex 0 is shared by the fan and ten more go round it, 36 degrees apart. Vertex 2 is 0.5 *
  // (sin 36, cos 36), and the last triangle joins vertex 10 back to vertex 1.
  EXPECT_EQ(r.lines[0]["vertices"].size(), 11u);
  EXPECT_EQ(r.lines[0]["vertices"][2], nlohmann::json::parse("[0.293893, 0.404509, 0.0]"));
  EXPECT_EQ(r.lines[0]["triangles"].back(), nlohmann::json::parse("[0, 10, 1]"));
}

TEST(MotionTools, ASpotlightChangeClosesSwitchesAndOpens) {
  const ToolRun r = Tool("transition trace Spotlight,Spotlight");
  ASSERT_EQ(r.code, 0) << r.err;
  ASSERT_GT(r.lines.size(), 60u);
  EXPECT_EQ(r.lines[0]["frame"], 0);
  EXPECT_EQ(r.lines[0]["current"], "SceneA");
  EXPECT_EQ(r.lines[0]["messages"], nlohmann::json::parse(R"(["SceneA:DoDataExchange", "SceneA:OnEnterScene"])"));
  // The second change: closing from wide open, the switch, then back open and the root off.
  size_t start = 0;
  while (start < r.lines.size() && r.lines[start]["change"] != 1) ++start;
  // The search stops at size() when no line has change 1, so the test must end here before
  // lines[start] is read.
  ASSERT_LT(start, r.lines.size());
  const auto& first = r.lines[start];
  EXPECT_EQ(first["spotlight"]["active"], true);
  EXPECT_EQ(first["spotlight"]["mesh"], "Circle Mesh");
  EXPECT_EQ(first["spotlight"]["plane"], nlohmann::json::parse("[5.625, 10.0, 0.1]"));
  EXPECT_NEAR(first["spotlight"]["amount"].get<double>(), 22.946949, 1e-5);
  // The leave message may come in any frame from the change onwards, so the whole rest of the
  // trace is searched.
  bool left = false;
  for (size_t i = start; i < r.lines.size(); ++i)
    for (auto& m : r.lines[i]["messages"]) left = left || m == "SceneA:OnLeaveScene";
  EXPECT_TRUE(left);
  const auto& last = r.lines.back();
  EXPECT_EQ(last["current"], "SceneB");
  EXPECT_EQ(last["locked"], false);
  EXPECT_EQ(last["spotlight"]["active"], false);
  EXPECT_EQ(last["spotlight"]["spot"], nlohmann::json::parse("[0.0, 0.0, 0.0]"));
}

TEST(MotionTools, MotionOpsTraceTheTarget) {
  ToolRun r = Tool("motion round 2 1 cw --seconds 1");
  ASSERT_EQ(r.code, 0);
  // One second gives the starting line plus 50 steps of 0.02 s. Two clockwise turns end at -2 *
  // 360 = -720 degrees about z.
  ASSERT_EQ(r.lines.size(), 51u);
  EXPECT_EQ(r.lines[0]["result"], "tween");
  EXPECT_EQ(r.lines.back()["objects"]["target"]["rotation"], nlohmann::json::parse("[0.0, 0.0, -720.0]"));
  EXPECT_EQ(r.lines.back()["callbacks"], nlohmann::json::parse(R"(["complete"])"));

  // Zero seconds still prints the starting line, which shows where the move places the target
  // before any time passes.
  r = Tool("motion from-bottom 0 --seconds 0");
  ASSERT_EQ(r.lines.size(), 1u);
  EXPECT_EQ(r.lines[0]["result"], nullptr);
  EXPECT_EQ(r.lines[0]["objects"]["target"]["position"], nlohmann::json::parse("[0.0, -4.0, 0.0]"));

  r = Tool("motion blink -1 --seconds 0");
  EXPECT_EQ(r.lines[0]["result"], "none");

  r = Tool("motion popup-show LEFT --seconds 0.7");
  EXPECT_EQ(r.lines[0]["objects"]["target"]["position"], nlohmann::json::parse("[10.0, 0.0, 0.0]"));
  EXPECT_EQ(r.lines.back()["objects"]["target"]["position"], nlohmann::json::parse("[1.0, 2.0, 0.0]"));
  EXPECT_EQ(r.lines.back()["callbacks"], nlohmann::json::parse(R"(["complete"])"));

  // Only the fourth component, alpha, goes from 0 to 1; the red colour stays as it was.
  r = Tool("motion fadein 0.5 1 --seconds 0.5");
  EXPECT_EQ(r.lines[0]["objects"]["target"]["color"], nlohmann::json::parse("[1.0, 0.0, 0.0, 0.0]"));
  EXPECT_EQ(r.lines.back()["objects"]["target"]["color"], nlohmann::json::parse("[1.0, 0.0, 0.0, 1.0]"));
}

}  // namespace
