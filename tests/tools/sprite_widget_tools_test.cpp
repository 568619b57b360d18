// The locale, sprite, pager and button tools: their JSON lines and their exits on bad input.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "tests/tools/tool_run.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testutil::RunTool;

TEST(LocaleTool, ShowsTheChosenRowAndTheLog) {
  const fs::path dir = fs::temp_directory_path() / ("pp_locale_tool_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  // The temporary stream is destroyed at the end of this statement, which writes and closes the
  // file before the tool reads it. The NO row stops after "ok", so it has no text for "cancel".
  std::ofstream(dir / "StringTable.txt") << "label,ok,cancel\nEN,OK,Cancel\nNO,Ja\n";
  auto r = RunTool("locale show '" + dir.string() + "' --language Norwegian ok cancel");
  ASSERT_EQ(r.code, 0) << r.err;
  ASSERT_EQ(r.lines.size(), 1u);
  // The missing text falls back to its key, "cancel", with an error in the log. The second table
  // is absent altogether, which is only a warning, so the exit code stays 0.
  EXPECT_EQ(r.lines[0], json::parse(R"({"current": "NO", "texts": {"ok": "Ja", "cancel": "cancel"},
      "log": [["Warning", "stringTable [platformCommonText] not found"],
              ["Error", "Miss match Locale String Table : cancel"]]})"));
  // Three separate refusals: a language the tool does not know, a folder that does not exist, and
  // an unknown subcommand.
  EXPECT_EQ(RunTool("locale show '" + dir.string() + "' --language Klingon").code, 2);
  EXPECT_EQ(RunTool("locale show '" + (dir / "none").string() + "' --language French").code, 2);
  EXPECT_EQ(RunTool("locale list").code, 2);
  fs::remove_all(dir);
}

TEST(SpriteTool, PrintsTheHelpersMeshes) {
  auto r = RunTool("sprite percent --percent 50");
  ASSERT_EQ(r.code, 0) << r.err;
  // Compares printed text because that is stricter than comparing values: 1 and 1.0 are equal as
  // JSON numbers but print differently. At 50 percent the quad runs from x -1 to 0, so its centre
  // is -0.5 and its half width 0.5.
  EXPECT_EQ(r.lines.at(0).dump(), json::parse(R"({"vertices": [[-1.0, -0.5, 0.0], [0.0, -0.5, 0.0], [-1.0, 0.5, 0.0], [0.0, 0.5, 0.0]],
      "uvs": [[0.5, 0.0], [1.0, 0.0], [0.5, 1.0], [1.0, 1.0]], "indices": [0, 3, 1, 2, 3, 0],
      "bounds": {"center": [-0.5, 0.0, 0.0], "extents": [0.5, 0.5, 0.0]}})").dump());
  // Parsing sorts the keys by name, so their order in the output can only be checked on the raw
  // text.
  EXPECT_THAT(r.text.at(0), ::testing::MatchesRegex(R"(\{"vertices":.*,"uvs":.*,"indices":.*,"bounds":\{"center":.*)"));

  r = RunTool("sprite tiled --dimensions 70,40 --borders 0.25,0.25,0,0 --fit --anchor 4");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.lines.at(0)["vertices"].size(), 60u);
  // Extents are half sizes: 4 and 2 describe a mesh 8 wide and 4 high. Anchor 4 places its centre
  // on the origin.
  EXPECT_EQ(r.lines.at(0)["bounds"], json::parse(R"({"center": [0.0, 0.0, 0.0], "extents": [4.0, 2.0, 0.0]})"));

  r = RunTool("sprite progress --value 5 --portrait");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.lines.at(0)["vertices"][2], json::parse("[-1.0, 0.0, 0.0]"));

  // Missing or unknown subcommands, required options left out, one dimension where two are needed,
  // an anchor out of range, a value that is no number, and an unknown option.
  for (const char* bad : {"sprite", "sprite round", "sprite tiled", "sprite tiled --dimensions 7", "sprite tiled --dimensions 7,7 --anchor 9",
                          "sprite progress", "sprite percent --percent x", "sprite percent --percent 1 --up"}) {
    r = RunTool(bad);
    EXPECT_EQ(r.code, 2) << bad;
    // Counts line breaks, so the error must be a single line with no usage text after it.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << bad;
  }
}

