#pragma once
// Static state of the line drawing rules that other subsystems read: the moves of the play in
// progress or just finished, and the cell under the finger that the tiles keep. Kept in the
// current world.
#include <cstdint>

class Logic {
 public:
  static int32_t moveCount();
  static void SetMoveCount(int32_t count);
  // Cell of the tile under the finger; -1 when none.
  static int32_t tileIndexOnMouse();
  static void SetTileIndexOnMouse(int32_t index);
};
