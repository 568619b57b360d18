#pragma once
// Screen and device facts of the stand-in: settings of the current world (defaults: a
// 1080 x 1920 portrait phone, dpi 0 = unknown, safe area = whole screen).
#include <string>
#include <vector>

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

// The orientation's name ("Portrait", "LandscapeLeft", ...).
const char* ToString(ScreenOrientation orientation);
bool TryParseScreenOrientation(const std::string& name, ScreenOrientation& out);

struct ScreenSettings {
  int width = 1080;
  int height = 1920;
  float dpi = 0;
  bool hasSafeArea = false;  // false: the whole screen
  Rect safeArea;
  ScreenOrientation orientation = ScreenOrientation::Portrait;
  // Whether the screen fills the display; the desktop window opens windowed.
  bool fullScreen = false;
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
  static bool fullScreen() { return Settings().fullScreen; }
  static void SetResolution(int w, int h) {
    Settings().width = w;
    Settings().height = h;
  }
  // The desktop window follows at its next frame.
  static void SetResolution(int w, int h, bool fullScreen) {
    SetResolution(w, h);
    Settings().fullScreen = fullScreen;
  }
};

// What the immediate-mode GUI pass of the current frame drew: rectangles in screen pixels
// (origin top left, as the GUI measures) filled with a colour, drawn over every camera and the
// UI canvases, lower depth in front. A frame's rectangles are gone at the next frame.
struct GuiRect {
  Rect rect;
  Color color;
  int depth = 0;
};

class GUI {
 public:
  static void DrawRect(const Rect& rect, Color color, int depth = 0);
  // This frame's rectangles, back (highest depth) first; drawing order otherwise.
  static std::vector<GuiRect> Drawn();
};

}  // namespace engine
