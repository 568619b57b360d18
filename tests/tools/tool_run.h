/*
 * Each run goes through the shell with its output redirected to two temporary files, which are
 * read back after the tool exits and then removed.
 */
#pragma once
// Runs pipepuzzle-tools with shell-quoted arguments; its stdout as JSON lines, its exit and stderr.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/fixtures/temp_files.h"

namespace testutil {

struct ToolResult {
  // Stays -1 unless the command exits normally.
  int code = -1;
  // Runs parallel to text: entry i of both comes from the same line.
  std::vector<nlohmann::json> lines;
  std::vector<std::string> text;  // the lines as printed
  std::string err;
};

inline ToolResult RunTool(const std::string& args) {
  namespace fs = std::filesystem;
  // The process id keeps parallel test programs apart, but calls within one process share the
  // names and must not overlap.
  const auto base = fs::temp_directory_path() / ("pp_tool_run_" + std::to_string(::getpid()));
  const fs::path out = base.string() + ".out", err = base.string() + ".err";
  const std::string cmd = std::string("'") + PP_TOOLS_BIN + "' " + args + " >'" + out.string() + "' 2>'" +
                          err.string() + "'";
  const int status = std::system(cmd.c_str());
  ToolResult r;
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::istringstream in(fixtures::ReadFile(out));
  for (std::string line; std::getline(in, line);) {
    // With exceptions off, a line that is not JSON becomes a discarded value, so the indices still
    // match.
    r.lines.push_back(nlohmann::json::parse(line, nullptr, false));
    r.text.push_back(line);
  }
  r.err = fixtures::ReadFile(err);
  fs::remove(out);
  fs::remove(err);
  return r;
}

}  // namespace testutil
