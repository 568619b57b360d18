// pipepuzzle-tools autoplay: the auto-play runner in the play scene. Every shipped pack is
// auto-played at time scale 10 and cleared perfect; a sheet run and a batch run reach loopback
// endpoints; bad arguments exit 2.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>

#include "tests/fixtures/sheet_endpoint.h"
#include "tests/fixtures/temp_files.h"
#include "tests/tools/tool_run.h"

namespace {

using nlohmann::json;
using testutil::RunTool;

// Passed as --sheet-id and later searched for in both output streams, so it has to be a string
// that nothing else would print.
constexpr const char* kSheetId = "1AbCdEfGhIjKlMnOpQrStUvWxYz0123456789-_abcd";

// Single quotes keep a value with spaces or commas as one shell word. Nothing is escaped, so s
// must not hold a single quote itself.
std::string Quote(const std::string& s) { return "'" + s + "'"; }

class ShippedPack : public ::testing::TestWithParam<int> {};

// The run prints one JSON line a play and then a totals line. The totals are checked first, then
// the plays before them in order.
TEST_P(ShippedPack, EveryLevelIsClearedPerfect) {
  const auto r = RunTool("autoplay --pack " + std::to_string(GetParam()) + " --timescale 10 --json");
  // A failure shows just the last 2000 characters of stderr. The size test keeps the unsigned
  // subtraction from wrapping when the text is shorter: 1500 characters give substr(0), the whole
  // text.
  ASSERT_EQ(r.code, 0) << r.err.substr(r.err.size() > 2000 ? r.err.size() - 2000 : 0);
  ASSERT_FALSE(r.lines.empty());
  const json& last = r.lines.back();
  // Packs may differ in size, so no fixed count is expected. Without this check a run of no plays
  // would pass the next line as 0 == 0.
  EXPECT_GT(last["plays"].get<int>(), 0);
  EXPECT_EQ(last["cleared"], last["plays"]);
  EXPECT_EQ(last["missing"], 0);
  int level = 0;
  // Stops before the totals line, which has no level or row.
  for (size_t i = 0; i + 1 < r.lines.size(); ++i) {
    const json& p = r.lines[i];
    // The counter moves on with each line, so levels must come as 0, 1, 2 and so on: a skipped
    // level or a second try at one fails here.
    EXPECT_EQ(p["level"], level++) << p.dump();
    EXPECT_TRUE(p["perfect"].get<bool>()) << p.dump();
    EXPECT_EQ(p["endResult"], "WIN");
    // One value for each of the twelve columns named in the CSV header of the sheet run below.
    EXPECT_EQ(p["row"].size(), 12u);
  }
}

// The range is half-open: packs 0 to 14.
INSTANTIATE_TEST_SUITE_P(Autoplay, ShippedPack, ::testing::Range(0, 15));

// Member order matters here: sheet is built from loopback, so loopback has to be declared before
// it, and is then destroyed after it.
class AutoplayTool : public ::testing::Test {
 protected:
  testutil::LoopbackServer loopback;
  testutil::SheetEndpoint sheet{loopback};
  std::filesystem::path dir = fixtures::FreshTestDir("autoplay-tool");
  // Guards logTargets, which the server's handler thread fills while the test's own thread reads
  // it.
  std::mutex mutex;
  std::vector<std::string> logTargets;

  AutoplayTool() {
    // Keeps the whole request target, query included, so a test can look for a parameter in it.
    // The route is set up before the server starts.
    loopback.server.Get("/log.xlg", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex);
      logTargets.push_back(req.target);
      res.set_content("ok", "text/plain");
    });
    loopback.Start();
  }
  ~AutoplayTool() override { std::filesystem::remove_all(dir); }
};

