#include "puzzle/board/board.h"

#include "puzzle/board/tile.h"

void Board::ResetForTest() {
  maxX = 0;
  maxY = 0;
  tileList.clear();
  blockList.clear();
}
