#include "engine/core/application.h"

#include "engine/core/world.h"

namespace engine {

ApplicationSettings& Application::Settings() { return World::Current().Service<ApplicationSettings>(); }

}  // namespace engine
