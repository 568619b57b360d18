/*
 * Gives board tests a ready world and builds levels in memory. The constructor makes the pool
 * holder first, then the tile root and the board, so a test can go straight to Board::Load with
 * the root and a level from MakeLevel, then look tiles up by index.
 */
#pragma once
// A fresh world (so clean board, play and daily state) with the pool holder and a tile root,
// plus a level builder.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/world.h"
#include "foundation/data/context_holder.h"
#include "live/daily/daily_puzzle.h"
#include "presentation/services/omb_pool.h"
#include "puzzle/board/board.h"
#include "puzzle/board/data_util.h"
#include "puzzle/board/tile.h"
#include "puzzle/board/tile_util.h"
#include "puzzle/data/level_data.h"
#include "puzzle/input/input_manager_with_stylus_pen.h"
#include "puzzle/play/play_scene_handler.h"

namespace testutil {

inline std::shared_ptr<Data::Level> MakeLevel(int w, int h, std::vector<Data::Bytes> flows,
                                              std::vector<Data::Bytes> walls = {},
                                              std::vector<int> blocks = {}) {
  auto lv = std::make_shared<Data::Level>();
  // Levels built here share one key, so the key alone cannot tell two of them apart.
  lv->key = "test.0";
  lv->width = w;
  lv->height = h;
  lv->flows = std::move(flows);
  lv->walls = std::move(walls);
  lv->blocks = std::move(blocks);
  return lv;
}

class BoardWorld : public ::testing::Test {
 protected:
  BoardWorld() {
    world.CreateGameObject("OmbPool")->AddComponent<ZarnModule::OmbPool::PoolManager>();
    tileRoot = world.CreateGameObject("TileRoot");
    board = world.CreateGameObject("Board")->AddComponent<Board>();
  }
  Tile* T(int index) { return TileUtil::GetTile(index); }
  // A missing object counts as not shown, so EXPECT_FALSE(Shown(x)) also passes on null.
  bool Shown(engine::GameObject* go) { return go && go->activeSelf(); }

  engine::World world;
  engine::GameObject* tileRoot = nullptr;
  Board* board = nullptr;
};

}  // namespace testutil
