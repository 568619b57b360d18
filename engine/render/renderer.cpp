#include "engine/render/renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <tuple>
#include <type_traits>
#include <vector>

#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/art.h"
#include "engine/render/camera.h"
#include "engine/render/driver_allocations.h"
#include "engine/render/frame_report.h"
#include "engine/render/renderers.h"
#include "engine/render/scaled_copy.h"
#include "engine/render/screen.h"
#include "engine/render/screen_fit.h"
#include "engine/render/text.h"
#include "engine/render/ui_canvas_draw.h"

namespace engine::render {

namespace {

struct Surfaces {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, Surfaces>;

// What the renderer keeps per world: the art drawn so far, the textures made from it on each
// target, and the unknown sprite names already logged.
struct RenderCache {
  std::map<std::string, SurfacePtr> art;
  struct Target {
    std::map<std::string, SDL_Texture*> art;
    std::map<std::pair<std::string, Pose>, SDL_Texture*> posed;
    std::map<const Texture2D*, std::tuple<std::weak_ptr<Texture2D>, int, SDL_Texture*>> pixels;
    // The last frame as drawn, and what drew it: each item's key and the pixels it may touch,
    // sorted by key.
    SDL_Texture* layer = nullptr;
    int layerW = 0, layerH = 0;
    std::vector<std::pair<uint64_t, SDL_Rect>> drawn;
  };
  std::map<SDL_Renderer*, Target> targets;
  std::set<std::string> unknown;
  TextCache text;
  ScaledCopies copies;

  void Free(Target& t) {
    for (auto& [name, tex] : t.art) {
      copies.Forget(tex);
      SDL_DestroyTexture(tex);
    }
    for (auto& [key, tex] : t.posed) SDL_DestroyTexture(tex);
    for (auto& [key, entry] : t.pixels) SDL_DestroyTexture(std::get<2>(entry));
    if (t.layer) SDL_DestroyTexture(t.layer);
  }
  // Textures left at the world's end are their renderer's: destroying a renderer frees its
  // textures, and one that is gone must not be touched (ReleaseTextures frees them earlier).

  bool Unknown(const std::string& name) {
    Art(name);
    return unknown.count(name) != 0;
  }

  SDL_Surface* Art(const std::string& name) {
    auto it = art.find(name);
    if (it != art.end()) return it->second.get();
    SDL_Surface* s = DrawArt(name);
    if (!s) {
      if (unknown.insert(name).second) Log::Warning("render: no art for sprite '" + name + "', drawing a placeholder");
      s = DrawPlaceholder();
      text.Label(s, name);
    }
    return art.emplace(name, SurfacePtr(s)).first->second.get();
  }

  SDL_Texture* ArtTexture(SDL_Renderer* r, const std::string& name) {
    auto& slot = targets[r].art[name];
    if (!slot) {
      SDL_Surface* pixels = Art(name);
      slot = SDL_CreateTextureFromSurface(r, pixels);
      if (slot) {
        SDL_SetTextureBlendMode(slot, SDL_BLENDMODE_BLEND);
        copies.Remember(slot, pixels);
      }
    }
    return slot;
  }

  // The named art drawn at its shown size and pose; none for names the art table does not know.
  SDL_Texture* PosedTexture(SDL_Renderer* r, const std::string& name, const Pose& pose) {
    auto& posed = targets[r].posed;
    if (posed.size() > kMaxPosed) {
      for (auto& [key, tex] : posed) SDL_DestroyTexture(tex);
      posed.clear();
    }
    auto [it, fresh] = posed.try_emplace({name, pose}, nullptr);
    if (fresh) {
      if (SDL_Surface* s = DrawArt(name, pose)) {
        it->second = SDL_CreateTextureFromSurface(r, s);
        if (it->second) SDL_SetTextureBlendMode(it->second, SDL_BLENDMODE_BLEND);
        SDL_FreeSurface(s);
      }
    }
    return it->second;
  }
  // Sizes come and go with scale animations: past this many the posed pictures start again.
  static constexpr size_t kMaxPosed = 4096;

