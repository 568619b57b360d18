// One frame of a world holding 1,000 updating components, 100 of which carry a running routine.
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

}  // namespace
