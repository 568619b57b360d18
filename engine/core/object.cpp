/*
 * Numbers objects from 1 with an atomic counter shared by all threads.
 */
#include "engine/core/object.h"

#include <atomic>

namespace engine {

Object::Object() {
  static std::atomic<int> next{1};
  instanceId_ = next.fetch_add(1);
}

}  // namespace engine
