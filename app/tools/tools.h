#pragma once
#include <string>
#include <vector>

namespace tools {

using Args = std::vector<std::string>;

// Each tool group: args after the group name; returns the exit code (2 = bad input).
struct ToolGroup {
  const char* name;
  const char* usage;
  int (*run)(const Args& args);
};

const std::vector<ToolGroup>& Groups();

}  // namespace tools
