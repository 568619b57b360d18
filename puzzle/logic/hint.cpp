/*
 * Compares each drawn line with its solution as a set of tiles, has the line logic lay the first
 * one that differs, and lights that colour's holes. Laid colours collect in hintList; a stroke
 * that breaks one passes it to Hide, which notes it in hideList. Refresh runs while the lines are
 * being reset and replays both lists.
 */
#include "puzzle/logic/hint.h"

#include <algorithm>

#include "puzzle/board/board.h"
#include "puzzle/board/tile.h"
#include "puzzle/logic/logic.h"

namespace {

// Plain set comparison: order and repetitions ignored, a one-tile line is not empty.
bool SameTiles(const TileUtil::Line& a, const TileUtil::Line& b) {
  for (Tile* t : a)
    if (std::find(b.begin(), b.end(), t) == b.end()) return false;
  for (Tile* t : b)
    if (std::find(a.begin(), a.end(), t) == a.end()) return false;
  return true;
}

}  // namespace

bool Hint::Use(const TileUtil::Lines& lines) {
  const Logic::Flows flows = Logic::PlayedFlows();
  static const TileUtil::Line kEmpty;
  int colour = -1;
  for (size_t i = 0; i < flows.size(); ++i) {
    const TileUtil::Line path = Logic::PathTiles(flows[i]);
    // A colour beyond the passed lines counts as undrawn, so it matches only a flow whose path has
    // no tiles.
    const TileUtil::Line& line = i < lines.size() ? lines[i] : kEmpty;
    if (!SameTiles(path, line)) {
      colour = static_cast<int>(i);
      break;
    }
  }
  if (colour < 0 || !logic) return false;
  logic->CompletePipeLine(colour);
  ShowMarkers(colour, true);
  hintList.push_back(colour);
  return true;
}

void Hint::Reset() {
  for (Tile* t : Board::tileList()) t->ActivateHint(false);
  hintList.clear();
  hideList.clear();
}

void Hint::Hide(int colour) {
  if (std::find(hideList.begin(), hideList.end(), colour) == hideList.end()) hideList.push_back(colour);
  ShowMarkers(colour, false);
}

void Hint::Refresh() {
  if (logic) {
    // Walks a copy, because CompletePipeLine raises OnDidUp and a handler that changed the list
    // would invalidate the loop's iterators.
    for (int c : std::vector<int>(hintList)) {
      logic->CompletePipeLine(c);
      ShowMarkers(c, true);
    }
    for (int c : std::vector<int>(hideList)) {
      logic->CompletePipeLine(c);
      ShowMarkers(c, true);
    }
  }
  hideList.clear();
}

bool Hint::IsOn(int colour) const {
  return std::find(hintList.begin(), hintList.end(), colour) != hintList.end();
}

void Hint::ShowMarkers(int colour, bool show) {
  for (Tile* t : Board::tileList())
    if (t->holeColorIdx == colour) t->ActivateHint(show);
}
