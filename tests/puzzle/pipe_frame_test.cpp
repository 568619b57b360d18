/*
 * Checks which parts the pieces of a board show, and the state that tiles keep behind them.
 * PipePieces drives a single pipe from the tile template by cell numbers, while the other suites
 * load small boards and read their tiles. Effects that take time move on only when a test calls
 * world.Tick, mostly in steps of a sixtieth of a second, so a test can look at them between
 * frames. Touches are queued as engine input and take effect in the next Tick.
 */
#include <gtest/gtest.h>

#include "board_world.h"
#include "engine/input/collider.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/renderers.h"
#include "puzzle/board/frame.h"
#include "puzzle/board/pipe.h"
#include "puzzle/board/tile_template.h"
#include "puzzle/board/wall.h"
#include "puzzle/logic/logic.h"

namespace {

using testutil::MakeLevel;

class PipePieces : public testutil::BoardWorld {
 protected:
  PipePieces() {
    // Set is given the previous, own and next cell and works out directions from the differences,
    // so the width must be known first: with 5 columns, 6 and 8 lie left and right of 7, and 2 and
    // 12 below and above it.
    Board::maxX() = Board::maxY() = 5;
    holder = world.CreateGameObject("holder");
    pipe = TileTemplate::Build(world, holder)->GetComponent<Pipe>();
  }
  bool On(engine::GameObject* go) { return go->activeSelf(); }
  // Size of the tile's touch box, which follows the shape of the pipe: longer along the line, and
  // large both ways on a bend or with no line.
  engine::Vector3 Box() { return pipe->tile->GetComponent<engine::BoxCollider>()->size; }

