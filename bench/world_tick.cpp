// One frame of a world holding 1,000 updating components, 100 of which carry a running routine;
// and of a world of 10,000 components of which 100 update (a scene's images, texts, colliders
// have no per-frame work).
#include <benchmark/benchmark.h>

#include "engine/core/world.h"

namespace {

struct Spinner : engine::Component {
  float angle = 0;
  void Update() override { angle += world().clock().deltaTime(); }
};

engine::Routine Forever(int* counter) {
  for (;;) {
    ++*counter;
    co_yield nullptr;
  }
}

void BM_WorldTick(benchmark::State& state) {
  engine::World world;
  int advanced = 0;
  for (int i = 0; i < 1000; ++i) {
    auto* go = world.CreateGameObject("spinner");
    auto* c = go->AddComponent<Spinner>();
    if (i % 10 == 0) c->StartCoroutine(Forever(&advanced));
  }
  world.Tick(1.0f / 60);  // Start runs once, outside the measurement
  for (auto _ : state) world.Tick(1.0f / 60);
  benchmark::DoNotOptimize(advanced);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WorldTick);

struct Still : engine::Component {};

void BM_WorldTickMostlyIdle(benchmark::State& state) {
  engine::World world;
  for (int i = 0; i < 10000; ++i) {
    auto* go = world.CreateGameObject("part");
    if (i % 100 == 0) go->AddComponent<Spinner>();
    else go->AddComponent<Still>();
  }
  world.Tick(1.0f / 60);
  for (auto _ : state) world.Tick(1.0f / 60);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WorldTickMostlyIdle);

}  // namespace
