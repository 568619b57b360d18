/*
 * Draws the graphics of a world's canvases in order, each as textured quads. For each visible
 * graphic, DrawCanvases builds a CanvasView that maps world points to target pixels, Prepare lists
 * the graphic's pieces in local units, and Quad takes their corners through the transform and the
 * view. With a report, the same rectangles are measured by Bounds and noted. The clip rectangle is
 * state shared on the renderer: cleared at the start, set for an overflowing text and cleared
 * again after it.
 */
#include "engine/render/ui_canvas_draw.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "engine/core/world.h"
#include "engine/render/art.h"
#include "engine/render/camera.h"
#include "engine/render/frame_report.h"
#include "engine/render/scaled_copy.h"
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
  // Null means that world units are screen pixels, which sx and sy scale to the target.
  const Camera* camera = nullptr;
  float sx = 1, sy = 1;
  int width = 0, height = 0;
  // World and viewport y run up, target y runs down, hence the subtraction from height: without a
  // camera, at height 600 and sy 1, y 100 lands on 500. With one, the viewport point is first
  // placed inside the camera's rect, itself a fraction of the target.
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
void Quad(SDL_Renderer* target, ScaledCopies& copies, SDL_Texture* tex, const CanvasView& view, const Transform& t, const Rect& r, Vector2 shift,
          SDL_Color c) {
  const float x0 = r.x + shift.x, y0 = r.y + shift.y, x1 = x0 + r.width, y1 = y0 + r.height;
  // Clockwise from the top left, with local y up. The uv list must keep the same order, or the
  // picture is flipped or turned.
  const std::array<Vector3, 4> corners{Vector3{x0, y1, 0}, {x1, y1, 0}, {x1, y0, 0}, {x0, y0, 0}};
  const std::array<SDL_FPoint, 4> uv{SDL_FPoint{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  std::array<SDL_Vertex, 4> v;
  for (size_t i = 0; i < 4; ++i) v[i] = {view.Pixel(t.TransformPoint(corners[i])), c, uv[i]};
  const int idx[6] = {0, 1, 2, 0, 2, 3};
  copies.Geometry(target, tex, v.data(), 4, idx, 6);
}

// What one graphic draws, in local units: textures (none for a plain colour) in rectangles.
struct Piece {
  SDL_Texture* tex = nullptr;
  Rect rect;
  Color tint{1, 1, 1, 1};
};
// A text's pieces, what they show and whether they overflow the rectangle (then cut at it).
struct Prepared {
  std::vector<Piece> pieces;
  std::string shown;
  bool clipped = false;
  Rect box;
  float em = 0;
};

// A graphic without a RectTransform, or one that is neither image nor text, yields no pieces, so
// nothing is drawn for it.
Prepared Prepare(SDL_Renderer* target, const CanvasView& view, const Graphic& g, TextCache& text,
                 const std::function<SDL_Texture*(const std::string&)>& art) {
  Prepared out;
  std::vector<Piece>& pieces = out.pieces;
  const RectTransform* rt = g.rectTransform();
  if (!rt) return out;
  const Rect box = rt->rect();
  out.box = box;
  if (const auto* image = dynamic_cast<const UIImage*>(&g)) {
    Piece p{image->sprite ? art(image->sprite->name) : nullptr, box};
    // Shrinks one side to the sprite's proportions and centres the result. A 200 x 100 sprite
    // (aspect 2) in a 300 x 100 box becomes 200 wide, moved 50 right; in a 100 x 100 box it
    // becomes 50 high, moved 25 up.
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
    // Target rows covered by one local unit along the transform's y axis, so the scale of the
    // object and the view reaches the glyph size.
    const float perUnit = std::abs(view.Pixel(t.TransformPoint({0, 1, 0})).y - view.Pixel(t.TransformPoint({0, 0, 0})).y);
    std::vector<RichSpan> spans = ParseRichText(label->text, label->richText);
    // A bold font asset draws every run bold.
    if (label->font.find("Bold") != std::string::npos)
      for (auto& span : spans) span.bold = true;
    // One number holds row and column: 5 gives column 2 (right) and row 1 (middle).
    const int col = label->alignment % 3, vertical = label->alignment / 3;
    float size = static_cast<float>(label->fontSize);
    // A line is about 1.17 font sizes high (the font's ascent and descent).
    TextLayout l = LayOutRich(text, target, spans, size, size, perUnit, col);
    // Best fit shrinks an overflowing text in at most three passes, never below the minimum size.
    // Each pass scales by the tighter of the two ratios and rounds down; the second and third take
    // off 1 and 2 more. At size 40, a text 200 wide in a box 150 wide goes to 30; if it then
    // measures 153, floor(29.4) - 1 gives 28.
    for (int tries = 0; label->resizeTextForBestFit && tries < 3 && l.w > 0 && l.h > 0 && (l.w > box.width || l.h > box.height) &&
                        size > label->resizeTextMinSize;
         ++tries) {
      const float fit = std::min(box.width / l.w, box.height / l.h);
      size = std::max(static_cast<float>(label->resizeTextMinSize), std::floor(size * fit) - static_cast<float>(tries));
      // The base stays the label's own font size and only the line height shrinks, so sizes set by
      // tags shrink in the same ratio.
      l = LayOutRich(text, target, spans, static_cast<float>(label->fontSize), size, perUnit, col);
    }
    out.shown = l.shown;
    out.em = l.em;
    // Rows from the top: the block by the alignment's row, local y up.
    const float top = box.y + box.height - (box.height - l.h) * vertical / 2;
    const float left = box.x + (box.width - l.w) * col / 2;
    // Piece y runs down from the block's top, while a Rect starts at its lower edge, so both y and
    // height are subtracted.
    for (const auto& p : l.pieces) pieces.push_back({p.texture, {left + p.x, top - p.y - p.h, p.w, p.h}, p.tint});
    out.clipped = l.w > box.width + 1e-3f || l.h > box.height + 1e-3f;
  }
  return out;
}

Color Times(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// The target pixels around a local rectangle on a transform.
SDL_Rect Bounds(const CanvasView& view, const Transform& t, const Rect& r) {
  // Takes all four corners, as a rotated rectangle can have its extremes at any of them.
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (float x : {r.x, r.x + r.width})
    for (float y : {r.y, r.y + r.height}) {
      const SDL_FPoint p = view.Pixel(t.TransformPoint({x, y, 0}));
      x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
  return {static_cast<int>(std::floor(x0)), static_cast<int>(std::floor(y0)), static_cast<int>(std::ceil(x1 - x0)),
          static_cast<int>(std::ceil(y1 - y0))};
}

}  // namespace

void DrawCanvases(World& world, SDL_Renderer* target, int width, int height, TextCache& text, ScaledCopies& copies,
                  const std::function<SDL_Texture*(const std::string&)>& art,
                  const std::function<bool(const std::string&)>& unknown, FrameReport* report, int originX, int originY) {
  World::Scope scope(world);
  if (world.FindObjectsOfType<Canvas>().empty()) return;
  Canvas::ForceUpdateCanvases();
  SDL_RenderSetClipRect(target, nullptr);
  for (Graphic* g : GraphicsInDrawOrder()) {
    const Color c = g->drawnColor();
    Canvas* canvas = g->canvas();
    // A fully transparent graphic is skipped whole, with its shadows and its report entry.
    if (!canvas || c.a <= 0) continue;
    CanvasView view;
    view.width = width;
    view.height = height;
    const Canvas* root = canvas->rootCanvas();
    // Only a world-space canvas falls back to the main camera; another one without an event camera
    // is mapped like an overlay.
    if (root->renderMode != RenderMode::ScreenSpaceOverlay) view.camera = canvas->eventCamera();
    if (root->renderMode == RenderMode::WorldSpace && !view.camera) view.camera = Camera::main();
    // A target 960 wide for a screen of 1920 gives 0.5.
    view.sx = Screen::width() > 0 ? static_cast<float>(width) / Screen::width() : 1;
    view.sy = Screen::height() > 0 ? static_cast<float>(height) / Screen::height() : 1;
    const Prepared prepared = Prepare(target, view, *g, text, art);
    const std::vector<Piece>& pieces = prepared.pieces;
    const Transform& t = g->gameObject()->transform();
    SDL_Rect cut{};
    if (prepared.clipped || report) cut = Bounds(view, t, prepared.box);
    if (prepared.clipped) SDL_RenderSetClipRect(target, &cut);
    // Shadows go first so that the graphic covers them. They take the effect's colour without the
    // piece's tint, so coloured runs cast a shadow of one colour.
    for (Shadow* s : g->gameObject()->GetComponents<Shadow>()) {
      if (!s->enabled()) continue;
      Color sc = s->effectColor;
      if (s->useGraphicAlpha) sc.a *= c.a;
      const Vector2 d = s->effectDistance;
      for (const Piece& p : pieces) {
        // An outline is four copies, one towards each diagonal; a plain shadow is one.
        if (dynamic_cast<Outline*>(s)) {
          for (Vector2 k : {Vector2{d.x, d.y}, {d.x, -d.y}, {-d.x, d.y}, {-d.x, -d.y}}) Quad(target, copies, p.tex, view, t, p.rect, k, ToSdl(sc));
        } else {
          Quad(target, copies, p.tex, view, t, p.rect, d, ToSdl(sc));
        }
      }
    }
    for (const Piece& p : pieces) Quad(target, copies, p.tex, view, t, p.rect, {}, ToSdl(Times(c, p.tint)));
    if (prepared.clipped) SDL_RenderSetClipRect(target, nullptr);
    if (!report) continue;
    const std::string path = ObjectPath(g->gameObject());
    // Graphics under one root canvas share a group, a number from 1000 to 66535.
    const int group = 1000 + static_cast<int>(root->GetInstanceID() & 0xffff);
    if (const auto* image = dynamic_cast<const UIImage*>(g)) {
      if (image->sprite && unknown && unknown(image->sprite->name) &&
          std::find(report->placeholders.begin(), report->placeholders.end(), image->sprite->name) == report->placeholders.end())
        report->placeholders.push_back(image->sprite->name);
      // An image is reported with its whole rectangle, even where its aspect leaves part of that
      // bare.
      report->items.push_back({path, {cut.x + originX, cut.y + originY, cut.w, cut.h}, false, group});
    } else if (!pieces.empty()) {
      SDL_Rect drawn = Bounds(view, t, pieces.front().rect);
      for (const Piece& p : pieces) {
        const SDL_Rect r = Bounds(view, t, p.rect);
        SDL_UnionRect(&drawn, &r, &drawn);
      }
      // The glyphs' band, not the font's full line height.
      if (prepared.em > 0) {
        // Only the height of this zero-width rectangle matters. A band of 48 pixels in a drawn
        // height of 60 moves down 6, to the middle.
        const SDL_Rect band = Bounds(view, t, {0, 0, 0, prepared.em});
        drawn.y += (drawn.h - band.h) / 2;
        drawn.h = band.h;
      }
      if (prepared.clipped) SDL_IntersectRect(&drawn, &cut, &drawn);
      const DrawnBox b{drawn.x + originX, drawn.y + originY, drawn.w, drawn.h};
      report->items.push_back({path, b, true, group});
      report->texts.push_back({path, prepared.shown, b, prepared.clipped, group});
    }
  }
}

}  // namespace engine::render
