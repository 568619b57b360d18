#include "engine/render/ui_canvas_draw.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "engine/core/world.h"
#include "engine/render/art.h"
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

// A piece of text in one colour (a multiplier of the graphic's colour).
struct Span {
  std::string text;
  Color tint;
};

// "#RRGGBB", "#RRGGBBAA" or a palette word; false for anything else.
bool TagColor(const std::string& value, Color& out) {
  if (value.size() == 7 || value.size() == 9) {
    if (value[0] != '#') return false;
    unsigned bytes[4] = {0, 0, 0, 255};
    const size_t n = (value.size() - 1) / 2;
    for (size_t i = 0; i < n; ++i) {
      const std::string hex = value.substr(1 + 2 * i, 2);
      if (hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return false;
      bytes[i] = static_cast<unsigned>(std::stoul(hex, nullptr, 16));
    }
    out = Color::FromBytes(bytes[0], bytes[1], bytes[2], bytes[3]);
    return true;
  }
  Color32 c;
  if (!PaletteColor(value, c)) return false;
  out = c;
  return true;
}

// Splits rich text into colour spans; other tags (<b>, <size=...>, ...) are dropped.
std::vector<Span> Spans(const std::string& text, bool rich) {
  std::vector<Span> out{{"", {1, 1, 1, 1}}};
  if (!rich) {
    out[0].text = text;
    return out;
  }
  std::vector<Color> colours{{1, 1, 1, 1}};
  for (size_t i = 0; i < text.size(); ++i) {
    const size_t close = text[i] == '<' ? text.find('>', i) : std::string::npos;
    if (close == std::string::npos || close == i + 1 || text.find('<', i + 1) < close) {
      out.back().text += text[i];
      continue;
    }
    const std::string tag = text.substr(i + 1, close - i - 1);
    i = close;
    Color c;
    if (tag.starts_with("color=") && TagColor(tag.substr(6), c)) colours.push_back(c);
    else if (tag == "/color" && colours.size() > 1) colours.pop_back();
    else continue;
    out.push_back({"", colours.back()});
  }
  return out;
}

// What one graphic draws, in local units: textures (none for a plain colour) in rectangles.
struct Piece {
  SDL_Texture* tex = nullptr;
  Rect rect;
  Color tint{1, 1, 1, 1};
};

std::vector<Piece> Prepare(SDL_Renderer* target, const CanvasView& view, const Graphic& g, TextCache& text,
                           const std::function<SDL_Texture*(const std::string&)>& art) {
  std::vector<Piece> pieces;
  const RectTransform* rt = g.rectTransform();
  if (!rt) return pieces;
  const Rect box = rt->rect();
  if (const auto* image = dynamic_cast<const UIImage*>(&g)) {
    Piece p{image->sprite ? art(image->sprite->name) : nullptr, box};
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
    pieces.push_back(p);
  } else if (const auto* label = dynamic_cast<const UIText*>(&g)) {
    const Transform& t = g.gameObject()->transform();
    const float pixels = std::abs(view.Pixel(t.TransformPoint({0, static_cast<float>(label->fontSize), 0})).y -
                                  view.Pixel(t.TransformPoint({0, 0, 0})).y);
    const int px = std::clamp(static_cast<int>(pixels + 0.5f), 4, 512);
    // Colour spans cut at the line breaks: each line's pieces side by side, the lines one under
    // the other, each line placed by the alignment's column and the block by its row.
    std::vector<std::vector<Span>> lines(1);
    for (const Span& span : Spans(label->text, label->richText)) {
      const std::vector<std::string> parts = TextLines(span.text);
      for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) lines.emplace_back();
        lines.back().push_back({parts[i], span.tint});
      }
    }
    struct Row {
      size_t first, end;  // its pieces
      float width;
    };
    std::vector<Row> rows;
    float step = 0;  // the tallest line's height: empty lines take it too
    for (const auto& line : lines) {
      Row row{pieces.size(), pieces.size(), 0};
      for (const Span& span : line) {
        int tw = 0, th = 0;
        SDL_Texture* tex = span.text.empty() ? nullptr : text.Texture(target, span.text, px, tw, th);
        if (!tex || th <= 0) continue;
        const float h = label->fontSize * th / std::max(1.0f, pixels), w = h * tw / th;
        pieces.push_back({tex, {row.width, 0, w, h}, span.tint});
        row.width += w;
        step = std::max(step, h);
      }
      row.end = pieces.size();
      rows.push_back(row);
    }
    const int col = label->alignment % 3, vertical = label->alignment / 3;
    const float height = step * static_cast<float>(rows.size());
    float bottom = box.y + box.height - height - (box.height - height) * vertical / 2 + height - step;
    for (const Row& row : rows) {
      const float left = box.x + (box.width - row.width) * col / 2;
      for (size_t i = row.first; i < row.end; ++i) {
        pieces[i].rect.x += left;
        pieces[i].rect.y = bottom;
      }
      bottom -= step;
    }
  }
  return pieces;
}

Color Times(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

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
    const std::vector<Piece> pieces = Prepare(target, view, *g, text, art);
    const Transform& t = g->gameObject()->transform();
    for (Shadow* s : g->gameObject()->GetComponents<Shadow>()) {
      if (!s->enabled()) continue;
      Color sc = s->effectColor;
      if (s->useGraphicAlpha) sc.a *= c.a;
      const Vector2 d = s->effectDistance;
      for (const Piece& p : pieces) {
        if (dynamic_cast<Outline*>(s)) {
          for (Vector2 k : {Vector2{d.x, d.y}, {d.x, -d.y}, {-d.x, d.y}, {-d.x, -d.y}}) Quad(target, p.tex, view, t, p.rect, k, ToSdl(sc));
        } else {
          Quad(target, p.tex, view, t, p.rect, d, ToSdl(sc));
        }
      }
    }
    for (const Piece& p : pieces) Quad(target, p.tex, view, t, p.rect, {}, ToSdl(Times(c, p.tint)));
  }
}

}  // namespace engine::render
