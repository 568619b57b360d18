// Entering the level list of a 150-level pack and a pack list of 133 packs on the shipped hub,
// the pool warm (one entry before timing). Goal: under 2 ms per entry.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/scene_manager.h"
#include "engine/core/world.h"
#include "engine/resources/resources.h"
#include "foundation/data/data_container.h"
#include "metagame/hub/main_scene_handler.h"
#include "metagame/scene_types.h"
#include "presentation/director/scene.h"
#include "puzzle/data/data_builder.h"
#include "puzzle/data/level_data.h"

namespace {

struct Hub {
  engine::World world;
  explicit Hub(const engine::World::Options& o) : world(o) {
    for (const char* name : {"Loading", "play"})
      engine::SceneManager::Get().RegisterDescription(name, engine::Resources::Load(name)->text());
    world.loadPhases().RunAll([] { engine::SceneManager::Get().LoadScene("Loading"); });
    for (int i = 0; i < 1200 && !(Scene::CurrentScene() && Scene::CurrentScene()->name() == "MainScene" &&
                                  !Scene::IsSceneChanging());
         ++i)
      world.Tick(1.0f / 60);
  }
};

engine::World::Options Shipped() {
  metagame::RegisterSceneTypes();
  engine::World::Options o;
  o.resourcesRoot = PP_BENCH_SOURCE_DIR "/assets/Resources";
  return o;
}

std::shared_ptr<Data::Package> LongestPack() {
  std::shared_ptr<Data::Package> best;
  for (auto& p : DataContainer<Data::Root>::Data()->packs)
    if (!best || p->levels.size() > best->levels.size()) best = p;
  return best;
}

void BM_EnterLevelList(benchmark::State& state) {
  Hub hub(Shipped());
  auto pack = LongestPack();
  auto* from = MainSceneHandler::Instance()->gameObject();
  const std::vector<std::any> param{pack, std::string("PackageScene")};
  MainSceneHandler::ChangeTap(from, "LevelScene", param);
  hub.world.Tick(1.0f / 60);
  for (auto _ : state) MainSceneHandler::ChangeTap(from, "LevelScene", param);
  state.counters["levels"] = static_cast<double>(pack->levels.size());
}
BENCHMARK(BM_EnterLevelList)->Unit(benchmark::kMicrosecond);

void BM_EnterPackList(benchmark::State& state) {
  Hub hub(Shipped());
  auto& packs = DataContainer<Data::Root>::Data()->packs;
  const auto first = packs[1];
  while (packs.size() < 133) {
    auto copy = std::make_shared<Data::Package>(*first);
    copy->num = static_cast<int32_t>(packs.size());
    packs.push_back(copy);
  }
  auto* from = MainSceneHandler::Instance()->gameObject();
  MainSceneHandler::ChangeTap(from, "PackageScene", first);
  hub.world.Tick(1.0f / 60);
  for (auto _ : state) MainSceneHandler::ChangeTap(from, "PackageScene", first);
  state.counters["packs"] = static_cast<double>(packs.size());
}
BENCHMARK(BM_EnterPackList)->Unit(benchmark::kMicrosecond);

}  // namespace
