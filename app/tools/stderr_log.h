#pragma once
// Engine log lines on stderr while it lives, so that stdout carries only a tool's own output;
// the engine's sink is reset at its end.
#include <cstdio>
#include <functional>
#include <string>

#include "engine/core/log.h"

namespace tools {

struct StderrLog {
  using Also = std::function<void(engine::LogType, const std::string&)>;
  // Each line also goes to `also`, when given, on the thread that logs it.
  explicit StderrLog(Also also = {}) {
    engine::Log::SetSink([also = std::move(also)](engine::LogType type, const std::string& text) {
      std::fprintf(stderr, "%s\n", text.c_str());
      if (also) also(type, text);
    });
  }
  ~StderrLog() { engine::Log::SetSink(nullptr); }
  StderrLog(const StderrLog&) = delete;
  StderrLog& operator=(const StderrLog&) = delete;
};

}  // namespace tools
