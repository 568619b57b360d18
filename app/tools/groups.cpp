#include "app/tools/tools.h"

namespace tools {

int RunPrefs(const Args& args);

// Tool groups, one entry per file in app/tools/.
const std::vector<ToolGroup>& Groups() {
  static const std::vector<ToolGroup> groups = {
      {"prefs", "prefs dump [--store FILE]", &RunPrefs},
  };
  return groups;
}

}  // namespace tools
