#pragma once
// Facts about the device that the engine reports: the operating system's description and the
// device model. Settings of the current world.
#include <string>

namespace engine {

struct SystemInfo {
  std::string operatingSystem = "Android OS 13 / API-33";
  std::string deviceModel = "Desktop stand-in";
  static SystemInfo& Current();
};

}  // namespace engine
