/*
 * Checks that flows, given as lists of cell indices, are turned and mirrored correctly on small
 * boards. The transformer takes the board size, the date and the level index from static state, so
 * each test sets what it needs before calling in. Single turns and mirrors are checked first, then
 * the choice that date and level index make between them.
 */
#include "puzzle/board/board_transformater.h"

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "live/daily/daily_puzzle.h"
#include "puzzle/board/board.h"
#include "puzzle/play/play_scene_handler.h"

namespace {

using Flows = BoardTransformater::Flows;

class Transform : public ::testing::Test {
 protected:
  engine::World world;
  static void Square(int w) { Board::maxX() = Board::maxY() = w; }
  static void Day(int y, int m, int d, int level) {
    DailyPuzzle::year() = y;
    DailyPuzzle::month() = m;
    DailyPuzzle::day() = d;
    PlaySceneHandler::levelIdx() = level;
  }
};

TEST_F(Transform, MapsOfAThreeWideBoard) {
  Square(3);
  // A cell index is row * 3 + column, and a quarter turn moves (column, row) to (2 - row, column):
  // cell 2, at (2, 0), becomes 8, at (2, 2).
  const Flows in{{0, 2, 8}};
  EXPECT_EQ(BoardTransformater::GetRotated(in, 90), (Flows{{2, 8, 6}}));
  EXPECT_EQ(BoardTransformater::GetMirrored(in, AXIS::HORIZONAL), (Flows{{2, 0, 6}}));
  EXPECT_EQ(BoardTransformater::GetMirrored(in, AXIS::VERTICAL), (Flows{{6, 8, 2}}));
  EXPECT_EQ(BoardTransformater::GetRotated(in, 45), in);
}

TEST_F(Transform, TurnsComposeAndEmptyFlowsKeepTheirPlace) {
  Square(5);
  const Flows in{{3, 0, 15}, {}, {24, 20}};
  EXPECT_EQ(BoardTransformater::GetRotated(BoardTransformater::GetRotated(in, 90), 90),
            BoardTransformater::GetRotated(in, 180));
  auto r = in;
  for (int i = 0; i < 4; ++i) r = BoardTransformater::GetRotated(r, 90);
  EXPECT_EQ(r, in);
  EXPECT_EQ(BoardTransformater::GetRotated(in, 270)[1], BoardTransformater::Flow{});
  EXPECT_EQ(BoardTransformater::GetRotated(in, 270).size(), 3u);
}

TEST_F(Transform, ChoiceFollowsDateAndLevelIndex) {
  Square(3);
  const Flows in{{0, 2, 8}};
  struct Case {
    int y, m, d, level;
    Flows out;
  };
  // The sum is year + month + day + level index. The last case sums to -1, whose C++ remainder by
  // 6 is -1 rather than 5.
  const Case cases[] = {
      {2024, 3, 5, 0, {{2, 0, 6}}},  // 2032 mod 6 = 4: left-right
      {2024, 3, 5, 1, {{6, 8, 2}}},  // 5: top-bottom
      {2024, 3, 5, 2, in},           // 0: unchanged
      {2024, 3, 5, 3, {{2, 8, 6}}},  // 1: a quarter turn
      {2024, 3, 5, 4, {{8, 6, 0}}},  // 2: a half turn
      {2024, 3, 5, 5, {{6, 0, 2}}},  // 3: three quarter turns
      {0, 0, 0, -1, in},             // a negative sum: unchanged
  };
  for (const auto& c : cases) {
    Day(c.y, c.m, c.d, c.level);
    EXPECT_EQ(BoardTransformater::GetTransformed(in), c.out) << c.level;
  }
}

TEST_F(Transform, BoardsThatAreNotSquareStayAsTheyAre) {
  Board::maxX() = 3;
  Board::maxY() = 4;
  // On a square board this date and level give a quarter turn (2035 mod 6 = 1), so an unchanged
  // result comes from the board's shape.
  Day(2024, 3, 5, 3);
  const Flows in{{0, 2, 11}};
  EXPECT_EQ(BoardTransformater::GetTransformed(in), in);
}

}  // namespace
