/*
 * Reduces lists of numbers, bytes and tiles to totals and sublists, and looks up what lies beside
 * a tile. Cells are numbered row by row, so a neighbour comes from index arithmetic on the board
 * width and is then matched to a tile or a block. ByteToInt alone hands out shared storage.
 */
#include "puzzle/util/extensions.h"

#include <limits>

#include "engine/core/world.h"
#include "puzzle/board/board.h"
#include "puzzle/board/tile.h"
#include "puzzle/board/tile_util.h"

namespace {

struct Statics {
  std::vector<int32_t> intList_cache;
};

std::vector<int32_t>& IntListCache() { return engine::World::Current().Service<Statics>().intList_cache; }

// The neighbour cell of index in that direction, or none when the row ends there.
std::optional<int> NeighbourIndex(int i, DIR dir) {
  const int w = Board::maxX();
  // The modulo below would divide by zero on a board without columns.
  if (w <= 0) return std::nullopt;
  switch (dir) {
    case DIR::LEFT:
      if (i % w == 0) return std::nullopt;
      return i - 1;
    case DIR::RIGHT:
      if (i % w == w - 1) return std::nullopt;
      return i + 1;
    case DIR::UP:
      // UP and DOWN are not range-checked: with width 9, DOWN from index 4 gives -5, so callers
      // must cope with an index off the board.
      return i + w;
    case DIR::DOWN:
      return i - w;
    default:
      return std::nullopt;
  }
}

}  // namespace

int32_t Extensions::Max(const std::vector<int32_t>& l) {
  int32_t best = std::numeric_limits<int32_t>::min();
  for (size_t i = 0; i < l.size(); ++i)
    if (l[i] > best) best = l[i];
  return best;
}

int32_t Extensions::Min(const std::vector<int32_t>& l) {
  int32_t best = std::numeric_limits<int32_t>::max();
  for (size_t i = 0; i < l.size(); ++i)
    if (l[i] < best) best = l[i];
  return best;
}

int32_t Extensions::Sum(const std::vector<int32_t>& l) {
  return Sum(l, [](int32_t v) { return v; });
}

std::vector<int32_t>& Extensions::ByteToInt(const std::vector<uint8_t>& bytes) {
  auto& cache = IntListCache();
  // Clearing keeps the capacity, so repeated calls reuse the storage; a caller that keeps the
  // result must copy it.
  cache.clear();
  for (size_t i = 0; i < bytes.size(); ++i) cache.push_back(bytes[i]);
  return cache;
}

std::vector<uint8_t> Extensions::SelectMany(const std::vector<std::vector<uint8_t>>& rows) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i < rows.size(); ++i) out.insert(out.end(), rows[i].begin(), rows[i].end());
  return out;
}

std::vector<Tile*> Extensions::Skip(const std::vector<Tile*>& l, int n) {
  std::vector<Tile*> out;
  // A negative n is raised to 0 before the cast, which would otherwise make it a huge position and
  // skip everything.
  for (size_t i = static_cast<size_t>(std::max(n, 0)); i < l.size(); ++i) out.push_back(l[i]);
  return out;
}

std::vector<Tile*> Extensions::Take(const std::vector<Tile*>& l, int n) {
  if (n < 0) return {};
  const int count = static_cast<int>(l.size());
  // With five tiles, n = 4 and n = 9 both give the first four; a lone tile gives an empty list.
  if (n > count - 2) n = count - 1;
  if (n <= 0) return {};
  return {l.begin(), l.begin() + n};
}

Tile* Extensions::GetNear(const Tile* tile, DIR dir) {
  if (!tile) return nullptr;
  auto near = NeighbourIndex(tile->index, dir);
  return near ? TileUtil::GetTile(*near) : nullptr;
}

bool Extensions::IsBlock(const Tile* tile, DIR dir) {
  if (!tile) return false;
  auto near = NeighbourIndex(tile->index, dir);
  if (!near) return false;
  for (auto* block : Board::blockList())
    if (block && block->index == *near) return true;
  return false;
}
