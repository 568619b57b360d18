// The ad configuration and its interstitial zones, as the resources give them: a configuration
// or none, a zone list or none, never an exception.
#include <string>

#include "economy/ads/configuration.h"
#include "engine/core/world.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using Ombrix::Promotion::Configuration;
  engine::World world;
  const std::string text(fuzz::Text(data, size));
  (void)Configuration::LoadFromJson(text);
  if (auto zones = Configuration::LoadZoneListByJson(text)) (void)zones->size();
  return 0;
}
