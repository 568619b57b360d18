// The gallery's walk through every screen with each frame drawn by the software renderer at
// 1080 x 1920, as the game's window would draw it. Counters: "worst_ms", the slowest frame after
// the game's first; "first_frame_ms", the game's first frame; "screen_first_ms", the slowest first
// frame of a screen (art drawn on first use). Goals: no frame above 16.7 ms after the first, no
// screen's first frame above 50 ms.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>

#include "app/composition/load_hooks.h"
#include "devtools/gallery/gallery_walk.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs_store.h"
#include "engine/render/renderer.h"
#include "engine/render/screen.h"

namespace {

void BM_GalleryWalk(benchmark::State& state) {
  double worst = 0, first = 0, screenFirst = 0;
  int frames = 0;
  for (auto _ : state) {
    const auto dir = std::filesystem::temp_directory_path() / ("bench-gallery-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    {
      engine::World::Options o;
      o.resourcesRoot = PP_BENCH_SOURCE_DIR "/assets/Resources";
      o.prefsPath = dir / "prefs.db";
      engine::World world(o);
      engine::Screen::SetResolution(1080, 1920);
      // The walk starts past the first-run consent window, as the gallery's does.
      world.prefs().SetString("TOS_Agreed", "yes");
      // The game as the gallery starts it: its load hooks (the ad and store stand-ins) and scenes.
      game::RegisterLoadHooks(world);
      std::string error;
      if (!game::RegisterScenes(world, error)) {
        state.SkipWithError(error.c_str());
        break;
      }
      world.loadPhases().RunAll([&] { game::LoadFirstScene(world); });
      SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1080, 1920, 32, SDL_PIXELFORMAT_ARGB8888);
      SDL_Renderer* target = SDL_CreateSoftwareRenderer(surface);
      devtools::GalleryWalk walk(world, [](const std::string&) {});
      std::string screen;
      walk.onFrame = [&] {
        const auto start = std::chrono::steady_clock::now();
        engine::render::DrawFrame(world, target, 1080, 1920);
        SDL_RenderFlush(target);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (frames++ == 0) first = ms;
        else worst = std::max(worst, ms);
        if (const std::string now = walk.ScreenKey(); now != screen) {
          screen = now;
          screenFirst = std::max(screenFirst, ms);
        }
      };
      if (!walk.Run()) state.SkipWithError("the walk did not reach every screen");
      engine::render::ReleaseTextures(world, target);
      SDL_DestroyRenderer(target);
      SDL_FreeSurface(surface);
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  state.counters["frames"] = frames;
  state.counters["worst_ms"] = worst;
  state.counters["first_frame_ms"] = first;
  state.counters["screen_first_ms"] = screenFirst;
}
BENCHMARK(BM_GalleryWalk)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
