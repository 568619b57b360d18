#pragma once
// Hints: lay the complete solution of the lowest unmatched colour through the line logic and
// mark that colour's two holes. The hinted colours of the attempt are kept so that a reset of
// the lines lays them again. Buying a hint is the play scene's; this only lays it.
#include <vector>

#include "engine/core/component.h"
#include "puzzle/board/tile_util.h"

class Logic;

class Hint : public engine::Component {
 public:
  Logic* logic = nullptr;
  // Colours laid by hints in this attempt, in order (twice when broken and hinted again).
  std::vector<int> hintList;
  // Hinted colours whose markers were hidden since the last refresh, each at most once.
  std::vector<int> hideList;

  // Lays the first colour whose line is not its solution; false when every colour matches.
  bool Use(const TileUtil::Lines& lines);
  void Reset();
  void Hide(int colour);
  // Lays again every colour of hintList, then of hideList, with their markers shown.
  void Refresh();
  bool IsOn(int colour) const;

  // Shows or hides the markers of the colour's holes.
  static void ShowMarkers(int colour, bool show);
};
