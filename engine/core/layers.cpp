/*
 * Finds an object's layer by climbing from it to the first ancestor whose layer is not 0, else 0.
 */
#include "engine/core/layers.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace engine {

int EffectiveLayer(const GameObject& go) {
  for (const GameObject* g = &go; g; g = g->parent())
    if (g->layer != 0) return g->layer;
  return 0;
}

LayerSettings& LayerMask::Settings() { return World::Current().Service<LayerSettings>(); }

}  // namespace engine
