/*
 * Answers geometry questions about cells, with a cell index split into column index % width and
 * row index / width. The stepping functions turn two tiles into a column and row difference, pick
 * an axis and look the neighbour up with GetTile(), which scans the tile list and gives null for a
 * cell without a tile. Wall and colour rules meet in CanAddPipe(), which GetSmartNextTile() asks
 * before it settles on an axis. Board width and tiles are read when a function is called, so
 * results follow the current board.
 */
#include "puzzle/board/tile_util.h"

#include <algorithm>
#include <cstdlib>

#include "puzzle/board/board.h"
#include "puzzle/board/tile.h"

namespace {

int Sign(int v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

struct Delta {
  int dx, dy;
};

// With width 5, cells 7 and 14 are (2,1) and (4,2), giving {2, 1}. A width of 0 returns no
// difference instead of dividing by zero.
Delta DeltaOf(int s, int t) {
  int w = Board::maxX();
  if (w <= 0) return {0, 0};
  return {t % w - s % w, t / w - s / w};
}

bool Contains(const TileUtil::Line& l, Tile* t) { return std::find(l.begin(), l.end(), t) != l.end(); }

bool SameSet(const TileUtil::Line& a, const TileUtil::Line& b) {
  for (Tile* t : a)
    if (!Contains(b, t)) return false;
  for (Tile* t : b)
    if (!Contains(a, t)) return false;
  return true;
}

}  // namespace

Tile* TileUtil::GetTile(int index) {
  for (Tile* t : Board::tileList())
    if (t->index == index) return t;
  return nullptr;
}

namespace {

// Each run of corners takes at most `most` steps, so corrupt flows never loop.
TileUtil::Flow Expand(const TileUtil::Flow& flow, int w, int most) {
  TileUtil::Flow out;
  if (flow.empty()) return out;
  out.reserve(flow.size() * 4);
  out.push_back(flow[0]);
  for (size_t i = 0; i + 1 < flow.size(); ++i) {
    int cur = flow[i];
    const int target = flow[i + 1];
    // Rows are closed before columns: at width 5, from 2 to 14 the cells are 7, 12, 13, 14. At
    // width 0 a step moves nowhere, and only the step limit ends the loop.
    for (int steps = 0; cur != target && steps < most; ++steps) {
      const int d = target - cur;
      if (d > 0 && d < w)
        cur += 1;
      else if (d >= w)
        cur += w;
      else if (-d < w)
        cur -= 1;
      else
        cur -= w;
      out.push_back(static_cast<std::uint8_t>(cur));
    }
  }
  return out;
}

}  // namespace

TileUtil::Flow TileUtil::GetFullFlow(const Flow& flow) { return GetFullFlow(flow, Board::maxX(), Board::maxY()); }

TileUtil::Flow TileUtil::GetFullFlow(const Flow& flow, int maxX) { return Expand(flow, maxX, kMostCells); }

TileUtil::Flow TileUtil::GetFullFlow(const Flow& flow, int maxX, int maxY) {
  // Negative sizes count as 0, which allows no steps and leaves only the first cell.
  return Expand(flow, maxX, std::max(maxX, 0) * std::max(maxY, 0));
}

Tile* TileUtil::GetNextNearTile(Tile* startT, Tile* targetT) {
  if (!startT || !targetT) return nullptr;
  auto [dx, dy] = DeltaOf(startT->index, targetT->index);
  int step = std::abs(dx) >= std::abs(dy) ? Sign(dx) : (dy > 0 ? Board::maxX() : -Board::maxX());
  return GetTile(startT->index + step);
}

Tile* TileUtil::GetNextnearTileFromAnotherAxis(Tile* startT, Tile* targetT) {
  if (!startT || !targetT) return nullptr;
  auto [dx, dy] = DeltaOf(startT->index, targetT->index);
  int step = std::abs(dy) >= std::abs(dx) ? Sign(dy) * Board::maxX() : (dx <= 0 ? -1 : 1);
  return GetTile(startT->index + step);
}

Tile* TileUtil::GetSmartNextTile(Tile* startT, Tile* targetT) {
  if (!startT || !targetT) return nullptr;
  if (startT == targetT) return startT;
  auto [dx, dy] = DeltaOf(startT->index, targetT->index);
  int first, fallback;
  if (std::abs(dy) >= std::abs(dx)) {
    first = Sign(dy) * Board::maxX();
    fallback = Sign(dx);
  } else {
    first = dx <= 0 ? -1 : 1;
    fallback = Sign(dy) * Board::maxX();
  }
  Tile* choice = GetTile(startT->index + first);
  if (CanAddPipe(startT, choice)) return choice;
  // The fallback is not tested, so the caller still has to ask CanAddPipe(). It is the start tile
  // itself when the other axis has no difference, and null when no tile lies there.
  return GetTile(startT->index + fallback);
}

bool TileUtil::CanAddPipe(Tile* thisT, Tile* nextT) {
  if (!thisT || !nextT || nextT == thisT) return false;
  if (nextT->IsHole() && nextT->ColorIdx() != thisT->ColorIdx()) return false;
  return !BlockedByWall(thisT, nextT);
}

bool TileUtil::BlockedByWall(Tile* thisT, Tile* nextT) {
  if (!thisT || !nextT) return false;
  const int w = Board::maxX();
  const int a = thisT->index, b = nextT->index;
  // A wall is stored only on the tile left of it or below it, so each pair is tested both ways:
  // for a step from 7 to 6 the right wall of 6 counts, as 6 + 1 = 7.
  auto blocks = [&](bool right, bool up, int from, int to) {
    return (right && to == from + 1) || (up && to == from + w);
  };
  return blocks(thisT->hasRightWall, thisT->hasUpWall, a, b) ||
         blocks(nextT->hasRightWall, nextT->hasUpWall, b, a) ||
         blocks(thisT->hasRightArtWall, thisT->hasUpArtWall, a, b) ||
         blocks(nextT->hasRightArtWall, nextT->hasUpArtWall, b, a);
}

DIR TileUtil::GetDir(int prev, int next) {
  const int d = next - prev;
  if (d == -1) return DIR::LEFT;
  if (d == 1) return DIR::RIGHT;
  if (d > 1) return DIR::UP;
  if (d < -1) return DIR::DOWN;
  return DIR::NULL_;
}

bool TileUtil::IsLeftHand(DIR prev, DIR next) {
  return (prev == DIR::LEFT && next == DIR::UP) || (prev == DIR::UP && next == DIR::RIGHT) ||
         (prev == DIR::DOWN && next == DIR::LEFT) || (prev == DIR::RIGHT && next == DIR::DOWN);
}

// Working on points keeps row ends apart: at width 5, cells 4 and 5 are (4,0) and (0,1), not
// neighbours.
bool TileUtil::IsNearBy(int prev, int next) {
  engine::Vector2 a = GetPointFromIdx(prev), b = GetPointFromIdx(next);
  const float dx = std::abs(a.x - b.x), dy = std::abs(a.y - b.y);
  return (dx == 1 && dy == 0) || (dy == 1 && dx == 0);
}

engine::Vector2 TileUtil::GetPointFromIdx(int index) {
  const int w = Board::maxX();
  if (w <= 0) return {0, 0};
  return {static_cast<float>(index % w), static_cast<float>(index / w)};
}

TileUtil::Lines TileUtil::CopyPipeLines(const Lines& lines) {
  Lines out;
  out.reserve(lines.size());
  for (const Line& l : lines) out.push_back(l.size() == 1 ? Line{} : l);
  return out;
}

bool TileUtil::IsSameTileList(const Line& l1, const Line& l2) {
  static const Line kEmpty;
  return SameSet(l1.size() == 1 ? kEmpty : l1, l2.size() == 1 ? kEmpty : l2);
}

bool TileUtil::IsSamePipeLines(const Lines& pl1, const Lines& pl2) {
  // Lines of pl2 beyond pl1's count are not compared, so the order of the arguments matters.
  if (pl2.size() < pl1.size()) return false;
  for (size_t i = 0; i < pl1.size(); ++i)
    if (!SameSet(pl1[i], pl2[i])) return false;
  return true;
}
