#pragma once
// Static state of the line drawing rules that other subsystems read: the moves of the play in
// progress or just finished. Kept in the current world.
#include <cstdint>

class Logic {
 public:
  static int32_t moveCount();
  static void SetMoveCount(int32_t count);
};
