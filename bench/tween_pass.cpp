// One tween pass over 1,000 running tweens of mixed eases on transforms, 100 of them inside
// sequences (10 sequences of 10). Goal: under 100 microseconds.
#include <benchmark/benchmark.h>

#include "engine/core/world.h"
#include "engine/tween/shortcuts.h"

namespace {

void BM_TweenPass(benchmark::State& state) {
  engine::World world;
  const auto& eases = engine::AllEases();
  std::vector<engine::GameObject*> objects;
  for (int i = 0; i < 1000; ++i) objects.push_back(world.CreateGameObject("o"));
  auto make = [&](int i) {
    engine::Transform& t = objects[static_cast<size_t>(i)]->transform();
    engine::TweenPtr tw;
    switch (i % 3) {
      case 0: tw = engine::Tweens::LocalMove(t, {1, 2, 0}, 1); break;
      case 1: tw = engine::Tweens::Scale(t, 2, 1); break;
      default: tw = engine::Tweens::LocalRotate(t, {0, 0, 360}, 1, engine::Tweens::RotateMode::Beyond360); break;
    }
    tw->SetEase(eases[static_cast<size_t>(i) % eases.size()]).SetLoops(-1, engine::LoopType::Yoyo);
    return tw;
  };
  for (int i = 0; i < 900; ++i) make(i);
  for (int s = 0; s < 10; ++s) {
    auto seq = engine::TweenEngine::Get().Sequence();
    for (int k = 0; k < 10; ++k) {
      auto tw = make(900 + s * 10 + k);
      tw->SetLoops(1);
      if (k % 2) seq->Join(tw);
      else seq->Append(tw);
    }
    seq->SetLoops(-1);
  }
  auto& tweens = engine::TweenEngine::Get();
  tweens.Update(0);  // nested tweens leave the top-level list outside the measurement
  for (auto _ : state) tweens.Update(1.0f / 60);
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_TweenPass);

}  // namespace
