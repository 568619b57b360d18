#pragma once
// Gate of the logger's remote-log hook: closed while the device is in the consent region and the
// terms are not agreed.
#include <atomic>

#include "foundation/runtime/debugger.h"

namespace ZarnPlatform::Core {

class DebuggerInitializer : public Diagnostics::IDebuggerInitializer {
 public:
  // Asked on any thread. The consent state lives in the world, which only its own thread may
  // read; other threads get the answer last given on that thread (closed until there is one).
  bool IsDebuggerBlocked() override;

 private:
  std::atomic<bool> lastAnswer_{true};
  bool evaluating_ = false;  // owner thread only
};

}  // namespace ZarnPlatform::Core
