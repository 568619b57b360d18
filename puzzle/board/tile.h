#pragma once
// One cell of the board.
//
// State a line rule reads and writes:
// - `index`: cell index x + y * Board::maxX, row 0 at the bottom.
// - Link state: `prev` / `next` are the neighbouring tiles along the line through this tile
//   (none at a line end); a tile with neither is empty. Change them only through Set(), which
//   also keeps the pipe display in step.
// - `pipeColorIdx`: colour index (0..15) of the line through this tile, -1 when none.
// - `holeColorIdx`: colour index of the end point on this tile, -1 when the tile holds none.
//   It is fixed by the level; ColorIdx() is the line colour, else the hole colour.
// - Floor colour: the floor sprite tinted by ColorFloor() (tile colour of ColorIdx() at alpha
//   130/255) or transparent after UnColorFloor(); IsFloorColored() reads it. The level is cleared
//   when every floor is coloured.
// - Standing-by copy: BeStandingBy() saves colour and links before another line cuts through,
//   RestoreStandingBy() puts them back, CancleStandingBy() forgets them.
// - Walls: `hasRightWall` / `hasUpWall` and `hasRightArtWall` / `hasUpArtWall` on this tile's
//   right and top edges (left and bottom edges belong to the neighbours).
#include "engine/core/component.h"

class Tile : public engine::Component {
 public:
  int index = 0;
  int holeColorIdx = -1;
  int pipeColorIdx = -1;
  bool isStandingBy = false;
  bool hasRightWall = false;
  bool hasUpWall = false;
  bool hasBlock = false;
  bool hasRightArtWall = false;
  bool hasUpArtWall = false;
  int pipeColorIdx_standingBy = -1;
  Tile* prev_standingBy = nullptr;
  Tile* next_standingBy = nullptr;
  int prevIdx_test = -1;
  int nextIdx_test = -1;
  Tile* prev = nullptr;
  Tile* next = nullptr;
  bool changed = false;

  bool IsHole() const { return holeColorIdx != -1; }
  bool IsEmpty() const { return !prev && !next; }
  bool IsOccupied() const { return prev || next; }
  bool IsConnecting() const { return prev && next; }
  bool IsEnded() const { return IsOccupied() && !IsConnecting(); }
  int ColorIdx() const { return pipeColorIdx != -1 ? pipeColorIdx : holeColorIdx; }
};
