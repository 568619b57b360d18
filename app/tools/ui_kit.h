#pragma once
#include <map>
#include <string>

#include "app/tools/tools.h"

namespace tools {

// Subcommands of `ui` for the older kit pieces (outline and plane meshes, input managers,
// scroll view, reward calendar), one entry per command; `RunUi` falls back to these.
const std::map<std::string, int (*)(const Args&)>& UiKitCommands();

}  // namespace tools
