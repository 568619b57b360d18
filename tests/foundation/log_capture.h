#pragma once
// Collects engine log lines for a test and restores the engine log's default sink afterwards.
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "foundation/runtime/debugger.h"

namespace testutil {

class LogCapture {
 public:
  LogCapture() {
    engine::Log::SetSink([this](engine::LogType type, const std::string& text) {
      std::lock_guard lock(mutex_);
      lines_.push_back(text);
      types_.push_back(type);
    });
  }
  ~LogCapture() { engine::Log::SetSink(nullptr); }
  std::vector<std::string> lines() {
    std::lock_guard lock(mutex_);
    return lines_;
  }
  std::vector<engine::LogType> types() {
    std::lock_guard lock(mutex_);
    return types_;
  }
  // Lines that contain `part`, with everything before it cut off (drops thread prefixes).
  std::vector<std::string> From(const std::string& part) {
    std::vector<std::string> out;
    for (auto& l : lines()) {
      auto at = l.find(part);
      if (at != std::string::npos) out.push_back(l.substr(at));
    }
    return out;
  }
  void Clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
    types_.clear();
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> lines_;
  std::vector<engine::LogType> types_;
};

}  // namespace testutil