TEST(ButtonTool, TracesAClickWithTheMouse) {
  auto r = RunTool("button trace --target-scale 1 --mouse --script 'd540,960 u w0.4'");
  ASSERT_EQ(r.code, 0) << r.err;
  // One line for the start and one for each of the three tokens: press, release and wait.
  ASSERT_EQ(r.lines.size(), 4u);
  EXPECT_EQ(r.lines[0], json::parse(R"({"token": "start", "events": [], "sounds": [], "messages": [], "sprite": "up",
      "scale": [1.0, 1.0, 1.0], "buttonDown": false})"));
  // The press alone reports Down and AutoFire. The click message and its sound come with the
  // release on the next line.
  EXPECT_EQ(r.lines[1]["events"], json::parse(R"(["Down", "AutoFire"])"));
  EXPECT_EQ(r.lines[2]["messages"], json::parse(R"([["OnButtonClick", "button"]])"));
  EXPECT_EQ(r.lines[2]["sounds"], json::parse(R"(["pressed"])"));
  // The 0.4 second wait gives the button time to return to its "up" picture before the state is
  // read.
  EXPECT_EQ(r.lines[3]["sprite"], "up");
  EXPECT_EQ(r.lines[3]["buttonDown"], false);
  for (const char* bad : {"button", "button trace", "button trace --script 'x1'", "button trace --script 'd5'",
                          "button trace --target-scale q --script u"}) {
    r = RunTool(bad);
    EXPECT_EQ(r.code, 2) << bad;
  }
}

TEST(PagerTool, SimulatesAFlickAndRecycledLevels) {
  auto r = RunTool("pager sim 5 --script 'p0 w0.2 r0.05 w0.6'");
  ASSERT_EQ(r.code, 0) << r.err;
  ASSERT_EQ(r.lines.size(), 5u);
  EXPECT_EQ(r.lines[0]["token"], "start");
  // The release at 0.05 has moved only a small way, yet the page already counts as 1 while the
  // slide is still running. The swipe is reported as complete on the next line.
  EXPECT_EQ(r.lines[3]["page"], 1);
  EXPECT_EQ(r.lines[3]["tweening"], true);
  EXPECT_EQ(r.lines[3]["calls"].back(), json::parse(R"(["OnChangedPage", "Page1", 1])"));
  EXPECT_EQ(r.lines[4]["calls"], json::parse(R"([["OnCompleteSwipe", 0]])"));
  // Five pages span the values 0 to 1 in four steps, so page 1 rests at 1 / 4 = 0.25.
  EXPECT_EQ(r.lines[4]["value"], 0.25);
  EXPECT_THAT(r.text[0], ::testing::MatchesRegex(R"(\{"token":.*,"page":.*,"value":.*,"tweening":.*,"calls":.*,"pages":\[\{"name":.*,"active":.*,"x":.*,"levels":.*)"));

  r = RunTool("pager sim 5 --recycled --grid 5x6 --enable-below 61 --script 'j2'");
  ASSERT_EQ(r.code, 0) << r.err;
  // Recycled pages start one before the current page. At page 0 that is page -1, which does not
  // exist and is kept inactive.
  EXPECT_EQ(r.lines[0]["pages"][0]["name"], "Page-1");
  EXPECT_EQ(r.lines[0]["pages"][0]["active"], false);
  const auto& calls = r.lines[1]["calls"];
  // A 5x6 grid holds 30 levels, so page 2 starts at level 2 * 30 = 60. With the limit at 61, level
  // 60 is enabled and gets false, while 61 gets true and is inactive below.
  EXPECT_EQ(calls[1], json::parse(R"(["OnUpdateLevel", 2, 60, false])"));
  EXPECT_EQ(calls[2], json::parse(R"(["OnUpdateLevel", 2, 61, true])"));
  EXPECT_EQ(r.lines[1]["pages"][1]["levels"][1]["active"], false);
  EXPECT_EQ(r.lines[1]["pages"][1]["levels"][0]["z"], -1.0);

  // A page count that is no number, a missing script, a grid without its second side, an unknown
  // token, and a token without its value.
  for (const char* bad : {"pager", "pager sim x --script ''", "pager sim 3", "pager sim 3 --grid 5 --script ''",
                          "pager sim 3 --script 'q1'", "pager sim 3 --script 'c'"}) {
    r = RunTool(bad);
    EXPECT_EQ(r.code, 2) << bad;
  }
}

}  // namespace
