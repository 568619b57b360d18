/*
 * Numbers each thread once, at its first call, from a shared atomic counter.
 */
#include "engine/core/threads.h"

#include <atomic>

namespace engine {

int ManagedThreadId() {
  static std::atomic<int> next{1};
  thread_local const int id = next.fetch_add(1);
  return id;
}

}  // namespace engine
