// pipepuzzle-tools daily SUBCOMMAND ...: the daily features' tools, one entry per subcommand,
// each in its own file.
#include <cstdio>
#include <cstring>

#include "app/tools/tools.h"

namespace tools {

int RunDailyPack(const Args& args);

namespace {

struct DailyTool {
  const char* name;
  const char* usage;
  int (*run)(const Args& args);
};

constexpr DailyTool kTools[] = {
    {"pack", "daily pack FILE --date YYYY-MM-DD", &RunDailyPack},
};

}  // namespace

int RunDaily(const Args& args) {
  if (!args.empty())
    for (const auto& tool : kTools)
      if (args[0] == tool.name) return tool.run(Args(args.begin() + 1, args.end()));
  std::fprintf(stderr, "usage:\n");
  for (const auto& tool : kTools) std::fprintf(stderr, "  pipepuzzle-tools %s\n", tool.usage);
  return 2;
}

}  // namespace tools
