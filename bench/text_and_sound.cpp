// The per-frame costs of the presentation services: a text look-up in the shipped tables, a
// cached sprite look-up, and an effect played on a reused channel.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/world.h"
#include "presentation/services/localization_helper.h"
#include "presentation/services/omb_sound_helper.h"

namespace {

engine::World::Options Shipped() {
  engine::World::Options o;
  o.resourcesRoot = std::string(PP_BENCH_SOURCE_DIR) + "/assets/Resources";
  return o;
}

void BM_GetString(benchmark::State& state) {
  engine::World world(Shipped());
  LocalizationHelper::Initialize();
  LocalizationHelper::ChangeLanguage(ZarnModule::Localization::DeviceLanguage::Japanese);
  // The key is passed with its {0} placeholder and no argument, so no number is filled in here.
  for (auto _ : state) benchmark::DoNotOptimize(LocalizationHelper::GetString("You cleared in  {0}  moves"));
}
BENCHMARK(BM_GetString);

void BM_CachedSprite(benchmark::State& state) {
  using namespace ZarnModule::ResourceCacheSystem;
  // No resource root is needed, as the one atlas comes from the JSON below.
  engine::World world;
  auto json = nlohmann::json::parse(R"({"atlases": [{"name": "ui", "sprites": ["a", "b", "btn_long_green"]}]})");
  // The cache is filled before the loop, so the timed calls ask for a sprite already listed in the
  // atlas.
  SpriteCacheHelper::InitializeManually({SpriteCacheScriptable::FromJson(json)});
  for (auto _ : state) benchmark::DoNotOptimize(SpriteCacheHelper::Get("btn_long_green"));
}
BENCHMARK(BM_CachedSprite);

void BM_PlayEffect(benchmark::State& state) {
  engine::World world(Shipped());
  OmbSoundHelper::SetMaxChannelForClip("button_click", 4);
  for (auto _ : state) {
    // Each play is stopped before the next one, so the loop never asks for the clip twice at once
    // and does not build up to the limit of 4.
    OmbSoundHelper::Play("button_click");
    OmbSoundHelper::Stop("button_click");
  }
}
BENCHMARK(BM_PlayEffect);

}  // namespace
