// Developer and test tools: pipepuzzle-tools <group> <command> ...
#include <cstdio>
#include <cstring>
#include <exception>

#include "app/tools/tools.h"

namespace {

void Usage(FILE* to) {
  std::fprintf(to, "usage: pipepuzzle-tools <tool> ...   (pipepuzzle-tools <tool> --help: its options)\n");
  for (const auto& g : tools::Groups()) std::fprintf(to, "  %s\n", g.usage);
}

bool IsHelp(const char* a) {
  return std::strcmp(a, "--help") == 0 || std::strcmp(a, "-h") == 0 || std::strcmp(a, "--help-all") == 0;
}

int Run(int argc, char** argv) {
  if (argc >= 2 && IsHelp(argv[1])) {
    Usage(stdout);
    return 0;
  }
  if (argc >= 2) {
    for (const auto& g : tools::Groups()) {
      if (std::strcmp(argv[1], g.name) != 0) continue;
      if (!g.declared && argc == 3 && IsHelp(argv[2])) {
        std::printf("usage: pipepuzzle-tools %s\n", g.usage);
        return 0;
      }
      return g.run(tools::Args(argv + 2, argv + argc));
    }
    std::fprintf(stderr, "pipepuzzle-tools: unknown tool '%s'\n", argv[1]);
  }
  Usage(stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // The last guard: errors are reported by the tools themselves; whatever still escapes them
  // ends the run with its message and exit 2 instead of an abort.
  try {
    return Run(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "pipepuzzle-tools %s: %s\n", argc >= 2 ? argv[1] : "", e.what());
  } catch (...) {
    std::fprintf(stderr, "pipepuzzle-tools %s: unexpected error\n", argc >= 2 ? argv[1] : "");
  }
  return 2;
}
