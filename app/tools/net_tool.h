#pragma once
// What the network tools share: log lines on stderr, JSON lines out, frames of real time.
#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <thread>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "app/tools/game_resources.h"
#include "app/tools/tools.h"
#include "engine/core/json_write.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace tools {

// One JSON line on stdout; bytes that are not UTF-8 are written as \u00XX.
inline void PrintJson(const nlohmann::ordered_json& j) {
  std::printf("%s\n", engine::JsonDump(j).c_str());
  std::fflush(stdout);
}

// Runs frames of real time, 60 a second, until done() holds or the limit passes.
inline void RunFrames(engine::World& world, const std::function<bool()>& done, double limitSeconds) {
  using Clock = std::chrono::steady_clock;
  const auto frame = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / 60));
  const auto start = Clock::now();
  auto last = start, next = start + frame;
  while (!done() && Clock::now() - start < std::chrono::duration<double>(limitSeconds)) {
    std::this_thread::sleep_until(next);
    const auto now = Clock::now();
    world.Tick(std::chrono::duration<float>(now - last).count());
    last = now;
    next += frame;
  }
}


}  // namespace tools
