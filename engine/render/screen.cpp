#include "engine/render/screen.h"

#include "engine/core/world.h"

namespace engine {

ScreenSettings& Screen::Settings() { return World::Current().Service<ScreenSettings>(); }

Rect Screen::safeArea() {
  const auto& s = Settings();
  return s.hasSafeArea ? s.safeArea : Rect{0, 0, static_cast<float>(s.width), static_cast<float>(s.height)};
}

}  // namespace engine
