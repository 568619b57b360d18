#pragma once
// Engine log lines echoed on stderr and kept until a tool's next output line takes them. The
// SDK stand-ins log from their own threads, so the kept lines are guarded.
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/log.h"

namespace tools {

class LogTap {
 public:
  // Called on the logging thread with each kept line and whether the main thread wrote it.
  using Seen = std::function<void(const std::string& line, bool mainThread)>;

  // dropFramePrefix: lines are kept without the main thread's "M|frame|" prefix.
  explicit LogTap(bool dropFramePrefix = false, Seen seen = {}) : drop_(dropFramePrefix), seen_(std::move(seen)) {
    engine::Log::SetSink([this](engine::LogType, const std::string& text) { Keep(text); });
  }
  ~LogTap() { engine::Log::SetSink(nullptr); }
  LogTap(const LogTap&) = delete;
  LogTap& operator=(const LogTap&) = delete;

  std::vector<std::string> Take() {
    std::lock_guard lock(mutex_);
    return std::exchange(lines_, {});
  }

 private:
  void Keep(const std::string& text) {
    std::fprintf(stderr, "%s\n", text.c_str());
    std::string line = text;
    const auto bar = line.size() > 2 && line[0] == 'M' && line[1] == '|' ? line.find('|', 2) : std::string::npos;
    if (drop_ && bar != std::string::npos) line.erase(0, bar + 1);
    if (seen_) seen_(line, bar != std::string::npos);
    std::lock_guard lock(mutex_);
    lines_.push_back(std::move(line));
  }

  const bool drop_;
  const Seen seen_;
  std::mutex mutex_;
  std::vector<std::string> lines_;
};

}  // namespace tools
