/*
 * Hands out the SystemInfo kept as a service of the current world.
 */
#include "engine/core/system_info.h"

#include "engine/core/world.h"

namespace engine {

SystemInfo& SystemInfo::Current() { return World::Current().Service<SystemInfo>(); }

}  // namespace engine