  engine::GameObject* holder = nullptr;
  Pipe* pipe = nullptr;
};

TEST_F(PipePieces, StartPiece) {
  // -1 means no previous cell, so the line starts here and leaves to the right. Start and end
  // share one object; the start is the flipped one, with the inner ring shown.
  pipe->Set(-1, 7, 8);
  EXPECT_TRUE(On(pipe->end));
  EXPECT_FALSE(On(pipe->straight));
  EXPECT_FALSE(On(pipe->bent));
  EXPECT_EQ(pipe->end->transform().localScale, (engine::Vector3{1, -1, 1}));
  EXPECT_EQ(pipe->end->transform().localRotationZ, 90);
  EXPECT_TRUE(On(pipe->endRingIn));
  EXPECT_FALSE(On(pipe->endRingOut));
  EXPECT_EQ(Box(), (engine::Vector3{2, 1, 1}));
}

TEST_F(PipePieces, EndPiece) {
  // No next cell: the line arrives from the left, the piece is not flipped, and the outer ring
  // takes the place of the inner one.
  pipe->Set(6, 7, -1);
  EXPECT_TRUE(On(pipe->end));
  EXPECT_EQ(pipe->end->transform().localScale, (engine::Vector3{1, 1, 1}));
  EXPECT_EQ(pipe->end->transform().localRotationZ, 90);
  EXPECT_TRUE(On(pipe->endRingOut));
  EXPECT_FALSE(On(pipe->endRingIn));
  EXPECT_EQ(Box(), (engine::Vector3{2, 1, 1}));
  pipe->Set(2, 7, -1);  // an end coming up from below
  EXPECT_EQ(pipe->end->transform().localRotationZ, 180);
  EXPECT_EQ(Box(), (engine::Vector3{1, 2, 1}));
}

TEST_F(PipePieces, StraightPiece) {
  // From 2 through 7 to 12 the line runs upwards, so the box is tall; from 6 to 8 below it is
  // wide.
  pipe->Set(2, 7, 12);
  EXPECT_TRUE(On(pipe->straight));
  EXPECT_FALSE(On(pipe->end));
  EXPECT_EQ(pipe->straight->transform().localRotationZ, 180);
  EXPECT_EQ(Box(), (engine::Vector3{1, 2, 1}));
  pipe->Set(6, 7, 8);
  EXPECT_EQ(Box(), (engine::Vector3{2, 1, 1}));
}

TEST_F(PipePieces, BendPiece) {
  pipe->Set(8, 7, 12);  // LEFT then UP
  EXPECT_TRUE(On(pipe->bent));
  EXPECT_FALSE(On(pipe->straight));
  // A left-handed bend is the same piece mirrored in x with its turn negated, compared with the
  // right-handed one below.
  EXPECT_EQ(pipe->bent->transform().localScale, (engine::Vector3{-1, -1, 1}));
  EXPECT_EQ(pipe->bent->transform().localRotationZ, -90);
  // The two ends of a bend carry different rings, out where the line comes in and in where it goes
  // on.
  EXPECT_TRUE(On(pipe->bentRingOut_from));
  EXPECT_FALSE(On(pipe->bentRingIn_from));
  EXPECT_TRUE(On(pipe->bentRingIn_to));
  EXPECT_FALSE(On(pipe->bentRingOut_to));
  EXPECT_EQ(Box(), (engine::Vector3{2, 2, 2}));
  pipe->Set(6, 7, 12);  // RIGHT then UP: not left-handed
  EXPECT_EQ(pipe->bent->transform().localScale, (engine::Vector3{1, -1, 1}));
  EXPECT_EQ(pipe->bent->transform().localRotationZ, 90);
}

TEST_F(PipePieces, RepeatsAndNoColourChangeNothing) {
  pipe->Set(2, 7, 12);
  pipe->straight->SetActive(false);  // a change the cache must not undo
  pipe->Set(2, 7, 12);
  EXPECT_FALSE(On(pipe->straight));
  // Colour 9 is the grey one, and every sprite of the pipe has to follow it, rings included.
  pipe->SetColor(9);
  EXPECT_EQ(pipe->straight_sprite->spriteName, "pipe_grey");
  EXPECT_EQ(pipe->bent_sprite->spriteName, "pipe_round-60_grey");
  EXPECT_EQ(pipe->end_sprite->spriteName, "pipe_start_grey");
  EXPECT_EQ(pipe->bent_ring_sprite3->spriteName, "pipe_ring_grey");
  EXPECT_EQ(pipe->end_ring_in_sprite->spriteName, "pipe_ring_grey");
  // -1 stands for no colour and is ignored, so both the sprites and colorIdx stay as they were.
  pipe->SetColor(-1);
  EXPECT_EQ(pipe->straight_sprite->spriteName, "pipe_grey");
  EXPECT_EQ(pipe->colorIdx, 9);
  pipe->SetHole(true, 0);
  EXPECT_TRUE(On(pipe->hole));
  EXPECT_EQ(pipe->hole_sprite->spriteName, "pipe_hole_red");
  // Clear hides the hole but the pipe still knows its own cell. Reset goes further and forgets
  // colour and previous cell, yet keeps the cell as well.
  pipe->Clear();
  EXPECT_FALSE(On(pipe->hole));
  EXPECT_EQ(pipe->thisIdx, 7);
  pipe->Reset();
  EXPECT_EQ(pipe->colorIdx, -1);
  EXPECT_EQ(pipe->prevIdx, -1);
  EXPECT_EQ(pipe->thisIdx, 7);
}

TEST_F(PipePieces, NoLineShowsNoShape) {
  // A cell without neighbours on either side is no start and no end, so no shape is shown and the
  // box has its full size.
  pipe->Set(-1, 7, -1);
  EXPECT_FALSE(On(pipe->end));
  EXPECT_FALSE(On(pipe->straight));
  EXPECT_FALSE(On(pipe->bent));
  EXPECT_EQ(Box(), (engine::Vector3{2, 2, 2}));
}

class Frames : public testutil::BoardWorld {
 protected:
  // Shown pieces of a tile's frame, by name.
  std::set<std::string> Pieces(int index) {
    // Names are compared instead of pointers, which needs each object to be named like its field.
    // A set makes the order of the pieces irrelevant.
    std::set<std::string> out;
    Frame* f = T(index)->frame;
    for (auto* go : {f->frameR, f->frameL, f->frameT, f->frameB, f->frameRT, f->frameLT, f->frameLB,
                     f->frameRB, f->frameRTT, f->frameRTR, f->frameRBR, f->frameRBB})
      if (go->activeSelf()) out.insert(go->name());
    return out;
  }
  // Loads an art level. The flag and the art walls have to be set before Load, which builds the
  // frames from them.
  void LoadArt(int w, int h, std::vector<Data::Bytes> flows, std::vector<Data::Bytes> artWalls = {}) {
    auto lv = MakeLevel(w, h, std::move(flows));
    lv->isArtLevel = true;
    lv->artWalls = std::move(artWalls);
    ASSERT_TRUE(board->Load(tileRoot, lv));
  }
  using S = std::set<std::string>;
};

TEST_F(Frames, SingleTileIsOutlinedAllRound) {
  LoadArt(1, 1, {{0}});
  // Four edges and four outer corners are shown, and none of the inside joints.
  EXPECT_EQ(Pieces(0),
            (S{"frameL", "frameT", "frameB", "frameR", "frameRT", "frameLT", "frameLB", "frameRB"}));
  EXPECT_EQ(T(0)->frame->bg_dark->transform().localScale, (engine::Vector3{0.57f, 0.57f, 1}));
}

TEST_F(Frames, TwoTilesSideBySideShareNoEdge) {
  LoadArt(2, 1, {{0, 1}});
  // The shared side loses its edge on both tiles, and the corners at its ends go with it.
  EXPECT_EQ(Pieces(0), (S{"frameL", "frameT", "frameB", "frameLT", "frameLB"}));
  EXPECT_EQ(Pieces(1), (S{"frameT", "frameB", "frameR", "frameRT", "frameRB"}));
}

TEST_F(Frames, AnArtWallIsDrawnOnceByTheTileOnItsLeft) {
  LoadArt(2, 1, {{0, 1}}, {{0, 1}});
  // The wall lies between cells 0 and 1, so it could be drawn from either side; only tile 0 shows
  // it.
  EXPECT_TRUE(Pieces(0).count("frameR"));
  EXPECT_FALSE(Pieces(1).count("frameL"));
  EXPECT_TRUE(T(0)->hasRightArtWall);
}

TEST_F(Frames, InsideCornerOfAnLGetsAJoint) {
  // Cell 3 is on no flow and gets no tile, so the three tiles form an L around it. Tile 2, above
  // the corner, draws the joint.
  LoadArt(2, 2, {{0, 1}, {2}});
  EXPECT_TRUE(Pieces(2).count("frameRBR"));
  EXPECT_EQ(Board::tileList().size(), 3u);
}

TEST_F(Frames, FullPlainBoardShowsNoOutline) {
  ASSERT_TRUE(board->Load(tileRoot, MakeLevel(2, 1, {{0, 1}})));
  // A plain level that fills its rectangle has no outline, and its dark background is slightly
  // larger than on an art level.
  EXPECT_TRUE(Pieces(0).empty());
  EXPECT_EQ(T(0)->frame->bg_dark->transform().localScale, (engine::Vector3{0.575f, 0.575f, 1}));
}

class Walls : public testutil::BoardWorld {};

TEST_F(Walls, JointsWhereWallsMeet) {
  // 3 x 3, rows of one colour each.
  auto lv = MakeLevel(3, 3, {{0, 2}, {3, 5}, {6, 8}}, {{3, 4}, {1, 4}, {4, 7}, {0, 3}});
  ASSERT_TRUE(board->Load(tileRoot, lv));
  // Tile 4: up wall with its left neighbour 3 holding a right wall.
  EXPECT_TRUE(T(4)->wall->HasUpSnail());
  EXPECT_TRUE(T(4)->wall->snail_up->activeSelf());
  // Tile 3: right wall meeting the right neighbour's up wall.
  EXPECT_TRUE(T(3)->wall->HasRightSnail());
  // Tile 3's bottom-right corner: the tile below (0) has an up wall, and so has the lower-right
  // tile (1), whose own up joint (left neighbour's upper tile 3 has a right wall) draws it.
  EXPECT_FALSE(T(3)->wall->HasRightDownSnail());
  // Without the wall between 1 and 4, tile 1 has no up joint to cover this corner, so tile 3 has
  // to draw it itself.
  ASSERT_TRUE(board->Load(tileRoot, MakeLevel(3, 3, {{0, 2}, {3, 5}, {6, 8}}, {{3, 4}, {0, 3}})));
  EXPECT_TRUE(T(3)->wall->HasRightDownSnail());
  EXPECT_TRUE(T(3)->wall->snail_rightDown->activeSelf());
  EXPECT_FALSE(T(5)->wall->HasRightDownSnail());
}

class TileState : public testutil::BoardWorld {};

TEST_F(TileState, LinksStandingByAndFloor) {
  ASSERT_TRUE(board->Load(tileRoot, MakeLevel(3, 1, {{0, 2}})));
  Tile *a = T(0), *b = T(1), *c = T(2);
  EXPECT_TRUE(a->IsHole());
  EXPECT_TRUE(b->IsEmpty());
  // The arguments are previous tile, next tile and colour; the pipe's shape and sprite change
  // along with the links.
  b->Set(a, c, 0);
  EXPECT_TRUE(b->IsConnecting());
  EXPECT_EQ(b->prevIdx_test, 0);
  EXPECT_EQ(b->nextIdx_test, 2);
  EXPECT_FALSE(b->changed);
  EXPECT_TRUE(b->pipe->straight->activeSelf());
  EXPECT_EQ(b->pipe->straight_sprite->spriteName, "pipe_red");
  b->ColorFloor();
  EXPECT_TRUE(b->IsFloorColored());
  EXPECT_FLOAT_EQ(b->floor->color.a, 130 / 255.0f);
  EXPECT_FLOAT_EQ(b->floor->color.r, 234 / 255.0f);

  // Standing by stores the links and colour, so the Set below can change the live ones while the
  // floor keeps its colour.
  b->BeStandingBy();
  b->Set(nullptr, nullptr, 1);
  b->UnColorFloor();  // kept while standing by
  EXPECT_TRUE(b->IsFloorColored());
  EXPECT_EQ(b->ColorIdx(), 1);
  // The stored links and colour replace the ones set in the meantime.
  b->RestoreStandingBy();
  EXPECT_FALSE(b->isStandingBy);
  EXPECT_EQ(b->prev, a);
  EXPECT_EQ(b->next, c);
  EXPECT_EQ(b->pipeColorIdx, 0);
  // Cancelling is the other way out: the stored state is dropped and the floor loses its colour.
  b->BeStandingBy();
  b->CancleStandingBy();
  EXPECT_FALSE(b->IsFloorColored());
  EXPECT_EQ(b->pipeColorIdx_standingBy, -1);
  EXPECT_EQ(b->prev_standingBy, nullptr);

  // With a next tile but no previous one, the tile is an end of its line.
  a->Set(nullptr, b, 0);
  EXPECT_TRUE(a->IsEnded());
  EXPECT_EQ(a->ColorIdx(), 0);
  // An empty floor has nothing to colour.
  Tile* plain = b;
  plain->Set(nullptr, nullptr, -1);
  plain->ColorFloor();
  EXPECT_FALSE(plain->IsFloorColored());
}

TEST_F(TileState, ShinesRiseAndFall) {
  ASSERT_TRUE(board->Load(tileRoot, MakeLevel(3, 1, {{0, 2}})));
  Tile* a = T(0);
  a->ShineCover();
  // The first value is taken before any frame has passed, so it shows where the shine starts.
  std::vector<float> alphas{a->cover->color.a};
  for (int i = 0; i < 12; ++i) {
    world.Tick(1.0f / 60);
    alphas.push_back(a->cover->color.a);
  }
  EXPECT_FLOAT_EQ(alphas[0], 0);
  // Within the 12 frames, 0.2 s, the cover must rise to 0.6 and be almost clear again; the wider
  // tolerance leaves room for the last frame.
  EXPECT_NEAR(*std::max_element(alphas.begin(), alphas.end()), 0.6f, 1e-4);
  EXPECT_NEAR(alphas.back(), 0, 0.13f);
  // No colour: no shine.
  T(1)->ShineCover();
  EXPECT_FALSE(static_cast<bool>(T(1)->shine));
}

TEST_F(TileState, EmptyBlinkStopsOnTouchOrOnStop) {
  ASSERT_TRUE(board->Load(tileRoot, MakeLevel(3, 1, {{0, 2}})));
  // The blink is stopped by a touch, so the world needs the input component that passes touches on
  // to the tiles.
  world.CreateGameObject("input")->AddComponent<InputManagerWithStylusPen>();
  Tile* b = T(1);
  b->ShineEmptyCover();
  // The blink begins inside the call, so its flag and half-clear cover can be read without a Tick.
  EXPECT_TRUE(b->onCoShineEmpty);
  EXPECT_FLOAT_EQ(b->cover->color.a, 0.5f);
  engine::Input::QueueMouse({1, 1}, engine::TouchPhase::Began);
  world.Tick(1.0f / 60);  // the hub raises down: the tile asks the blink to stop
  EXPECT_TRUE(b->tryBreak);
  // The touch only asks for the stop. The blink ends later, within these 40 frames, and then
  // clears the request and puts back the cover colour.
  for (int i = 0; i < 40; ++i) world.Tick(1.0f / 60);
  EXPECT_FALSE(b->onCoShineEmpty);
  EXPECT_FALSE(b->tryBreak);
  EXPECT_EQ(b->cover->color, engine::Color::FromBytes(33, 44, 57));

  // A blink that ends because its board is cleared leaves nothing for the tile's next use.
  b->ShineEmptyCover();
  // Clears the board in the middle of a blink, before it can finish by itself.
  board->Clear();
  ASSERT_TRUE(board->Load(tileRoot, MakeLevel(3, 1, {{0, 2}})));
  b = T(1);
  EXPECT_FALSE(b->onCoShineEmpty);
  // With no blink running, a touch must not leave a stop request behind, or it would end the next
  // blink.
  b->onMouseDown();
  EXPECT_FALSE(b->tryBreak);

  // stopShine is shared by all tiles; while it is set, a new blink does not start and the cover
  // keeps its plain grey.
  Tile::stopShine() = true;
  b->ShineEmptyCover();
  EXPECT_EQ(b->cover->color, (engine::Color{0.5f, 0.5f, 0.5f, 1}));
  EXPECT_FALSE(b->onCoShineEmpty);
}

TEST_F(TileState, ColorCoverRevealsAndClearsThePipe) {
  ASSERT_TRUE(board->Load(tileRoot, MakeLevel(3, 1, {{0, 2}})));
  Tile* a = T(0);
  a->ColorFloor();
  const engine::Color target{0.2f, 0.4f, 0.6f, 1};
  // The cover has to hide the pipe, so the hole goes out and the floor colour is removed at once,
  // and the cover moves to z = -3; only its colour takes time.
  a->ColorCover(target);
  EXPECT_FALSE(a->pipe->hole->activeSelf());
  EXPECT_FALSE(a->IsFloorColored());
  EXPECT_EQ(a->cover->transform().localPosition, (engine::Vector3{0, 0, -3}));
  for (int i = 0; i < 8; ++i) world.Tick(1.0f / 60);
  // Compared exactly: after 8 frames, about 0.13 s, the fade must have reached the target itself.
  EXPECT_EQ(a->cover->color, target);
  // Initialize makes the tile usable again, with its hole shown and the cover fully clear.
  a->Initialize();
  EXPECT_TRUE(a->pipe->hole->activeSelf());
  EXPECT_FLOAT_EQ(a->cover->color.a, 0);
}

}  // namespace

