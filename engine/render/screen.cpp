/*
 * Serves screen settings and immediate-mode GUI rectangles from services of the current world, and
 * converts orientations to and from names. DrawRect and Drawn share one list, which is emptied on
 * first access in a new frame.
 */
#include "engine/render/screen.h"

#include <algorithm>

#include "engine/core/world.h"

namespace engine {

ScreenSettings& Screen::Settings() { return World::Current().Service<ScreenSettings>(); }

Rect Screen::safeArea() {
  const auto& s = Settings();
  return s.hasSafeArea ? s.safeArea : Rect{0, 0, static_cast<float>(s.width), static_cast<float>(s.height)};
}

namespace {

struct GuiFrame {
  int64_t frame = -1;
  std::vector<GuiRect> rects;
};

GuiFrame& Current() {
  auto& g = World::Current().Service<GuiFrame>();
  const int64_t now = static_cast<int64_t>(World::Current().clock().frameCount());
  // There is no end-of-frame call: whichever access comes first in a frame drops the old
  // rectangles.
  if (g.frame != now) {
    g.frame = now;
    g.rects.clear();
  }
  return g;
}

}  // namespace

void GUI::DrawRect(const Rect& rect, Color color, int depth) { Current().rects.push_back({rect, color, depth}); }

std::vector<GuiRect> GUI::Drawn() {
  std::vector<GuiRect> out = Current().rects;
  // The stable sort keeps call order within a depth: depths 0, 5, 0 come out as 5, first 0, second
  // 0.
  std::stable_sort(out.begin(), out.end(), [](const GuiRect& a, const GuiRect& b) { return a.depth > b.depth; });
  return out;
}

namespace {
// Indexed by enum value, so the order must match ScreenOrientation.
constexpr const char* kOrientationNames[] = {"Unknown", "Portrait", "PortraitUpsideDown", "LandscapeLeft", "LandscapeRight",
                                             "AutoRotation"};
}  // namespace

const char* ToString(ScreenOrientation orientation) {
  const int i = static_cast<int>(orientation);
  return i >= 0 && i < 6 ? kOrientationNames[i] : "Unknown";
}

bool TryParseScreenOrientation(const std::string& name, ScreenOrientation& out) {
  for (int i = 0; i < 6; ++i)
    if (name == kOrientationNames[i]) {
      out = static_cast<ScreenOrientation>(i);
      return true;
    }
  // An unknown name leaves out untouched.
  return false;
}

}  // namespace engine
