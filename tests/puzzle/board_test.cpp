#include "puzzle/board/board.h"

#include <gtest/gtest.h>

#include "board_world.h"
#include "engine/render/camera.h"
#include "engine/render/renderers.h"
#include "puzzle/board/frame.h"
#include "puzzle/board/pipe.h"
#include "puzzle/board/wall.h"

namespace {

using testutil::MakeLevel;

class BoardLoad : public testutil::BoardWorld {};

// A full 5 x 5 board: five rows, each one colour.
std::vector<Data::Bytes> Rows5() { return {{0, 4}, {5, 9}, {10, 14}, {15, 19}, {20, 24}}; }

TEST_F(BoardLoad, FullThreeByThreeIsCentredAndScaled) {
  ASSERT_TRUE(board->Load(tileRoot, MakeLevel(3, 3, {{0, 2, 5, 3}, {6, 8}})));
  ASSERT_EQ(Board::tileList().size(), 9u);
  EXPECT_TRUE(Board::IsFullFilled());
  // Laid flow by flow along the full paths.
  std::vector<int> order;
  for (Tile* t : Board::tileList()) order.push_back(t->index);
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 5, 4, 3, 6, 7, 8}));
  EXPECT_EQ(T(4)->transform().localPosition, (engine::Vector3{0, 0, -1}));
  EXPECT_EQ(T(0)->transform().localPosition, (engine::Vector3{-2, -2, -1}));
  EXPECT_EQ(T(8)->transform().localPosition, (engine::Vector3{2, 2, -1}));
  EXPECT_FLOAT_EQ(tileRoot->transform().localScale.x, 5.0f / 3);
  EXPECT_FLOAT_EQ(tileRoot->transform().localScale.y, 5.0f / 3);
  EXPECT_FLOAT_EQ(tileRoot->transform().localScale.z, 1);
  EXPECT_EQ(T(4)->gameObject()->parent(), tileRoot);
  // Holes on the end points only.
  EXPECT_EQ(T(0)->holeColorIdx, 0);
  EXPECT_EQ(T(3)->holeColorIdx, 0);
  EXPECT_EQ(T(6)->holeColorIdx, 1);
  EXPECT_EQ(T(8)->holeColorIdx, 1);
  EXPECT_EQ(T(1)->holeColorIdx, -1);
  EXPECT_TRUE(Shown(T(0)->pipe->hole));
  EXPECT_EQ(T(0)->pipe->hole_sprite->spriteName, "pipe_hole_red");
  EXPECT_FALSE(Shown(T(1)->pipe->hole));
}

TEST_F(BoardLoad, WallEntriesMarkTheirFirstCell) {
  ASSERT_TRUE(board->Load(tileRoot, MakeLevel(5, 5, Rows5(), {{7, 8}, {7, 12}, {13, 12}, {3, 4, 99}})));
  EXPECT_TRUE(T(7)->hasRightWall);
  EXPECT_TRUE(T(7)->hasUpWall);
  EXPECT_FALSE(T(13)->hasRightWall);  // [13, 12] marks nothing
  EXPECT_FALSE(T(12)->hasRightWall);
  EXPECT_TRUE(T(3)->hasRightWall);  // bytes after the second are ignored
  EXPECT_FALSE(T(8)->hasRightWall);
  EXPECT_TRUE(Shown(T(7)->wall->wall_right));
  EXPECT_TRUE(Shown(T(7)->wall->wall_up));
  EXPECT_TRUE(Shown(T(7)->wall->snail_right));  // the two walls meet at the top-right corner
  EXPECT_FALSE(Shown(T(8)->wall->wall_right));
}

TEST_F(BoardLoad, OnlyARightDifferenceOfOneIsARightWall) {
  // [8, 7] on a 5-wide board: a difference of -1 marks nothing, on either cell.
  ASSERT_TRUE(board->Load(tileRoot, MakeLevel(5, 5, Rows5(), {{8, 7}})));
  for (Tile* t : Board::tileList()) {
    EXPECT_FALSE(t->hasRightWall) << t->index;
    EXPECT_FALSE(t->hasUpWall) << t->index;
  }
}

TEST_F(BoardLoad, GapsHaveNoFloorAndShiftAndShrinkTheBoard) {
  // Width 5, flows in columns 0..2 only: free columns left 0, right 2, so a shift of +1.
  ASSERT_TRUE(board->Load(tileRoot, MakeLevel(5, 5, {{0, 2}, {5, 7}, {10, 12}, {15, 17}, {20, 22}})));
  EXPECT_FALSE(Board::IsFullFilled());
  EXPECT_EQ(Board::tileList().size(), 15u);
  EXPECT_EQ(T(3), nullptr);
  EXPECT_EQ(T(4), nullptr);
  EXPECT_EQ(board->GetXSync(), 1);
  EXPECT_EQ(T(0)->transform().localPosition, (engine::Vector3{-3, -4, -1}));
  EXPECT_FLOAT_EQ(tileRoot->transform().localScale.x, 1.0f * 0.9f);
  // Framed: tile 2 draws its right edge at the gap.
  EXPECT_TRUE(Shown(T(2)->frame->frameR));
}

