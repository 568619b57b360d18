#pragma once
// Lines of text read back from a drawn frame: the runs of pixel rows that hold ink (any pixel
// other than the background), top first.
#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/render/art.h"

namespace testutil {

struct InkRun {
  int top, bottom;  // rows, both inclusive
  int left, right;  // the columns its ink spans, both inclusive
};

inline std::vector<InkRun> InkRuns(SDL_Surface* s) {
  std::vector<InkRun> runs;
  bool inRun = false;
  for (int y = 0; y < s->h; ++y) {
    int left = s->w, right = -1;
    for (int x = 0; x < s->w; ++x) {
      Uint32 v;
      std::memcpy(&v, static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4, 4);
      engine::Color32 c;
      SDL_GetRGBA(v, s->format, &c.r, &c.g, &c.b, &c.a);
      if (c != engine::render::kBackground) left = std::min(left, x), right = std::max(right, x);
    }
    if (right < 0) {
      inRun = false;
      continue;
    }
    if (!inRun) runs.push_back({y, y, left, right});
    InkRun& r = runs.back();
    r.bottom = y;
    r.left = std::min(r.left, left);
    r.right = std::max(r.right, right);
    inRun = true;
  }
  return runs;
}

}  // namespace testutil