namespace {

class TileTouch : public testutil::BoardWorld {};

TEST_F(TileTouch, PointerOnATileSetsTheCellUnderTheFinger) {
  // A 3 x 3 board at scale 5/3 under a camera whose view is 20 units high (1080 x 1920 screen).
  auto* cam = world.CreateGameObject("Main Camera");
  cam->tag = "MainCamera";
  cam->AddComponent<engine::Camera>()->orthographicSize = 10;
  cam->transform().localPosition = {0, 0, -10};
  // The first flow turns at 2 and 5 and runs back to 3, so it passes through cell 4 in the middle.
  ASSERT_TRUE(board->Load(tileRoot, MakeLevel(3, 3, {{0, 2, 5, 3}, {6, 8}})));
  // Pointer input is in screen pixels, so a tile's world position goes through the camera first.
  auto toScreen = [&](Tile* t) {
    engine::Vector3 s = cam->GetComponent<engine::Camera>()->WorldToScreenPoint(t->transform().position());
    return engine::Vector2{s.x, s.y};
  };
  engine::Input::QueueMouse(toScreen(T(4)), engine::TouchPhase::Began);
  world.Tick(1.0f / 60);
  EXPECT_EQ(Logic::tileIndexOnMouse(), 4);
  engine::Input::QueueMouse(toScreen(T(5)), engine::TouchPhase::Moved);
  world.Tick(1.0f / 60);
  EXPECT_EQ(Logic::tileIndexOnMouse(), 5);
  engine::Input::QueueMouse(toScreen(T(5)), engine::TouchPhase::Ended);
  world.Tick(1.0f / 60);
  // Releasing leaves no cell under the finger, even though the pointer is still over tile 5.
  EXPECT_EQ(Logic::tileIndexOnMouse(), -1);
  // A block tile never becomes the cell under the finger.
  T(4)->hasBlock = true;
  T(4)->OnMouseEnter();
  EXPECT_EQ(Logic::tileIndexOnMouse(), -1);
}

}  // namespace
