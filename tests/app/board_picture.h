#pragma once
// The board as a drawn frame shows it: the box where the tiles' backs show, and each cell's drawn
// centre in it, found from the pixels alone.
#include <SDL.h>

#include <algorithm>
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

inline BoardBox BoardIn(SDL_Surface* frame) {
  const Picture rgba = Rgba(frame);
  BoardBox b;
  for (int y = 0; y < rgba->h; ++y)
    for (int x = 0; x < rgba->w; ++x) {
      if (PixelOf(rgba.get(), x, y) != engine::render::kTileBack) continue;
      b.x0 = std::min(b.x0, x), b.x1 = std::max(b.x1, x), b.y0 = std::min(b.y0, y), b.y1 = std::max(b.y1, y);
    }
  return b;
}

}  // namespace apptest
