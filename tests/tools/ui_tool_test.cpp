/*
 * Drives the `ui` subcommands for lists, snapping pages, page grids, safe areas and shadows, and
 * checks the layout numbers they print. A local runner starts the tool through the shell and
 * parses each stdout line as JSON. Scripted commands print a start line first, so line n shows the
 * state after the n-th token. Most expectations can be recomputed from the sizes in the arguments.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

struct UiRun {
  int code;
  std::vector<json> lines;
  std::string err;
};

// Runs `ui ARGS`; stdout lines parsed as JSON, stderr kept.
UiRun Ui(const std::string& args) {
  // The tool's path is joined to the text as a string literal. The arguments are open to the
  // shell, so scripts with spaces need quotes of their own.
  const std::string cmd = PP_TOOLS_BIN " ui " + args + " 2>/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  std::string out;
  char buf[512];
  while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  // Called after the pipe has been read to its end: it waits for the tool, which could otherwise
  // be stuck writing to a full pipe.
  const int status = pclose(p);
  UiRun r{WIFEXITED(status) ? WEXITSTATUS(status) : -1, {}, {}};
  std::stringstream in(out);
  // A line that is not JSON throws here and fails the test.
  for (std::string line; std::getline(in, line);) r.lines.push_back(json::parse(line));
  return r;
}

TEST(UiTool, AutoListPrintsRowsAndChangesPerScroll) {
  const UiRun r = Ui("autolist 100 --view 300 --height 50 --scroll 0,60");
  ASSERT_EQ(r.code, 0);
  ASSERT_EQ(r.lines.size(), 2u);
  // A view of 300 holds six rows of 50.
  EXPECT_EQ(r.lines[0]["created"], json({0, 1, 2, 3, 4, 5}));
  // Rows are placed by their centre, counted downwards: row 1 spans 50 to 100, so -75.
  EXPECT_EQ(r.lines[0]["rows"][1], json({1, -75.0}));
  // Scrolled by 60 the view covers 60 to 360, which touches rows 1 to 7. Rows 6 and 7 are added,
  // row 0 is released, and the shown range runs from 50 to 400.
  EXPECT_EQ(r.lines[1]["created"], json({6, 7}));
  EXPECT_EQ(r.lines[1]["released"], json({0}));
  EXPECT_EQ(r.lines[1]["displayedMin"], 50.0);
  EXPECT_EQ(r.lines[1]["displayedMax"], 400.0);
  // The second row has no height, so adding it leaves the end at 50, and that is reported as an
  // error.
  EXPECT_EQ(Ui("autolist 4 --view 100 --heights 50,0 --scroll 0").lines[0]["errors"],
            json({"displayedMax Must Increase: 50"}));
}

TEST(UiTool, SnapScriptTurnsPagesAndMarksDots) {
  const UiRun r = Ui("snap --items 600,600,600 --viewport 800 --screen-spacing --dots 20,10 --align bottom --script "
                   "\"next! prev f drag-500,0.1 w1 move5\"");
  ASSERT_EQ(r.code, 0);
  ASSERT_EQ(r.lines.size(), 7u);
  EXPECT_EQ(r.lines[0]["token"], "start");
  // Half of what the 600 item leaves free in the 800 viewport. The same 100 lies between items, so
  // the offsets grow by 700.
  EXPECT_EQ(r.lines[0]["padding"], json({100, 100}));
  EXPECT_EQ(r.lines[0]["offsets"], json({0.0, 700.0, 1400.0}));
  // The ! makes the turn immediate, whereas prev below only sets the target and leaves the
  // movement to the frames.
  EXPECT_EQ(r.lines[1]["content"], -700.0);
  EXPECT_EQ(r.lines[1]["changes"], json({1}));
  EXPECT_EQ(r.lines[1]["dots"][1]["sprite"], "dotOn");
  EXPECT_EQ(r.lines[2]["target"], 0);
  EXPECT_EQ(r.lines[3]["content"], -350.0);  // half-way back
  // The flick ends nearest item 1 (at -850) and turns to the next; its last frame goes half-way.
  EXPECT_EQ(r.lines[4]["content"], -1125.0);
  EXPECT_EQ(r.lines[5]["index"], 2);
  EXPECT_EQ(r.lines[5]["content"], -1400.0);
  EXPECT_EQ(r.lines[6]["content"], -1400.0);  // outside the items: no change
  EXPECT_EQ(r.lines[6]["indicator"]["anchor"], json({0.5, 0.0}));
}

TEST(UiTool, PageGridListsPagesAndCalls) {
  const UiRun r = Ui("pagegrid --script \"2,3,4 1,2,2\"");
  ASSERT_EQ(r.code, 0);
  ASSERT_EQ(r.lines.size(), 3u);
  EXPECT_EQ(r.lines[1]["items"], 2);
  // Two pages of 3 columns and 4 rows: one call for each page and one for each of the 24 cells.
  EXPECT_EQ(r.lines[1]["calls"].size(), 2u + 24u);
  EXPECT_EQ(r.lines[1]["pages"][1]["rows"][3]["cols"][2]["level"], "Level");
  // The smaller second grid keeps the pages and rows it no longer needs and switches them off.
  EXPECT_EQ(r.lines[2]["pages"][1]["active"], false);
  EXPECT_EQ(r.lines[2]["pages"][0]["rows"][3]["active"], false);
  // Call 0 is the page's own, so call 3 is the third cell, level 2.
  EXPECT_EQ(r.lines[2]["calls"][3], json({"OnUpdateLevel", 0, 2}));
  EXPECT_EQ(r.lines[2]["items"], 1);
}

TEST(UiTool, SafeAreaFollowsTheScreen) {
  const UiRun r = Ui("safearea --screen 1080x2340 --portrait --script \"resize2048x1536 f\"");
  ASSERT_EQ(r.code, 0);
  EXPECT_EQ(r.lines[0]["anchorMax"], json({1.0, 1.0}));
  EXPECT_EQ(r.lines[1]["anchorMax"], json({1.0, 1.0}));  // no frame yet
  // The resize takes effect on the next frame. The left edge is 448 of 2048 pixels, 0.21875,
  // printed to four places.
  EXPECT_EQ(r.lines[2]["anchorMin"], json({0.2188, 0.0}));
  EXPECT_EQ(Ui("safearea --screen 1000x1000 --editor --fake-notch --script f").lines[1]["anchorMin"], json({0.0, 0.05}));
}

TEST(UiTool, ShadowSinksAndRises) {
  const UiRun r = Ui("shadow --distance 4,-4 --fade 0.1 --script \"enter down f w0.1 up\"");
  ASSERT_EQ(r.code, 0);
  // A frame is a sixth of the 0.1 s fade, so each step takes 4 / 6 = 0.6667 off the offset. The
  // down token already includes one such step, and up adds one back.
  EXPECT_EQ(r.lines[2]["offset"], json({3.3333, -3.3333}));
  EXPECT_EQ(r.lines[3]["offset"], json({2.6667, -2.6667}));
  EXPECT_EQ(r.lines[4]["offset"], json({0.0, 0.0}));
  EXPECT_EQ(r.lines[5]["offset"], json({0.6667, -0.6667}));
}

TEST(UiTool, BadInputExitsWithTwo) {
  for (const char* args : {"", "nope", "autolist x --view 300 --height 50 --scroll 0", "autolist 10 --view 300 --scroll 0",
                           "snap --items 600 --viewport 800 --script zz", "snap --items 600,a --viewport 800 --script f",
                           "pagegrid --script 1,2", "safearea --screen 10 --script f", "shadow --distance 4 --fade 1 --script f",
                           "safearea --screen 10x10 --platform ios --script f", "shadow --distance 4,4 --fade 1 --script \"f up w\"",
                           "safearea --screen 10x10 --script \"f resize10\""})
  {
    const UiRun r = Ui(args);
    EXPECT_EQ(r.code, 2) << args;
    EXPECT_TRUE(r.lines.empty()) << args;  // checked before anything runs
  }
}

}  // namespace