// Levels 0 and 1 played twice make four plays, so five output lines with the totals. The same four
// rows are then compared in three places: the JSON lines, the sheet and the CSV file.
TEST_F(AutoplayTool, ASheetRunWritesItsHeaderAndARowAPlayAndItsOutFile) {
  const auto out = dir / "rows.csv";
  const auto r = RunTool("autoplay --levels 0-1 --play-count 2 --sheet " + Quote("Run, one") + " --sheet-url " +
                         Quote(sheet.Url(loopback)) + " --sheet-id " + kSheetId + " --out " + Quote(out.string()) +
                         " --json");
  ASSERT_EQ(r.code, 0) << r.err;
  ASSERT_EQ(r.lines.size(), 5u);
  // Tries start again at 1 for each level, while "play" counts on through the run. At i = 2 the
  // line is play 3, level 2 / 2 = 1, try 1.
  const std::vector<int> tries = {1, 2, 1, 2};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(r.lines[i]["play"], i + 1);
    EXPECT_EQ(r.lines[i]["pack"], 1);
    EXPECT_EQ(r.lines[i]["level"], i / 2);
    EXPECT_EQ(r.lines[i]["try"], tries[i]);
    EXPECT_EQ(r.lines[i]["cleared"], true);
    EXPECT_GT(r.lines[i]["seconds"].get<double>(), 0);
  }
  // The duration differs from run to run, so the expected object borrows it from the actual one.
  // The rest is compared exactly, and a key too many fails as well.
  EXPECT_EQ(r.lines.back(), (json{{"plays", 4}, {"cleared", 4}, {"failed", 0}, {"missing", 0},
                                  {"seconds", r.lines.back()["seconds"]}}));
  const auto rows = sheet.sheets()["Run, one"].rows;
  // Sheet rows are numbered from 1: the header is row 1 and the plays are rows 2 to 5, so row 2
  // pairs with r.lines[0].
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows.at(1).front(), "RepoId");
  for (int row = 2; row <= 5; ++row) EXPECT_EQ(json(rows.at(row)), r.lines[row - 2]["row"]) << row;
  const std::string csv = fixtures::ReadFile(out);
  EXPECT_EQ(csv.substr(0, csv.find("\r\n")), "RepoId,LevelIndex,TryNumber,EndResult,InitialMoveCount,UsedMoveCount,"
                                             "ShuffleCount,LeftMissions,LeftEntities,MoveCoordinates,CascadeCount,"
                                             "MaxCascadeCount");
  // The header and four plays, the last row ending in a line break too.
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 5);
  // The web-script's address and the document id reach neither stream.
  for (const std::string& stream : {r.err, [&] {
         std::string all;
         for (auto& t : r.text) all += t;
         return all;
       }()}) {
    EXPECT_EQ(stream.find(kSheetId), std::string::npos);
    EXPECT_EQ(stream.find("AKfycb"), std::string::npos);
  }
}

// Here the levels and play count come as name=value words instead of options. Levels 1 and 2
// played once give two play lines and the totals.
TEST_F(AutoplayTool, ABatchRunSendsItsPlaysAndTotalToTheLogEndpoint) {
  const auto group = dir / "G 1";
  const auto out = dir / "rows.json";
  const auto r = RunTool("autoplay --log-url " + loopback.Url() + " --out " + Quote(out.string()) + " " +
                         Quote("RunGroup=" + group.string()) + " levels=1-2 PlayCount=1 --json");
  ASSERT_EQ(r.code, 0) << r.err;
  ASSERT_EQ(r.lines.size(), 3u);
  EXPECT_EQ(r.lines[0]["level"], 1);
  EXPECT_EQ(r.lines[1]["level"], 2);
  // The handler wrote the list on another thread, so the read takes the same lock even though the
  // tool has exited.
  std::lock_guard lock(mutex);
  // One request for each of the two plays and one for the total.
  ASSERT_EQ(logTargets.size(), 3u);
  EXPECT_EQ(std::count_if(logTargets.begin(), logTargets.end(),
                          [](auto& t) { return t.find("EndResult=TOTAL") != std::string::npos; }),
            1);
  EXPECT_TRUE(std::filesystem::is_directory(group)) << "the run's text log lives in its group's folder";
  const json rows = json::parse(fixtures::ReadFile(out));
  // The header and two plays: the total goes to the log endpoint but not into the file.
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0][0], "RepoId");
}

// A level that does not exist does not stop the run: level 0 is still played after it. The exit
// code is then 1, apart from the 2 for bad arguments.
TEST_F(AutoplayTool, AMissingLevelIsReportedAndFailsTheRun) {
  const auto r = RunTool("autoplay --levels 9999,0 --json");
  EXPECT_EQ(r.code, 1);
  ASSERT_EQ(r.lines.size(), 3u);
  // In a level's line "missing" is a flag, in the totals line it is a count.
  EXPECT_EQ(r.lines[0], (json{{"pack", 1}, {"level", 9999}, {"missing", true}}));
  EXPECT_EQ(r.lines[1]["level"], 0);
  EXPECT_EQ(r.lines[2]["missing"], 1);
}

TEST(AutoplayToolArgs, BadArgumentsDataOrPackExitTwoWithOneLine) {
  // The stream that writes this file is a temporary, so the file is flushed and closed before the
  // tool reads it.
  const auto notData = fixtures::TestPath("autoplay-not-data", ".bin");
  { std::ofstream(notData) << "not level data"; }
  for (const std::string& args : std::vector<std::string>{"autoplay", "autoplay --json --pack 99", "autoplay --json --out x.txt", "autoplay --json --levels 1 A=b",
        "autoplay --json --advance A=b", "autoplay --json --sheet s A=b", "autoplay --json --timescale nan",
        "autoplay --json --data " + notData.string()}) {
    const auto r = RunTool(args);
    EXPECT_EQ(r.code, 2) << args << "\n" << r.err;
    // Bad arguments must be found before the first result is printed, so stdout holds no JSON at
    // all.
    EXPECT_TRUE(r.lines.empty()) << args;
  }
  std::filesystem::remove(notData);
}

}  // namespace