TEST_F(BoardLoad, CentringOffsetFollowsTheWiderFreeSide) {
  struct Case {
    std::vector<Data::Bytes> flows;
    int sync;
  };
  const Case cases[] = {
      {{{1, 3}, {6, 8}}, 0},   // columns 1..3 of 5: left 1, right 1
      {{{0, 2}, {5, 7}}, 1},   // columns 0..2: right is wider
      {{{2, 4}, {7, 9}}, -1},  // columns 2..4: left is wider
      {{{0, 1}, {8, 9}}, 0},   // both edges used
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(board->Load(tileRoot, MakeLevel(5, 2, c.flows)));
    EXPECT_EQ(board->GetXSync(), c.sync);
  }
}

TEST_F(BoardLoad, ScaleByStatusAndSize) {
  auto full5 = MakeLevel(5, 5, Rows5());
  ASSERT_TRUE(board->Load(tileRoot, full5));
  EXPECT_FLOAT_EQ(tileRoot->transform().localScale.x, 1.0f);
  auto gaps7 = MakeLevel(7, 7, {{0, 6}, {7, 13}});
  ASSERT_TRUE(board->Load(tileRoot, gaps7));
  EXPECT_FLOAT_EQ(tileRoot->transform().localScale.x, 5.0f / 7 * 0.9f);
  PlaySceneHandler::status() = PLAYSCENE_STATUS::TUTORIAL;
  ASSERT_TRUE(board->Load(tileRoot, gaps7));
  EXPECT_FLOAT_EQ(tileRoot->transform().localScale.x, 5.0f / 7);
  EXPECT_FALSE(Shown(T(0)->frame->frameL));          // no outline in the tutorial
  EXPECT_EQ(T(0)->transform().localPosition.x, -6);  // nor a shift
}

TEST_F(BoardLoad, BlocksAreBlockTilesOnly) {
  // A 3 x 2 board: one line on the bottom row, a block on cell 4, gaps on 3 and 5.
  ASSERT_TRUE(board->Load(tileRoot, MakeLevel(3, 2, {{0, 2}}, {{4, 5}, {4, 7}}, {4})));
  ASSERT_EQ(Board::blockList().size(), 1u);
  Tile* b = Board::blockList()[0];
  EXPECT_EQ(b->index, 4);
  EXPECT_TRUE(b->hasBlock);
  EXPECT_TRUE(Shown(b->block));
  EXPECT_EQ(b->holeColorIdx, -1);
  EXPECT_FALSE(b->hasRightWall);  // walls of a block cell are never set
  EXPECT_FALSE(b->hasUpWall);
  for (auto* shape : {b->pipe->straight, b->pipe->bent, b->pipe->end, b->pipe->hole})
    EXPECT_FALSE(Shown(shape));
  EXPECT_EQ(TileUtil::GetTile(4), nullptr);  // not a playable tile
  EXPECT_FALSE(Shown(T(0)->block));
  EXPECT_EQ(b->transform().localPosition, (engine::Vector3{0, 1, -1}));
}

TEST_F(BoardLoad, ClearReturnsTilesThatTheNextLoadReuses) {
  ASSERT_TRUE(board->Load(tileRoot, MakeLevel(3, 3, {{0, 2, 5, 3}, {6, 8}})));
  T(1)->Set(T(0), T(2), 0);
  T(1)->ColorFloor();
  std::vector<Tile*> first = Board::tileList();
  ASSERT_TRUE(board->Load(tileRoot, MakeLevel(3, 3, {{0, 2, 5, 3}, {6, 8}}, {}, {})));
  EXPECT_EQ(Pool::GetUsingItems("tile").size(), 9u);  // the same nine copies, no new ones
  for (Tile* t : Board::tileList()) {
    EXPECT_TRUE(std::find(first.begin(), first.end(), t) != first.end());
    EXPECT_TRUE(t->IsEmpty());
    EXPECT_FALSE(t->IsFloorColored());
  }
  // The next frames' recycle steps leave the new board alone.
  world.Tick(1.0f / 60);
  world.Tick(1.0f / 60);
  for (Tile* t : Board::tileList()) {
    EXPECT_EQ(t->gameObject()->parent(), tileRoot);
    EXPECT_TRUE(t->gameObject()->activeSelf());
  }
  board->Clear();
  EXPECT_TRUE(Board::tileList().empty());
  EXPECT_TRUE(Pool::GetUsingItems("tile").empty());
}

TEST_F(BoardLoad, InvalidSizesLayNothing) {
  EXPECT_FALSE(board->Load(tileRoot, MakeLevel(0, 3, {{0, 1}})));
  EXPECT_FALSE(board->Load(tileRoot, MakeLevel(17, 16, {{0, 1}})));
  EXPECT_FALSE(board->Load(tileRoot, nullptr));
  EXPECT_TRUE(Board::tileList().empty());
}

