// The offscreen renderer (SDL software renderer over a surface) drawing the largest board at
// 1080 x 1920: 16 x 16 tiles, 16 colours with every line laid (one row per colour), the board's
// frame and a HUD of texts and buttons. "Frame": a warm frame, the art and texts already drawn.
// "FrameWhileALineChanges": a warm frame while a line is drawn (one tile changes each frame).
// "FirstFrame": a fresh world's first frame, which draws every sprite's art on first use.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/largest_level.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/render/renderers.h"
#include "presentation/services/omb_pool.h"
#include "puzzle/board/board.h"
#include "puzzle/board/tile.h"
#include "puzzle/data/level_data.h"

namespace {

constexpr int kW = 1080, kH = 1920;

using bench::LargestLevel;

struct Frame {
  engine::World world;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* target = SDL_CreateSoftwareRenderer(surface);
  Board* board = nullptr;
  Tile* rows[16][16] = {};

  Frame() {
    world.CreateGameObject("OmbPool")->AddComponent<ZarnModule::OmbPool::PoolManager>();
    auto* cam = world.CreateGameObject("cam");
    cam->transform().localPosition = {0, 0, -10};
    cam->AddComponent<engine::Camera>()->orthographicSize = 10;
    engine::GameObject* tileRoot = world.CreateGameObject("TileRoot");
    board = world.CreateGameObject("Board")->AddComponent<Board>();
    board->Load(tileRoot, LargestLevel());
    for (Tile* t : Board::tileList()) rows[t->index / 16][t->index % 16] = t;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        rows[y][x]->Set(x > 0 ? rows[y][x - 1] : nullptr, x < 15 ? rows[y][x + 1] : nullptr, y);
        rows[y][x]->RefreshPipe();
        rows[y][x]->ColorFloor();
      }
    const std::string hud[] = {"Level 1", "Moves 16", "Best 16", "Pipes 100%"};
    for (int i = 0; i < 4; ++i) {
      auto* go = world.CreateGameObject("hud");
      go->transform().localPosition = {-5 + i * 2.8f, 8, 0};
      auto* text = go->AddComponent<engine::TextMesh>();
      text->text = hud[i];
      text->fontSize = 60;
      text->characterSize = 0.1f;
      text->anchor = engine::TextAnchor::MiddleCenter;
      auto* button = world.CreateGameObject("button");
      button->transform().localPosition = {-4 + i * 2.7f, -8, 0};
      auto* s = button->AddComponent<engine::SpriteRenderer>();
      s->spriteName = "button_" + std::to_string(i);
      s->size = {2.4f, 1.2f, 0};
      s->drawMode = engine::SpriteRenderer::DrawMode::Sliced;
    }
  }
  ~Frame() {
    board->Clear();
    engine::render::ReleaseTextures(world, target);
    SDL_DestroyRenderer(target);
    SDL_FreeSurface(surface);
  }
};

void BM_Frame(benchmark::State& state) {
  Frame f;
  engine::render::DrawFrame(f.world, f.target, kW, kH);
  for (auto _ : state) {
    engine::render::DrawFrame(f.world, f.target, kW, kH);
    benchmark::DoNotOptimize(f.surface->pixels);
  }
  state.SetLabel("16 x 16 board, 16 lines, HUD at 1080 x 1920");
}
BENCHMARK(BM_Frame)->Unit(benchmark::kMillisecond);

// A finger on the board: every frame one tile in the middle of the board gains or loses its line
// piece and floor colour, so only what lies below it in the draw order stays in the kept layer.
void BM_FrameWhileALineChanges(benchmark::State& state) {
  Frame f;
  engine::render::DrawFrame(f.world, f.target, kW, kH);
  Tile* (&row)[16] = f.rows[8];
  bool laid = true;
  for (auto _ : state) {
    laid = !laid;
    row[8]->Set(row[7], laid ? row[9] : nullptr, 8);
    row[8]->RefreshPipe();
    if (laid) row[8]->ColorFloor();
    else row[8]->UnColorFloor();
    engine::render::DrawFrame(f.world, f.target, kW, kH);
    benchmark::DoNotOptimize(f.surface->pixels);
  }
  state.SetLabel("one tile of the middle row changes every frame");
}
BENCHMARK(BM_FrameWhileALineChanges)->Unit(benchmark::kMillisecond);

void BM_FirstFrame(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto f = std::make_unique<Frame>();
    state.ResumeTiming();
    engine::render::DrawFrame(f->world, f->target, kW, kH);
    benchmark::DoNotOptimize(f->surface->pixels);
    state.PauseTiming();
    f.reset();
    state.ResumeTiming();
  }
  state.SetLabel("fresh world: every sprite's art drawn on first use");
}
BENCHMARK(BM_FirstFrame)->Unit(benchmark::kMillisecond);

}  // namespace
