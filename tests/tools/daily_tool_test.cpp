// pipepuzzle-tools daily pack: the pack of a date from a level data file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/tools/tool_run.h"

namespace {

using testutil::RunTool;

// These tests ask the "daily pack" command for the puzzles of a given date, using the shipped
// level data, and compare the one JSON line it prints with a table. Shipped returns the data
// file's path already in quotes, ready to be pasted into a command line. The second test checks
// that bad dates, files and subcommands give exit code 2, an error text and no output lines.
std::string Shipped() { return "'" + std::string(PP_SOURCE_DIR) + "/assets/Resources/Data.Root.MASTER.bin'"; }

TEST(DailyTool, PrintsThePackOfADate) {
  struct Case {
    const char* date;
    int weekday, position, count;
    std::vector<std::string> sizes;
    // Left empty for the weekend dates, whose levels may come from either of two packs.
    std::vector<int> packs;
  } cases[] = {
      {"2026-03-10", 2, 9, 7, std::vector<std::string>(7, "X6"), std::vector<int>(7, 6)},
      {"2026-03-14", 6, 10, 6, {"RegularX5", "RegularX5", "RegularX6", "RegularX6", "RegularX7", "RegularX7"}, {}},
      {"2026-03-15", 0, 10, 5, {"RegularX8", "RegularX8", "RegularX8", "RegularX9", "RegularX9"}, {}},
  };
  for (const auto& c : cases) {
    const auto r = RunTool("daily pack " + Shipped() + " --date " + c.date);
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(r.lines.size(), 1u);
    const auto& j = r.lines[0];
    EXPECT_EQ(j["date"], c.date);
    EXPECT_EQ(j["weekday"], c.weekday) << c.date;
    EXPECT_EQ(j["position"], c.position) << c.date;
    EXPECT_EQ(j["count"], c.count) << c.date;
    ASSERT_EQ(j["levels"].size(), c.sizes.size()) << c.date;
    for (size_t i = 0; i < c.sizes.size(); ++i) {
      const auto& level = j["levels"][i];
      EXPECT_EQ(level["size"], c.sizes[i]) << c.date << " " << i;
      if (!c.packs.empty()) EXPECT_EQ(level["pack"], c.packs[i]);
      else EXPECT_TRUE(level["pack"] == 1 || level["pack"] == 3) << level;
      // The last character of the size name is the side of the board: RegularX7 gives 7. This
      // works for one-digit sizes only, so a size of 10 or more would need another way.
      const int width = c.sizes[i].back() - '0';
      EXPECT_EQ(level["width"], width) << level;
      EXPECT_TRUE(level["key"].is_string() && !level["key"].get<std::string>().empty());
    }
  }
}

TEST(DailyTool, BadInputExitsWithTwo) {
  // Besides missing arguments, the list has a day that does not exist (2023 is no leap year), a
  // date without leading zeros, and a file that exists but holds no level data.
  for (const std::string& args : std::vector<std::string>{"daily pack " + Shipped(), "daily pack " + Shipped() + " --date 2023-02-29",
                                 "daily pack " + Shipped() + " --date 2026-3-1", "daily pack --date 2026-03-01",
                                 "daily pack /nonexistent/file.bin --date 2026-03-01", "daily", "daily nothing",
                                 "daily pack '" + std::string(PP_SOURCE_DIR) + "/README.md' --date 2026-03-01"}) {
    const auto r = RunTool(args);
    EXPECT_EQ(r.code, 2) << args;
    EXPECT_TRUE(r.lines.empty()) << args;
    EXPECT_FALSE(r.err.empty()) << args;
  }
}

}  // namespace
