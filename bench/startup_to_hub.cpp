// World creation to the first hub entry: the loading scene, the start-up director and the hub
// "MainScene" built from the shipped scene descriptions and level data, frames at 60 a second.
// Goal: 50 ms wall.
#include <benchmark/benchmark.h>

#include "engine/core/scene_manager.h"
#include "engine/core/world.h"
#include "engine/resources/resources.h"
#include "metagame/scene_types.h"
#include "presentation/director/scene.h"

namespace {

void BM_StartupToHub(benchmark::State& state) {
  metagame::RegisterSceneTypes();
  int frames = 0;
  for (auto _ : state) {
    engine::World::Options o;
    o.resourcesRoot = PP_BENCH_SOURCE_DIR "/assets/Resources";
    engine::World world(o);
    for (const char* name : {"Loading", "play"})
      engine::SceneManager::Get().RegisterDescription(name, engine::Resources::Load(name)->text());
    world.loadPhases().RunAll([] { engine::SceneManager::Get().LoadScene("Loading"); });
    frames = 0;
    while (!(Scene::CurrentScene() && Scene::CurrentScene()->name() == "MainScene" && !Scene::IsSceneChanging()) &&
           frames < 1200) {
      world.Tick(1.0f / 60);
      ++frames;
    }
    if (frames >= 1200) state.SkipWithError("the hub was not reached");
  }
  state.counters["frames"] = frames;
}
BENCHMARK(BM_StartupToHub)->Unit(benchmark::kMillisecond);

}  // namespace
