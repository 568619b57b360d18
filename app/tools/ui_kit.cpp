#include "app/tools/ui_kit.h"

namespace tools {

int RunUiInput(const Args& args);

const std::map<std::string, int (*)(const Args&)>& UiKitCommands() {
  static const std::map<std::string, int (*)(const Args&)> commands = {
      {"input", &RunUiInput},
  };
  return commands;
}

}  // namespace tools
