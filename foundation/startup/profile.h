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
  // The data prefix: "." + the game data's postfix (set by the data container), else empty.
  static void SetPrefix(const std::string& prefix);
  static std::string Prefix();
};

}  // namespace Ombrix
