// Generated levels per second at 7 x 7, 9 x 9 and 12 x 12 (fixed seed and settings; the trials
// per level are reported), and the validators over the shipped level data in memory.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "devtools/generator/level_generator.h"
#include "devtools/validators/level_validator.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "foundation/data/data_container.h"
#include "puzzle/data/data_builder.h"
#include "puzzle/data/level_data.h"

namespace {

struct BenchList : IGeneratorLevelList {
  std::vector<std::shared_ptr<Data::Level>> levels;
  int levelIdx = 0;
  std::vector<std::shared_ptr<Data::Level>>& Levels() override { return levels; }
  int& LevelIdx() override { return levelIdx; }
  void RefreshLevel() override {
    // Adds an empty level only when the index is one past the end: with no levels and index 0 one
    // is added, while index 0 in a list of one changes nothing.
    if (levelIdx == static_cast<int>(levels.size())) levels.push_back(std::make_shared<Data::Level>());
  }
  void ShowMessage(const std::string&) override {}
};

void Quiet() { engine::Log::SetSink([](engine::LogType, const std::string&) {}); }

void BM_GenerateLevel(benchmark::State& state) {
  Quiet();
  const int size = static_cast<int>(state.range(0));
  engine::World world;
  auto* go = world.CreateGameObject("EditorScene");
  auto* gen = go->AddComponent<LevelGenerator>();
  auto* util = go->AddComponent<LevelGeneratorUtil>();
  // The two components refer to each other, so both links must be set before Generate runs.
  gen->util = util;
  util->gen = gen;
  BenchList list;
  gen->handler = &list;
  gen->width = gen->height = size;
  gen->minFlowCount = size - 1;
  // Size 7 gives 6 to 11 flows, size 9 gives 8 to 13 and size 12 gives 11 to 16, so the cap of 17
  // applies only from size 14 up.
  gen->maxFlowCount = std::min(size + 4, 17);
  gen->levelCount = 1;
  gen->maxTrialCount = 100000;
  // Seeded once per call, not per iteration: each call starts the same sequence, and later
  // iterations continue it.
  util->rand.Seed(1);
  long long trials = 0;
  for (auto _ : state) {
    gen->Generate();
    // The added 1 makes a Generate that ends with triedCount 0 count as one trial.
    trials += gen->triedCount + 1;
    list.levels.clear();
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["trials_per_level"] = static_cast<double>(trials) / static_cast<double>(state.iterations());
  engine::Log::SetSink(nullptr);
}
BENCHMARK(BM_GenerateLevel)->Arg(7)->Arg(9)->Arg(12)->Unit(benchmark::kMillisecond);

void BM_ValidatorsOverShippedData(benchmark::State& state) {
  Quiet();
  engine::World::Options o;
  o.resourcesRoot = std::filesystem::path(PP_BENCH_SOURCE_DIR) / "assets/Resources";
  engine::World world(o);
  DataContainer<Data::Root>::SetPostfix("MASTER");
  if (!DataContainer<Data::Root>::Data()) {
    state.SkipWithError("no shipped level data");
    return;
  }
  // Nothing is reloaded between passes, so whatever SortIndex reorders in the first pass is
  // already in place for the later ones.
  for (auto _ : state) {
    LevelValidator::SortIndex();
    LevelValidator::CheckKey();
    LevelValidator::CheckFlow();
    PackValidator::CheckKey();
  }
  long long levels = 0;
  for (const auto& p : DataContainer<Data::Root>::Data()->packs) levels += static_cast<long long>(p->levels.size());
  // One pass through all four checks counts each level once: 50 passes over 100 levels make 5000
  // items.
  state.SetItemsProcessed(state.iterations() * levels);
  engine::Log::SetSink(nullptr);
}
BENCHMARK(BM_ValidatorsOverShippedData)->Unit(benchmark::kMicrosecond);

}  // namespace
