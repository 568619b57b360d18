#pragma once
// Where the logical screen (engine screen coordinates: origin bottom left, Screen::width() x
// Screen::height()) stands on a target of pixels (origin top left): scaled by one factor to fit,
// centred, the rest letterbox. The renderer draws through it and the window turns pointer
// pixels back through it, so a click lands on what is drawn under it.
#include <algorithm>

#include "engine/core/math.h"
#include "engine/render/screen.h"

namespace engine::render {

struct ScreenFit {
  float screenW = 1, screenH = 1;  // the logical screen
  float scale = 1, left = 0, top = 0;

  static ScreenFit Of(float targetW, float targetH) {
    return Of(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()), targetW, targetH);
  }
  static ScreenFit Of(float screenW, float screenH, float targetW, float targetH) {
    ScreenFit f;
    f.screenW = std::max(1.0f, screenW);
    f.screenH = std::max(1.0f, screenH);
    f.scale = std::max(0.0f, std::min(targetW / f.screenW, targetH / f.screenH));
    f.left = (targetW - f.screenW * f.scale) / 2;
    f.top = (targetH - f.screenH * f.scale) / 2;
    return f;
  }

  // A point of the logical screen on the target.
  Vector2 ToTarget(Vector2 screen) const { return {left + screen.x * scale, top + (screenH - screen.y) * scale}; }
  // The point of the logical screen under the centre of target pixel (x, y); outside the screen
  // for a pixel of the letterbox, so that a press there does not land on what the edge shows.
  Vector2 ToScreen(int x, int y) const {
    if (scale <= 0) return {-1, -1};
    return {(static_cast<float>(x) + 0.5f - left) / scale, screenH - (static_cast<float>(y) + 0.5f - top) / scale};
  }
};

}  // namespace engine::render
