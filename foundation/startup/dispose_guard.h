#pragma once
// Brackets a block with two actions: start at construction, end on Dispose (or, when the block
// is left without Dispose, at destruction).
#include <functional>
#include <utility>

namespace ZarnPlatform::Core {

class DisposeGuard {
 public:
  DisposeGuard(std::function<void()> start, std::function<void()> end) : end(std::move(end)) {
    if (start) start();
  }
  DisposeGuard(const DisposeGuard&) = delete;
  DisposeGuard& operator=(const DisposeGuard&) = delete;
  ~DisposeGuard() {
    if (!disposed_) Dispose();
  }
  void Dispose() {
    disposed_ = true;
    if (end) end();
  }

  std::function<void()> end;

 private:
  bool disposed_ = false;
};

}  // namespace ZarnPlatform::Core
