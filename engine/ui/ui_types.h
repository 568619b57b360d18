#pragma once

namespace engine {

// Scene-description fields and by-name members of the UI components.
void RegisterUITypes();

}  // namespace engine
