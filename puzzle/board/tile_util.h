#pragma once
// Static board geometry over Board::tileList() and Board::maxX(): full paths of flows, tiles by
// cell, one step towards a target, whether a line may step between two tiles, directions and
// turn sense between cells, and copies and comparisons of sets of lines for undo. No state.
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "puzzle/board/dir.h"
#include "puzzle/data/bytes.h"

class Tile;

class TileUtil {
 public:
  using Flow = Data::Bytes;
  // A line is the tiles of one colour in drawing order; the lines of a board, one per colour.
  using Line = std::vector<Tile*>;
  using Lines = std::vector<Line>;

  // The first tile of the board whose index is the cell; none for gaps, blocks, off-board cells.
  static Tile* GetTile(int index);

  // Corner cells expanded to every cell of the path, on the board's size or a given one. Each
  // pair of corners takes at most width x height steps (width only: a level's most cells, 256),
  // so corrupt flows never loop.
  static constexpr int kMostCells = 256;
  static Flow GetFullFlow(const Flow& flow);
  static Flow GetFullFlow(const Flow& flow, int maxX);
  static Flow GetFullFlow(const Flow& flow, int maxX, int maxY);

  // One step from start towards target along the axis of the larger difference; horizontal on
  // ties (GetNextNearTile) or vertical on ties (GetNextnearTileFromAnotherAxis).
  static Tile* GetNextNearTile(Tile* startT, Tile* targetT);
  static Tile* GetNextnearTileFromAnotherAxis(Tile* startT, Tile* targetT);
  // One step towards target that a line may take (CanAddPipe), else the step on the other axis.
  static Tile* GetSmartNextTile(Tile* startT, Tile* targetT);

  // A line of thisT's colour may step into nextT: not itself, a hole only of the same colour,
  // no wall or art wall between them.
  static bool CanAddPipe(Tile* thisT, Tile* nextT);
  static bool BlockedByWall(Tile* thisT, Tile* nextT);

  // Direction of the step from cell prev to its neighbour next (does not look at the width).
  static DIR GetDir(int prev, int next);
  // Clockwise quarter turns (row 0 at the bottom): LEFT->UP, UP->RIGHT, DOWN->LEFT, RIGHT->DOWN.
  static bool IsLeftHand(DIR prev, DIR next);
  static bool IsNearBy(int prev, int next);
  static engine::Vector2 GetPointFromIdx(int index);

  // New lines sharing the tiles; a one-tile line is copied as an empty line.
  static Lines CopyPipeLines(const Lines& lines);
  // Same tiles in any order and count; a one-tile list counts as empty.
  static bool IsSameTileList(const Line& l1, const Line& l2);
  // Every line of pl1 is the same tile list as the line at its position in pl2.
  static bool IsSamePipeLines(const Lines& pl1, const Lines& pl2);
};
