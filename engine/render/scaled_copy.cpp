/*
 * Draws large scaled copies on the software renderer by sampling just the visible part of the
 * source pixels into a reusable scratch texture, then copying that part unscaled. Copy decides
 * whether a draw qualifies and otherwise passes it to SDL, while Geometry turns lists of upright
 * rectangles into calls to Copy. Both depend on Remember having registered the texture's pixels.
 * The caller must Forget a texture before destroying it and Release a renderer before destroying
 * that.
 */
#include "engine/render/scaled_copy.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace engine::render {

namespace {

// The rectangle a copy to `dst` fills on the software renderer's target: truncated to whole
// pixels as SDL queues it, moved by the viewport.
SDL_Rect Filled(const SDL_FRect& dst, const SDL_Rect& viewport) {
  // Position and size are truncated separately, so x 0.6 with width 9.6 covers pixels 0 to 8
  // although the exact right edge is 10.2.
  return {static_cast<int>(dst.x) + viewport.x, static_cast<int>(dst.y) + viewport.y, static_cast<int>(dst.w),
          static_cast<int>(dst.h)};
}

// What the software renderer clips to: the viewport, the clip rectangle inside it when set, the
// target.
SDL_Rect Clip(SDL_Renderer* r, const SDL_Rect& viewport, int targetW, int targetH) {
  SDL_Rect clip = viewport;
  if (SDL_RenderIsClipEnabled(r)) {
    SDL_Rect c;
    SDL_RenderGetClipRect(r, &c);
    // SDL reports the clip rectangle relative to the viewport, while the intersections here are in
    // target pixels.
    c.x += viewport.x;
    c.y += viewport.y;
    // A clip rectangle wholly outside the viewport leaves an empty clip, which makes the final
    // intersection empty too.
    if (!SDL_IntersectRect(&viewport, &c, &clip)) clip = {};
  }
  const SDL_Rect whole{0, 0, targetW, targetH};
  SDL_Rect out{};
  return SDL_IntersectRect(&clip, &whole, &out) ? out : SDL_Rect{};
}

// Nearest-neighbour source positions of SDL's stretch: destination pixel i of n samples source
// pixel (step / 2 + i * step) >> 16 of m, step = (m << 16) / n.
void Samples(int m, int n, int from, int count, int offset, std::vector<int>& out) {
  // Positions are 16.16 fixed point. Stretching m = 4 to n = 8 gives step 32768, so pixels 0 to 3
  // sample 0, 0, 1, 1. As n * step is at most m << 16, the last sample stays below m. The caller
  // must rule out n = 0.
  const Uint64 step = (static_cast<Uint64>(m) << 16) / static_cast<Uint64>(n);
  out.resize(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i)
    out[static_cast<size_t>(i)] = offset + static_cast<int>((step / 2 + static_cast<Uint64>(from + i) * step) >> 16);
}

}  // namespace

void ScaledCopies::Remember(SDL_Texture* texture, const SDL_Surface* pixels) {
  Uint32 format = 0;
  int w = 0, h = 0;
  if (!texture || !pixels || SDL_QueryTexture(texture, &format, nullptr, &w, &h) != 0) return;
  // Copy moves whole pixels as Uint32 and indexes the surface with rectangles measured on the
  // texture, so the pixel size must be four bytes and both dimensions must agree.
  if (format != pixels->format->format || pixels->format->BytesPerPixel != 4 || w != pixels->w || h != pixels->h) return;
  sources_[texture] = pixels;
}

void ScaledCopies::Forget(SDL_Texture* texture) { sources_.erase(texture); }

