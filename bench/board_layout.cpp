// Laying out the largest board (16 x 16, every cell a floor, 16 colours: one row per colour)
// from its level record and clearing it again, per board. "Warm": the pool already holds the
// 256 tiles, as during play. "FromEmptyPool": each iteration warms a fresh pool first.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/largest_level.h"
#include "engine/core/world.h"
#include "foundation/data/context_holder.h"
#include "presentation/services/omb_pool.h"
#include "puzzle/board/board.h"
#include "puzzle/board/tile_template.h"
#include "puzzle/data/level_data.h"
#include "puzzle/input/input_manager_with_stylus_pen.h"
#include "puzzle/play/play_scene_handler.h"

namespace {

using bench::LargestLevel;

struct Scene {
  engine::World world;
  engine::GameObject* tileRoot;
  Board* board;
  Scene() {
    world.CreateGameObject("OmbPool")->AddComponent<ZarnModule::OmbPool::PoolManager>();
    tileRoot = world.CreateGameObject("TileRoot");
    board = world.CreateGameObject("Board")->AddComponent<Board>();
  }
  ~Scene() {
    board->Clear();
  }
};

void BM_LayoutWarm(benchmark::State& state) {
  Scene scene;
  auto level = LargestLevel();
  TileTemplate::EnsureRegistered();
  OmbPool::WarmUpItem(TileTemplate::kName, 256);
  for (auto _ : state) {
    scene.board->Load(scene.tileRoot, level);
    benchmark::DoNotOptimize(Board::tileList().data());
    scene.board->Clear();
  }
  state.SetLabel("load + clear of 256 tiles");
}
BENCHMARK(BM_LayoutWarm)->Unit(benchmark::kMicrosecond);

void BM_LayoutFromEmptyPool(benchmark::State& state) {
  auto level = LargestLevel();
  for (auto _ : state) {
    state.PauseTiming();
    auto scene = std::make_unique<Scene>();
    state.ResumeTiming();
    TileTemplate::EnsureRegistered();
    OmbPool::WarmUpItem(TileTemplate::kName, 256);
    scene->board->Load(scene->tileRoot, level);
    benchmark::DoNotOptimize(Board::tileList().data());
    scene->board->Clear();
    state.PauseTiming();
    scene.reset();
    state.ResumeTiming();
  }
  state.SetLabel("template + 256 warm tiles + load + clear");
}
BENCHMARK(BM_LayoutFromEmptyPool)->Unit(benchmark::kMicrosecond);

}  // namespace