TEST_F(BoardLoad, DailyBoardLaysTransformedFlowsWithMatchingHoles) {
  auto lv = MakeLevel(3, 3, {{0, 2, 8}, {3, 4}, {6, 7}});
  ASSERT_TRUE(board->Load(tileRoot, lv));
  EXPECT_EQ(T(0)->holeColorIdx, 0);
  EXPECT_EQ(T(8)->holeColorIdx, 0);

  PlaySceneHandler::status() = PLAYSCENE_STATUS::DAILY;
  DailyPuzzle::year() = 2024;
  DailyPuzzle::month() = 3;
  DailyPuzzle::day() = 5;
  PlaySceneHandler::levelIdx() = 3;  // a quarter turn: [0, 2, 8] -> [2, 8, 6]
  ASSERT_TRUE(board->Load(tileRoot, lv));
  EXPECT_EQ(T(2)->holeColorIdx, 0);
  EXPECT_EQ(T(6)->holeColorIdx, 0);
  EXPECT_EQ(T(0)->holeColorIdx, 2);  // [6, 7] turned is [0, 3]
  std::vector<int> order;
  for (Tile* t : Board::tileList()) order.push_back(t->index);
  EXPECT_EQ(order, (std::vector<int>{2, 5, 8, 7, 6, 1, 4, 0, 3}));
  // The walls stay where the level puts them; only flows turn.
  PlaySceneHandler::levelIdx() = 2;  // unchanged again, and the cache follows
  EXPECT_EQ(DataUtil::GetHoleColorIdx(*lv, 0), 0);

  PlaySceneHandler::status() = PLAYSCENE_STATUS::DEFAULT;
  ASSERT_TRUE(board->Load(tileRoot, lv));
  EXPECT_EQ(T(0)->holeColorIdx, 0);
  EXPECT_EQ(T(6)->holeColorIdx, 2);
}

TEST_F(BoardLoad, ResetBringsTilesBackToTheStart) {
  ASSERT_TRUE(board->Load(tileRoot, MakeLevel(3, 1, {{0, 2}})));
  T(0)->Set(nullptr, T(1), 0);
  T(1)->Set(T(0), nullptr, 0);
  board->Initialize();
  for (Tile* t : Board::tileList()) EXPECT_TRUE(t->IsEmpty());
  EXPECT_FALSE(Shown(T(1)->pipe->end));
  EXPECT_TRUE(Shown(T(0)->pipe->hole));
}

TEST(DataUtilHoles, FirstFlowThatStartsOrEndsOnTheCellWins) {
  engine::World world;
  auto lv = MakeLevel(5, 5, {{0, 1}, {}, {2, 3}, {10, 14}, {4, 9}, {20, 10}});
  EXPECT_EQ(DataUtil::GetHoleColorIdx(*lv, 10), 3);
  EXPECT_EQ(DataUtil::GetHoleColorIdx(*lv, 12), -1);  // the middle of a flow
  EXPECT_EQ(DataUtil::GetHoleColorIdx(*lv, 9), 4);
  lv->flows[3] = {};
  EXPECT_EQ(DataUtil::GetHoleColorIdx(*lv, 10), 5);  // a changed level is read afresh
}

}  // namespace

namespace {

class BoardStretch : public testutil::BoardWorld {};

TEST_F(BoardStretch, FitsTheBackgroundWidthToTheScreenOnce) {
  auto* camGo = world.CreateGameObject("Camera");
  camGo->AddComponent<engine::Camera>();
  auto* kit = camGo->AddComponent<engine::SpriteKitCamera>();
  auto* boardGo = world.CreateGameObject("BoardFrame");
  auto* bg = world.CreateGameObject("BG", boardGo)->AddComponent<engine::SpriteRenderer>();
  bg->size = {10, 4, 0};
  const float width = kit->ScreenExtents().width;
  board->Stretch(kit, boardGo->transform());
  EXPECT_EQ(board->stretchSize.x, 10);
  EXPECT_FLOAT_EQ(boardGo->transform().localScale.x, width / 10 * 1.02f);
  EXPECT_FLOAT_EQ(boardGo->transform().localScale.z, width / 10 * 1.02f);
  // Measured once: a later change of the background is not measured again.
  bg->size = {20, 4, 0};
  board->Stretch(kit, boardGo->transform());
  EXPECT_FLOAT_EQ(boardGo->transform().localScale.x, width / 10 * 1.02f);
}

TEST_F(BoardStretch, WithoutABackgroundTheScaleStaysOne) {
  auto* boardGo = world.CreateGameObject("BoardFrame");
  boardGo->transform().localScale = {3, 3, 3};
  board->Stretch(nullptr, boardGo->transform());
  EXPECT_EQ(boardGo->transform().localScale, (engine::Vector3{1, 1, 1}));
}

}  // namespace
