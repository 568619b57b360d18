// The random level generator: its settings, the piece board, small and big boards, and the
// regeneration of one level.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "generator_fixture.h"

namespace {

using Lines = LevelGeneratorUtil::Lines;

// Every cell of the board on exactly one line, each line a chain of board neighbours.
void ExpectFullCellLists(const LevelGeneratorUtil& util, const Data::Level& level) {
  std::vector<int> seen(static_cast<size_t>(level.width * level.height), 0);
  for (const auto& f : level.flows) {
    ASSERT_FALSE(f.empty());
    for (size_t i = 0; i < f.size(); ++i) {
      // Stops before a cell outside the board could be used as an index below.
      ASSERT_LT(f[i], seen.size());
      ++seen[f[i]];
      if (i > 0) {
        EXPECT_TRUE(util.IsBeside(f[i - 1], f[i])) << int(f[i - 1]) << " " << int(f[i]);
      }
    }
  }
  // A count of 0 is a gap and 2 or more an overlap, so this one check covers both.
  for (size_t c = 0; c < seen.size(); ++c) EXPECT_EQ(seen[c], 1) << "cell " << c;
}

TEST_F(GeneratorTest, RefusedSettingsShowTheirMessageAndAddNoLevel) {
  // The width serves for both sides. The third case also has its minimum above its maximum, 12
  // against 7, but reports the small maximum: each bound is checked by itself before the two are
  // compared. Only the last case gets as far as that comparison.
  struct Case {
    int width, min, max;
    const char* message;
  } cases[] = {
      {5, 2, 8, "min flowCount\n is too small"},  {8, 13, 14, "min flowCount\n is too many"},
      {8, 12, 7, "max flowCount\n is too small"}, {5, 3, 18, "max flowCount\n is too many"},
      {8, 9, 8, "min flowCount\n is above max"},
  };
  for (const auto& c : cases) {
    list_.messages.clear();
    Board(c.width, c.width);
    gen_->minFlowCount = c.min;
    gen_->maxFlowCount = c.max;
    gen_->Generate();
    EXPECT_EQ(list_.messages, std::vector<std::string>{c.message});
    EXPECT_TRUE(list_.levels.empty());
  }
  // The first failing check speaks: too small a minimum before too large a maximum.
  list_.messages.clear();
  gen_->minFlowCount = 2;
  gen_->maxFlowCount = 18;
  gen_->Generate();
  EXPECT_EQ(list_.messages, std::vector<std::string>{"min flowCount\n is too small"});
}

TEST_F(GeneratorTest, EqualCountBoundsDrawNothing) {
  Board(5, 5);
  gen_->minFlowCount = gen_->maxFlowCount = 5;
  // (25 - 2) / 5 is 4 in whole numbers, and adding 2 gives 6. Twenty equal draws show that nothing
  // random enters when the bounds are the same.
  for (int i = 0; i < 20; ++i) EXPECT_EQ(util_->GetRandomConnectCount(), (25 - 2) / 5 + 2);
}

TEST_F(GeneratorTest, PieceBoardFollowsTheSeedAndEndsOddBoardsWithADot) {
  // Three boards are odd both ways; 6x7 is odd in height only, so the corner rule does not apply
  // to it while the top-row rule does.
  for (auto [w, h] : {std::pair{5, 5}, {7, 9}, {9, 9}, {6, 7}}) {
    Board(w, h);
    for (std::uint64_t seed = 0; seed < 30; ++seed) {
      util_->rand.Seed(seed);
      const auto pieces = gen_->GenerateBoardPieces();
      ASSERT_EQ(pieces.size(), static_cast<size_t>(w * h));
      if (w % 2 && h % 2) {
        EXPECT_EQ(pieces.back(), EPiece::DOT);
      }
      for (int i = 0; i < w * h; ++i) {
        const int x = i % w, y = i / w;
        EXPECT_NE(pieces[i], EPiece::DEFAULT);
        // A top-row cell in an even column of an odd-height board only continues a run.
        if (h % 2 && y == h - 1 && x % 2 == 0 && i < w * h - 1) {
          EXPECT_TRUE(pieces[i] == EPiece::DOT || pieces[i - 1] == EPiece::HORIZONAL) << i;
        }
      }
      // The same seed must give the same pieces again, which holds only if no randomness comes
      // from outside this generator.
      util_->rand.Seed(seed);
      EXPECT_EQ(gen_->GenerateBoardPieces(), pieces);
    }
  }
}

TEST_F(GeneratorTest, SmallBoardsGetFullBoardsOfLongLinesThatAvoidThemselves) {
  struct Case {
    int w, h, min, max;
  } cases[] = {{5, 5, 3, 6}, {6, 6, 4, 8}, {7, 7, 5, 9}, {9, 9, 7, 12}, {10, 4, 5, 12}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    list_.levels.clear();
    Board(c.w, c.h);
    gen_->minFlowCount = c.min;
    gen_->maxFlowCount = c.max;
    gen_->levelCount = 3;
    gen_->Generate();
    ASSERT_EQ(list_.levels.size(), 3u);
    for (const auto& level : list_.levels) {
      EXPECT_EQ(level->width, c.w);
      EXPECT_EQ(level->height, c.h);
      // One line for each of the sixteen colours at most.
      EXPECT_LE(level->flows.size(), 16u);
      ExpectFullCellLists(*util_, *level);
      for (const auto& f : level->flows) {
        EXPECT_GE(f.size(), 3u);
        for (size_t i = 0; i < f.size(); ++i)
          for (size_t j = i + 2; j < f.size(); ++j) EXPECT_FALSE(util_->IsBeside(f[i], f[j])) << int(f[i]);
      }
    }
  }
}

TEST_F(GeneratorTest, ASeedGivesTheSameLevels) {
  Board(7, 7);
  gen_->minFlowCount = 5;
  gen_->maxFlowCount = 9;
  gen_->levelCount = 2;
  util_->rand.Seed(42);
  gen_->Generate();
  std::vector<std::vector<Data::Bytes>> first;
  for (const auto& l : list_.levels) first.push_back(l->flows);
  // Both runs have to start from the same state, so the list is emptied and the seed set again;
  // the settings stay as they were.
  list_.levels.clear();
  util_->rand.Seed(42);
  gen_->Generate();
  ASSERT_EQ(list_.levels.size(), first.size());
  for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(list_.levels[i]->flows, first[i]);
}

TEST_F(GeneratorTest, TwelveByTwelveIsFilledInBlocksOfFiveAndSeven) {
  Board(12, 12);
  gen_->minFlowCount = 3;
  gen_->maxFlowCount = 17;
  const Lines lines = gen_->GenerateFullBigFlows();
  // The blocks are smaller than the board, so the size fields must hold the full board again once
  // the fill is done.
  EXPECT_EQ(gen_->width, 12);
  EXPECT_EQ(gen_->height, 12);
  // Blocks: columns 0..4 and 5..11, rows 0..4 and 5..11; no line leaves its block.
  std::map<int, int> cellsOfBlock;
  for (const auto& line : lines) {
    ASSERT_FALSE(line.empty());
    // The column adds 0 or 1 and the row adds 0 or 2. Cell 65 is column 5, row 5, which gives
    // block 3.
    auto block = [](int c) { return (c % 12 < 5 ? 0 : 1) + (c / 12 < 5 ? 0 : 2); };
    for (int c : line) {
      EXPECT_EQ(block(c), block(line[0])) << c;
      ++cellsOfBlock[block(c)];
    }
  }
  // The areas are 5x5, 7x5, 5x7 and 7x7. They add up to 144, so each cell of the board is
  // accounted for.
  EXPECT_EQ(cellsOfBlock, (std::map<int, int>{{0, 25}, {1, 35}, {2, 35}, {3, 49}}));
}

TEST_F(GeneratorTest, BigBoardsJoinBlocksIntoAValidBoard) {
  Board(12, 12);
  gen_->minFlowCount = 10;
  gen_->maxFlowCount = 17;
  gen_->levelCount = 1;
  gen_->Generate();
  ASSERT_EQ(list_.levels.size(), 1u);
  const auto& level = *list_.levels[0];
  ExpectFullCellLists(*util_, level);
  // Joining has to bring the count below the maximum of 17, not just down to it.
  EXPECT_LT(level.flows.size(), 17u);
  Lines lines;
  // The level stores its cells as bytes, while the helper's check takes the Lines type, so they
  // are copied over.
  for (const auto& f : level.flows) {
    EXPECT_GT(f.size(), 2u);
    lines.emplace_back(f.begin(), f.end());
  }
  EXPECT_FALSE(util_->IsInvalidWithColorsByTurns(lines));
}

TEST_F(GeneratorTest, RegenerationWithNoFillsFailsAndKeepsTheLines) {
  Board(5, 5);
  gen_->minFlowCount = 3;
  gen_->maxFlowCount = 6;
  gen_->Generate();
  ASSERT_EQ(list_.levels.size(), 1u);
  const auto before = list_.levels[0]->flows;
  // Here levelCount is the number of fills that may be tried. With 0 there is no candidate, so the
  // old lines have to survive.
  gen_->levelCount = 0;
  gen_->RegenerateThisLevel();
  EXPECT_EQ(list_.messages, std::vector<std::string>{"Regeneration failed"});
  EXPECT_EQ(list_.levels[0]->flows, before);
  // With one fill it gets new full lines.
  gen_->levelCount = 1;
  gen_->RegenerateThisLevel();
  // Still the one message from the failed call, so this success added none.
  EXPECT_EQ(list_.messages.size(), 1u);
  ExpectFullCellLists(*util_, *list_.levels[0]);
}

TEST_F(GeneratorTest, ATrialCapEndsAnImpossibleFill) {
  // Three lines of three cells or more never fit a 3 x 1 board.
  Board(3, 1);
  gen_->minFlowCount = 3;
  gen_->maxFlowCount = 3;
  gen_->maxTrialCount = 50;
  // Set by hand because GenerateFlows is called directly and not through Generate.
  gen_->level = std::make_shared<Data::Level>();
  EXPECT_FALSE(gen_->GenerateFlows());
}

}  // namespace
