// Developer and test tools: pipepuzzle-tools <group> <command> ...
#include <cstdio>
#include <cstring>

#include "app/tools/tools.h"

int main(int argc, char** argv) {
  const auto& groups = tools::Groups();
  if (argc >= 2) {
    for (const auto& g : groups) {
      if (std::strcmp(argv[1], g.name) == 0) return g.run(tools::Args(argv + 2, argv + argc));
    }
    std::fprintf(stderr, "pipepuzzle-tools: unknown tool '%s'\n", argv[1]);
  }
  std::fprintf(stderr, "usage: pipepuzzle-tools <tool> ...\n");
  for (const auto& g : groups) std::fprintf(stderr, "  %s\n", g.usage);
  return 2;
}
