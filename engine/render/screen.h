#pragma once
// Screen and device facts of the stand-in: settings of the current world (defaults: a
// 1080 x 1920 portrait phone, dpi 0 = unknown, safe area = whole screen).
#include <string>

#include "engine/core/math.h"

namespace engine {

enum class ScreenOrientation {
  Unknown = 0,
  Portrait = 1,
  PortraitUpsideDown = 2,
  LandscapeLeft = 3,
  LandscapeRight = 4,
  AutoRotation = 5
};

struct ScreenSettings {
  int width = 1080;
  int height = 1920;
  float dpi = 0;
  bool hasSafeArea = false;  // false: the whole screen
  Rect safeArea;
  ScreenOrientation orientation = ScreenOrientation::Portrait;
  // Where AutoRotation may turn the screen.
  bool autorotateToPortrait = true;
  bool autorotateToPortraitUpsideDown = true;
  bool autorotateToLandscapeLeft = true;
  bool autorotateToLandscapeRight = true;
  std::string graphicsDeviceName = "Headless Renderer";
};

class Screen {
 public:
  static ScreenSettings& Settings();  // of the current world
  static int width() { return Settings().width; }
  static int height() { return Settings().height; }
  static float dpi() { return Settings().dpi; }
  static Rect safeArea();
  static ScreenOrientation orientation() { return Settings().orientation; }
  static void SetOrientation(ScreenOrientation o) { Settings().orientation = o; }
  static void SetResolution(int w, int h) {
    Settings().width = w;
    Settings().height = h;
  }
};

}  // namespace engine
