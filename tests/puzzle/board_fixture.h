#pragma once
// A fresh world (so empty board statics) per test, with helpers that lay bare tiles by cell.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/world.h"
#include "puzzle/board/board.h"
#include "puzzle/board/tile.h"

namespace testutil {

class BoardTest : public ::testing::Test {
 protected:
  // Tiles on the given cells of a width x height board (all cells when none are given).
  void Lay(int width, int height, std::vector<int> cells = {}) {
    Board::maxX() = width;
    Board::maxY() = height;
    if (cells.empty())
      for (int i = 0; i < width * height; ++i) cells.push_back(i);
    for (int c : cells) {
      auto* go = world.CreateGameObject("tile");
      auto* t = go->AddComponent<Tile>();
      t->index = c;
      Board::tileList().push_back(t);
    }
  }
  Tile* T(int index) {
    for (Tile* t : Board::tileList())
      if (t->index == index) return t;
    return nullptr;
  }

  engine::World world;
};

}  // namespace testutil
