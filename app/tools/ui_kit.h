#pragma once
#include <vector>

#include "app/tools/ui_kit_args.h"

namespace tools {

// Commands of `ui` for the older kit pieces (outline and procedural meshes, input managers,
// scroll view, reward calendar), declared beside their code; `RunUi` adds them to its own.
const std::vector<kit::Command>& UiKitCommands();

kit::Command UiInputCommand();
kit::Command UiOutlineCommand();
kit::Command UiMeshCommand();
kit::Command UiScrollViewCommand();
kit::Command UiRewardCommand();

}  // namespace tools
