// Entering the level list of a 150-level pack and a pack list of 133 packs on the shipped hub,
// the pool warm (one entry before timing). Goal: under 2 ms per entry. And one frame of a finger
// swiping the pack pages, and of a finger scrolling a pack list of 133 buttons, every button
// taken from the pool: under 1 ms a frame.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/scene_manager.h"
#include "engine/input/input.h"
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

// The hub on the pack list, copies of the regular pack filling the basic page to `count` packs in all.
void EnterLongPackList(Hub& hub, size_t count) {
  auto& packs = DataContainer<Data::Root>::Data()->packs;
  const auto first = packs[1];
  while (packs.size() < count) {
    auto copy = std::make_shared<Data::Package>(*first);
    copy->num = static_cast<int32_t>(packs.size());
    packs.push_back(copy);
  }
  MainSceneHandler::ChangeTap(MainSceneHandler::Instance()->gameObject(), "PackageScene", first);
  for (int i = 0; i < 30; ++i) hub.world.Tick(1.0f / 60);
}

// A finger on the screen moving `step` pixels a frame along x or y, turning back at the edges.
void FingerFrames(benchmark::State& state, Hub& hub, bool vertical) {
  engine::Vector2 at{540, 960};
  engine::Input::Feed({{engine::InputEvent::TouchAt(0, engine::TouchPhase::Began, at)}});
  hub.world.Tick(1.0f / 60);
  float step = -12;
  for (auto _ : state) {
    float& v = vertical ? at.y : at.x;
    if (v + step < 100 || v + step > (vertical ? 1800 : 980)) step = -step;
    v += step;
    engine::Input::Feed({{engine::InputEvent::TouchAt(0, engine::TouchPhase::Moved, at)}});
    hub.world.Tick(1.0f / 60);
  }
}

void BM_PageSwipeFrame(benchmark::State& state) {
  Hub hub(Shipped());
  EnterLongPackList(hub, 133);
  FingerFrames(state, hub, false);
}
BENCHMARK(BM_PageSwipeFrame)->Unit(benchmark::kMicrosecond);

void BM_PackListScrollFrame(benchmark::State& state) {
  Hub hub(Shipped());
  EnterLongPackList(hub, 133);
  FingerFrames(state, hub, true);
}
BENCHMARK(BM_PackListScrollFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
