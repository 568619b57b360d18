#include "foundation/startup/load_hooks.h"

namespace game {

void RegisterLoadHooks(engine::World&) {}

void RegisterScenes(engine::World&) {}

void LoadFirstScene(engine::World&) {}

}  // namespace game
