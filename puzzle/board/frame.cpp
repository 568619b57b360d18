/*
 * Works out which outline pieces a tile shows from its own art walls and its eight neighbours. The
 * side tests answer whether a line runs along an edge, the corner tests build on them, and Refresh
 * combines both so that adjoining tiles do not draw the same piece twice. The results are not kept
 * up to date by themselves: Init must come first, and Refresh belongs after the surrounding tiles
 * and their wall flags are in place.
 */
#include "puzzle/board/frame.h"

#include "engine/render/renderers.h"
#include "puzzle/board/board.h"
#include "puzzle/board/tile.h"
#include "puzzle/board/tile_util.h"
#include "puzzle/util/extensions.h"

namespace {

void Show(engine::GameObject* go, bool on) {
  if (go) go->SetActive(on);
}

const Frame* F(const Tile* t) { return t ? t->frame : nullptr; }

// N.HasX for a neighbour that exists (and has a frame).
template <class P>
bool NeighbourHas(const Tile* n, P prop) {
  // A missing neighbour answers false to every question, so a gap never claims a line and the tile
  // beside it draws the edge.
  const Frame* f = F(n);
  return f && (f->*prop)();
}

}  // namespace

Tile* Frame::Left() const { return Extensions::GetNear(thisT, DIR::LEFT); }
Tile* Frame::Right() const { return Extensions::GetNear(thisT, DIR::RIGHT); }
Tile* Frame::Top() const { return Extensions::GetNear(thisT, DIR::UP); }
Tile* Frame::Down() const { return Extensions::GetNear(thisT, DIR::DOWN); }

int Frame::RightUpIdx() const {
  const int w = Board::maxX();
  // The column test stops the index from wrapping into another row: at width 5, cell 4 would
  // otherwise get 10, in column 0. For cell 7 the four diagonals are 13, 3, 11 and 1. Below the
  // bottom row the subtraction goes negative, which the tile getters also treat as no neighbour.
  return !thisT || w <= 0 || thisT->index % w == w - 1 ? -1 : thisT->index + w + 1;
}
int Frame::RightDownIdx() const {
  const int w = Board::maxX();
  return !thisT || w <= 0 || thisT->index % w == w - 1 ? -1 : thisT->index - w + 1;
}
int Frame::LeftUpIdx() const {
  const int w = Board::maxX();
  return !thisT || w <= 0 || thisT->index % w == 0 ? -1 : thisT->index + w - 1;
}
int Frame::LeftDownIdx() const {
  const int w = Board::maxX();
  return !thisT || w <= 0 || thisT->index % w == 0 ? -1 : thisT->index - w - 1;
}
Tile* Frame::RightUp() const { return RightUpIdx() < 0 ? nullptr : TileUtil::GetTile(RightUpIdx()); }
Tile* Frame::RightDown() const { return RightDownIdx() < 0 ? nullptr : TileUtil::GetTile(RightDownIdx()); }
Tile* Frame::LeftUp() const { return LeftUpIdx() < 0 ? nullptr : TileUtil::GetTile(LeftUpIdx()); }
Tile* Frame::LeftDown() const { return LeftDownIdx() < 0 ? nullptr : TileUtil::GetTile(LeftDownIdx()); }

bool Frame::HasLeft() const {
  Tile* l = Left();
  // A wall is stored on the right or upper side of a tile, so the left and lower sides have to be
  // read from the neighbour that holds it.
  return !l || l->hasRightArtWall;
}
bool Frame::HasRight() const { return !Right() || (thisT && thisT->hasRightArtWall); }
bool Frame::HasUp() const { return !Top() || (thisT && thisT->hasUpArtWall); }
bool Frame::HasDown() const {
  Tile* d = Down();
  return !d || d->hasUpArtWall;
}

// A corner needs both of its edges and no line carrying on past it. An upper edge on the right
// neighbour continues the top line, a right edge on the upper neighbour continues the side line,
// and a lower edge on the diagonal tile also runs into this point. The other three corner tests
// follow the same idea with their own neighbours.
bool Frame::HasRT() const {
  if (!HasRight() || !HasUp()) return false;
  if (NeighbourHas(Right(), &Frame::HasUp)) return false;
  if (NeighbourHas(Top(), &Frame::HasRight)) return false;
  return !NeighbourHas(RightUp(), &Frame::HasDown);
}

bool Frame::HasLT() const {
  if (!HasLeft() || !HasUp()) return false;
  if (NeighbourHas(Left(), &Frame::HasUp)) return false;
  if (NeighbourHas(Top(), &Frame::HasLeft)) return false;
  Tile* lu = LeftUp();
  return !(NeighbourHas(lu, &Frame::HasDown) || NeighbourHas(lu, &Frame::HasRight));
}

