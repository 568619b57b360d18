// The game: runs the load phases, then the frame loop until quit or --frames N.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "app/composition/load_hooks.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs_store.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: pipepuzzle [--frames N]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  long frames = -1;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--frames" && i + 1 < argc) {
      char* end = nullptr;
      frames = std::strtol(argv[++i], &end, 10);
      if (end == argv[i] || *end || frames < 0) return Usage();  // no digits, trailing text or negative
    } else {
      return Usage();
    }
  }

  engine::World::Options options;
  options.manualClock = false;
  options.prefsPath = engine::PrefsStore::DefaultPath();
  engine::World world(options);
  game::RegisterLoadHooks(world);
  game::RegisterScenes(world);
  world.loadPhases().RunAll([&] { game::LoadFirstScene(world); });

  constexpr double kFrame = 1.0 / 60;
  auto last = std::chrono::steady_clock::now();
  for (long n = 0; (frames < 0 || n < frames) && !world.IsQuitRequested(); ++n) {
    auto now = std::chrono::steady_clock::now();
    double dt = std::chrono::duration<double>(now - last).count();
    last = now;
    if (frames >= 0) dt = kFrame;  // batch runs step at a fixed rate
    world.Tick(static_cast<float>(dt));
    if (frames < 0) std::this_thread::sleep_until(now + std::chrono::duration<double>(kFrame));
  }
  world.SendApplicationQuit();
  return 0;
}
