#pragma once
// The store update check. Least form: the store's version sources are not reached on the
// desktop, so no update is ever needed.
#include "engine/task/task.h"

class StoreUpdateChecker {
 public:
  static engine::Task<bool> IsNeedUpdateAsync(float /*timeoutSeconds*/) { co_return false; }
};
