#include "app/tools/ui_kit.h"

namespace tools {

const std::map<std::string, int (*)(const Args&)>& UiKitCommands() {
  static const std::map<std::string, int (*)(const Args&)> commands = {};
  return commands;
}

}  // namespace tools
