/*
 * Checks the geometry and scrolling behind the `ui outline`, `ui mesh` and `ui scrollview`
 * commands through their JSON output. The outline and mesh commands answer with one line for the
 * whole shape, while a scroll view prints a start line and then one per script token. Expected
 * numbers are small enough to work out by hand. The last test sends bad input to all three
 * commands.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/tools/tool_run.h"

namespace {

using nlohmann::json;
using ::testing::HasSubstr;
using testutil::RunTool;

TEST(UiKitTool, OutlineListsGroupsThenHolesAndTheMergedMesh) {
  const auto one = RunTool("ui outline '0,0'");
  ASSERT_EQ(one.code, 0) << one.err;
  ASSERT_EQ(one.lines.size(), 1u);
  const json& o = one.lines[0];
  EXPECT_EQ(o["count"], 1);
  ASSERT_EQ(o["outlines"].size(), 1u);
  EXPECT_EQ(o["outlines"][0]["kind"], "group");
  EXPECT_EQ(o["outlines"][0]["label"], 1);
  // The loop is closed, so the first corner is repeated at the end.
  EXPECT_EQ(o["outlines"][0]["corners"], json::parse("[[-1,-1],[0,-1],[0,0],[-1,0],[-1,-1]]"));
  // Each path point is the corner plus one half, times the block size: -1 becomes -0.5 at size 1.
  EXPECT_EQ(o["outlines"][0]["path"],
            json::parse("[[-0.5,-0.5],[0.5,-0.5],[0.5,0.5],[-0.5,0.5],[-0.5,-0.5]]"));
  EXPECT_EQ(o["outlines"][0]["points"], 15);
  EXPECT_EQ(o["outlines"][0]["flipY"], false);
  // Two vertices for each of the 15 points make 30, and two triangles for each of the 14 stretches
  // between them make 84 indices.
  EXPECT_EQ(o["vertices"].size(), 30u);
  EXPECT_EQ(o["indices"].size(), 84u);

  // Eight cells around the empty cell (1, 1), so the result is one group and one hole, with the
  // group first.
  const auto ring = RunTool("ui outline '0,0;1,0;2,0;0,1;2,1;0,2;1,2;2,2' --size 2 --round 0.3 --width 0.2");
  ASSERT_EQ(ring.code, 0) << ring.err;
  const json& r = ring.lines[0];
  ASSERT_EQ(r["outlines"].size(), 2u);
  EXPECT_EQ(r["outlines"][1]["kind"], "hole");
  EXPECT_EQ(r["outlines"][1]["flipY"], true);
  EXPECT_EQ(r["outlines"][1]["path"][0], json::parse("[1.0,1.0]")) << "corner (0, 0) of 2-unit blocks";
  EXPECT_EQ(r["outlines"][0]["path"][0], json::parse("[-1.0,-1.0]"));
}

TEST(UiKitTool, MeshLinePlaneAndSpot) {
  const auto line = RunTool("ui mesh line '0,0;1.3,0;2.6,0' --width 1 --offset outer --flip");
  ASSERT_EQ(line.code, 0) << line.err;
  const json& l = line.lines[0];
  // The line's length is rounded to whole texture repeats and spread along it: 2.6 becomes 3,
  // which puts the middle point at 1.5. A length of 2.4 rounds down to 2.
  EXPECT_EQ(l["uvs"], json::parse("[[0.0,1.0],[0.0,0.0],[1.5,1.0],[1.5,0.0],[3.0,1.0],[3.0,0.0]]"));
  EXPECT_EQ(l["vertices"][1], json::parse("[0.0,1.0,0.0]"));
  EXPECT_EQ(l["indices"], json::parse("[0,3,2,0,1,3,2,5,4,2,3,5]"));
  EXPECT_EQ(l["colors"], json::array());
  EXPECT_EQ(RunTool("ui mesh line '0,0;2.4,0'").lines.at(0)["uvs"][2][0], 2.0);

  const auto spot = RunTool("ui mesh spot --divide 4 --outer 3");
  ASSERT_EQ(spot.code, 0) << spot.err;
  // Four rim vertices, 0 to 3, and the centre as vertex 4. The last triangle returns to vertex 0
  // to close the fan.
  EXPECT_EQ(spot.lines[0]["indices"], json::parse("[4,0,1,4,1,2,4,2,3,4,3,0]"));
  EXPECT_EQ(spot.lines[0]["bounds"]["size"], json::parse("[3.0,3.0,3.0]"));
  EXPECT_EQ(spot.lines[0]["colors"][4], json::parse("[1.0,1.0,1.0,1.0]"));

  const auto plane = RunTool("ui mesh plane");
  ASSERT_EQ(plane.code, 0) << plane.err;
  EXPECT_EQ(plane.lines[0]["vertices"],
            json::parse("[[-1.0,-1.0,0.0],[-1.0,1.0,0.0],[1.0,-1.0,0.0],[1.0,1.0,0.0]]"));
  EXPECT_EQ(plane.lines[0]["bounds"]["center"], json::parse("[0.0,0.0,0.0]"));
}

TEST(UiKitTool, ScrollViewScriptReportsIndexRootAndEvents) {
  const auto r = RunTool("ui scrollview 3 --spacing 2 --script 'd540,960 m425,960 u w2 go5 go-2 go1'");
  ASSERT_EQ(r.code, 0) << r.err;
  ASSERT_EQ(r.lines.size(), 8u);
  EXPECT_EQ(r.lines[0], json::parse(R"({"token":"start","index":0,"root":[0.0,0.0,0.0],"events":["end"]})"));
  EXPECT_EQ(r.lines[1]["events"], json::parse(R"(["begin"])"));
  // The drag goes 115 pixels to the left, at 192 pixels to a unit, so the root moves by about
  // -0.6.
  EXPECT_NEAR(r.lines[2]["root"][0].get<double>(), -115.0 / 192, 1e-5);
  // A quarter of the spacing 2 is 0.5, and 0.6 is beyond it, so the release turns to item 1. The
  // root only arrives at -2 during the wait that follows.
  EXPECT_EQ(r.lines[3]["index"], 1) << "past a quarter of the item distance";
  EXPECT_EQ(r.lines[4]["root"], json::parse("[-2.0,0.0,0.0]"));
  EXPECT_EQ(r.lines[4]["events"], json::parse(R"(["end"])"));
  // An index past the end is clamped to the last of the three items.
  EXPECT_EQ(r.lines[5]["index"], 2);
  EXPECT_EQ(r.lines[6]["index"], 0) << "a negative index is item 0";
  EXPECT_EQ(r.lines[6]["events"], json::parse(R"(["scroll","end"])"));
  EXPECT_EQ(r.lines[7]["root"], json::parse("[-2.0,0.0,0.0]"));

  const auto expend = RunTool("ui scrollview 2 --spacing -2 --expend --script go1");
  ASSERT_EQ(expend.code, 0) << expend.err;
  EXPECT_EQ(expend.lines[0]["root"], json::parse("[0.0,-2.0,0.0]"));
  // With a negative spacing the root moves the other way: item 1 is reached at +2 on x.
  EXPECT_EQ(expend.lines[1]["root"], json::parse("[2.0,-1.0,0.0]"));
}

TEST(UiKitTool, BadInputIsOneLineAndExitTwo) {
  for (const char* args :
       {"ui outline '0,0;-1,2'", "ui outline '0,0;1.5,0'", "ui outline", "ui outline '0,0' --size 0",
        "ui mesh line '0,0'", "ui mesh line '0,0;1,1' --offset side", "ui mesh cube",
        "ui mesh spot --divide 0", "ui mesh plane extra", "ui scrollview 3 --script go1",
        "ui scrollview 3 --spacing 1 --script 'd1,2 x'", "ui scrollview -1 --spacing 1",
        "ui scrollview 3 --spacing 1 --script 'm1'", "ui mesh line '0,0;1,1' --bogus 1"}) {
    const auto r = RunTool(args);
    EXPECT_EQ(r.code, 2) << args;
    EXPECT_TRUE(r.lines.empty()) << args;
    // One newline means a single message, with no usage text after it.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << args << ": " << r.err;
  }
  // The message shows the point in brackets as it was parsed, not as it was typed.
  EXPECT_THAT(RunTool("ui outline '0,0;-1,2'").err, HasSubstr("[-1,2]"));
}

}  // namespace
