// A tool program with one planted fault for the argument fuzzer's own test: "probe run" crashes
// when --level is 9, the top of its declared range.
#include <csignal>
#include <cstdio>
#include <cstring>

#include "app/tools/cli.h"

int main(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "--help") == 0) {
    std::printf("usage: planted <tool> ...\n  probe run --level N [--name TEXT] [--file FILE]\n");
    return 0;
  }
  if (argc < 2 || std::strcmp(argv[1], "probe") != 0) return 2;
  auto app = tools::cli::Make("probe", "A probe of the argument fuzzer.");
  app->require_subcommand(1);
  auto* run = app->add_subcommand("run", "prints the level");
  int level = 0;
  std::string name, file;
  run->add_option("--level", level, "a level")->required()->check(tools::cli::Between(0, 9));
  run->add_option("--name", name, "a name");
  run->add_option("--file", file, "a file")->check(tools::cli::RegularFile);
  if (auto code = tools::cli::Parse(*app, tools::Args(argv + 2, argv + argc))) return *code;
  if (level == 9) std::raise(SIGSEGV);
  std::printf("%d\n", level);
  return 0;
}