  // Texture2D rows run bottom up; uploaded again after each Apply.
  SDL_Texture* PixelTexture(SDL_Renderer* r, const std::shared_ptr<Texture2D>& t) {
    auto& entry = targets[r].pixels[t.get()];
    auto& [weak, applied, tex] = entry;
    if (tex && weak.lock() == t && applied == t->applyCount()) return tex;
    if (tex) SDL_DestroyTexture(tex);
    weak = t;
    applied = t->applyCount();
    tex = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, std::max(1, t->width()), std::max(1, t->height()));
    if (!tex) return nullptr;
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    std::vector<Color32> rows(static_cast<size_t>(t->width()) * t->height());
    for (int y = 0; y < t->height(); ++y)
      for (int x = 0; x < t->width(); ++x) rows[static_cast<size_t>(t->height() - 1 - y) * t->width() + x] = t->GetPixel(x, y);
    if (!rows.empty()) SDL_UpdateTexture(tex, nullptr, rows.data(), t->width() * 4);
    return tex;
  }
};

SDL_Color ToSdl(Color c) {
  const Color32 b = ToColor32(c);
  return {b.r, b.g, b.b, b.a};
}

// World points to target pixels: the camera's own conversion to the logical screen, then the
// screen's fit on the target (the rule the window's pointer goes back through).
struct View {
  View(const Camera* cam, const ScreenFit& fit, SDL_Rect viewport) : camera(cam), clip(viewport) {
    // An orthographic camera's conversion is affine in x and y: taken at two points, it is
    // applied to every point of the frame without asking the camera (and the screen) again.
    const Vector3 s0 = cam->WorldToScreenPoint({0, 0, 0}), s1 = cam->WorldToScreenPoint({1, 1, 0});
    const Vector2 p0 = fit.ToTarget({s0.x, s0.y}), p1 = fit.ToTarget({s1.x, s1.y});
    origin = {p0.x, p0.y};
    perUnit = {p1.x - p0.x, p1.y - p0.y};
  }
  const Camera* camera;
  SDL_Rect clip;  // the camera's viewport on the target
  SDL_FPoint origin, perUnit;
  SDL_FPoint Pixel(Vector3 world) const { return {origin.x + world.x * perUnit.x, origin.y + world.y * perUnit.y}; }
};

struct Item {
  float cameraDepth;
  int cameraOrder;
  int sortingOrder;
  float z;
  int creation;
  const View* view;
  Component* what;
};

// Draw order: cameras by depth (equal depths in creation order); inside a camera by sorting
// order, then the farther z first (the camera looks along +z), then creation order. Later
// items paint over earlier ones.
bool DrawsBefore(const Item& a, const Item& b) {
  return std::tie(a.cameraDepth, a.cameraOrder, a.sortingOrder, b.z, a.creation) <
         std::tie(b.cameraDepth, b.cameraOrder, b.sortingOrder, a.z, b.creation);
}

// A grid of quads over local xs x ys with texture coordinates us x vs (v = 0 at the top).
// With `snap` the corners lie on whole pixels: the software renderer copies each rectangular
// quad with its own rounding, which leaves a pixel gap between neighbours that meet inside one.
template <size_t N>
void DrawGrid(SDL_Renderer* r, ScaledCopies& copies, SDL_Texture* tex, const View& view, const Transform& t, const std::array<float, N>& xs,
              const std::array<float, N>& ys, const std::array<float, N>& us, const std::array<float, N>& vs, SDL_Color c,
              bool snap = false) {
  std::array<SDL_Vertex, N * N> v;
  for (size_t j = 0; j < N; ++j)
    for (size_t i = 0; i < N; ++i) {
      SDL_FPoint p = view.Pixel(t.TransformPoint({xs[i], ys[j], 0}));
      if (snap) p = {std::round(p.x), std::round(p.y)};
      v[j * N + i] = {p, c, {us[i], vs[j]}};
    }
  std::array<int, (N - 1) * (N - 1) * 6> idx;
  size_t k = 0;
  for (size_t j = 0; j + 1 < N; ++j)
    for (size_t i = 0; i + 1 < N; ++i) {
      const int a = static_cast<int>(j * N + i), b = a + 1, d = a + static_cast<int>(N), e = d + 1;
      for (int n : {a, b, e, a, e, d}) idx[k++] = n;
    }
  copies.Geometry(r, tex, v.data(), static_cast<int>(v.size()), idx.data(), static_cast<int>(idx.size()));
}

// Sprites turned by quarter turns (the board's pieces) are drawn in their pose at their shown
// size and copied unscaled: the software renderer's scaled and turned copies are slow.
SDL_Texture* PosedFor(SDL_Renderer* r, RenderCache& cache, const View& view, const SpriteRenderer& s, SDL_Rect& posedAt) {
  const Transform& t = s.transform();
  const float turns = t.rotationZ() / 90;
  const float whole = std::round(turns);
  if (std::abs(turns - whole) > 1e-3f || cache.Unknown(s.spriteName)) return nullptr;
  const Vector3 scale = t.lossyScale();
  const SDL_FPoint o = view.Pixel(t.position()), ex = view.Pixel(t.position() + Vector3{1, 0, 0}),
                   ey = view.Pixel(t.position() + Vector3{0, 1, 0});
  Pose pose;
  pose.quarterTurns = ((static_cast<int>(whole) % 4) + 4) % 4;
  pose.flipX = scale.x < 0;
  pose.flipY = scale.y < 0;
  const bool swap = pose.quarterTurns % 2 != 0;
  const float w = std::abs((swap ? s.size.y * scale.y : s.size.x * scale.x) * (ex.x - o.x));
  const float h = std::abs((swap ? s.size.x * scale.x : s.size.y * scale.y) * (ey.y - o.y));
  if (w < 1 || h < 1 || w > 2048 || h > 2048) return nullptr;
  posedAt = {static_cast<int>(std::lround(o.x - w / 2)), static_cast<int>(std::lround(o.y - h / 2)),
             static_cast<int>(std::lround(w)), static_cast<int>(std::lround(h))};
  pose.width = posedAt.w;
  pose.height = posedAt.h;
  return cache.PosedTexture(r, s.spriteName, pose);
}

void DrawSprite(SDL_Renderer* r, RenderCache& cache, const View& view, const SpriteRenderer& s) {
  SDL_Texture* tex = s.texture ? cache.PixelTexture(r, s.texture) : cache.ArtTexture(r, s.spriteName);
  if (!tex) return;
  const float hw = s.size.x / 2, hh = s.size.y / 2;
  const SDL_Color c = ToSdl(s.color);
  if (s.drawMode == SpriteRenderer::DrawMode::Sliced && !s.texture) {
    const float bx = std::min(s.sliceBorder, hw), by = std::min(s.sliceBorder, hh);
    const float f = kSliceFraction;
    DrawGrid<4>(r, cache.copies, tex, view, s.transform(), {-hw, -hw + bx, hw - bx, hw}, {hh, hh - by, -hh + by, -hh}, {0, f, 1 - f, 1},
                {0, f, 1 - f, 1}, c, true);
  } else if (SDL_Rect at; SDL_Texture* posed = s.texture ? nullptr : PosedFor(r, cache, view, s, at)) {
    SDL_SetTextureColorMod(posed, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(posed, c.a);
    SDL_RenderCopy(r, posed, nullptr, &at);
  } else {
    // A copy with angle and flips, not two triangles: the software renderer takes textured
    // triangle pairs that form a rectangle for a copy of its own and loses a mirrored quarter turn.
    const Transform& t = s.transform();
    const Vector3 scale = t.lossyScale();
    const SDL_FPoint o = view.Pixel(t.position()), ex = view.Pixel(t.position() + Vector3{1, 0, 0}),
                     ey = view.Pixel(t.position() + Vector3{0, 1, 0});
    const float w = std::abs(s.size.x * scale.x) * std::abs(ex.x - o.x), h = std::abs(s.size.y * scale.y) * std::abs(ey.y - o.y);
    const SDL_FRect dst{o.x - w / 2, o.y - h / 2, w, h};
    const int flip = (scale.x < 0 ? SDL_FLIP_HORIZONTAL : 0) | (scale.y < 0 ? SDL_FLIP_VERTICAL : 0);
    SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(tex, c.a);
    const double angle = -t.rotationZ();
    // Neither turned nor mirrored, SDL copies it as SDL_RenderCopyF does.
    if (flip == 0 && static_cast<int>(angle / 360) == angle / 360) cache.copies.Copy(r, tex, nullptr, &dst);
    else SDL_RenderCopyExF(r, tex, nullptr, &dst, angle, nullptr, static_cast<SDL_RendererFlip>(flip));
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
  }
}

// The colour of a mesh without vertex colours: its material's main colour ("Main Color", else
// "_Color"); transparent without either.
Color MeshFill(const MeshRenderer& m) {
  const Material* mat = m.sharedMaterial.get();
  if (!mat) return {};
  if (mat->HasProperty("Main Color")) return mat->GetColor("Main Color");
  if (mat->HasProperty("_Color")) return mat->GetColor("_Color");
  return {};
}

void DrawMesh(SDL_Renderer* r, RenderCache& cache, const View& view, const MeshRenderer& m) {
  const Mesh& mesh = *m.drawnMesh();
  const Color fill = MeshFill(m);
  const size_t n = mesh.vertices.size();
  if (mesh.triangles.size() % 3 != 0) return;
  for (int i : mesh.triangles)
    if (i < 0 || static_cast<size_t>(i) >= n) return;
  std::vector<SDL_Vertex> v(n);
  for (size_t i = 0; i < n; ++i) {
    const Vector2 uv = i < mesh.uv.size() ? mesh.uv[i] : Vector2{};
    v[i] = {view.Pixel(m.transform().TransformPoint(mesh.vertices[i])), ToSdl(i < mesh.colors.size() ? mesh.colors[i] : fill),
            {uv.x, 1 - uv.y}};
  }
  SDL_Texture* tex = m.texture ? cache.PixelTexture(r, m.texture) : nullptr;
  SDL_RenderGeometry(r, tex, v.data(), static_cast<int>(n), mesh.triangles.data(), static_cast<int>(mesh.triangles.size()));
}

// A text's pieces, each a picture in its box in the text's local units (top left corner, size),
// the box around them all and, when the text has a box it overflows without best fit, the box it
// is cut at; no pieces for an empty text or without fonts.
struct TextBox {
  struct Line {
    SDL_Texture* texture;
    float left, top, w, h;
    Color tint;
  };
  std::vector<Line> lines;
  float left = 0, top = 0, w = 0, h = 0;
  bool clipped = false;
  float clipLeft = 0, clipTop = 0, clipW = 0, clipH = 0;
  float em = 0;
  std::string shown;
};

// The block stands at the anchor; its lines are placed by the anchor's column inside it.
TextBox LayOut(SDL_Renderer* r, RenderCache& cache, const View& view, const TextMesh& t) {
  if (t.text.empty()) return {};
  float lineHeight = t.fontSize * t.characterSize / 10;
  // Rasterise at the line's height in target pixels, so text stays sharp at any scale.
  const float perUnit = std::abs(view.Pixel({0, 1, 0}).y - view.Pixel({0, 0, 0}).y) * std::abs(t.transform().lossyScale().y);
  const int col = static_cast<int>(t.anchor) % 3, row = static_cast<int>(t.anchor) / 3;
  const std::vector<RichSpan> spans = ParseRichText(t.text, t.richText);
  TextLayout l = LayOutRich(cache.text, r, spans, static_cast<float>(t.fontSize), lineHeight, perUnit, col);
  const bool boxed = t.box.x > 0 && t.box.y > 0;
  // Glyphs come in whole pixels: a shrunk text may still be a pixel too wide, and shrinks again.
  for (int tries = 0; boxed && t.bestFit && tries < 3 && (l.w > t.box.x || l.h > t.box.y) && l.w > 0 && l.h > 0; ++tries) {
    lineHeight *= std::min(t.box.x / l.w, t.box.y / l.h) * (tries == 0 ? 1.0f : 0.97f);
    l = LayOutRich(cache.text, r, spans, static_cast<float>(t.fontSize), lineHeight, perUnit, col);
  }
  TextBox b;
  b.shown = l.shown;
  if (l.pieces.empty()) return b;
  b.w = l.w;
  b.h = l.h;
  b.em = l.em;
  b.left = -b.w * col / 2;
  b.top = b.h * row / 2;
  for (const auto& p : l.pieces) b.lines.push_back({p.texture, b.left + p.x, b.top - p.y, p.w, p.h, p.tint});
  if (boxed && (b.w > t.box.x + 1e-4f || b.h > t.box.y + 1e-4f)) {
    b.clipped = true;
    b.clipW = t.box.x;
    b.clipH = t.box.y;
    b.clipLeft = -t.box.x * col / 2;
    b.clipTop = t.box.y * row / 2;
  }
  return b;
}

Color Times(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// The target pixels of a local rectangle on a transform (its bounding box).
SDL_Rect TargetRect(const View& view, const Transform& t, float left, float top, float w, float h) {
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (float u : {left, left + w})
    for (float v : {top, top - h}) {
      const SDL_FPoint p = view.Pixel(t.TransformPoint({u, v, 0}));
      x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
  return {static_cast<int>(std::floor(x0)), static_cast<int>(std::floor(y0)), static_cast<int>(std::ceil(x1 - x0)),
          static_cast<int>(std::ceil(y1 - y0))};
}

void DrawText(SDL_Renderer* r, RenderCache& cache, const View& view, const TextMesh& t) {
  const TextBox b = LayOut(r, cache, view, t);
  SDL_Rect kept{};
  const bool hadClip = SDL_RenderIsClipEnabled(r);
  if (b.clipped) {
    SDL_RenderGetClipRect(r, &kept);
    SDL_Rect cut = TargetRect(view, t.transform(), b.clipLeft, b.clipTop, b.clipW, b.clipH);
    if (hadClip) SDL_IntersectRect(&cut, &kept, &cut);
    SDL_RenderSetClipRect(r, &cut);
  }
  for (const auto& l : b.lines)
    DrawGrid<2>(r, cache.copies, l.texture, view, t.transform(), {l.left, l.left + l.w}, {l.top, l.top - l.h}, {0, 1}, {0, 1},
                ToSdl(Times(t.color, l.tint)));
  if (b.clipped) SDL_RenderSetClipRect(r, hadClip ? &kept : nullptr);
}

bool Culled(const Camera& cam, const Component& c, Bounds b) {
  const GameObject* go = c.gameObject();
  if (!(cam.cullingMask & (1 << (EffectiveLayer(*go) & 31)))) return true;
  const Vector3 cp = cam.transform().position();
  const float d = b.center.z - cp.z;
  if (d < cam.nearClipPlane || d > cam.farClipPlane) return true;
  const Vector3 lo = cam.WorldToViewportPoint(b.min()), hi = cam.WorldToViewportPoint(b.max());
  return std::max(lo.x, hi.x) < 0 || std::min(lo.x, hi.x) > 1 || std::max(lo.y, hi.y) < 0 || std::min(lo.y, hi.y) > 1;
}

// Sprites and meshes may turn: their bounds widen to the circle around the box.
Bounds TurnedBounds(Bounds b) {
  const float r = std::sqrt(b.size.x * b.size.x + b.size.y * b.size.y);
  return {b.center, {r, r, b.size.z}};
}

Bounds MeshBounds(const MeshRenderer& m) {
  Bounds b{m.transform().position(), {}};
  bool first = true;
  for (const Vector3& v : m.drawnMesh()->vertices) {
    const Vector3 w = m.transform().TransformPoint(v);
    if (first) b = {w, {}};
    else b.Encapsulate({w, {}});
    first = false;
  }
  return b;
}

// What an item's drawing depends on, hashed: equal keys draw the same pixels.
class Hasher {
 public:
  void Bytes(const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) h_ = (h_ ^ p[i]) * 1099511628211ull;
  }
  template <class T>
  void Add(const T& v) {
    static_assert(std::is_trivially_copyable_v<T>);
    Bytes(&v, sizeof v);
  }
  void Add(const std::string& s) {
    Add(s.size());
    Bytes(s.data(), s.size());
  }
  template <class T>
  void Add(const std::vector<T>& v) {
    Add(v.size());
    if (!v.empty()) Bytes(v.data(), v.size() * sizeof(T));
  }
  void Add(const std::shared_ptr<Texture2D>& t) {
    Add(t.get());
    if (t) {
      Add(t->applyCount());
      Add(t->width());
      Add(t->height());
    }
  }
  uint64_t value() const { return h_; }

 private:
  uint64_t h_ = 1469598103934665603ull;
};

uint64_t Key(const Item& it) {
  Hasher h;
  const View& view = *it.view;
  // Where it stands in the draw order: two items whose keys stay keep their order.
  h.Add(it.cameraDepth);
  h.Add(it.cameraOrder);
  h.Add(it.sortingOrder);
  h.Add(it.z);
  h.Add(it.what->GetInstanceID());  // grows with creation, and stays while others come and go
  h.Add(view.clip);
  const Transform& t = it.what->transform();
  // The transform as drawn: the origin and the two unit axes on the target, with the turn and
  // the signs of the scale that the posed copies read.
  h.Add(view.Pixel(t.position()));
  h.Add(view.Pixel(t.TransformPoint({1, 0, 0})));
  h.Add(view.Pixel(t.TransformPoint({0, 1, 0})));
  h.Add(view.Pixel(t.position() + Vector3{1, 0, 0}));
  h.Add(view.Pixel(t.position() + Vector3{0, 1, 0}));
  h.Add(t.rotationZ());
  h.Add(t.lossyScale());
  if (auto* s = dynamic_cast<const SpriteRenderer*>(it.what)) {
    h.Add('s');
    h.Add(s->spriteName);
    h.Add(s->texture);
    h.Add(s->color);
    h.Add(s->drawMode);
    h.Add(s->sliceBorder);
    h.Add(s->size);
  } else if (auto* m = dynamic_cast<const MeshRenderer*>(it.what)) {
    h.Add('m');
    const Mesh& mesh = *m->drawnMesh();
    h.Add(m->texture);
    h.Add(mesh.vertices);
    h.Add(mesh.uv);
    h.Add(mesh.colors);
    h.Add(mesh.triangles);
    if (mesh.colors.empty()) h.Add(MeshFill(*m));
  } else if (auto* x = dynamic_cast<const TextMesh*>(it.what)) {
    h.Add('t');
    h.Add(x->text);
    h.Add(x->color);
    h.Add(x->fontSize);
    h.Add(x->characterSize);
    h.Add(x->anchor);
    h.Add(x->richText);
    h.Add(x->box);
    h.Add(x->bestFit);
  }
  return h.value();
}

void DrawItem(SDL_Renderer* target, RenderCache& cache, const Item& it) {
  if (auto* s = dynamic_cast<SpriteRenderer*>(it.what)) DrawSprite(target, cache, *it.view, *s);
  else if (auto* m = dynamic_cast<MeshRenderer*>(it.what)) DrawMesh(target, cache, *it.view, *m);
  else if (auto* t = dynamic_cast<TextMesh*>(it.what)) DrawText(target, cache, *it.view, *t);
}

void DrawItems(SDL_Renderer* target, RenderCache& cache, const std::vector<Item>& items) {
  const View* clipped = nullptr;
  for (const Item& it : items) {
    if (it.view != clipped) {
      clipped = it.view;
      SDL_RenderSetClipRect(target, &it.view->clip);
    }
    DrawItem(target, cache, it);
  }
}

SDL_Rect Intersection(const SDL_Rect& a, const SDL_Rect& b) {
  SDL_Rect r{};
  return SDL_IntersectRect(&a, &b, &r) ? r : SDL_Rect{};
}

// The target pixels an item may touch (a pixel of rounding around its quad), inside its view.
SDL_Rect Extent(SDL_Renderer* target, RenderCache& cache, const Item& it) {
  const View& view = *it.view;
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  auto cover = [&](Vector3 world) {
    const SDL_FPoint p = view.Pixel(world);
    x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
  };
  const Transform& t = it.what->transform();
  if (auto* s = dynamic_cast<const SpriteRenderer*>(it.what)) {
    const float hw = s->size.x / 2, hh = s->size.y / 2;
    for (float x : {-hw, hw})
      for (float y : {-hh, hh}) cover(t.TransformPoint({x, y, 0}));
    // Turned by other than quarter turns, a sprite is a turned copy of its box, which a skewed
    // parent may widen: the circle around it holds it.
    const float turns = t.rotationZ() / 90;
    if (std::abs(turns - std::round(turns)) > 1e-3f) {
      const Vector3 scale = t.lossyScale();
      const SDL_FPoint o = view.Pixel(t.position()), ex = view.Pixel(t.position() + Vector3{1, 0, 0}),
                       ey = view.Pixel(t.position() + Vector3{0, 1, 0});
      const float w = std::abs(s->size.x * scale.x * (ex.x - o.x)), h = std::abs(s->size.y * scale.y * (ey.y - o.y));
      const float r = std::sqrt(w * w + h * h) / 2;
      x0 = std::min(x0, o.x - r), y0 = std::min(y0, o.y - r), x1 = std::max(x1, o.x + r), y1 = std::max(y1, o.y + r);
    }
  } else if (auto* m = dynamic_cast<const MeshRenderer*>(it.what)) {
    for (const Vector3& v : m->drawnMesh()->vertices) cover(t.TransformPoint(v));
  } else if (auto* x = dynamic_cast<const TextMesh*>(it.what)) {
    const TextBox b = LayOut(target, cache, view, *x);
    if (b.lines.empty()) return {};
    for (float u : {b.left, b.left + b.w})
      for (float v : {b.top, b.top - b.h}) cover(t.TransformPoint({u, v, 0}));
    // A line's picture may reach past the block (tall glyphs on a short line).
    for (const auto& l : b.lines)
      for (float u : {l.left, l.left + l.w})
        for (float v : {l.top, l.top - l.h}) cover(t.TransformPoint({u, v, 0}));
  }
  if (x1 < x0) return {};
  const SDL_Rect r{static_cast<int>(std::floor(x0)) - 2, static_cast<int>(std::floor(y0)) - 2,
                   static_cast<int>(std::ceil(x1 - x0)) + 5, static_cast<int>(std::ceil(y1 - y0)) + 5};
  return Intersection(r, view.clip);
}

// The pixels that differ from the last frame: where items went, came or changed. Nearby areas
// merge; many of them become their bounding box.
std::vector<SDL_Rect> Changed(const std::vector<std::pair<uint64_t, SDL_Rect>>& was,
                              const std::vector<std::pair<uint64_t, SDL_Rect>>& now) {
  std::vector<SDL_Rect> out;
  auto add = [&](const SDL_Rect& r) {
    if (!SDL_RectEmpty(&r)) out.push_back(r);
  };
  size_t i = 0, j = 0;
  while (i < was.size() || j < now.size()) {
    if (j == now.size() || (i < was.size() && was[i].first < now[j].first)) add(was[i++].second);
    else if (i == was.size() || now[j].first < was[i].first) add(now[j++].second);
    else ++i, ++j;  // the same item, drawn the same
  }
  for (bool merged = true; merged;) {
    merged = false;
    for (size_t a = 0; a < out.size() && !merged; ++a)
      for (size_t b = a + 1; b < out.size() && !merged; ++b) {
        SDL_Rect grown = out[a];
        grown.x -= 8, grown.y -= 8, grown.w += 16, grown.h += 16;
        if (!SDL_HasIntersection(&grown, &out[b])) continue;
        SDL_UnionRect(&out[a], &out[b], &out[a]);
        out.erase(out.begin() + static_cast<std::ptrdiff_t>(b));
        merged = true;
      }
  }
  if (out.size() > 16) {
    for (size_t k = 1; k < out.size(); ++k) SDL_UnionRect(&out[0], &out[k], &out[0]);
    out.resize(1);
  }
  return out;
}

// Most frames repeat most of the last one: the board's floors, frames and walls stay while a line
// grows over a tile or two, and all of it stands still while nobody touches it. The last frame is
// kept in one texture; a frame redraws there only the areas where items changed, went or came
// (with every item over them, in order) and copies the texture out. False when the target has no
// target textures: then everything is drawn each frame.
bool UpdateLayer(SDL_Renderer* target, RenderCache& cache, RenderCache::Target& slot, const std::vector<Item>& items,
                 std::vector<std::pair<uint64_t, SDL_Rect>> drawn, int width, int height) {
  std::vector<SDL_Rect> extents(drawn.size());
  for (size_t i = 0; i < drawn.size(); ++i) extents[i] = drawn[i].second;
  std::sort(drawn.begin(), drawn.end(), [](auto& a, auto& b) { return a.first < b.first; });
  if (slot.layer && (slot.layerW != width || slot.layerH != height)) {
    SDL_DestroyTexture(slot.layer);
    slot.layer = nullptr;
  }
  std::vector<SDL_Rect> changed;
  if (!slot.layer) {
    slot.layer = SDL_CreateTexture(target, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!slot.layer) return false;
    SDL_SetTextureBlendMode(slot.layer, SDL_BLENDMODE_NONE);
    slot.layerW = width;
    slot.layerH = height;
    changed.push_back({0, 0, width, height});
  } else {
    changed = Changed(slot.drawn, drawn);
  }
  slot.drawn = std::move(drawn);
  if (changed.empty()) return true;

  SDL_Texture* shown = SDL_GetRenderTarget(target);
  {
    // The changed areas (apart from each other) start as background. A GL driver keeps a little for
    // the first drawing into a render target, until SDL unloads it.
    [[maybe_unused]] DriverAllocations driver;
    if (SDL_SetRenderTarget(target, slot.layer) != 0) {
      SDL_SetRenderTarget(target, shown);
      SDL_DestroyTexture(slot.layer);
      slot.layer = nullptr;
      return false;
    }
    SDL_SetRenderDrawColor(target, kBackground.r, kBackground.g, kBackground.b, 255);
    for (const SDL_Rect& area : changed) {
      SDL_RenderSetClipRect(target, &area);
      SDL_RenderFillRect(target, &area);
    }
    SDL_RenderFlush(target);
  }
  SDL_SetRenderDrawBlendMode(target, SDL_BLENDMODE_BLEND);
  for (const SDL_Rect& area : changed) {
    for (size_t i = 0; i < items.size(); ++i) {
      const SDL_Rect clip = Intersection(area, items[i].view->clip);
      if (!SDL_HasIntersection(&extents[i], &clip)) continue;
      SDL_RenderSetClipRect(target, &clip);
      DrawItem(target, cache, items[i]);
    }
  }
  SDL_RenderSetClipRect(target, nullptr);
  SDL_SetRenderTarget(target, shown);
  return true;
}

// What the frame drew, by object: placeholders, every box (unclipped) and the texts.
void ReportItems(SDL_Renderer* target, RenderCache& cache, const std::vector<Item>& items, FrameReport& report) {
  for (const Item& it : items) {
    const View& view = *it.view;
    const Transform& t = it.what->transform();
    const std::string path = ObjectPath(it.what->gameObject());
    if (auto* s = dynamic_cast<const SpriteRenderer*>(it.what)) {
      if (s->color.a <= 0.01f) continue;  // drawn as nothing
      if (!s->texture && cache.Unknown(s->spriteName) &&
          std::find(report.placeholders.begin(), report.placeholders.end(), s->spriteName) == report.placeholders.end())
        report.placeholders.push_back(s->spriteName);
      const SDL_Rect r = TargetRect(view, t, -s->size.x / 2, s->size.y / 2, s->size.x, s->size.y);
      report.items.push_back({path, {r.x, r.y, r.w, r.h}, false, it.cameraOrder});
    } else if (auto* x = dynamic_cast<const TextMesh*>(it.what)) {
      if (x->color.a <= 0.01f) continue;
      const TextBox b = LayOut(target, cache, view, *x);
      if (b.lines.empty()) continue;
      // The glyphs' band: a line's box holds the font's ascent and descent, more than its letters.
      SDL_Rect r = TargetRect(view, t, b.left, b.top - (b.h - b.em) / 2, b.w, b.em);
      if (b.clipped) {
        const SDL_Rect cut = TargetRect(view, t, b.clipLeft, b.clipTop, b.clipW, b.clipH);
        SDL_IntersectRect(&r, &cut, &r);
      }
      report.items.push_back({path, {r.x, r.y, r.w, r.h}, true, it.cameraOrder});
      report.texts.push_back({path, b.shown, {r.x, r.y, r.w, r.h}, b.clipped, it.cameraOrder});
    }
  }
}

// The UI canvases over the frame, in the screen's fitted area (a viewport of the screen's shape),
// so that they stand where the world's pixels and the pointer's rule put the screen.
void DrawUi(World& world, SDL_Renderer* target, RenderCache& cache, const ScreenFit& fit) {
  const SDL_Rect area{static_cast<int>(std::lround(fit.left)), static_cast<int>(std::lround(fit.top)),
                      static_cast<int>(std::lround(fit.screenW * fit.scale)), static_cast<int>(std::lround(fit.screenH * fit.scale))};
  if (area.w <= 0 || area.h <= 0) return;
  SDL_RenderSetViewport(target, &area);
  FrameReport* report = world.Service<FrameReport>().enabled ? &world.Service<FrameReport>() : nullptr;
  DrawCanvases(world, target, area.w, area.h, cache.text, cache.copies, [&](const std::string& n) { return cache.ArtTexture(target, n); },
               report ? [&](const std::string& n) { return cache.Unknown(n); } : std::function<bool(const std::string&)>(),
               report, area.x, area.y);
  SDL_RenderSetClipRect(target, nullptr);
  SDL_RenderSetViewport(target, nullptr);
}

// The GUI pass's rectangles over everything, in the screen's fitted area.
void DrawGui(SDL_Renderer* target, const ScreenFit& fit) {
  const float h = static_cast<float>(Screen::height());
  for (const GuiRect& g : GUI::Drawn()) {
    if (g.color.a <= 0) continue;
    const Vector2 topLeft = fit.ToTarget({g.rect.x, h - g.rect.y});
    const Vector2 bottomRight = fit.ToTarget({g.rect.x + g.rect.width, h - g.rect.y - g.rect.height});
    SDL_Rect r{static_cast<int>(std::floor(topLeft.x)), static_cast<int>(std::floor(topLeft.y)),
               static_cast<int>(std::ceil(bottomRight.x - topLeft.x)), static_cast<int>(std::ceil(bottomRight.y - topLeft.y))};
    const SDL_Color c = ToSdl(g.color);
    SDL_SetRenderDrawColor(target, c.r, c.g, c.b, c.a);
    SDL_RenderFillRect(target, &r);
  }
}

}  // namespace

void DrawFrame(World& world, SDL_Renderer* target, int width, int height) {
  World::Scope scope(world);
  auto& cache = world.Service<RenderCache>();
  // The whole target: a window's renderer may keep the viewport of its size before a resize.
  SDL_RenderSetViewport(target, nullptr);
  SDL_SetRenderDrawBlendMode(target, SDL_BLENDMODE_BLEND);

  const ScreenFit fit = ScreenFit::Of(static_cast<float>(width), static_cast<float>(height));
  std::vector<Camera*> cameras = Camera::allCameras();
  std::vector<View> views;
  views.reserve(cameras.size());
  for (Camera* cam : cameras) {
    const float sx = Screen::width() * cam->rect.x, sy = Screen::height() * cam->rect.y;
    const Vector2 topLeft = fit.ToTarget({sx, sy + cam->pixelHeight()});
    views.emplace_back(cam, fit,
                       SDL_Rect{static_cast<int>(std::lround(topLeft.x)), static_cast<int>(std::lround(topLeft.y)),
                                static_cast<int>(std::lround(cam->pixelWidth() * fit.scale)),
                                static_cast<int>(std::lround(cam->pixelHeight() * fit.scale))});
  }

  std::vector<Item> items;
  const std::vector<Component*> all = world.FindObjectsOfType<Component>();
  for (size_t ci = 0; ci < cameras.size(); ++ci) {
    const Camera& cam = *cameras[ci];
    for (size_t k = 0; k < all.size(); ++k) {
      Component* c = all[k];
      int order = 0;
      Bounds b;
      if (auto* s = dynamic_cast<SpriteRenderer*>(c)) {
        if (s->color.a <= 0) continue;  // draws nothing
        order = s->sortingOrder;
        b = TurnedBounds(s->bounds());
      } else if (auto* m = dynamic_cast<MeshRenderer*>(c)) {
        if (!m->drawnMesh()) continue;
        order = m->sortingOrder;
        b = MeshBounds(*m);
      } else if (auto* t = dynamic_cast<TextMesh*>(c)) {
        if (auto* mr = t->gameObject()->GetComponent<MeshRenderer>()) order = mr->sortingOrder;
        b = {t->transform().position(), {}};
        // Text reaches out from its anchor; only the layer and the clip planes cull it.
        b.size = {1e6f, 1e6f, 0};
      } else {
        continue;
      }
      if (Culled(cam, *c, b)) continue;
      items.push_back({cam.depth, static_cast<int>(ci), order, b.center.z, static_cast<int>(k), &views[ci], c});
    }
  }
  std::stable_sort(items.begin(), items.end(), DrawsBefore);
  if (auto& report = world.Service<FrameReport>(); report.enabled) {
    report.Clear();
    report.screen = {static_cast<int>(std::lround(fit.left)), static_cast<int>(std::lround(fit.top)),
                     static_cast<int>(std::lround(fit.screenW * fit.scale)), static_cast<int>(std::lround(fit.screenH * fit.scale))};
    ReportItems(target, cache, items, report);
  }

  std::vector<std::pair<uint64_t, SDL_Rect>> drawn(items.size());
  for (size_t i = 0; i < items.size(); ++i) drawn[i] = {Key(items[i]), Extent(target, cache, items[i])};
  SDL_RenderSetClipRect(target, nullptr);
  if (UpdateLayer(target, cache, cache.targets[target], items, std::move(drawn), width, height)) {
    SDL_RenderCopy(target, cache.targets[target].layer, nullptr, nullptr);
  } else {
    SDL_SetRenderDrawColor(target, kBackground.r, kBackground.g, kBackground.b, 255);
    SDL_RenderClear(target);
    DrawItems(target, cache, items);
    SDL_RenderSetClipRect(target, nullptr);
  }
  DrawUi(world, target, cache, fit);
  DrawGui(target, fit);
  cache.text.EndFrame(target);
}

FrameReport& LastFrame(World& world) { return world.Service<FrameReport>(); }

std::string ObjectPath(const GameObject* go) {
  std::string path;
  for (const Transform* t = go ? &go->transform() : nullptr; t; t = t->parent())
    path = t->gameObject()->name() + (path.empty() ? "" : "/" + path);
  return path;
}

void ReleaseTextures(World& world, SDL_Renderer* target) {
  auto* cache = world.FindService<RenderCache>();
  if (!cache) return;
  auto it = cache->targets.find(target);
  if (it != cache->targets.end()) {
    cache->Free(it->second);
    cache->targets.erase(it);
  }
  cache->copies.Release(target);
  cache->text.Release(target);
}

bool SavePng(World& world, const std::string& path, int width, int height, std::string& error) {
  if (width <= 0 || height <= 0 || width > 16384 || height > 16384) {
    error = "the picture size " + std::to_string(width) + "x" + std::to_string(height) + " is out of range";
    return false;
  }
  SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
  if (!surface) {
    error = std::string("no surface: ") + SDL_GetError();
    return false;
  }
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface.get());
  if (!r) {
    error = std::string("no software renderer: ") + SDL_GetError();
    return false;
  }
  DrawFrame(world, r, width, height);
  SDL_RenderFlush(r);
  ReleaseTextures(world, r);
  SDL_DestroyRenderer(r);
  if (IMG_SavePNG(surface.get(), path.c_str()) != 0) {
    error = "cannot write " + path + ": " + IMG_GetError();
    return false;
  }
  return true;
}

}  // namespace engine::render
