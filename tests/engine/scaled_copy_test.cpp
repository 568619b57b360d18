// Scaled copies drawn without SDL's whole-size scratch picture: every case is drawn once by SDL
// and once through ScaledCopies on a software renderer, and the pictures must be equal to the byte,
// above all where the copy reaches past the target's edges.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/scaled_copy.h"

namespace {

using engine::render::ScaledCopies;

struct Surfaces {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, Surfaces>;

// Art with a different colour and alpha in every pixel, so a pixel sampled from the wrong place shows.
SurfacePtr Art(int w, int h) {
  SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Multiplying by an odd constant modulo 2^32 gives every index its own value. The OR then
      // sets bit 30, so alpha is at least 64 and no pixel vanishes when blended. Rows are found
      // through pitch, which may exceed four bytes times the width.
      const Uint32 n = static_cast<Uint32>(y * w + x) * 2654435761u;
      reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch)[x] = n | 0x40000000u;
    }
  return s;
}

struct Case {
  std::string name;
  int textureW, textureH;
  SDL_FRect dst;
  int grid;  // 0: one copy; 2: a quad; 4: nine sliced quads
  SDL_Color tint{255, 255, 255, 255};
  std::optional<SDL_Rect> viewport, clip;
  bool layer = false;  // drawn into a target texture, then copied out
};

constexpr int kW = 96, kH = 72;

// One drawing: the case's copies (each drawn twice, one after the other before anything is
// flushed) over a background, by SDL or through `copies`.
SurfacePtr Draw(const Case& c, bool through) {
  SurfacePtr out(SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888));
  SDL_FillRect(out.get(), nullptr, 0xff204060);
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(out.get());
  SDL_Texture* layer = nullptr;
  // SDL gives a new target its own viewport and clip, so the switch to the layer has to come
  // before the case's rectangles are set.
  if (c.layer) {
    layer = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, kW, kH);
    SDL_SetRenderTarget(r, layer);
    SDL_SetRenderDrawColor(r, 90, 20, 10, 255);
    SDL_RenderClear(r);
  }
  const SurfacePtr art = Art(c.textureW, c.textureH);
  SDL_Texture* tex = SDL_CreateTextureFromSurface(r, art.get());
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  ScaledCopies copies;
  copies.Remember(tex, art.get());
  if (c.viewport) SDL_RenderSetViewport(r, &*c.viewport);
  if (c.clip) SDL_RenderSetClipRect(r, &*c.clip);
  // The second copy is shifted by 7,5 and blended over the first, so a copy that is lost, moved or
  // drawn in the wrong order changes the picture.
  for (int pass = 0; pass < 2; ++pass) {
    const SDL_FRect d{c.dst.x + pass * 7.0f, c.dst.y + pass * 5.0f, c.dst.w, c.dst.h};
    if (c.grid == 0) {
      // A plain copy has no vertices to carry the tint, so it goes into the texture's colour and
      // alpha mods. The mesh cases put it in each vertex and leave the mods alone.
      SDL_SetTextureColorMod(tex, c.tint.r, c.tint.g, c.tint.b);
      SDL_SetTextureAlphaMod(tex, c.tint.a);
      if (through) copies.Copy(r, tex, nullptr, &d);
      else SDL_RenderCopyF(r, tex, nullptr, &d);
      continue;
    }
    // Sliced cases have corners 6 pixels wide that show a quarter of the texture's width. A
    // destination at x -11, 90 wide, gives xs -11, -5, 73, 79 against u 0, 0.25, 0.75, 1, so the
    // middle column stretches half the art over 78 pixels.
    const float b = c.grid == 4 ? 6 : 0, f = 0.25f;
    const std::vector<float> xs = c.grid == 4 ? std::vector<float>{d.x, d.x + b, d.x + d.w - b, d.x + d.w}
                                              : std::vector<float>{d.x, d.x + d.w};
    const std::vector<float> ys = c.grid == 4 ? std::vector<float>{d.y, d.y + b, d.y + d.h - b, d.y + d.h}
                                              : std::vector<float>{d.y, d.y + d.h};
    const std::vector<float> uv = c.grid == 4 ? std::vector<float>{0, f, 1 - f, 1} : std::vector<float>{0, 1};
    // n counts vertices along a side, so 2 makes one quad of 4 vertices and 6 indices, and 4 makes
    // nine quads of 16 vertices and 54 indices.
    const int n = c.grid;
    std::vector<SDL_Vertex> v;
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i) v.push_back({{xs[i], ys[j]}, c.tint, {uv[i], uv[j]}});
    std::vector<int> idx;
    for (int j = 0; j + 1 < n; ++j)
      for (int i = 0; i + 1 < n; ++i) {
        // a, bb, dd and e are the top left, top right, bottom left and bottom right corners; both
        // triangles share the diagonal from a to e. With n = 4, j = 1, i = 2 the indices are 6, 7,
        // 11, 6, 11, 10.
        const int a = j * n + i, bb = a + 1, dd = a + n, e = dd + 1;
        for (int k : {a, bb, e, a, e, dd}) idx.push_back(k);
      }
    const int nv = static_cast<int>(v.size()), ni = static_cast<int>(idx.size());
    if (through) copies.Geometry(r, tex, v.data(), nv, idx.data(), ni);
    else SDL_RenderGeometry(r, tex, v.data(), nv, idx.data(), ni);
  }
  if (layer) {
    SDL_RenderSetClipRect(r, nullptr);
    SDL_RenderSetViewport(r, nullptr);
    SDL_SetRenderTarget(r, nullptr);
    SDL_RenderCopy(r, layer, nullptr, nullptr);
  }
  // Queued drawing is sure to be in the surface only after the flush. Release takes the renderer,
  // so it comes before SDL_DestroyRenderer, which also frees the textures made from it.
  SDL_RenderFlush(r);
  copies.Release(r);
  SDL_DestroyRenderer(r);
  return out;
}

