// Joining generated lines: side by side, across a hole, and the alternating-colour test.
#include <gtest/gtest.h>

#include "generator_fixture.h"

namespace {

using Line = LevelGeneratorUtil::Line;
using Lines = LevelGeneratorUtil::Lines;

TEST_F(GeneratorTest, ConcatFlowJoinsAtTheFirstTouchingEnds) {
  Board(5, 5);
  struct Case {
    Line a, b, joined;
  } cases[] = {
      {{0, 1, 2}, {3, 4}, {0, 1, 2, 3, 4}},
      {{0, 1, 2}, {4, 3}, {0, 1, 2, 3, 4}},
      {{4, 3}, {0, 1, 2}, {4, 3, 2, 1, 0}},
      {{5, 6}, {0, 1}, {1, 0, 5, 6}},  // first beside first: b reversed, then a
      {{0, 1}, {2, 3}, {0, 1, 2, 3}},
      {{0, 1}, {3, 4}, {}},  // ends apart
      {{4}, {5}, {}},        // 4 and 5 only touch across the row edge
  };
  for (const auto& c : cases) EXPECT_EQ(util_->ConcatFlow(c.a, c.b), c.joined);
}

TEST_F(GeneratorTest, BesideTestsTheRowEdge) {
  Board(5, 5);
  EXPECT_FALSE(util_->IsBeside(4, 5));
  EXPECT_FALSE(util_->IsBeside(5, 4));
  EXPECT_TRUE(util_->IsBeside(0, 5));
  EXPECT_TRUE(util_->IsBeside(6, 5));
  EXPECT_TRUE(util_->IsNear(4, 5));  // the loose test does not
}

TEST_F(GeneratorTest, ConcatFlowsJoinsOnlyLinesTouchingAtOnePlace) {
  Board(5, 5);
  // Side by side along three cells: the ends touch, but so do two other cell pairs.
  const Lines alongside = {{0, 1, 2}, {5, 6, 7}};
  EXPECT_EQ(util_->ConcatFlows(alongside, 10, false), alongside);
  // End to end in one row: joined.
  const Lines inRow = {{0, 1}, {2, 3, 4}};
  const Lines joined = util_->ConcatFlows(inRow, 10, false);
  ASSERT_EQ(joined.size(), 1u);
  EXPECT_EQ(joined[0].size(), 5u);
  EXPECT_TRUE(util_->ConcatFlows({}, 3, false).empty());
}

TEST_F(GeneratorTest, ConcatFlowsApartTakesTheEndOfAThirdLine) {
  Board(6, 6);
  // Ends 1 and 3 with cell 2 ending the line 2, 8, 14, 20.
  Lines lines = {{13, 7, 1}, {3, 9, 15}, {2, 8, 14, 20}};
  Lines out = util_->ConcatFlowsApart(lines, 1, false);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out, (Lines{{13, 7, 1, 2, 3, 9, 15}, {8, 14, 20}}));
  // Ends 4 and 6 are two apart by index but not in one row.
  lines = {{16, 10, 4}, {6, 12, 18}, {5, 11, 17, 23}};
  EXPECT_EQ(util_->ConcatFlowsApart(lines, 3, false), lines);
}

TEST_F(GeneratorTest, ConcatFlowsApartSkipsJoinsThatBreakTheMiddleLine) {
  Board(6, 6);
  // The middle line would keep two cells.
  Lines lines = {{13, 7, 1}, {3, 9, 15}, {2, 8, 14}};
  EXPECT_EQ(util_->ConcatFlowsApart(lines, 3, false), lines);
}

TEST_F(GeneratorTest, AlternatingColoursMakeABoardInvalid) {
  Board(4, 4);
  struct Case {
    const char* name;
    Lines lines;
    bool invalid;
  } cases[] = {
      {"ABAB in a row", {{0, 2}, {1, 3}}, true},
      {"AABB in a row", {{0, 1}, {2, 3}}, false},
      {"ABAB in a column", {{0, 8}, {4, 12}}, true},
      {"no lines", {}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(util_->IsInvalidWithColorsByTurns(c.lines), c.invalid) << c.name;
}

TEST_F(GeneratorTest, RandomOrderIsAPermutationAndFollowsTheSeed) {
  for (int n : {0, 1, 4, 9}) {
    auto order = util_->GetRandomOrder(n);
    std::sort(order.begin(), order.end());
    std::vector<int> want(n);
    for (int i = 0; i < n; ++i) want[i] = i;
    EXPECT_EQ(order, want);
  }
  util_->rand.Seed(3);
  const auto first = util_->GetRandomOrder(8);
  util_->rand.Seed(3);
  EXPECT_EQ(util_->GetRandomOrder(8), first);
}

}  // namespace
