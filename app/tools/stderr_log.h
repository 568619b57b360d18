#pragma once
// Engine log lines on stderr while it lives, so that stdout carries only a tool's own output;
// the engine's sink is reset at its end. A tool that also keeps the lines uses LogTap.
#include <cstdio>
#include <string>

#include "engine/core/log.h"

namespace tools {

struct StderrLog {
  StderrLog() {
    engine::Log::SetSink([](engine::LogType, const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); });
  }
  ~StderrLog() { engine::Log::SetSink(nullptr); }
  StderrLog(const StderrLog&) = delete;
  StderrLog& operator=(const StderrLog&) = delete;
};

}  // namespace tools
