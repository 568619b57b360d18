#pragma once
// What the framework knows about the player and the installation.
#include <string>

#include "engine/task/task.h"

namespace Ombrix {

class Profile {
 public:
  // Step 5 of platform start-up: loads the user level, records the running version, starts the
  // session clocks; completes at once.
  static engine::Task<> Init(engine::Progress progress);
  static int UserLv();
};

}  // namespace Ombrix