bool Frame::HasRB() const {
  if (!HasRight() || !HasDown()) return false;
  if (NeighbourHas(Right(), &Frame::HasDown)) return false;
  return !NeighbourHas(Down(), &Frame::HasRight);
}

bool Frame::HasLB() const {
  if (!HasLeft() || !HasDown()) return false;
  if (NeighbourHas(Left(), &Frame::HasDown)) return false;
  return !NeighbourHas(Down(), &Frame::HasLeft);
}

bool Frame::TopIsNull() const { return !Top() && !Extensions::IsBlock(thisT, DIR::UP); }
bool Frame::DownIsNull() const { return !Down() && !Extensions::IsBlock(thisT, DIR::DOWN); }
bool Frame::LeftIsNull() const { return !Left() && !Extensions::IsBlock(thisT, DIR::LEFT); }
bool Frame::RightIsNull() const { return !Right() && !Extensions::IsBlock(thisT, DIR::RIGHT); }

engine::GameObject** Frame::Pieces(int i) {
  // Handing out the address of each pointer lets Clear hide the pieces and OnCloned replace them
  // through one list. Valid indexes are 0 to 11, and both loops use that count, so a new piece
  // needs the list and the loops changed together.
  engine::GameObject** all[] = {&frameR,  &frameL,  &frameT,   &frameB,   &frameRT,  &frameLT,
                                &frameLB, &frameRB, &frameRTT, &frameRTR, &frameRBR, &frameRBB};
  return all[i];
}

void Frame::Clear() {
  for (int i = 0; i < 12; ++i) Show(*Pieces(i), false);
  if (bg_dark) bg_dark->transform().localScale = {0.575f, 0.575f, 1};
}

void Frame::Refresh() {
  if (!thisT) return;
  Tile *left = Left(), *right = Right(), *top = Top(), *down = Down();
  Tile *ru = RightUp(), *rd = RightDown(), *ld = LeftDown();
  const bool hasUp = HasUp(), hasDown = HasDown(), hasRight = HasRight(), hasLeft = HasLeft();

  // A wall shared with an existing left tile also makes that tile's HasRight true, so it is left
  // to that tile. With no tile there the test is false and this tile draws the side itself. The
  // bottom edge works the same way.
  Show(frameL, hasLeft && !NeighbourHas(left, &Frame::HasRight));
  Show(frameT, hasUp);
  Show(frameB, hasDown && !NeighbourHas(down, &Frame::HasUp));
  Show(frameR, hasRight);
  Show(frameRT, HasRT() && !(NeighbourHas(ru, &Frame::HasLeft) || NeighbourHas(ru, &Frame::HasDown)));
  Show(frameLT, HasLT());
  Show(frameRB, HasRB() && !(NeighbourHas(rd, &Frame::HasLeft) || NeighbourHas(rd, &Frame::HasUp)));
  Show(frameLB, HasLB() && !(NeighbourHas(ld, &Frame::HasRight) || NeighbourHas(ld, &Frame::HasUp)));
  // The four joints cover inner turns, where this tile's edge meets an edge of a diagonal tile. At
  // width 5 without art walls, take tiles 7, 8 and 13 around a gap at 12: tile 7 has a top edge
  // and no right edge, and tile 13 has a left edge but no lower one, so frameRTT fills the turn.
  // The last test yields to a corner the upper tile already has.
  Show(frameRTT, hasUp && ru && NeighbourHas(ru, &Frame::HasLeft) && !hasRight &&
                     !NeighbourHas(ru, &Frame::HasDown) && !NeighbourHas(top, &Frame::HasRB));
  Show(frameRTR, hasRight && ru && NeighbourHas(ru, &Frame::HasDown) && !hasUp &&
                     !NeighbourHas(top, &Frame::HasRight) && !NeighbourHas(right, &Frame::HasLT));
  Show(frameRBR, hasRight && rd && NeighbourHas(rd, &Frame::HasUp) && !hasDown &&
                     !NeighbourHas(down, &Frame::HasRight) && !NeighbourHas(right, &Frame::HasLB));
  Show(frameRBB, hasDown && rd && NeighbourHas(rd, &Frame::HasLeft) && !hasRight &&
                     !NeighbourHas(rd, &Frame::HasUp) && !NeighbourHas(down, &Frame::HasRT));
  if (bg_dark) bg_dark->transform().localScale = {0.57f, 0.57f, 1};
}

// The back pointer to the tile is mapped too, since every neighbour lookup starts from it; left
// unmapped, a copy would be outlined by another tile's surroundings.
void Frame::OnCloned(const engine::CloneMap& map) {
  for (int i = 0; i < 12; ++i) *Pieces(i) = map.Map(*Pieces(i));
  bg_dark = map.MapComponent(bg_dark);
  thisT = map.MapComponent(thisT);
}
