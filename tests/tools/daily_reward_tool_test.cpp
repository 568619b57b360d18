// pipepuzzle-tools daily reward: the seven-day cycle on a store, token by token, days apart.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/fixtures/temp_files.h"
#include "tests/tools/tool_run.h"

namespace {

using nlohmann::json;

// These tests run the "daily reward" command with a chosen clock time and a store file, then check
// the JSON line printed at the start and after each token. The store outlives a single run, so a
// test can call Run several times with later dates and see what earlier runs saved. The fixture
// removes the file before and after each test, so a cycle begins from nothing unless the test sets
// entries itself.
class DailyRewardTool : public ::testing::Test {
 protected:
  DailyRewardTool() { std::filesystem::remove(store_); }
  ~DailyRewardTool() override { std::filesystem::remove(store_); }
  // The time is quoted because it holds a blank. The rest is pasted in as it stands, so callers
  // must quote their own scripts.
  testutil::ToolResult Run(const std::string& now, const std::string& more) {
    return testutil::RunTool("daily reward --now '" + now + "' --store '" + store_.string() + "' " + more);
  }
  std::filesystem::path store_ = fixtures::TestPath("pp_daily_reward", ".db");
};

TEST_F(DailyRewardTool, ACycleTakenMissedAndEndedOverRuns) {
  auto r = Run("2024-03-01 09:00:00", "--seed 3 --script 'kickoff receive next'");
  ASSERT_EQ(r.code, 0) << r.err;
  ASSERT_EQ(r.lines.size(), 4u);
  const auto& start = r.lines[0];
  EXPECT_EQ(start["token"], "start");
  EXPECT_EQ(start["stored"], nullptr);
  EXPECT_EQ(start["startDate"], "9999-01-01 01:01:01");
  EXPECT_EQ(start["rewardDay"], 10675199);
  EXPECT_EQ(start["expired"], true);
  EXPECT_EQ(start["available"], false);
  const auto& kick = r.lines[1];
  EXPECT_EQ(kick["stored"], "2024/03/01");
  EXPECT_EQ(kick["startDate"], "2024-03-01 00:00:00");
  EXPECT_EQ(kick["rewardDay"], 0);
  EXPECT_EQ(kick["available"], true);
  const std::string kinds = kick["datasrewards"];
  // Seven one-digit kinds and six commas give 13 characters. A kind of two digits would break this
  // count.
  EXPECT_EQ(kinds.size(), 13u) << "seven kinds joined by commas, no blanks: " << kinds;
  EXPECT_EQ(kick["amounts"], json::parse("[5,5,5,5,5,5,5]"));
  const auto& got = r.lines[2];
  EXPECT_EQ(got["received"], json::parse("[true,false,false,false,false,false,false]"));
  EXPECT_EQ(got["receiveDates"], json::parse(R"(["getDailyReward_2024/03/01"])"));
  EXPECT_EQ(got["available"], false);
  const auto& next = r.lines[3];
  // The next token moves the clock one day on and keeps the hour, which raises the reward day from
  // 0 to 1.
  EXPECT_EQ(next["now"], "2024-03-02 09:00:00");
  EXPECT_EQ(next["rewardDay"], 1);
  EXPECT_EQ(next["available"], true);
  EXPECT_EQ(next["passed"], json::parse("[true,false,false,false,false,false,false]"));

  // Three days later in a new run: days 1 to 3 missed; the kinds are kept; a day mark by index.
  r = Run("2024-03-05 10:00:00", "--seed 99 --script 'receive:6 receive:-1'");
  ASSERT_EQ(r.code, 0) << r.err;
  ASSERT_EQ(r.lines.size(), 3u);
  // The seed is 99 here and was 3 in the first run, so equal kinds show that they came from the
  // store and were not drawn again.
  EXPECT_EQ(r.lines[0]["datasrewards"], kinds);
  // March 5 less the start on March 1 gives day 4, so indexes 0 to 3 count as passed, whether
  // taken or missed.
  EXPECT_EQ(r.lines[0]["rewardDay"], 4);
  EXPECT_EQ(r.lines[0]["passed"], json::parse("[true,true,true,true,false,false,false]"));
  EXPECT_EQ(r.lines[1]["received"], json::parse("[true,false,false,false,false,false,true]"));
  EXPECT_EQ(r.lines[1]["receiveCount"], 2);
  EXPECT_EQ(r.lines[2]["token"], "receive:-1");
  EXPECT_EQ(r.lines[2]["received"], json::parse("[true,false,false,false,true,false,true]")) << "-1 is today";

  // March 7 is day 6 of the cycle, the day the previous run marked with receive:6.
  r = Run("2024-03-07 10:00:00", "--script 'receive'");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.lines[0]["available"], false) << "day 6 was marked ahead";
  EXPECT_EQ(r.lines[0]["expired"], true);
}

TEST_F(DailyRewardTool, SetEntriesCultureAndTheEighthDay) {
  auto r = Run("2024-03-09 00:00:00",
               "--culture th-TH --set string:dailyRewardStartDate=2024/03/01 --set string:datasrewards=2,0,0,1,0,0,0 "
               "--set int:getDailyReward_2024/03/08=1 --script 'receive:7'");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.lines[0]["kinds"], json::parse("[2,0,0,1,0,0,0]"));
  // March 9 is eight days after the start on March 1, beyond the seven indexes 0 to 6. The Thai
  // culture must not shift the stored dates or this count.
  EXPECT_EQ(r.lines[0]["rewardDay"], 8);
  EXPECT_EQ(r.lines[0]["receiveDates"], json::parse(R"(["getDailyReward_2024/03/08"])")) << "start + 7 is looked at";
  // The mark of March 8 is listed by date but belongs to none of the seven days, so it adds
  // nothing to the count. Receiving index 7 marks that same date and leaves the list at one entry.
  EXPECT_EQ(r.lines[0]["receiveCount"], 0);
  EXPECT_EQ(r.lines[1]["receiveDates"], json::parse(R"(["getDailyReward_2024/03/08"])"));
}

TEST_F(DailyRewardTool, BadInputExitsWithTwo) {
  // Index 7 is accepted in the test above, so receive:8 is the first one out of range.
  for (const char* more : {"--script 'kickoff jump'", "--script 'receive:8'", "--script 'receive:x'", "--seed -1",
                           "--set int:a=b", "--bogus 1", "--script"}) {
    const auto r = Run("2024-03-01 09:00:00", more);
    EXPECT_EQ(r.code, 2) << more;
    EXPECT_NE(r.err.find("daily reward: "), std::string::npos) << more;
    // The script "kickoff jump" begins with a valid token and still prints no line, so the script
    // is checked in full before any of it runs.
    EXPECT_TRUE(r.lines.empty()) << more;
  }
  // A date without a time of day is refused.
  EXPECT_EQ(Run("2024-03-01", "").code, 2);
  EXPECT_EQ(testutil::RunTool("daily reward").code, 2);
  EXPECT_EQ(testutil::RunTool("daily nothing").code, 2);
}

}  // namespace
