#pragma once
// Runs a list of awaitable steps one after another, yielding one frame before a step once more
// than longTaskTime seconds of real time have passed since the run started or last yielded.
#include <functional>
#include <string>

#include "engine/task/task.h"

namespace ZarnPlatform::Core {

class AsyncUtility {
 public:
  // Completes after the last step; fails with the first failing step (later steps do not run).
  static engine::Task<> RunActions(std::string logName, int count,
                                   std::function<engine::Task<>(int)> callback, float longTaskTime);
};

}  // namespace ZarnPlatform::Core
