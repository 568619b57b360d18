/*
 * Runs `ui reward query` and `ui reward mark` against one store file and follows the reward day as
 * the given time moves on. The time always comes from --now, so the machine's clock plays no part.
 * Each command is a separate process, so whatever one call sees of an earlier one has passed
 * through the store. The order of the calls therefore matters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/fixtures/temp_files.h"
#include "tests/tools/tool_run.h"

namespace {

using nlohmann::json;

class UiRewardTool : public ::testing::Test {
 protected:
  // Member initialisers run before this body, so store_ is already set. Removing the file first
  // clears what an aborted run may have left.
  UiRewardTool() { std::filesystem::remove(store_); }
  ~UiRewardTool() override { std::filesystem::remove(store_); }
  testutil::ToolResult Run(const std::string& verb, const std::string& now, const std::string& more = "") {
    return testutil::RunTool("ui reward " + verb + " --store '" + store_.string() + "' --now '" + now + "' " + more);
  }
  std::filesystem::path store_ = fixtures::TestPath("pp_ui_reward", ".db");
};

TEST_F(UiRewardTool, QueryAndMarkFollowTheCalendarInTheStore) {
  auto r = Run("query", "2026-03-10 12:00:00");
  ASSERT_EQ(r.code, 0) << r.err;
  ASSERT_EQ(r.lines.size(), 1u);
  // Compares the printed text and not parsed JSON, which pins the order of the keys as well. The
  // null stamp shows that nothing has been marked yet.
  EXPECT_EQ(r.text[0],
            R"({"isRewardDay":true,"rewardDay":1,"keys":{"OmbrixDailyReward1":0,"OmbrixDailyReward2":0,)"
            R"("OmbrixDailyReward3":0,"OmbrixDailyReward4":0,"OmbrixDailyReward5":0,"OmbrixDailyReward6":0,)"
            R"("OmbrixDailyReward7":0},"stamp":null})");

  // --limit 3 also shortens the list of keys to three.
  r = Run("mark", "2026-03-10 12:00:00", "--limit 3");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.lines[0], json::parse(R"({"marked":1,"keys":{"OmbrixDailyReward1":1,"OmbrixDailyReward2":0,)"
                                    R"("OmbrixDailyReward3":0},"stamp":"2026/03/10 12:00:00"})"));

  // 23 hours after the mark is too early by default, although the date has changed. With --day1
  // the new date is enough.
  r = Run("query", "2026-03-11 11:00:00");
  EXPECT_EQ(r.lines[0]["isRewardDay"], false) << "23 hours later";
  EXPECT_EQ(Run("query", "2026-03-11 11:00:00", "--day1").lines[0]["isRewardDay"], true) << "another date";

  // 25 hours after the first mark, so day 2 is due; the new stamp is what the later queries count
  // from.
  r = Run("mark", "2026-03-11 13:00:00", "--progressive");
  EXPECT_EQ(r.lines[0]["marked"], 2);
  EXPECT_EQ(r.lines[0]["stamp"], "2026/03/11 13:00:00");
  r = Run("query", "2026-03-14 13:00:01");
  // Three days and one second after day 2 was marked: 2 + 3 gives day 5. With --progressive the
  // missed days do not count and day 3 is next. With --limit 4, day 5 is past the end and gives
  // -1.
  EXPECT_EQ(r.lines[0]["rewardDay"], 5);
  EXPECT_EQ(Run("query", "2026-03-14 13:00:01", "--progressive").lines[0]["rewardDay"], 3);
  EXPECT_EQ(Run("query", "2026-03-14 13:00:01", "--limit 4").lines[0]["rewardDay"], -1);

  // With --repeat, running past the limit starts again at day 1 and clears the keys, so here a
  // query writes to the store.
  r = Run("query", "2026-03-14 13:00:01", "--limit 4 --repeat");
  EXPECT_EQ(r.lines[0]["rewardDay"], 1);
  EXPECT_EQ(r.lines[0]["keys"]["OmbrixDailyReward1"], 0) << "the reset is saved";
  // A new process without those options reads the cleared key, which proves that the reset reached
  // the file.
  EXPECT_EQ(Run("query", "2026-03-14 13:00:01").lines[0]["keys"]["OmbrixDailyReward2"], 0);
}

TEST_F(UiRewardTool, BadInputExitsTwoWithOneLine) {
  // Kept apart from the commands so that a case can leave the store out.
  const std::string store = " --store '" + store_.string() + "'";
  for (const std::string& args : std::vector<std::string>{"ui reward", "ui reward take" + store + " --now '2026-03-10 12:00:00'",
                                 "ui reward query --now '2026-03-10 12:00:00'", "ui reward query" + store,
                                 "ui reward query" + store + " --now 2026-03-10",
                                 "ui reward query" + store + " --now '2026-13-10 12:00:00'",
                                 "ui reward query" + store + " --now '2026-03-10 12:00:00' --limit 0",
                                 "ui reward query" + store + " --now '2026-03-10 12:00:00' --limit x",
                                 "ui reward mark" + store + " --now '2026-03-10 12:00:00' --daily"}) {
    const auto r = testutil::RunTool(args);
    EXPECT_EQ(r.code, 2) << args;
    EXPECT_TRUE(r.lines.empty()) << args;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << args << ": " << r.err;
  }
  // Has to come before the next step, which creates the file itself.
  EXPECT_FALSE(std::filesystem::exists(store_)) << "nothing is written on bad input";
  {
    // The temporary stream closes at once, so the text is on disk before the tool opens it.
    std::ofstream(store_) << "not a store";
  }
  // The arguments are valid this time, so the failure comes from the file's content, which has to
  // survive unchanged.
  const auto r = Run("mark", "2026-03-10 12:00:00");
  EXPECT_EQ(r.code, 2);
  EXPECT_TRUE(r.lines.empty()) << "nothing marked is reported";
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  EXPECT_EQ(fixtures::ReadFile(store_), "not a store");
}

}  // namespace
