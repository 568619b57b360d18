#include "engine/core/layers.h"

#include "engine/core/world.h"

namespace engine {

LayerSettings& LayerMask::Settings() { return World::Current().Service<LayerSettings>(); }

}  // namespace engine
