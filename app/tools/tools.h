#pragma once
#include <string>
#include <vector>

namespace tools {

using Args = std::vector<std::string>;

// Each tool group: args after the group name; returns the exit code (2 = bad input).
// `declared`: the group declares its options with the parser in app/tools/cli.h and answers
// "--help" itself.
struct ToolGroup {
  const char* name;
  const char* usage;
  int (*run)(const Args& args);
  bool declared = false;
};

const std::vector<ToolGroup>& Groups();

}  // namespace tools
