#include "app/tools/tools.h"

namespace tools {

// Tool groups, one entry per file in app/tools/.
const std::vector<ToolGroup>& Groups() {
  static const std::vector<ToolGroup> groups = {};
  return groups;
}

}  // namespace tools
