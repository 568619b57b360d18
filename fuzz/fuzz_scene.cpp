// Scene description texts to the parser, then built into a world with the game's component
// types registered (as the composition root does).
#include <string>

#include "engine/core/scene_description.h"
#include "engine/core/world.h"
#include "fuzz/fuzz_support.h"
#include "presentation/component_types.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  presentation::RegisterComponentTypes();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  const auto scene = engine::SceneDescription::Parse("fuzz", std::string(fuzz::Text(data, size)), &error);
  if (!scene) {
    if (error.empty()) fuzz::Fail("a refused scene description has no error text");
    return 0;
  }
  engine::World world;
  (void)scene->Build(world);
  return 0;
}
