// The editor's working list, board and gestures, driven through engine input.
#include <gmock/gmock.h>

#include "tests/devtools/editor_fixture.h"

namespace editortest {
namespace {

using Bytes = Data::Bytes;

// The 5x5 level of pack "alpha" with no lines, for drawing.
class EditorLogicTest : public EditorTest {
 protected:
  // Cells count from the bottom left, so on this board cell = row * 5 + column: 7 is row 1, column
  // 2, and 22 is in the top row. The line number is still 0 afterwards, so the first drag draws
  // colour 0.
  void Blank() {
    Start();
    Ed().GoToLevel(1);
    Ed().RemoveAllPipes();
  }
};

TEST_F(EditorLogicTest, OpensTheFirstPackWithItsLevelsOnTheBoard) {
  Start();
  EXPECT_EQ(Ed().packIdx, 0);
  ASSERT_EQ(Ed().levels.size(), 2u);
  // The first level of "alpha" is 3x3. Its flow for colour 1 is stored as {3,5}, so tile 4 got its
  // colour from the drawing code and not from the data.
  EXPECT_EQ(EditorBoardDrawer::tileList().size(), 9u);
  // Colour 1 runs along the middle row 3 -> 5: holes at both ends, joined through 4.
  EXPECT_EQ(TileAt(3).colorIdx, 1);
  EXPECT_TRUE(TileAt(3).isHole && TileAt(5).isHole);
  EXPECT_FALSE(TileAt(4).isHole);
  EXPECT_EQ(TileAt(3).connect_to, DIR::RIGHT);
  // connect_from holds the direction of travel into the tile, not the side it was entered from: a
  // line running 3, 4, 5 enters 4 while heading RIGHT.
  EXPECT_EQ(TileAt(4).connect_from, DIR::RIGHT);
  EXPECT_EQ(TileAt(5).connect_from, DIR::RIGHT);
  EXPECT_EQ(TileAt(5).connect_to, DIR::NULL_);
}

TEST_F(EditorLogicTest, ARowThenUpStoresTheCornersAndOnlyTheFirstTileIsAHole) {
  Blank();
  Drag({0, 1, 2, 7});
  ASSERT_EQ(Level().flows.size(), 1u);
  // Start, turn and end are kept. Cell 1 lies on the straight run from 0 to 2 and is dropped,
  // while at 2 the line turns from right to up.
  EXPECT_EQ(Level().flows[0], (Bytes{0, 2, 7}));
  EXPECT_TRUE(TileAt(0).isHole);
  EXPECT_FALSE(TileAt(7).isHole);
  EXPECT_TRUE(TileAt(1).IsConnected() && TileAt(2).IsBent());
  EXPECT_TRUE(Ed().hasMadeChanges);
}

TEST_F(EditorLogicTest, AFollowingTileMustBeABoardNeighbour) {
  Blank();
  // 4 is the end of row 0 and 5 the start of row 1: one apart, yet no neighbours.
  Drag({3, 4, 5, 6});
  // Cell 6 is refused as well: the line still ends at 4, and 6 is in column 1 of the next row.
  EXPECT_EQ(Level().flows[0], (Bytes{3, 4}));
  EXPECT_TRUE(TileAt(5).IsEmpty());
}

TEST_F(EditorLogicTest, AColourOnTheBoardIsNotRestartedUntilRemoveAll) {
  Blank();
  Drag({0, 1});
  // The line number has not changed, so this would be a second start for colour 0, and the press
  // leaves no trace on the board.
  Drag({10, 11, 12});
  EXPECT_EQ(Level().flows[0], (Bytes{0, 1}));
  EXPECT_EQ(TileAt(10).colorIdx, -1);
  Ed().OnClick("RemoveAll");
  Drag({10, 11, 12});
  EXPECT_EQ(Level().flows[0], (Bytes{10, 12}));
}

TEST_F(EditorLogicTest, AFirstTouchOnALinesMiddleCutsItBack) {
  Blank();
  Drag({0, 1, 2, 3, 8});
  Drag({2});
  // The rest of the line is gone from the board, and its entry is the full cell list up to the cut.
  EXPECT_EQ(Level().flows[0], (Bytes{0, 1, 2}));
  EXPECT_TRUE(TileAt(3).IsEmpty() && TileAt(8).IsEmpty());
  EXPECT_EQ(TileAt(2).connect_to, DIR::NULL_);
}

TEST_F(EditorLogicTest, RemovingAColourRenumbersTheLaterOnes) {
  Blank();
  Drag({0, 1});
  Ed().OnClick("NextLine");
  Drag({5, 6});
  Ed().OnClick("NextLine");
  Drag({10, 11});
  ASSERT_EQ(Level().flows.size(), 3u);
  Ed().OnClick("PrevLine");
  Ed().OnClick("deleteLine");
  ASSERT_EQ(Level().flows.size(), 2u);
  EXPECT_EQ(Level().flows[1], (Bytes{10, 11}));
  EXPECT_EQ(TileAt(10).colorIdx, 1);
}

TEST_F(EditorLogicTest, LineNumbersStayInTheirRange) {
  Blank();
  // More presses than there are numbers: the value stops at 15 and at 0 and does not wrap. The
  // range 0 to 15 matches the sixteen colour buttons.
  for (int i = 0; i < 20; ++i) Ed().OnClick("NextLine");
  EXPECT_EQ(EditorLogic::lineNumber(), 15);
  for (int i = 0; i < 20; ++i) Ed().OnClick("PrevLine");
  EXPECT_EQ(EditorLogic::lineNumber(), 0);
}

TEST_F(EditorLogicTest, WallsAndFramesKeepToTheBoardAndToEachOther) {
  Blank();
  Ed().OnClick("rightWall");
  // Cell 4 has no neighbour to its right, so no wall is stored.
  Drag({4});  // rightmost column
  // Only the pressed cell 0 toggles; moving on over 1 and 2 changes nothing. A wall is stored as
  // the pair of cells it separates, here {0,1}.
  Drag({0, 1, 2});  // one toggle per press
  EXPECT_EQ(Level().walls, (std::vector<Bytes>{{0, 1}}));
  EXPECT_TRUE(TileAt(0).hasRightWall);
  EXPECT_FALSE(TileAt(1).hasRightWall);
  Drag({0});  // again: off
  EXPECT_TRUE(Level().walls.empty());

  Ed().OnClick("upWall");
  // Switching one mode on switches the other off.
  EXPECT_FALSE(EditorLogic::putRightWall());
  // Nothing lies above row 4, so this adds nothing. The wall above 7 pairs it with 7 + 5 = 12.
  Drag({22});  // top row
  Drag({7});
  EXPECT_EQ(Level().walls, (std::vector<Bytes>{{7, 12}}));

  Ed().OnClick("block");
  Drag({8});
  EXPECT_EQ(Level().blocks, (std::vector<std::int32_t>{8}));
  Ed().OnClick("rightFrame");
  Drag({8});  // a block
  Drag({7});  // a wall
  // Accepted although its neighbour 7 carries a wall: that wall is the one above 7, not the edge
  // between 6 and 7.
  Drag({6});
  EXPECT_EQ(Level().artWalls, (std::vector<Bytes>{{6, 7}}));
  Ed().OnClick("rightWall");
  Drag({6});  // a frame
  Ed().OnClick("upWall");
  Drag({8});  // a block
  // Neither of the last two presses added a wall, so the list is the one from before.
  EXPECT_EQ(Level().walls, (std::vector<Bytes>{{7, 12}}));
}

TEST_F(EditorLogicTest, ArtColoursToggleOnTheTiles) {
  Blank();
  ASSERT_EQ(Ed().colorBtnList.size(), 16u);
  EXPECT_EQ(OmbPool::GetUsingItems<EditorColorBtn>(EditorColorBtn::kTemplate).size(), 16u)
      << "the colour buttons are the pool's copies";
  auto selected = [this](int i) {
    return Ed().colorBtnList[i]->transform().Find("selected")->gameObject()->activeSelf();
  };
  Ed().colorBtnList[3]->OnClick();
  EXPECT_TRUE(EditorLogic::isOnArtColor());
  EXPECT_TRUE(selected(3));
  EXPECT_FALSE(selected(4));
  // Unlike the wall modes, painting applies to each tile the drag passes.
  Drag({0, 1});
  EXPECT_EQ(TileAt(0).artColorIdx, 3);
  EXPECT_EQ(TileAt(1).artColorIdx, 3);
  Drag({1});  // painted its own colour: cleared
  EXPECT_EQ(TileAt(1).artColorIdx, EditorTileProperty::kNoArtColor);
  // The outer index is the colour and the inner list holds its cells. Colours 0 to 2 are unused
  // but keep their empty places, and the list stops after the last colour in use.
  EXPECT_EQ(Ed().GetArtColors(), (std::vector<Bytes>{{}, {}, {}, {0}}));
  // A second click on the same button leaves the painting mode.
  Ed().colorBtnList[3]->OnClick();
  EXPECT_FALSE(EditorLogic::isOnArtColor());
}

TEST_F(EditorLogicTest, RemoveAllKeepsFramesAndArtColours) {
  Blank();
  Drag({0, 1});
  // These are written straight into the level, so the tiles learn of them only when RemoveAll
  // redraws the board. That makes the two tile checks at the end prove both the redraw and the
  // survival of the data.
  Level().artWalls = {{6, 7}};
  Level().artColors = {{}, {3}};
  Level().blocks = {12};
  Ed().OnClick("RemoveAll");
  EXPECT_TRUE(Level().flows.empty());
  EXPECT_TRUE(Level().blocks.empty());
  EXPECT_TRUE(TileAt(6).hasRightFrame);
  EXPECT_EQ(TileAt(3).artColorIdx, 1);
}

TEST_F(EditorLogicTest, DeletingTheOnlyLevelLeavesANewEmptyOne) {
  Start();
  Ed().GoToPack(1);
  ASSERT_EQ(Ed().levels.size(), 1u);
  // The list is never left empty: a new level takes index 0, with the key built from the pack name
  // and that index.
  Ed().OnClick("deleteLevelBtn");
  EXPECT_EQ(Ed().levelIdx, 0);
  ASSERT_EQ(Ed().levels.size(), 1u);
  EXPECT_TRUE(Level().flows.empty());
  EXPECT_EQ(Level().key, "beta.0");
}

TEST_F(EditorLogicTest, NewLevelsAreSquareWithTheDrawnWidth) {
  Start();
  Ed().GoToLevel(1);  // 5x5
  // Level 1 is the last one, so going forward appends a level. Its size comes from the 5x5 board
  // just shown, not from the pack's 3x3 first level.
  Ed().OnClick("NextLevel");
  ASSERT_EQ(Ed().levels.size(), 3u);
  EXPECT_EQ(Ed().levelIdx, 2);
  EXPECT_EQ(Level().width, 5);
  EXPECT_EQ(Level().height, 5);
  EXPECT_EQ(Level().key, "alpha.2");
  EXPECT_EQ(Level().num, 2);
}

TEST_F(EditorLogicTest, MovingLevelsSwapsAndRenumbers) {
  Start();
  // A pointer to the level, so the comparisons below test identity, and its key shows the
  // renumbering after the swap.
  const auto first = Ed().levels[0];
  Ed().OnClick("ElapseToPrev");  // on the first level: nothing to swap
  EXPECT_EQ(Ed().levelIdx, 0);
  EXPECT_EQ(Ed().levels[0], first);
  Ed().OnClick("ElapseToNext");
  EXPECT_EQ(Ed().levelIdx, 1);
  EXPECT_EQ(Ed().levels[1], first);
  EXPECT_EQ(first->key, "alpha.1");
  Ed().OnClick("ElapseToNext");  // on the last level: a new one
  EXPECT_EQ(Ed().levels.size(), 3u);
  EXPECT_EQ(Ed().levelIdx, 2);
}

TEST_F(EditorLogicTest, DuplicatesAreReported) {
  Start();
  // The sizes still differ, 3x3 against 5x5: equal flows are enough for a report. The message
  // counts levels from 1.
  Ed().levels[1]->flows = Ed().levels[0]->flows;
  log_.clear();
  EditorHelper::Instance()->CheckDupp();
  EXPECT_THAT(log_, ::testing::Contains(std::pair{engine::LogType::Error, std::string("Level : 1 and 2 is identifical")}));
}

TEST_F(EditorLogicTest, ABoardOfWidthOneLaysTilesEightApart) {
  Start();
  Data::Level one;
  // With one column, cells 0 to 2 stack upward, so {0,2} is a vertical line and colours tile 1 in
  // passing. Cells 7 to 9 have no tile here, and drawing must get past them.
  one.width = 1;
  one.height = 3;
  one.flows = {{0, 2}, {7, 9}};  // the second line lies off the board
  EditorBoardDrawer::DrawBoard(one);
  ASSERT_EQ(EditorBoardDrawer::tileList().size(), 3u);
  EXPECT_FLOAT_EQ(TileAt(1).transform().localPosition.y - TileAt(0).transform().localPosition.y, 8);
  EXPECT_EQ(TileAt(1).colorIdx, 0);
}

}  // namespace
}  // namespace editortest
