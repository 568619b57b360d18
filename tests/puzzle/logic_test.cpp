// Line drawing rules, release, undo, completion and hints, driven by touch scripts that reach the
// touch hub as engine input, on a manual clock.
#include <gmock/gmock.h>

#include "foundation/data/data_container.h"
#include "puzzle/data/data_builder.h"
#include "puzzle/effects/jump.h"
#include "tests/puzzle/logic_fixture.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testutil::kBars;
using testutil::kBarsWall;
using testutil::kHook;
using testutil::kLong;
using testutil::kUTurn;
using testutil::kUTurnGap;
using V = std::vector<int>;

namespace {

// Gives the suite its name. The base constructor writes the levels and makes a new world for each
// test, and Open has to come before Play, which runs its tokens on the opened script.
class LogicRules : public testutil::LogicTest {};

// ---- touch-down -------------------------------------------------------------------------------

TEST_F(LogicRules, TouchingAHoleOfAFinishedLineRestartsItThere) {
  Open(kBars);
  // In a script d is a touch-down on a cell, m a move to a cell, u the release and w a wait in
  // seconds. The w1 after a stroke keeps the next touch from being taken as a double tap.
  Play("d0 m1 m2 m3 m4 u w1");
  ASSERT_EQ(Line(0), (V{0, 1, 2, 3, 4}));
  for (int c : {0, 1, 2, 3, 4}) EXPECT_TRUE(Floor(c)) << c;

  // Cell 4 is the far hole of row 0, so the line starts again from there and cells 0 to 3 give up
  // both pipe and floor colour.
  Play("d4");
  EXPECT_EQ(Line(0), (V{4}));
  for (int c : {0, 1, 2, 3}) {
    EXPECT_EQ(Pipe(c), -1) << c;
    EXPECT_TRUE(T(c)->IsEmpty()) << c;
    EXPECT_FALSE(Floor(c)) << c;
  }
  EXPECT_EQ(Pipe(4), 0);
  // The floor is coloured by the release, so the tile under a held finger has its pipe but a blank
  // floor.
  EXPECT_FALSE(Floor(4));
}

TEST_F(LogicRules, TouchingTheMiddleOfALineShortensItThere) {
  Open(kBars);
  // Cell 1 lies inside the line, so it becomes the new end: its link back to 0 stays, its link
  // forward goes, and 2 and 3 are freed.
  Play("d0 m1 m2 m3 u w1 d1");
  EXPECT_EQ(Line(0), (V{0, 1}));
  EXPECT_EQ(NextOf(0), 1);
  EXPECT_EQ(PrevOf(1), 0);
  EXPECT_EQ(NextOf(1), -1);
  for (int c : {2, 3}) EXPECT_TRUE(T(c)->IsEmpty() && Pipe(c) == -1 && !Floor(c)) << c;
}

TEST_F(LogicRules, TouchesOnNothingOrAFreeTileStartNoStroke) {
  Open(kBars);
  // Cell 2 is neither a hole nor part of a line, so there is no colour to draw with and the move
  // to 3 is ignored as well.
  auto s = Play("d2 m3 u");
  EXPECT_THAT(Line(0), IsEmpty());
  for (auto& x : s) EXPECT_THAT(x.events, IsEmpty()) << x.token;
  EXPECT_EQ(logic().downT, nullptr);
}

// ---- drag -------------------------------------------------------------------------------------

TEST_F(LogicRules, DraggingBackAlongTheOwnLineShortensIt) {
  Open(kBars);
  Play("d0 m1 m2 m3 m2");
  EXPECT_EQ(Line(0), (V{0, 1, 2}));
  EXPECT_EQ(Pipe(3), -1);
  EXPECT_EQ(NextOf(2), -1);
}

TEST_F(LogicRules, ReachingAnEarlierTileByAnotherPathCutsOffTheLoop) {
  Open(kBars);
  // Cells are numbered row by row, five to a row, so 6 and 7 are the neighbours of 1 and 2 in the
  // next row and the stroke goes round to reach 2.
  Play("d0 m1 m6 m7 m2");
  ASSERT_EQ(Line(0), (V{0, 1, 6, 7, 2}));
  // Cell 1 is next to 2 but already second in the line, so everything laid after it is dropped
  // instead of 1 being added again.
  Play("m1");
  EXPECT_EQ(Line(0), (V{0, 1}));
  for (int c : {6, 7, 2}) EXPECT_TRUE(T(c)->IsEmpty() && Pipe(c) == -1) << c;
}

TEST_F(LogicRules, CrossingAnotherLineCutsItAndDrawingBackRestoresItWhole) {
  Open(kBars);
  Play("d5 m6 m7 m8 m9 u w1");
  ASSERT_EQ(Line(1), (V{5, 6, 7, 8, 9}));

  // Taking cell 6 cuts colour 1 back to its start at 5. The tiles behind the cut look empty but
  // stand by, keeping what is needed to bring them back while the finger is still down.
  auto s = Play("d0 m1 m6");
  EXPECT_THAT(s[2].sounds, ElementsAre("disconnect"));
  EXPECT_EQ(Line(0), (V{0, 1, 6}));
  EXPECT_EQ(Line(1), (V{5}));
  EXPECT_EQ(Pipe(6), 0);
  for (int c : {7, 8, 9}) {
    EXPECT_EQ(Pipe(c), -1) << c;
    EXPECT_TRUE(T(c)->IsEmpty()) << c;
    EXPECT_TRUE(T(c)->isStandingBy) << c;
  }
  EXPECT_TRUE(logic().triggerJumpUndo);

  // Stepping back to 1 frees cell 6, so colour 1 returns with its old links. The pending undo jump
  // is called off too, and the release after it makes none.
  s = Play("m1");
  EXPECT_EQ(Line(0), (V{0, 1}));
  EXPECT_EQ(Line(1), (V{5, 6, 7, 8, 9}));
  for (int c : {6, 7, 8, 9}) {
    EXPECT_EQ(Pipe(c), 1) << c;
    EXPECT_FALSE(T(c)->isStandingBy) << c;
  }
  EXPECT_EQ(PrevOf(6), 5);
  EXPECT_EQ(NextOf(6), 7);
  EXPECT_FALSE(logic().triggerJumpUndo);
  Play("u");
  EXPECT_EQ(play_->undoJump().jumpCount, 0);
}

TEST_F(LogicRules, ACutLineStaysCutAfterTheReleaseAndTheUndoButtonJumps) {
  Open(kBars);
  // The same crossing, but released on cell 6: the release makes the cut final, so 7, 8 and 9 no
  // longer stand by and lose their floor colour, and the undo button jumps once.
  Play("d5 m6 m7 m8 m9 u w1 d0 m1 m6 u");
  EXPECT_EQ(Line(0), (V{0, 1, 6}));
  EXPECT_EQ(Line(1), (V{5}));
  for (int c : {7, 8, 9}) {
    EXPECT_FALSE(T(c)->isStandingBy) << c;
    EXPECT_TRUE(T(c)->IsEmpty()) << c;
    EXPECT_FALSE(Floor(c)) << c;
  }
  EXPECT_TRUE(Floor(6));
  EXPECT_EQ(play_->undoJump().jumpCount, 1);
}

TEST_F(LogicRules, DisconnectPlaysOnceEachTimeTheInvadedColourChanges) {
  Open(kBars);
  Play("d5 m6 m7 m8 m9 u w1 d10 m11 m12 m13 m14 u w1");
  const auto s = Play("d0 m1 m6 m7 m12 m13 m8");
  std::vector<std::vector<std::string>> sounds;
  for (auto& x : s) sounds.push_back(x.sounds);
  // 6 cuts colour 1, 7 stands by (no cut), 12 cuts colour 2, 13 stands by, 8 stands by.
  EXPECT_THAT(sounds, ElementsAre(IsEmpty(), IsEmpty(), ElementsAre("disconnect"), IsEmpty(),
                                  ElementsAre("disconnect"), IsEmpty(), IsEmpty()));
  EXPECT_EQ(Line(0), (V{0, 1, 6, 7, 12, 13, 8}));
  // Colour 2 was cut at 12, so the part before the cut, 10 and 11, is kept.
  EXPECT_EQ(Line(2), (V{10, 11}));
}

TEST_F(LogicRules, AJumpingFingerGetsUpToSixTilesPerEvent) {
  Open(kLong);
  // The finger jumps 20 cells but one event lays at most six tiles: 0 + 6 = 6, and the repeated
  // move goes on to 6 + 6 = 12. The stroke continues from the last tile laid, not from the cell
  // under the finger.
  Play("d0 m20");
  EXPECT_EQ(Line(0), (V{0, 1, 2, 3, 4, 5, 6}));
  Play("m20");
  EXPECT_EQ(Line(0), (V{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
  EXPECT_EQ(logic().downT, T(12));
}

TEST_F(LogicRules, AJumpStopsAtTheOwnHole) {
  Open(kBars);
  // The four steps to the hole fit into the six of one event, so a single move joins the row.
  Play("d0 m4");
  EXPECT_EQ(Line(0), (V{0, 1, 2, 3, 4}));
}

TEST_F(LogicRules, DraggingOntoAnotherColoursHoleLaysNothing) {
  Open(kBars);
  // Cell 5 is a hole of colour 1, so that move lays nothing and the line still ends at 1. The next
  // move goes from 1 to its neighbour 6 as if 5 had not been touched.
  auto s = Play("d0 m1 m5 m6");
  EXPECT_THAT(s[2].events, IsEmpty());
  EXPECT_EQ(logic().downT, T(6));
  EXPECT_EQ(Line(0), (V{0, 1, 6}));
  Play("u w1 d0 m5");
  EXPECT_EQ(Line(0), (V{0}));
}

TEST_F(LogicRules, DraggingOnFromAConnectedLineDropsItsEndHole) {
  Open(kBars);
  Play("d0 m1 m2 m3 m4");
  ASSERT_TRUE(logic().IsConnectedBothHole(0));
  // Cell 8 borders 3 but not 4, so the line gives up the hole it had reached and goes on from 3.
  Play("m8");
  EXPECT_EQ(Line(0), (V{0, 1, 2, 3, 8}));
  EXPECT_TRUE(T(4)->IsEmpty());
  EXPECT_EQ(Pipe(4), -1);
}

TEST_F(LogicRules, WallsAndOffBoardStepsEndADragEventSilently) {
  Open(kBarsWall);
  // The wall between 3 and 4 stops the last step, so the line and downT both stay at 3 and the far
  // hole is not joined.
  Play("d0 m1 m2 m3 m4");
  EXPECT_EQ(Line(0), (V{0, 1, 2, 3}));
  EXPECT_EQ(logic().downT, T(3));
}

// ---- double tap -------------------------------------------------------------------------------

TEST_F(LogicRules, ADoubleTapOnTheOnlyUnmatchedFlowLaysItsSolution) {
  Open(kUTurn);
  // The second touch comes 0.3 s after the first, and colour 0 is the only flow left, so its whole
  // solution is laid: the corners 0, 3, 7, 4 filled in to eight cells. The completion counts the
  // move and raises its own OnDidUp before the OnDidDown of the touch, with no release in between.
  auto s = Play("d0 u w0.3 d0");
  EXPECT_EQ(Line(0), (V{0, 1, 2, 3, 7, 6, 5, 4}));
  EXPECT_EQ(Logic::moveCount(), 1);
  EXPECT_THAT(s.back().events, ElementsAre("OnDidUp", "OnDidDown"));
  // The release of that stroke stops early; so does the next one, and a tap after it counts nothing.
  Play("u w1 d1 u");
  EXPECT_EQ(Logic::moveCount(), 1);
  EXPECT_FALSE(logic().canUndo);
}

TEST_F(LogicRules, AStrokeDrawnOverTheLineItsTouchDownCompletedStillEndsInAColouredBoard) {
  // Row by row with no pause: the last touch-down comes within the double-tap time, lays the
  // last row's solution, and the drag then runs over that laid line.
  Open(kBars);
  auto s = Play("d0 m1 m2 m3 m4 u d5 m6 m7 m8 m9 u d10 m11 m12 m13 m14 u d15 m16 m17 m18 m19 u d20 m21 m22 m23 m24 u");
  EXPECT_EQ(Line(4), (V{20, 21, 22, 23, 24}));
  EXPECT_TRUE(Board::IsAllFloorColored());
  EXPECT_THAT(s.back().events, ElementsAre("OnDidUp")) << "the release reaches the clear test";
  // Four released rows and the completion make 5; the release after the drag over the laid line
  // adds nothing.
  EXPECT_EQ(Logic::moveCount(), 5) << "the completion counted the last row once";
}

TEST_F(LogicRules, ADoubleTapWithOtherFlowsOpenWalksTowardsTheOtherHole) {
  Open(kBars);
  // Other colours are still open here, so the double tap does not lay a stored solution but walks
  // from 0 to the hole at 4.
  Play("d0 u w0.2 d0");
  EXPECT_EQ(Line(0), (V{0, 1, 2, 3, 4}));
  EXPECT_TRUE(logic().didSmartConnect);
  // A drag back would normally shorten the line to 2, but after a smart connect the rest of the
  // stroke is ignored.
  Play("m3 m2");
  EXPECT_EQ(Line(0), (V{0, 1, 2, 3, 4}));
}

TEST_F(LogicRules, TheWalkStopsAtTheFirstOccupiedTile) {
  Open(kBars);
  // Colour 1 is led down into cell 2 of row 0, so the walk from 0 can take only cell 1. Unlike a
  // drag, it does not cut the line in its way.
  Play("d5 m6 m7 m2 u w1 d0 u w0.2 d0");
  EXPECT_EQ(Line(0), (V{0, 1}));
  EXPECT_EQ(Line(1), (V{5, 6, 7, 2}));
}

TEST_F(LogicRules, TheWalkTakesAtMostThirtyTiles) {
  Open(kLong);
  Play("d0 u w0.2 d0");
  // The start hole and 30 walked tiles make 31, which ends at cell 30, one short of the hole at
  // 31.
  ASSERT_EQ(Line(0).size(), 31u);
  EXPECT_EQ(Line(0).back(), 30);
}

TEST_F(LogicRules, TouchesMoreThanHalfASecondApartAreNoDoubleTap) {
  Open(kBars);
  // A gap of exactly 0.5 s is already too long.
  Play("d0 u w0.5 d0");
  EXPECT_EQ(Line(0), (V{0}));
  // A touch on a free tile between them does not take the time.
  Play("u w0.4 d2 u w0.2 d0");
  EXPECT_EQ(Line(0), (V{0}));
}

TEST_F(LogicRules, WithoutSmartConnectADoubleTapDoesNothingMore) {
  Open(kBars);
  logic().smartConnect = false;
  // The second tap just restarts the line at its hole, and the drag after it still draws.
  Play("d0 u w0.2 d0");
  EXPECT_EQ(Line(0), (V{0}));
  Play("m1 m2");
  EXPECT_EQ(Line(0), (V{0, 1, 2}));
}

// ---- release, moves and undo ------------------------------------------------------------------

TEST_F(LogicRules, StrokesOnAABACountOneOneTwoThree) {
  Open(kBars);
  std::vector<int> moves;
  // Strokes in a row on one colour count as one move: colour 0 gives 1, colour 0 again stays at 1,
  // colour 1 gives 2 and the return to colour 0 gives 3.
  for (const char* stroke : {"d0 m1 u w1", "d1 m2 u w1", "d5 m6 u w1", "d2 m3 u w1"}) {
    Play(stroke);
    moves.push_back(Logic::moveCount());
  }
  EXPECT_THAT(moves, ElementsAre(1, 1, 2, 3));
  EXPECT_TRUE(logic().canUndo);

  // Undo goes back one counted move, to the lines as they were before the last stroke. There is
  // only that one step, so the second undo leaves everything as it is.
  Play("undo");
  EXPECT_EQ(Logic::moveCount(), 2);
  EXPECT_EQ(Line(0), (V{0, 1, 2}));
  EXPECT_EQ(Line(1), (V{5, 6}));
  EXPECT_EQ(Pipe(3), -1);
  EXPECT_FALSE(Floor(3));
  EXPECT_TRUE(Floor(2));
  EXPECT_FALSE(logic().canUndo);
  Play("undo");
  EXPECT_EQ(Logic::moveCount(), 2);
  EXPECT_EQ(Line(0), (V{0, 1, 2}));
}

TEST_F(LogicRules, StrokesThatChangeNothingNeitherCountNorMoveTheUndoPoint) {
  Open(kBars);
  Play("d0 m1 m2 u w1");
  ASSERT_EQ(Logic::moveCount(), 1);
  // A copy of the contents, since the strokes below could change what the pointer leads to.
  const auto saved = *logic().savedPipeLines;
  // Three ways to end with the same line: a tap on its end, a redraw from the hole, and a step out
  // to 3 and back.
  Play("d2 u w1 d0 m1 m2 u w1 d2 m3 m2 u w1");
  EXPECT_EQ(Logic::moveCount(), 1);
  EXPECT_EQ(*logic().savedPipeLines, saved);
}

TEST_F(LogicRules, ReleasingNextToTheFreeHoleConnectsAndPlaysConnect) {
  Open(kBars);
  // The stroke stops at 3, next to its free hole, and the release itself adds 4, colours its floor
  // and plays the sound.
  auto s = Play("d0 m1 m2 m3 u");
  EXPECT_EQ(Line(0), (V{0, 1, 2, 3, 4}));
  EXPECT_THAT(s.back().sounds, ElementsAre("connect"));
  EXPECT_THAT(s.back().events, ElementsAre("OnDidUp"));
  EXPECT_TRUE(Floor(4));
}

TEST_F(LogicRules, AWallKeepsTheReleasedLineFromConnecting) {
  Open(kBarsWall);
  // The same stroke as on the open board, but the wall between 3 and 4 keeps the release from
  // adding the hole.
  auto s = Play("d0 m1 m2 m3 u");
  EXPECT_EQ(Line(0), (V{0, 1, 2, 3}));
  EXPECT_THAT(s.back().sounds, IsEmpty());
}

TEST_F(LogicRules, ConnectPlaysOnceForAStrokeThatReachedTheHole) {
  Open(kBars);
  auto s = Play("d0 m4 u w1 d0 u");
  // Index 2 is the release of the joined line. Index 5 is the release of a tap that cut the line
  // back to its hole, so nothing is joined and nothing sounds.
  EXPECT_THAT(s[2].sounds, ElementsAre("connect"));
  EXPECT_THAT(s[5].sounds, IsEmpty());
}

// ---- the check after a release ----------------------------------------------------------------

TEST_F(LogicRules, AllHolesConnectedWithABlankFloorIsReportedOnceHalfASecondLater) {
  Open(kUTurn);
  // Holes 0 and 4 are neighbours, so one step joins them and leaves six cells blank. The waits of
  // 0.4 and 0.1 s reach the half second exactly, and the further 2 s must not bring a second
  // report.
  auto s = Play("d0 m4 u w0.4");
  EXPECT_EQ(Line(0), (V{0, 4}));
  EXPECT_THAT(s.back().events, IsEmpty());
  s = Play("w0.1 w2");
  EXPECT_THAT(s[0].events, ElementsAre("OnAllHoleConnectedButNotCleared"));
  EXPECT_THAT(s[1].events, IsEmpty());
  EXPECT_THAT(sender_->names, ElementsAre("AllHoleConnectedButNotCleared"));
  // kUTurn is level 1 of the pack named test.
  EXPECT_THAT(sender_->values, ElementsAre(ElementsAre(AnalyticsValue{std::string("test_1")})));
  EXPECT_EQ(play_->undoJump().jumpCount, 1);
  // Just the blank cells blink; the tiles of the line do not.
  for (int c : {1, 2, 3, 5, 6, 7}) EXPECT_TRUE(T(c)->onCoShineEmpty) << c;
  EXPECT_FALSE(T(0)->onCoShineEmpty);
  EXPECT_FALSE(Tile::stopShine());
  // The next touch stops the blink.
  Play("d0 w1");
  EXPECT_TRUE(Tile::stopShine());
  for (int c : {1, 2, 3}) EXPECT_FALSE(T(c)->onCoShineEmpty) << c;
}

TEST_F(LogicRules, ALevelWithAnEmptyFlowIsNeverReportedAsAllConnected) {
  Open(kUTurnGap);
  // The stroke joins the same two holes and the wait passes the half second, but the empty second
  // flow keeps the check from holding.
  auto s = Play("d0 m4 u w1");
  EXPECT_EQ(Line(0), (V{0, 4}));
  EXPECT_THAT(s.back().events, IsEmpty());
  EXPECT_THAT(sender_->names, IsEmpty());
}

// ---- completion and hints ---------------------------------------------------------------------

TEST_F(LogicRules, AHintLaysTheLowestUnmatchedColourAndCutsWhatLiesInItsWay) {
  Open(kBars);
  // Colour 1 joins its holes by way of cells 1 and 2, which lie on the path of colour 0.
  Play("d5 m6 m1 m2 m7 m8 m9 u w1");
  ASSERT_EQ(Line(1), (V{5, 6, 1, 2, 7, 8, 9}));
  ASSERT_EQ(Logic::moveCount(), 1);

  auto s = Play("hint");
  EXPECT_THAT(s[0].events, ElementsAre("OnDidUp"));
  EXPECT_EQ(Line(0), (V{0, 1, 2, 3, 4}));
  // The hint takes cell 1, so colour 1 keeps just what came before it.
  EXPECT_EQ(Line(1), (V{5, 6}));
  EXPECT_EQ(Logic::moveCount(), 2);
  EXPECT_THAT(play_->hint().hintList, ElementsAre(0));
  EXPECT_TRUE(T(0)->hint->activeSelf());
  EXPECT_TRUE(T(4)->hint->activeSelf());
  // The cut-off part of colour 1 off the path keeps its drawing until colour 1 is refreshed.
  for (int c : {7, 8, 9}) EXPECT_EQ(Pipe(c), 1) << c;
  // Tile 6 keeps its old link to 1, which now carries colour 0.
  EXPECT_EQ(NextOf(6), 1);
  for (int c : {1, 2}) EXPECT_EQ(Pipe(c), 0) << c;

  // Touching the left-over tile makes it the only tile of its line.
  Play("w1 d8");
  EXPECT_EQ(Line(1), (V{8}));
  for (int c : {5, 6, 7, 9}) EXPECT_EQ(Pipe(c), -1) << c;
}

TEST_F(LogicRules, CrossingALeftOverTileCutsItsWholeLineUntilTheSameEventStepsOut) {
  Open(kBars);
  Play("d5 m6 m1 m2 m7 m8 m9 u w1 hint w1");
  ASSERT_EQ(Line(1), (V{5, 6}));
  // Tile 7 is not on line 1 any more: the cut empties line 1, but 7 itself does not stand by,
  // so the same drag event finds the finger off every cut tile and brings line 1 back.
  auto s = Play("d10 m11 m12 m7");
  EXPECT_THAT(s.back().sounds, ElementsAre("disconnect"));
  EXPECT_EQ(Line(2), (V{10, 11, 12, 7}));
  EXPECT_EQ(Line(1), (V{5, 6}));
  EXPECT_TRUE(logic().standingByList.empty());
  EXPECT_FALSE(T(5)->isStandingBy);
  EXPECT_EQ(Pipe(7), 2);
}

TEST_F(LogicRules, TouchingAHintedLineHidesItsMarkersAndAResetLaysItAgain) {
  Open(kBars);
  Play("hint w1");
  ASSERT_TRUE(T(0)->hint->activeSelf());
  // Cell 4 belongs to the hinted line, so touching it restarts that line and puts its colour on
  // the hide list.
  Play("d4 u w1");
  EXPECT_FALSE(T(0)->hint->activeSelf());
  EXPECT_FALSE(T(4)->hint->activeSelf());
  EXPECT_THAT(play_->hint().hideList, ElementsAre(0));

  // The reset drops the player's own line of colour 1 but lays the hinted colour again, shows its
  // markers and empties the hide list.
  Play("d5 m6 u w1 reset");
  EXPECT_EQ(Line(0), (V{0, 1, 2, 3, 4}));
  EXPECT_THAT(Line(1), IsEmpty());
  EXPECT_TRUE(T(0)->hint->activeSelf());
  EXPECT_TRUE(T(4)->hint->activeSelf());
  EXPECT_THAT(play_->hint().hideList, IsEmpty());
  for (int c : {0, 1, 2, 3, 4}) EXPECT_TRUE(Floor(c)) << c;
  EXPECT_FALSE(logic().canUndo);
}

TEST_F(LogicRules, AHintWhenEveryColourMatchesLaysNothing) {
  Open(kUTurn);
  Play("hint");
  ASSERT_EQ(Line(0).size(), 8u);
  // Colour 0 already matches, so UseHint returns false and does not list the colour a second time.
  EXPECT_FALSE(logic().UseHint());
  EXPECT_THAT(play_->hint().hintList, ElementsAre(0));
  EXPECT_TRUE(Board::IsAllFloorColored());
}

TEST_F(LogicRules, AHintOfAChosenColourLaysThatColour) {
  Open(kBars);
  // The number picks the colour, even though the lower colours 0 to 2 are unmatched too.
  Play("hint3");
  EXPECT_EQ(Line(3), (V{15, 16, 17, 18, 19}));
  EXPECT_THAT(play_->hint().hintList, ElementsAre(3));
  EXPECT_EQ(Logic::moveCount(), 1);
}

TEST_F(LogicRules, OnADailyPuzzleHintsAndCompletionsLayTheTransformedSolution) {
  // 2024-03-05 and level index 5: (2024 + 3 + 5 + 5) mod 6 = 3, three quarter turns.
  PlayDaily();
  // The daily state has to be set before this, because the board is turned when the level is
  // opened.
  Open(kHook);
  // A failed assertion inside Open leaves only Open, so the test has to stop here by itself.
  ASSERT_TRUE(play_);
  // Without the turn, cell 6 would be a corner in the path of colour 1 and no hole.
  ASSERT_TRUE(T(6) && T(6)->IsHole());
  Play("hint");
  // The turn takes column x, row y to column y, row 2 - x, so the path 0, 1, 2, 5, 8 becomes 6, 3,
  // 0, 1, 2. Cell 4 stays in the middle as the gap and does not count against a fully coloured
  // board.
  EXPECT_EQ(Line(0), (V{6, 3, 0, 1, 2}));
  // Colour 1 is then the only unmatched flow: a double tap on its hole lays its turned path.
  Play("w1 d7 u w0.2 d7");
  EXPECT_EQ(Line(1), (V{7, 8, 5}));
  EXPECT_TRUE(Board::IsAllFloorColored());
}

// ---- the driver -------------------------------------------------------------------------------

TEST_F(LogicRules, MalformedTokensAndOffBoardCellsAreRefusedByName) {
  Open(kBars);
  // The board has cells 0 to 24 and colours 0 to 4, so d25 and hint5 are one too high; undo takes
  // no number.
  for (const char* bad : {"x", "d", "d-1", "d25", "m1a", "w", "wabc", "hint5", "hintx", "undo2"}) {
    std::string error;
    EXPECT_FALSE(play_->Check(bad, error)) << bad;
    EXPECT_NE(error.find(std::string("'") + bad + "'"), std::string::npos) << error;
  }
  std::string error;
  for (const char* good : {"d24", "m0", "u", "w0.25", "w3", "undo", "reset", "hint", "hint4"})
    EXPECT_TRUE(play_->Check(good, error)) << good << ": " << error;
}

TEST_F(LogicRules, JsonSnapshotsHaveTheFixedShape) {
  Open(kBars);
  auto s = Play("d0 m1 m2 m3 u");
  // The whole text is compared, so key order and spacing are part of the format. The line includes
  // cell 4 because the release joined it.
  EXPECT_EQ(
      LogicScript::ToJson(s.back()),
      "{\"token\": \"u\", \"lines\": [[0, 1, 2, 3, 4], [], [], [], []], \"moves\": 1, \"canUndo\": true, "
      "\"sounds\": [\"connect\"], \"events\": [\"OnDidUp\"]}");
  EXPECT_EQ(LogicScript::ClearedJson(false, 1), "{\"cleared\": false, \"moves\": 1}");
}

TEST_F(LogicRules, EndLogicStopsListening) {
  Open(kBars);
  logic().EndLogic();
  Play("d0 m1 u");
  EXPECT_THAT(Line(0), IsEmpty());
  EXPECT_FALSE(logic().enabled);
  // Starting twice must subscribe once: the count is one listener for each tile and one for the
  // logic.
  logic().StartLogic();
  logic().StartLogic();
  EXPECT_EQ(InputManagerWithStylusPen::onMouseDown().Count(), Board::tileList().size() + 1);
}

}  // namespace
