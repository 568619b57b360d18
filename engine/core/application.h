#pragma once
// Application facts that the engine gives the game: product name, version, culture. They are
// settings of the current world so that tests can change them.
#include <string>

namespace engine {

struct ApplicationSettings {
  std::string productName = "pipepuzzle";
  std::string version = "1.0.0";
  std::string cultureName = "en-US";  // current culture of the device
  bool isPlaying = true;              // false only in the authoring environment
};

class Application {
 public:
  static ApplicationSettings& Settings();  // of the current world
  static const std::string& productName() { return Settings().productName; }
  static const std::string& version() { return Settings().version; }
  static const std::string& cultureName() { return Settings().cultureName; }
  static bool isPlaying() { return Settings().isPlaying; }
};

}  // namespace engine
