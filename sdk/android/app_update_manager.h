#pragma once
// Stand-in of the store's in-app update service: asked for the app's update information, it
// answers `answerAfterSeconds` of game time later (at least one frame) with the available version
// code, or fails with the scripted error code.
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/task/task.h"

namespace sdk::android {

struct AppUpdateInfo {
  int availableVersionCode = 0;
  std::string ToString() const;
};

class AppUpdateError : public std::runtime_error {
 public:
  explicit AppUpdateError(int code) : std::runtime_error("install error " + std::to_string(code)), errorCode(code) {}
  int errorCode;
};

struct AppUpdateManager {
  // Script: the store's version code, else the error code the service fails with.
  std::optional<int> availableVersionCode = 1;
  int errorCode = -2;
  double answerAfterSeconds = 0;
  // Record.
  int requests = 0;

  engine::Task<AppUpdateInfo> GetAppUpdateInfo();

  static AppUpdateManager& Current();
};

}  // namespace sdk::android
