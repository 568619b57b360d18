#include "engine/render/ui_canvas_draw.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/render/text.h"
#include "engine/render/texture.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect_transform.h"

namespace engine::render {

namespace {

// World points of one canvas to target pixels: screen pixels for overlay canvases, else through
// the canvas's camera.
struct CanvasView {
  const Camera* camera = nullptr;
  float sx = 1, sy = 1;
  int width = 0, height = 0;
  SDL_FPoint Pixel(Vector3 world) const {
    if (!camera) return {world.x * sx, height - world.y * sy};
    const Vector3 v = camera->WorldToViewportPoint(world);
    return {(camera->rect.x + v.x * camera->rect.width) * width, height - (camera->rect.y + v.y * camera->rect.height) * height};
  }
};

SDL_Color ToSdl(Color c) {
  const Color32 b = ToColor32(c);
  return {b.r, b.g, b.b, b.a};
}

// The quad of local rectangle r on transform t, moved by `shift` local units.
void Quad(SDL_Renderer* target, SDL_Texture* tex, const CanvasView& view, const Transform& t, const Rect& r, Vector2 shift,
          SDL_Color c) {
  const float x0 = r.x + shift.x, y0 = r.y + shift.y, x1 = x0 + r.width, y1 = y0 + r.height;
  const std::array<Vector3, 4> corners{Vector3{x0, y1, 0}, {x1, y1, 0}, {x1, y0, 0}, {x0, y0, 0}};
  const std::array<SDL_FPoint, 4> uv{SDL_FPoint{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  std::array<SDL_Vertex, 4> v;
  for (size_t i = 0; i < 4; ++i) v[i] = {view.Pixel(t.TransformPoint(corners[i])), c, uv[i]};
  const int idx[6] = {0, 1, 2, 0, 2, 3};
  SDL_RenderGeometry(target, tex, v.data(), 4, idx, 6);
}

// The text without rich-text tags (<b>, <color=...>, ...).
std::string Plain(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '<') {
      const size_t close = text.find('>', i);
      if (close != std::string::npos && close > i + 1 && text.find('<', i + 1) > close) {
        i = close;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

// What one graphic draws, in local units: a texture (or none for a plain colour) in a rectangle.
struct Piece {
  SDL_Texture* tex = nullptr;
  Rect rect;
  bool draws = false;
};

Piece Prepare(SDL_Renderer* target, const CanvasView& view, const Graphic& g, TextCache& text,
              const std::function<SDL_Texture*(const std::string&)>& art) {
  Piece p;
  const RectTransform* rt = g.rectTransform();
  if (!rt) return p;
  p.rect = rt->rect();
  if (const auto* image = dynamic_cast<const UIImage*>(&g)) {
    if (image->sprite) p.tex = art(image->sprite->name);
    if (image->preserveAspect && image->sprite && image->sprite->width > 0 && image->sprite->height > 0) {
      const float aspect = image->sprite->width / image->sprite->height;
      Rect& r = p.rect;
      if (r.width / std::max(r.height, 1e-6f) > aspect) {
        const float w = r.height * aspect;
        r.x += (r.width - w) / 2;
        r.width = w;
      } else {
        const float h = r.width / aspect;
        r.y += (r.height - h) / 2;
        r.height = h;
      }
    }
    p.draws = true;
  } else if (const auto* label = dynamic_cast<const UIText*>(&g)) {
    const std::string shown = label->richText ? Plain(label->text) : label->text;
    if (shown.empty()) return p;
    const Transform& t = g.gameObject()->transform();
    const float pixels = std::abs(view.Pixel(t.TransformPoint({0, static_cast<float>(label->fontSize), 0})).y -
                                  view.Pixel(t.TransformPoint({0, 0, 0})).y);
    int tw = 0, th = 0;
    p.tex = text.Texture(target, shown, std::clamp(static_cast<int>(pixels + 0.5f), 4, 512), tw, th);
    if (!p.tex || th <= 0) return p;
    const float h = label->fontSize * th / std::max(1.0f, pixels), w = h * tw / th;
    const int col = label->alignment % 3, row = label->alignment / 3;
    const Rect box = p.rect;
    p.rect = {box.x + (box.width - w) * col / 2, box.y + box.height - h - (box.height - h) * row / 2, w, h};
    p.draws = true;
  }
  return p;
}

}  // namespace

void DrawCanvases(World& world, SDL_Renderer* target, int width, int height, TextCache& text,
                  const std::function<SDL_Texture*(const std::string&)>& art) {
  World::Scope scope(world);
  if (world.FindObjectsOfType<Canvas>().empty()) return;
  Canvas::ForceUpdateCanvases();
  SDL_RenderSetClipRect(target, nullptr);
  for (Graphic* g : GraphicsInDrawOrder()) {
    const Color c = g->drawnColor();
    Canvas* canvas = g->canvas();
    if (!canvas || c.a <= 0) continue;
    CanvasView view;
    view.width = width;
    view.height = height;
    const Canvas* root = canvas->rootCanvas();
    if (root->renderMode != RenderMode::ScreenSpaceOverlay) view.camera = canvas->eventCamera();
    if (root->renderMode == RenderMode::WorldSpace && !view.camera) view.camera = Camera::main();
    view.sx = Screen::width() > 0 ? static_cast<float>(width) / Screen::width() : 1;
    view.sy = Screen::height() > 0 ? static_cast<float>(height) / Screen::height() : 1;
    const Piece p = Prepare(target, view, *g, text, art);
    if (!p.draws) continue;
    const Transform& t = g->gameObject()->transform();
    for (Shadow* s : g->gameObject()->GetComponents<Shadow>()) {
      if (!s->enabled()) continue;
      Color sc = s->effectColor;
      if (s->useGraphicAlpha) sc.a *= c.a;
      const Vector2 d = s->effectDistance;
      if (dynamic_cast<Outline*>(s)) {
        for (Vector2 k : {Vector2{d.x, d.y}, {d.x, -d.y}, {-d.x, d.y}, {-d.x, -d.y}}) Quad(target, p.tex, view, t, p.rect, k, ToSdl(sc));
      } else {
        Quad(target, p.tex, view, t, p.rect, d, ToSdl(sc));
      }
    }
    Quad(target, p.tex, view, t, p.rect, {}, ToSdl(c));
  }
}

}  // namespace engine::render
