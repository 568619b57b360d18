#include "app/tools/ui_kit.h"

namespace tools {

int RunUiInput(const Args& args);
int UiOutline(const Args& args);
int UiMesh(const Args& args);
int UiScrollView(const Args& args);
int RunUiReward(const Args& args);

const std::map<std::string, int (*)(const Args&)>& UiKitCommands() {
  static const std::map<std::string, int (*)(const Args&)> commands = {
      {"input", &RunUiInput},
      {"outline", &UiOutline},
      {"mesh", &UiMesh},
      {"scrollview", &UiScrollView},
      {"reward", &RunUiReward},
  };
  return commands;
}

}  // namespace tools