bool ScaledCopies::Software(SDL_Renderer* r) {
  SDL_RendererInfo info;
  return SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

SDL_Texture* ScaledCopies::ScratchFor(SDL_Renderer* r, Uint32 format, int w, int h) {
  // One scratch texture serves each pair of renderer and format, and its sides only grow: a
  // request for 100 x 50 followed by one for 60 x 80 leaves 100 x 80.
  Scratch& s = scratch_[{r, format}];
  if (s.texture && s.w >= w && s.h >= h) return s.texture;
  if (s.texture) SDL_DestroyTexture(s.texture);
  s.w = std::max(s.w, w);
  s.h = std::max(s.h, h);
  s.texture = SDL_CreateTexture(r, format, SDL_TEXTUREACCESS_STREAMING, s.w, s.h);
  // Clearing the size keeps a failed large request from inflating the next one through the
  // std::max calls above.
  if (!s.texture) s.w = s.h = 0;
  return s.texture;
}

void ScaledCopies::Release(SDL_Renderer* r) {
  for (auto it = scratch_.begin(); it != scratch_.end();) {
    if (it->first.first != r) {
      ++it;
      continue;
    }
    if (it->second.texture) SDL_DestroyTexture(it->second.texture);
    // Dropping the entry as well as the texture matters because a later renderer may get the same
    // address and would otherwise find a destroyed texture.
    it = scratch_.erase(it);
  }
}

int ScaledCopies::Copy(SDL_Renderer* r, SDL_Texture* texture, const SDL_Rect* srcrect, const SDL_FRect* dstrect) {
  const auto known = sources_.find(texture);
  if (known == sources_.end() || !dstrect || !Software(r)) return SDL_RenderCopyF(r, texture, srcrect, dstrect);
  const SDL_Surface& pixels = *known->second;
  Uint32 format = 0;
  int tw = 0, th = 0;
  SDL_QueryTexture(texture, &format, nullptr, &tw, &th);
  SDL_Rect src{0, 0, tw, th};
  // A source rectangle outside the texture draws nothing and counts as success. One partly outside
  // is cut, but the destination keeps its size.
  if (srcrect && !SDL_IntersectRect(srcrect, &src, &src)) return 0;
  SDL_Rect viewport;
  SDL_RenderGetViewport(r, &viewport);
  const SDL_FRect shown{0, 0, static_cast<float>(viewport.w), static_cast<float>(viewport.h)};
  if (!SDL_HasIntersectionF(dstrect, &shown)) return 0;

  int targetW = 0, targetH = 0;
  // While a texture is the render target, its size is the limit, not that of the renderer's
  // output.
  if (SDL_Texture* target = SDL_GetRenderTarget(r)) SDL_QueryTexture(target, nullptr, nullptr, &targetW, &targetH);
  else SDL_GetRendererOutputSize(r, &targetW, &targetH);
  float scaleX = 1, scaleY = 1;
  SDL_RenderGetScale(r, &scaleX, &scaleY);
  SDL_BlendMode blend = SDL_BLENDMODE_NONE;
  SDL_GetTextureBlendMode(texture, &blend);
  const SDL_Rect d = Filled(*dstrect, viewport);
  // On a target 800 wide, a copy at x 700 with width 300 ends at 1000 and so reaches past it.
  const bool past = d.x < 0 || d.y < 0 || d.x + d.w > targetW || d.y + d.h > targetH;
  // Only a scaled, blended copy past the target goes through SDL's scratch picture.
  if (!past || (src.w == d.w && src.h == d.h) || scaleX != 1 || scaleY != 1 || blend != SDL_BLENDMODE_BLEND)
    return SDL_RenderCopyF(r, texture, srcrect, dstrect);
  // SDL scales no side over 65535 pixels: its scratch picture stays clear and draws nothing.
  if (d.w <= 0 || d.h <= 0 || d.w > 65535 || d.h > 65535 || src.w > 65535 || src.h > 65535) return 0;
  // The part of the destination that shows, in target pixels. It alone decides the scratch size
  // and the work done below.
  SDL_Rect part;
  const SDL_Rect clip = Clip(r, viewport, targetW, targetH);
  if (!SDL_IntersectRect(&d, &clip, &part)) return 0;

  SDL_Texture* scratch = ScratchFor(r, format, part.w, part.h);
  if (!scratch) return SDL_RenderCopyF(r, texture, srcrect, dstrect);
  const SDL_Rect inScratch{0, 0, part.w, part.h};
  void* out = nullptr;
  int pitch = 0;
  // Nothing has been drawn yet, so SDL can still take over the whole copy when the scratch texture
  // is missing or can't be locked.
  if (SDL_LockTexture(scratch, &inScratch, &out, &pitch) != 0) return SDL_RenderCopyF(r, texture, srcrect, dstrect);
  std::vector<int> columns, rows;
  // The offset into the destination keeps the samples where a full stretch would put them. A
  // source 300 wide drawn 3000 wide at x -1000 starts at destination column 1000, which samples
  // source column 100.
  Samples(src.w, d.w, part.x - d.x, part.w, src.x, columns);
  Samples(src.h, d.h, part.y - d.y, part.h, src.y, rows);
  const auto* in = static_cast<const Uint8*>(pixels.pixels);
  for (int j = 0; j < part.h; ++j) {
    // Pitches count bytes, so the row offset is added to a byte pointer before the cast to pixels.
    // The sampled positions already include the source rectangle's origin.
    const auto* from = reinterpret_cast<const Uint32*>(in + static_cast<size_t>(rows[static_cast<size_t>(j)]) * pixels.pitch);
    auto* to = reinterpret_cast<Uint32*>(static_cast<Uint8*>(out) + static_cast<size_t>(j) * pitch);
    for (int i = 0; i < part.w; ++i) to[i] = from[columns[static_cast<size_t>(i)]];
  }
  SDL_UnlockTexture(scratch);

  // The scratch texture holds unmodulated pixels and is shared between copies, so it takes this
  // texture's colour, alpha and blend mode each time. Otherwise the previous copy's settings would
  // apply.
  Uint8 red = 255, green = 255, blue = 255, alpha = 255;
  SDL_GetTextureColorMod(texture, &red, &green, &blue);
  SDL_GetTextureAlphaMod(texture, &alpha);
  SDL_SetTextureColorMod(scratch, red, green, blue);
  SDL_SetTextureAlphaMod(scratch, alpha);
  SDL_SetTextureBlendMode(scratch, blend);
  // SDL adds the viewport's origin again, so it is taken off here. Source and destination have
  // equal sizes, so SDL doesn't scale.
  const SDL_Rect at{part.x - viewport.x, part.y - viewport.y, part.w, part.h};
  return SDL_RenderCopy(r, scratch, &inScratch, &at);
}

int ScaledCopies::Geometry(SDL_Renderer* r, SDL_Texture* texture, const SDL_Vertex* v, int count, const int* idx,
                           int indexCount) {
  auto draw = [&] { return SDL_RenderGeometry(r, texture, v, count, idx, indexCount); };
  if (!texture || !idx || indexCount <= 0 || indexCount % 6 != 0 || !sources_.count(texture) || !Software(r)) return draw();
  int tw = 0, th = 0;
  SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
  struct Rectangle {
    SDL_Rect src;
    SDL_FRect dst;
    SDL_Color color;
  };
  // Every rectangle is checked and collected before the first is drawn. One that doesn't fit can
  // then send the entire list to SDL without anything being drawn twice.
  std::vector<Rectangle> rectangles;
  rectangles.reserve(static_cast<size_t>(indexCount / 6));
  auto inside = [](const SDL_FPoint& uv) { return uv.x >= 0 && uv.x <= 1 && uv.y >= 0 && uv.y <= 1; };
  for (int i = 0; i < indexCount; i += 6) {
    const int a = idx[i], b = idx[i + 1], e = idx[i + 2], d = idx[i + 5];
    if (idx[i + 3] != a || idx[i + 4] != e) return draw();
    // The indices are checked before they are used to read vertices.
    for (int k : {a, b, e, d})
      if (k < 0 || k >= count) return draw();
    const SDL_Vertex &A = v[a], &B = v[b], &E = v[e], &D = v[d];
    // a the top left corner, b the top right, e the bottom right, d the bottom left.
    if (!(A.position.x == D.position.x && B.position.x == E.position.x && A.position.y == B.position.y &&
          D.position.y == E.position.y && A.position.x < B.position.x && A.position.y < D.position.y))
      return draw();
    for (const SDL_Vertex* k : {&B, &E, &D})
      if (std::memcmp(&k->color, &A.color, sizeof A.color) != 0) return draw();
    for (const SDL_Vertex* k : {&A, &B, &E, &D})
      if (!inside(k->tex_coord)) return draw();
    Rectangle q;
    q.src.x = static_cast<int>(A.tex_coord.x * static_cast<float>(tw));
    q.src.y = static_cast<int>(A.tex_coord.y * static_cast<float>(th));
    // The width runs from the truncated left edge: on a texture 64 wide, u from 0.1 to 0.5 gives x
    // 6 and width 26.
    q.src.w = static_cast<int>(E.tex_coord.x * static_cast<float>(tw) - static_cast<float>(q.src.x));
    q.src.h = static_cast<int>(E.tex_coord.y * static_cast<float>(th) - static_cast<float>(q.src.y));
    if (q.src.w <= 0 || q.src.h <= 0) return draw();
    q.dst = {A.position.x, A.position.y, E.position.x - A.position.x, E.position.y - A.position.y};
    q.color = A.color;
    rectangles.push_back(q);
  }
  int result = 0;
  for (const Rectangle& q : rectangles) {
    // Copy takes the modulation from the texture, so the colour must be set before each call. The
    // last rectangle's colour stays set afterwards.
    SDL_SetTextureAlphaMod(texture, q.color.a);
    SDL_SetTextureColorMod(texture, q.color.r, q.color.g, q.color.b);
    // A failed copy doesn't stop the remaining rectangles, but the call still reports -1.
    if (Copy(r, texture, &q.src, &q.dst) != 0) result = -1;
  }
  return result;
}

}  // namespace engine::render
