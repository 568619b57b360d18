#pragma once
// The board of one play scene: lays a level out as tiles and clears them. Its statics (width,
// height, the playable tiles and the block tiles) are shared by every user of the board: drawing
// rules, hints, effects, frames and walls. They stay valid until the next Load or Clear.
#include <vector>

#include "engine/core/component.h"

class Tile;

class Board : public engine::Component {
 public:
  static inline int maxX = 0;
  static inline int maxY = 0;
  // Playable tiles in the order they were laid (flow by flow, along each full path).
  static inline std::vector<Tile*> tileList;
  // Block tiles.
  static inline std::vector<Tile*> blockList;

  // The level's flows cover every cell.
  static bool IsFullFilled() { return static_cast<int>(tileList.size()) == maxX * maxY; }

  // Empties the statics without touching any tile (tests; a new world).
  static void ResetForTest();
};
