// pipepuzzle-tools daily SUBCOMMAND ...: the daily features' tools, one subcommand each, each
// declared and run in its own file.
#include <functional>

#include "app/tools/cli.h"
#include "app/tools/tools.h"

namespace tools {

std::function<int()> DeclareDailyPack(CLI::App& daily);
std::function<int()> DeclareDailyReward(CLI::App& daily);

int RunDaily(const Args& args) {
  auto app = cli::Make("daily", "The daily features' tools.");
  app->require_subcommand(1);
  const std::function<int()> runs[] = {DeclareDailyPack(*app), DeclareDailyReward(*app)};
  if (auto code = cli::Parse(*app, args)) return *code;
  const auto chosen = app->get_subcommands().front();
  const auto all = app->get_subcommands({});
  for (size_t i = 0; i < all.size(); ++i)
    if (all[i] == chosen) return runs[i]();
  return 2;
}

}  // namespace tools
