#pragma once
// A developer screenshot tool, active only while the profile enables cheats: Space toggles the
// mode; in it, typed characters build a name and Return captures the screen to
// "CustomScreenshot/<name>.png" in the data folder. A name keeps only [A-Za-z0-9_-]; an empty
// one captures nothing.
#include <string>

#include "engine/core/component.h"

class ScreenshotHelper : public engine::Component {
 public:
  std::string name;
  bool isScMode = false;
  // The characters of a file name that are kept.
  static std::string SafeName(const std::string& typed);
  // The files captured in this world.
  static int& Captures();

 protected:
  void Update() override;
};
