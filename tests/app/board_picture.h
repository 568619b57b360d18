#pragma once
// The board as a drawn frame shows it: the box where the tiles' backs show, and each cell's drawn
// centre in it, found from the pixels alone.
#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <utility>

#include "engine/render/art.h"

namespace apptest {

struct SurfaceFree {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Picture = std::unique_ptr<SDL_Surface, SurfaceFree>;

struct BoardBox {
  int x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1;
  bool found() const { return x1 > x0 && y1 > y0; }
  // The drawn centre of cell (c, r) of a cols x rows board; row 0 is the bottom one.
  std::pair<int, int> Centre(int c, int r, int cols, int rows) const {
    return {x0 + (2 * c + 1) * (x1 - x0 + 1) / (2 * cols), y1 + 1 - (2 * r + 1) * (y1 - y0 + 1) / (2 * rows)};
  }
};

inline engine::Color32 PixelOf(SDL_Surface* rgba, int x, int y) {
  const auto* p = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4;
  return {p[0], p[1], p[2], p[3]};
}

// The frame as RGBA bytes, for PixelOf.
inline Picture Rgba(SDL_Surface* frame) { return Picture(SDL_ConvertSurfaceFormat(frame, SDL_PIXELFORMAT_RGBA32, 0)); }

// `c` under a black cover of opacity `alpha`, as the renderer blends it.
inline engine::Color32 Covered(engine::Color32 c, float alpha) {
  auto ch = [alpha](uint8_t v) { return static_cast<uint8_t>(v * (1 - alpha) + 0.5f); };
  return {ch(c.r), ch(c.g), ch(c.b), c.a};
}

// Whether two colours differ by at most `tolerance` in each channel.
inline bool Near(engine::Color32 a, engine::Color32 b, int tolerance) {
  auto d = [](uint8_t x, uint8_t y) { return std::abs(static_cast<int>(x) - static_cast<int>(y)); };
  return d(a.r, b.r) <= tolerance && d(a.g, b.g) <= tolerance && d(a.b, b.b) <= tolerance;
}

// The box of the tiles' backs; `cover` is the opacity of a black cover drawn over the board.
inline BoardBox BoardIn(SDL_Surface* frame, float cover = 0) {
  const Picture rgba = Rgba(frame);
  const engine::Color32 back = Covered(engine::render::kTileBack, cover);
  const int tolerance = cover > 0 ? 1 : 0;
  BoardBox b;
  for (int y = 0; y < rgba->h; ++y)
    for (int x = 0; x < rgba->w; ++x) {
      if (!Near(PixelOf(rgba.get(), x, y), back, tolerance)) continue;
      b.x0 = std::min(b.x0, x), b.x1 = std::max(b.x1, x), b.y0 = std::min(b.y0, y), b.y1 = std::max(b.y1, y);
    }
  return b;
}

}  // namespace apptest