// The first differing pixel, or none.
std::string FirstDifference(const SDL_Surface& a, const SDL_Surface& b) {
  // Both pictures must have the same size and 32-bit pixels, since b is read with a's bounds. Rows
  // are walked top down, so the topmost difference is the one reported.
  for (int y = 0; y < a.h; ++y)
    for (int x = 0; x < a.w; ++x) {
      const Uint32 pa = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(a.pixels) + y * a.pitch)[x];
      const Uint32 pb = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(b.pixels) + y * b.pitch)[x];
      if (pa != pb) return "at " + std::to_string(x) + "," + std::to_string(y);
    }
  return {};
}

TEST(ScaledCopy, DrawsWhatSdlDraws) {
  const SDL_Color tint{200, 120, 255, 160};
  // Both passes count when choosing a rectangle: the wholly outside one ends at -10,-10 and,
  // shifted, at -3,-5, so neither shows, while the unscaled one crosses the corner first and then
  // lies inside at 2,0. A clip is relative to its viewport: x -3 under a viewport at 8 starts at 5
  // on the target and is cut at 8.
  const std::vector<Case> cases{
      {"inside, no scratch", 10, 8, {20, 10, 31, 23}, 0},
      {"past the left and top", 10, 8, {-13.5f, -7.25f, 47, 35}, 0},
      {"past the right and bottom", 17, 9, {70.75f, 50.5f, 61, 40}, 0},
      {"past every edge, shrunk", 300, 250, {-40, -30, 177, 139}, 0},
      {"past every edge, magnified", 5, 4, {-200, -150, 600, 420}, 0, tint},
      {"one pixel wide past the edge", 3, 3, {-0.5f, 10, 1.5f, 80}, 0},
      {"unscaled past the edge", 20, 20, {-5, -5, 20, 20}, 0},
      {"wholly outside", 8, 8, {-30, -30, 20, 20}, 0},
      {"quad past the edges", 12, 7, {-9, 60, 64, 29}, 2, tint},
      {"sliced past every edge", 40, 40, {-25, -19, 150, 120}, 4},
      {"sliced, tinted, in a clip", 40, 40, {-25, -19, 150, 120}, 4, tint, std::nullopt, SDL_Rect{10, 12, 40, 30}},
      {"in a viewport", 9, 13, {-20, -10, 120, 91}, 0, tint, SDL_Rect{8, 6, 60, 50}},
      {"viewport and clip", 9, 13, {-20, -10, 120, 91}, 2, tint, SDL_Rect{8, 6, 60, 50}, SDL_Rect{-3, 20, 30, 60}},
      {"clip outside the copy", 9, 13, {-6, -4, 30, 20}, 0, tint, std::nullopt, SDL_Rect{50, 40, 20, 20}},
      {"on a target texture", 16, 16, {-11, 30, 90, 61}, 4, tint, SDL_Rect{0, 4, 96, 60}, SDL_Rect{5, 5, 70, 70}, true},
  };
  for (const Case& c : cases) {
    const SurfacePtr sdl = Draw(c, false), ours = Draw(c, true);
    EXPECT_EQ(FirstDifference(*sdl, *ours), "") << c.name;
  }
}

TEST(ScaledCopy, LeavesOtherCopiesToSdl) {
  // A texture whose pixels it was not given, mirrored quads and turned ones all draw as SDL draws them.
  SurfacePtr a(SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888)),
      b(SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888));
  const SurfacePtr art = Art(11, 9);
  for (SDL_Surface* out : {a.get(), b.get()}) {
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(out);
    SDL_Texture* tex = SDL_CreateTextureFromSurface(r, art.get());
    SDL_Texture* unknown = SDL_CreateTextureFromSurface(r, art.get());
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureBlendMode(unknown, SDL_BLENDMODE_BLEND);
    ScaledCopies copies;
    copies.Remember(tex, art.get());
    const SDL_Color c{255, 255, 255, 255};
    // Mirrored: the left corners carry u = 1.
    const SDL_Vertex mirrored[4] = {{{-10, -8}, c, {1, 0}}, {{70, -8}, c, {0, 0}}, {{70, 90}, c, {0, 1}}, {{-10, 90}, c, {1, 1}}};
    // The first edge runs 80 right and 50 down, so no upright destination rectangle can stand for
    // this quad.
    const SDL_Vertex turned[4] = {{{40, -20}, c, {0, 0}}, {{120, 30}, c, {1, 0}}, {{60, 100}, c, {1, 1}}, {{-20, 40}, c, {0, 1}}};
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    const SDL_FRect past{-20, -20, 140, 110};
    if (out == a.get()) {
      SDL_RenderGeometry(r, tex, mirrored, 4, idx, 6);
      SDL_RenderGeometry(r, tex, turned, 4, idx, 6);
      SDL_RenderCopyF(r, unknown, nullptr, &past);
    } else {
      copies.Geometry(r, tex, mirrored, 4, idx, 6);
      copies.Geometry(r, tex, turned, 4, idx, 6);
      copies.Copy(r, unknown, nullptr, &past);
    }
    SDL_RenderFlush(r);
    copies.Release(r);
    SDL_DestroyRenderer(r);
  }
  EXPECT_EQ(FirstDifference(*a, *b), "");
}

}  // namespace
