/*
 * Feeds scripts of pointer, key, wait and time-scale tokens to `ui input` and compares the events
 * each one causes. Valid runs print a start line first, so line n belongs to the n-th token. Bad
 * arguments must leave stdout empty.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/tools/tool_run.h"

namespace {

using nlohmann::json;
using testutil::RunTool;

// Spots of the keypad grid in pixels: 1 at (180, 320), 5 at the centre, 9 at (900, 1600).
TEST(UiInputTool, PatternAndPointerEventsPerToken) {
  const auto r = RunTool("ui input --pattern 159 --pattern 7 --script 'd180,320 m540,960 m900,1600 u'");
  ASSERT_EQ(r.code, 0) << r.err;
  ASSERT_EQ(r.lines.size(), 5u);
  EXPECT_EQ(r.lines[0], json::parse(R"({"token": "start", "events": []})"));
  EXPECT_EQ(r.lines[1]["token"], "d180,320");
  // One press token gives three events in the same step, the drag included, before the pointer has
  // moved.
  EXPECT_EQ(r.lines[1]["events"], json::parse(R"([["onMouseDown", 180, 320], ["onMousePress", 180, 320],
                                                 ["onMouseDrag", 180, 320]])"));
  // On a move the press event still carries the old position and the drag the new one.
  EXPECT_EQ(r.lines[2]["events"], json::parse(R"([["onMousePress", 180, 320], ["onMouseDrag", 540, 960]])"));
  // The release completes the pattern. Of the two given, only the matching 159 is reported.
  EXPECT_EQ(r.lines[4]["events"], json::parse(R"([["onMouseUp", 900, 1600], ["pattern", "159"]])"));
}

TEST(UiInputTool, BackKeyDebounceResetAndTimeScale) {
  // The second esc comes 0.5 s after the accepted one and is dropped; the third comes 0.7 s after
  // it and counts, so a dropped press does not restart the wait. A reset starts the wait again,
  // and at scale 0 esc is ignored.
  const auto r =
      RunTool("ui input --script 'w1 esc w0.5 esc w0.2 esc reset esc w0.7 scale0 esc d540,960 scale1 esc'");
  ASSERT_EQ(r.code, 0) << r.err;
  std::vector<std::pair<std::string, bool>> got;
  // True only when onEscape is the sole event, so false does not prove an empty list; the pointer
  // token is checked separately below.
  for (const auto& l : r.lines) got.emplace_back(l["token"], l["events"] == json::parse(R"([["onEscape"]])"));
  const std::vector<std::pair<std::string, bool>> want = {
      {"start", false},  {"w1", false},  {"esc", true},       {"w0.5", false},   {"esc", false},
      {"w0.2", false},   {"esc", true},  {"reset", false},    {"esc", false},    {"w0.7", false},
      {"scale0", false}, {"esc", false}, {"d540,960", false}, {"scale1", false}, {"esc", true}};
  EXPECT_EQ(got, want);
  EXPECT_EQ(r.lines[12]["events"], json::array()) << "no pointer event while paused";
}

TEST(UiInputTool, BadInputExitsWithTwoAndPrintsNothing) {
  for (const char* args :
       {"ui input", "ui input --script 'd1'", "ui input --script 'q'", "ui input --pattern 0 --script ''",
        "ui input --script 'w-1'", "ui input --script 'scalex'", "ui input --bogus 1 --script ''"}) {
    const auto r = RunTool(args);
    EXPECT_EQ(r.code, 2) << args;
    EXPECT_TRUE(r.lines.empty()) << args;
    EXPECT_NE(r.err.find("ui input"), std::string::npos) << args;
  }
}

}  // namespace
