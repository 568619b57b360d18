/*
 * Hooks the JSON serializer's Initialize into the world's BeforeSceneLoad phase, so registration
 * has to come before that phase runs.
 */
#include "foundation/startup/load_hooks.h"

#include "foundation/data/simple_json_converter.h"

namespace game {

void RegisterLoadHooks(engine::World& world) {
  world.loadPhases().Register(engine::LoadPhase::BeforeSceneLoad, "DefaultSimpleJsonSerializer.Initialize",
                              &DefaultSimpleJsonSerializer::Initialize);
}

void RegisterScenes(engine::World&) {}

void LoadFirstScene(engine::World&) {}

}  // namespace game
