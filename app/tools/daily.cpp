// pipepuzzle-tools daily SUBCOMMAND ...: the live daily features, one subcommand a file.
#include <cstdio>
#include <string>

#include "app/tools/tools.h"

namespace tools {

int RunDailyReward(const Args& args);

int RunDaily(const Args& args) {
  struct Sub {
    const char* name;
    int (*run)(const Args&);
  };
  static constexpr Sub kSubs[] = {{"reward", &RunDailyReward}};
  if (!args.empty())
    for (const auto& s : kSubs)
      if (args[0] == s.name) return s.run(Args(args.begin() + 1, args.end()));
  std::fprintf(stderr, "daily: unknown subcommand '%s' (reward)\n", args.empty() ? "" : args[0].c_str());
  return 2;
}

}  // namespace tools
