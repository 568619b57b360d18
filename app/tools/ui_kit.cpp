/*
 * Gathers the kit commands once in a static list, since parser callbacks keep pointers into it.
 */
#include "app/tools/ui_kit.h"

namespace tools {

const std::vector<kit::Command>& UiKitCommands() {
  static const std::vector<kit::Command> commands = {UiInputCommand(), UiOutlineCommand(), UiMeshCommand(),
                                                     UiScrollViewCommand(), UiRewardCommand()};
  return commands;
}

}  // namespace tools
