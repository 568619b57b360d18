/*
 * Checks the grid helpers that expand a line's corners into cells, name directions, choose the
 * next tile towards a target and decide whether a pipe may enter a tile. Cells are numbered row by
 * row with up as the growing direction, index = y * width + x, so at width 5 cell 12 lies above
 * cell 7. The path tests work on bare numbers, while the board tests lay tiles and set their walls
 * and colours directly. The board size is static state, which the path helper falls back on when
 * no width is given.
 */
#include "puzzle/board/tile_util.h"

#include <gtest/gtest.h>

#include "board_fixture.h"

namespace {

using Flow = TileUtil::Flow;

TEST(TileUtilFullFlow, ExpandsCornersIntoRuns) {
  struct Case {
    Flow corners;
    int width;
    Flow path;
  };
  // A corner shared by two runs appears once: at width 5, 3 to 0 steps by -1, then 0 to 15 by +5.
  // A single corner gives itself and an empty list stays empty.
  const Case cases[] = {
      {{3, 0, 15}, 5, {3, 2, 1, 0, 5, 10, 15}}, {{12}, 5, {12}},        {{}, 5, {}},
      {{0, 20}, 5, {0, 5, 10, 15, 20}},         {{4, 4, 9}, 5, {4, 9}},  // equal corners add nothing
      {{0, 2, 5, 3}, 3, {0, 1, 2, 5, 4, 3}},
  };
  for (const auto& c : cases) EXPECT_EQ(TileUtil::GetFullFlow(c.corners, c.width), c.path);
}

TEST(TileUtilFullFlow, VerticalRunsOfTallBoardsExpandWhole) {
  // Width 2: runs of 4 and 7 rows, more than width + 1.
  EXPECT_EQ(TileUtil::GetFullFlow({0, 8, 9}, 2), (Flow{0, 2, 4, 6, 8, 9}));
  EXPECT_EQ(TileUtil::GetFullFlow({1, 15}, 2, 8), (Flow{1, 3, 5, 7, 9, 11, 13, 15}));
  // Downwards, 15 to 1 takes seven steps of -2; 1 and 0 then share the bottom row, so the last
  // step is -1.
  EXPECT_EQ(TileUtil::GetFullFlow({15, 1, 0}, 2, 8), (Flow{15, 13, 11, 9, 7, 5, 3, 1, 0}));
}

TEST(TileUtilFullFlow, CorruptPairsNeverLoop) {
  // A pair on no common row or column still ends at its target; at width 0 no step moves, and
  // each pair stops after the bound, width x height steps or 256 for the width-only form.
  EXPECT_EQ(TileUtil::GetFullFlow({0, 7}, 5, 5), (Flow{0, 5, 6, 7}));
  // The bound is 0 x 4 = 0 steps, which leaves just the starting cell.
  EXPECT_EQ(TileUtil::GetFullFlow({0, 3}, 0, 4).size(), 1u);
  // The starting cell and 256 steps that go nowhere make 257 entries.
  EXPECT_EQ(TileUtil::GetFullFlow({0, 3}, 0).size(), 257u);
}

TEST(TileUtilFullFlow, UsesBoardSizeByDefault) {
  engine::World world;
  Board::maxX() = 5;
  Board::maxY() = 4;
  EXPECT_EQ(TileUtil::GetFullFlow({3, 0, 15}), (Flow{3, 2, 1, 0, 5, 10, 15}));
  // The size changes between two calls, so it must be read at each call; a remembered width of 5
  // would not give steps of 2.
  Board::maxX() = 2;
  Board::maxY() = 8;
  EXPECT_EQ(TileUtil::GetFullFlow({1, 15}), (Flow{1, 3, 5, 7, 9, 11, 13, 15}));
}

TEST(TileUtilDirections, GetDirIsLeftHandAndNearBy) {
  EXPECT_EQ(TileUtil::GetDir(7, 6), DIR::LEFT);
  EXPECT_EQ(TileUtil::GetDir(7, 8), DIR::RIGHT);
  EXPECT_EQ(TileUtil::GetDir(7, 12), DIR::UP);
  EXPECT_EQ(TileUtil::GetDir(7, 2), DIR::DOWN);
  EXPECT_EQ(TileUtil::GetDir(7, 7), DIR::NULL_);

  const DIR all[] = {DIR::NULL_, DIR::LEFT, DIR::RIGHT, DIR::UP, DIR::DOWN};
  int leftHanded = 0;
  for (DIR a : all)
    for (DIR b : all) leftHanded += TileUtil::IsLeftHand(a, b);
  // Of the 25 ordered pairs exactly four count, the ones listed next, so each pair with NULL_ and
  // each opposite or equal pair is refused.
  EXPECT_EQ(leftHanded, 4);
  EXPECT_TRUE(TileUtil::IsLeftHand(DIR::LEFT, DIR::UP));
  EXPECT_TRUE(TileUtil::IsLeftHand(DIR::UP, DIR::RIGHT));
  EXPECT_TRUE(TileUtil::IsLeftHand(DIR::DOWN, DIR::LEFT));
  EXPECT_TRUE(TileUtil::IsLeftHand(DIR::RIGHT, DIR::DOWN));
  EXPECT_FALSE(TileUtil::IsLeftHand(DIR::UP, DIR::LEFT));
}

class TileUtilBoard : public testutil::BoardTest {};

TEST_F(TileUtilBoard, NearByDoesNotWrapRows) {
  Lay(5, 5);
  EXPECT_TRUE(TileUtil::IsNearBy(7, 8));
  EXPECT_TRUE(TileUtil::IsNearBy(7, 12));
  EXPECT_FALSE(TileUtil::IsNearBy(4, 5));  // last column to first column of the next row
  // Cell 6 is (1, 1), a diagonal neighbour of cell 0, and diagonals do not count as near.
  EXPECT_FALSE(TileUtil::IsNearBy(0, 6));
  EXPECT_EQ(TileUtil::GetPointFromIdx(13), (engine::Vector2{3, 2}));
}

TEST_F(TileUtilBoard, GetTileFindsOnlyLaidCells) {
  // Only the listed cells get a tile, so index 4 lies inside the 3 x 3 board and still has none.
  Lay(3, 3, {0, 1, 2, 5});
  EXPECT_EQ(TileUtil::GetTile(5), T(5));
  EXPECT_EQ(TileUtil::GetTile(4), nullptr);  // a gap
  EXPECT_EQ(TileUtil::GetTile(9), nullptr);  // off the board
  EXPECT_EQ(TileUtil::GetTile(-1), nullptr);
}

TEST_F(TileUtilBoard, NearStepsTakeTheLargerAxisWithTheirTieRule) {
  Lay(5, 5);
  // From (0, 0) to (1, 1) both axes are equal: this function goes sideways to 1, the other one up
  // to 5. When one axis is longer, both follow it, as 0 to 10 and 0 to 2 show.
  EXPECT_EQ(TileUtil::GetNextNearTile(T(0), T(6)), T(1));
  EXPECT_EQ(TileUtil::GetNextnearTileFromAnotherAxis(T(0), T(6)), T(5));
  EXPECT_EQ(TileUtil::GetNextNearTile(T(0), T(10)), T(5));
  EXPECT_EQ(TileUtil::GetNextnearTileFromAnotherAxis(T(0), T(2)), T(1));
  EXPECT_EQ(TileUtil::GetNextNearTile(T(12), T(12)), T(12));
  EXPECT_EQ(TileUtil::GetNextNearTile(T(24), T(20)), T(23));
  EXPECT_EQ(TileUtil::GetNextNearTile(T(24), T(4)), T(19));
}

TEST_F(TileUtilBoard, SmartStepFallsBackWhenTheFirstChoiceIsWalled) {
  Lay(5, 5);
  // Cell 11 is (1, 2), so up is the longer way and comes first. With the wall above cell 0, the
  // step goes right to 1 instead.
  EXPECT_EQ(TileUtil::GetSmartNextTile(T(0), T(11)), T(5));
  T(0)->hasUpWall = true;
  EXPECT_EQ(TileUtil::GetSmartNextTile(T(0), T(11)), T(1));
  EXPECT_EQ(TileUtil::GetSmartNextTile(T(3), T(3)), T(3));
}

TEST_F(TileUtilBoard, SmartStepFallsBackAroundAHoleOfAnotherColour) {
  Lay(5, 5);
  T(0)->pipeColorIdx = 1;
  T(1)->holeColorIdx = 2;
  EXPECT_EQ(TileUtil::GetSmartNextTile(T(0), T(7)), T(5));  // dx 2 > dy 1: right first, blocked
  // A hole of the line's own colour does not block, so the first choice, right, is taken again.
  T(1)->holeColorIdx = 1;
  EXPECT_EQ(TileUtil::GetSmartNextTile(T(0), T(7)), T(1));
}

TEST_F(TileUtilBoard, WallsOfEitherTileBlockTheirEdgeOnly) {
  Lay(5, 5);
  struct Case {
    int on;
    // A pointer to member lets one loop set any of the four wall flags.
    bool Tile::*flag;
    int a, b;
    bool blocked;
  };
  // A wall is stored on the left or lower tile of its edge and must block in both directions. The
  // last four rows check that the tile's other edges stay open.
  const Case cases[] = {
      {7, &Tile::hasRightWall, 7, 8, true},    {7, &Tile::hasRightWall, 8, 7, true},
      {7, &Tile::hasUpWall, 7, 12, true},      {7, &Tile::hasUpWall, 12, 7, true},
      {7, &Tile::hasRightArtWall, 7, 8, true}, {7, &Tile::hasRightArtWall, 8, 7, true},
      {7, &Tile::hasUpArtWall, 7, 12, true},   {7, &Tile::hasUpArtWall, 12, 7, true},
      {7, &Tile::hasRightWall, 7, 6, false},   {7, &Tile::hasRightWall, 7, 12, false},
      {7, &Tile::hasUpWall, 7, 2, false},      {7, &Tile::hasUpWall, 7, 8, false},
  };
  for (const auto& c : cases) {
    // The cases share one board, so walls left by the case before have to go first.
    for (Tile* t : Board::tileList())
      t->hasRightWall = t->hasUpWall = t->hasRightArtWall = t->hasUpArtWall = false;
    T(c.on)->*c.flag = true;
    EXPECT_EQ(TileUtil::BlockedByWall(T(c.a), T(c.b)), c.blocked) << c.a << "->" << c.b;
    EXPECT_EQ(TileUtil::CanAddPipe(T(c.a), T(c.b)), !c.blocked) << c.a << "->" << c.b;
  }
}

TEST_F(TileUtilBoard, CanAddPipeRefusesItselfNoneAndForeignHoles) {
  Lay(3, 1);
  T(0)->holeColorIdx = 4;
  EXPECT_FALSE(TileUtil::CanAddPipe(T(0), T(0)));
  EXPECT_FALSE(TileUtil::CanAddPipe(T(0), nullptr));
  T(1)->holeColorIdx = 5;
  EXPECT_FALSE(TileUtil::CanAddPipe(T(0), T(1)));
  T(1)->pipeColorIdx = 4;  // a line's colour counts before the hole's
  EXPECT_TRUE(TileUtil::CanAddPipe(T(0), T(1)));
  // At -1 the tile carries no line, and the hole's colour decides again.
  T(1)->pipeColorIdx = -1;
  T(1)->holeColorIdx = 4;
  EXPECT_TRUE(TileUtil::CanAddPipe(T(0), T(1)));
  EXPECT_TRUE(TileUtil::CanAddPipe(T(1), T(2)));  // an empty floor is always enterable
}

TEST_F(TileUtilBoard, CopiesAndComparesLines) {
  Lay(3, 1);
  Tile *t1 = T(0), *t2 = T(1), *t3 = T(2);
  auto copy = TileUtil::CopyPipeLines({{t1}, {t2, t3}});
  // A line of one tile is copied as an empty line but keeps its place, so the lines after it keep
  // their index.
  EXPECT_EQ(copy, (TileUtil::Lines{{}, {t2, t3}}));
  // A single tile counts as no line at all, and neither order nor repeats matter in the
  // comparisons below.
  EXPECT_TRUE(TileUtil::IsSameTileList({t1}, {}));
  EXPECT_TRUE(TileUtil::IsSameTileList({t1, t2}, {t2, t1}));
  EXPECT_TRUE(TileUtil::IsSameTileList({t1, t2, t2}, {t2, t1}));
  EXPECT_FALSE(TileUtil::IsSameTileList({t1, t2}, {t2, t3}));
  EXPECT_TRUE(TileUtil::IsSamePipeLines({{t1, t2}, {t3}}, {{t2, t1}, {t3}, {}}));
  // An extra empty line is ignored, but {t3} with no partner makes the sets differ, even though a
  // one-tile list equals an empty one above.
  EXPECT_FALSE(TileUtil::IsSamePipeLines({{t1, t2}, {t3}}, {{t2, t1}}));
  EXPECT_FALSE(TileUtil::IsSamePipeLines({{t1, t2}}, {{t1, t3}}));
}

}  // namespace
