/*
 * Draws the game's pictures by name: a name picks the first fitting entry of an ordered table, the
 * entry builds a stack of coloured shapes, and the stack is painted into a new SDL surface. A
 * shape is a function from a point to a signed distance, negative inside, so min joins two shapes,
 * max keeps their common part, and max with a negated shape cuts a hole. The painter takes an
 * output pixel back through the pose into the unit square, turns distance into edge coverage and
 * blends the layers bottom to top. Known extents save distance calls, and large pictures are
 * shared among threads by rows. That sharing works because shapes hold no changing state and the
 * table stays constant once built.
 */
#include "engine/render/art.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

namespace engine::render {

namespace {


struct P {
  float x, y;
};
P operator-(P a, P b) { return {a.x - b.x, a.y - b.y}; }
float Len(P a) { return std::sqrt(a.x * a.x + a.y * a.y); }

// Signed distances in picture units (0..1, y up); negative inside.
float Segment(P p, P a, P b, float r) {
  const P pa = p - a, ba = b - a;
  // h tells how far from a to b the nearest point of the stroke lies, held to 0..1 so that the
  // ends become round caps. The 1e-9 keeps the division defined when a equals b, which then gives
  // a disc of radius r. For a = (0, 0.5), b = (1, 0.5), r = 0.06 and p = (0.5, 0.9), h is 0.5 and
  // the result is 0.4 - 0.06 = 0.34.
  const float h = std::clamp((pa.x * ba.x + pa.y * ba.y) / (ba.x * ba.x + ba.y * ba.y + 1e-9f), 0.0f, 1.0f);
  return Len({pa.x - ba.x * h, pa.y - ba.y * h}) - r;
}
float Disc(P p, P c, float r) { return Len(p - c) - r; }
float Ring(P p, P c, float r, float half) { return std::abs(Len(p - c) - r) - half; }
float RoundBox(P p, P c, P half, float r) {
  // half is the whole half size, corners included; q is measured from the smaller box left after
  // taking r off each side. Outside that inner box o holds the way to it, inside the larger of the
  // two negative parts counts. For half = (0.4, 0.3) and r = 0.1 the centre gives q = (-0.3, -0.2)
  // and so -0.2 - 0.1 = -0.3, the way to the nearest side.
  const P q{std::abs(p.x - c.x) - half.x + r, std::abs(p.y - c.y) - half.y + r};
  const P o{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
  return Len(o) + std::min(std::max(q.x, q.y), 0.0f) - r;
}
// Takes opposite corners, lower left first: with x0 > x1 or y0 > y1 the half size turns negative
// and the distance loses its meaning. The radius 0 leaves the corners square.
float Box(P p, float x0, float y0, float x1, float y1) { return RoundBox(p, {(x0 + x1) / 2, (y0 + y1) / 2}, {(x1 - x0) / 2, (y1 - y0) / 2}, 0); }
float Star(P p, P c, float r) {
  // Five points: distance to the star outline as the minimum over its ten edges, signed by a
  // winding test.
  std::array<P, 10> v;
  // Starts at the top, since a is a right angle for i = 0 and y points up, and goes round in steps
  // of 36 degrees. Even corners are tips at distance r, odd ones are notches at 0.45 r. A star
  // with c = (0.5, 0.47) and r = 0.48 therefore has its top tip at y = 0.95.
  for (int i = 0; i < 10; ++i) {
    const float a = static_cast<float>(M_PI / 2 + i * M_PI / 5);
    const float rr = i % 2 ? r * 0.45f : r;
    v[i] = {c.x + rr * std::cos(a), c.y + rr * std::sin(a)};
  }
  float d = 1e9f;
  bool inside = false;
  // j trails i by one and begins at the last corner, so the first pass handles the edge that
  // closes the outline.
  for (int i = 0, j = 9; i < 10; j = i++) {
    // Radius 0 makes Segment the plain distance to the edge, without a sign; the sign comes from
    // the crossings counted below.
    d = std::min(d, Segment(p, v[j], v[i], 0));
    // Counts the edges crossed by a ray from p to the right; an odd count means inside. The first
    // test lets through just those edges whose ends lie on different sides of p.y, so the two y
    // values differ and the division cannot be by zero. A corner level with p counts as below it
    // for both of its edges, so a ray through a corner is not counted wrongly.
    if ((v[i].y > p.y) != (v[j].y > p.y) && p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x)
      inside = !inside;
  }
  return inside ? -d : d;
}

// A box of the picture, in picture units.
struct Extent {
  // y points up, so y0 is the lower side. With x0 > x1 or y0 > y1 the box holds no point, which is
  // how an empty extent is written.
  float x0, y0, x1, y1;
};
constexpr float kInf = std::numeric_limits<float>::infinity();

struct Layer {
  // Called from several painter threads at once, so it must depend on the point alone and change
  // nothing. It also outlives the function that builds the layer: whatever it needs has to be
  // captured by value.
  std::function<float(P)> shape;
  // Plain colour, not premultiplied; its alpha scales the coverage that comes from the shape.
  Color32 color;
  // Where known, for painting speed: the shape is at least the distance outside `reach` and at
  // most minus the distance inside `solid`, so that far enough out it covers nothing and far
  // enough in all.
  Extent reach{-kInf, -kInf, kInf, kInf};
  // The defaults claim nothing: the reach is the whole plane, and the solid box is inside out, so
  // no point passes its tests. A layer without set extents is therefore measured at each point
  // that is composed, which is slower but right. Extents that promise too much would cut off or
  // fill in parts of the shape.
  Extent solid{kInf, kInf, -kInf, -kInf};
};

// Darkens for f below 1 and keeps the alpha. The clamp holds the product within a byte for f above
// 1, and the cast drops the fraction: 211 at f = 0.5 is 105.5 and becomes 105.
Color32 Shade(Color32 c, float f) {
  auto m = [f](uint8_t v) { return static_cast<uint8_t>(std::clamp(v * f, 0.0f, 255.0f)); };
  return {m(c.r), m(c.g), m(c.b), c.a};
}
// Moves each channel the share f of its way to 255 and keeps the alpha: 60 at f = 0.35 becomes 60
// + 195 * 0.35 = 128.25, stored as 128. There is no clamp here, so f has to stay within 0..1.
Color32 Lighten(Color32 c, float f) {
  auto m = [f](uint8_t v) { return static_cast<uint8_t>(v + (255 - v) * f); };
  return {m(c.r), m(c.g), m(c.b), c.a};
}

// Rows first, first + step, ... of the picture: layers composed bottom to top with anti-aliased
// edges, at w x h pixels in the pose.
void PaintRows(const std::vector<Layer>& layers, const Pose& pose, bool extents, SDL_Surface* s, int first, int step) {
  // The size comes from the surface, which the caller made for the pose. Calls with the same step
  // and different first values below it write different rows, so they can run at the same time
  // without a lock; layers and pose are just read.
  const int w = s->w, h = s->h;
  const bool swap = pose.quarterTurns % 2 != 0;
  // Edge softness of one output pixel, in picture units.
  const float pixels = static_cast<float>(std::min(swap ? h : w, swap ? w : h));
  // Two pixels past the anti-aliased edge band: beyond it a layer covers nothing or all, and float
  // rounding of the shape cannot change that.
  const float margin = 2 / pixels;
  // Each layer's colour in 0..1 and its known extents with the margin, once.
  struct Ink {
    // The colour is not premultiplied here; the layer's alpha is worked into the coverage at each
    // point.
    float r, g, b, a;
    Extent reach, solid;
  };
  std::vector<Ink> inks;
  inks.reserve(layers.size());
  // A default layer lends its open extents to each layer when extents is false. Every point then
  // counts as an edge point, so the shapes alone decide the picture and no pixel is copied from
  // its neighbour.
  const Layer unknown{};
  for (const Layer& l : layers) {
    const Layer& e = extents ? l : unknown;
    // The reach grows by the margin and the solid box shrinks by it, so points near a border still
    // go through the shape. With a shorter side of 200 pixels the margin is 0.01: a reach of 0..1
    // becomes -0.01..1.01 and a solid span 0.2..0.8 becomes 0.21..0.79. A solid box narrower than
    // two margins turns inside out and so counts as empty, and infinite bounds stay infinite.
    inks.push_back({l.color.r / 255.0f, l.color.g / 255.0f, l.color.b / 255.0f, l.color.a / 255.0f,
                    {e.reach.x0 - margin, e.reach.y0 - margin, e.reach.x1 + margin, e.reach.y1 + margin},
                    {e.solid.x0 + margin, e.solid.y0 + margin, e.solid.x1 - margin, e.solid.y1 - margin}});
  }
  // Per layer for the point: outside its reach, inside its solid part, or on its edge.
  enum : uint8_t { kOut, kIn, kEdge };
  // Refilled for each point and kept outside the loops to avoid an allocation per pixel. It
  // belongs to this call, so painter threads do not share it.
  std::vector<uint8_t> states(layers.size());
  // A point where no layer is on its edge is the one before it when the same layers cover it.
  const bool remember = layers.size() <= 64;
  // True while lastPixel comes from a point with no layer on its edge. The three values are
  // carried from one row to the next, which is fine because such a colour depends on the covering
  // layers and not on the place.
  bool known = false;
  uint64_t lastKey = 0;
  Uint32 lastPixel = 0;
  for (int y = first; y < h; y += step) {
    // The pitch counts bytes and may exceed w * 4, so the row is found through a byte pointer
    // before it is read as 32-bit pixels.
    auto* row = reinterpret_cast<Uint32*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < w; ++x) {
      // The output point, centred and y up; turned back, then mirrored back, into the picture.
      float qx = (x + 0.5f) / w - 0.5f, qy = 0.5f - (y + 0.5f) / h;
      // One pass turns the sample point a quarter clockwise, so the picture appears turned
      // counter-clockwise. The output's right edge middle (0.5, 0) becomes (0, -0.5), the middle
      // of the picture's bottom edge. The turn works on -0.5..0.5 in both directions, so it also
      // holds for pictures that are not square.
      for (int k = 0; k < pose.quarterTurns; ++k) {
        const float t = qx;
        qx = qy;
        qy = -t;
      }
      // The mirroring is undone after the turn because the sample goes backwards through the pose:
      // the picture is mirrored first and turned second. Swapping the two steps would change the
      // result for odd turns with a single flip.
      if (pose.flipX) qx = -qx;
      if (pose.flipY) qy = -qy;
      const P p{qx + 0.5f, qy + 0.5f};
      // Bit i is set when layer i covers the point in full. Without edge points this set alone
      // fixes the blended colour.
      uint64_t key = 0;
      bool edge = false;
      for (size_t i = 0; i < layers.size(); ++i) {
        const Extent& o = inks[i].reach;
        const Extent& in = inks[i].solid;
        // The reach is tested first. Whatever is neither beyond the reach nor in the solid box is
        // left as an edge point, so a doubtful point costs a distance call but cannot give a wrong
        // colour.
        if (p.x < o.x0 || p.x > o.x1 || p.y < o.y0 || p.y > o.y1) {
          states[i] = kOut;
        } else if (p.x >= in.x0 && p.x <= in.x1 && p.y >= in.y0 && p.y <= in.y1) {
          states[i] = kIn;
          // The mask keeps the shift below 64, where a larger one would be undefined. With more
          // than 64 layers two of them would share a bit, but then the key is not used, as
          // remember is false.
          key |= uint64_t{1} << (i & 63);
        } else {
          states[i] = kEdge;
          edge = true;
        }
      }
      // Copies the last colour if this point and the remembered one both have no layer on its edge
      // and the same layers cover them. In the flat middle of a plate this saves the blending for
      // whole runs of pixels. A point with an edge layer must be composed afresh, since its
      // coverage changes from pixel to pixel.
      if (remember && !edge && known && key == lastKey) {
        row[x] = lastPixel;
        continue;
      }
      float r = 0, g = 0, b = 0, a = 0;  // premultiplied
      for (size_t i = 0; i < layers.size(); ++i) {
        // A layer out of reach has coverage 0 here, so leaving it out does not change the blend.
        if (states[i] == kOut) continue;
        const Ink& ink = inks[i];
        // Inside, the clamped coverage is exactly 1.
        const float cover = states[i] == kIn ? ink.a : std::clamp(0.5f - layers[i].shape(p) * pixels, 0.0f, 1.0f) * ink.a;
        // A shape has coverage 0.5 on its outline, 1 from half a pixel inside and 0 from half a
        // pixel outside. At 100 pixels a distance of -0.002 gives 0.5 + 0.2 = 0.7, which the
        // layer's alpha then scales. With nothing covered, the blend below would change nothing.
        if (cover <= 0) continue;
        // The new layer goes over what is there, so the order of the layers matters. Opaque red at
        // coverage 0.5 over opaque blue gives r = 0.5, b = 0.5 and a = 0.5 + 1 * 0.5 = 1. The sums
        // stay premultiplied so that a half covered edge does not take in the colour of an empty
        // background.
        r = ink.r * cover + r * (1 - cover);
        g = ink.g * cover + g * (1 - cover);
        b = ink.b * cover + b * (1 - cover);
        a = cover + a * (1 - cover);
      }
      // lround of a non-negative float, exactly: the sum is exact in double.
      auto byte = [](float v) { return static_cast<Uint32>(static_cast<double>(std::clamp(v, 0.0f, 1.0f) * 255) + 0.5); };
      // Divides the alpha out again, because SDL's usual blending expects plain colour in the
      // surface. The test a > 0 avoids 0 / 0 where no layer covers the point, which is stored as
      // 0, fully transparent. ARGB8888 is defined on the 32-bit value with alpha in the top byte,
      // so the shifts hold on either byte order.
      row[x] = byte(a) << 24 | byte(a > 0 ? r / a : 0) << 16 | byte(a > 0 ? g / a : 0) << 8 | byte(a > 0 ? b / a : 0);
      // An edge pixel clears the memory: its colour holds partial coverage and would be wrong for
      // the next point, even with the same key.
      known = !edge;
      lastKey = key;
      lastPixel = row[x];
    }
  }
}

// Pictures at least this many pixels are painted by several threads, rows interleaved.
constexpr int kSharedPaint = 256 * 256;
// Counts the calling thread too, so at most three helpers are started.
constexpr unsigned kMaxPainters = 4;

// The caller owns the returned surface and frees it with SDL_FreeSurface; null means that SDL
// could not create it.
SDL_Surface* Paint(const std::vector<Layer>& layers, const Pose& pose = {}, bool extents = true) {
  // A size of zero or less becomes one pixel, so the divisions by w and h in PaintRows stay
  // defined.
  const int w = std::max(1, pose.width), h = std::max(1, pose.height);
  // ARGB8888 is the software renderer's fast blending format.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return nullptr;
  // The product is taken in long long, since two large int sides could overflow.
  // hardware_concurrency may return 0 when the number is unknown, and the clamp turns that into
  // one painter. A picture of 255 x 256 stays on one thread, one of 256 x 256 may be shared.
  const unsigned painters =
      static_cast<long long>(w) * h < kSharedPaint ? 1 : std::clamp(std::thread::hardware_concurrency(), 1u, kMaxPainters);
  // Not more painters than rows, so each has at least one. With step = 4, painter 1 takes rows 1,
  // 5, 9 and so on; interleaving spreads the costly parts of a picture evenly.
  const int step = static_cast<int>(std::min<unsigned>(painters, static_cast<unsigned>(h)));
  // The shapes are pure functions of the point; each thread writes its own rows. A thread that
  // cannot start leaves its rows to this one.
  std::vector<std::thread> helpers;
  std::vector<int> left;
  for (int i = 1; i < step; ++i) {
    try {
      // A thread copies its arguments, and cref passes the layers and the pose by reference
      // instead. That is valid because the helpers are joined before this function returns.
      helpers.emplace_back(PaintRows, std::cref(layers), std::cref(pose), extents, s, i, step);
    } catch (const std::system_error&) {
      left.push_back(i);
    }
  }
  // The calling thread does its own share while the helpers run, then the rows of threads that did
  // not start. The rows 0 to step - 1 as starting points cover the picture completely, however
  // many helpers there are.
  PaintRows(layers, pose, extents, s, 0, step);
  for (int i : left) PaintRows(layers, pose, extents, s, i, step);
  // The surface is complete only after the joins. They also have to come before the vector is
  // destroyed, since destroying a running std::thread ends the program.
  for (std::thread& t : helpers) t.join();
  return s;
}

// Settings icon shapes in the unit square.
float Note(P p) {
  // The least of several distances is the distance to their union, so the head, stem and flag form
  // one shape with one clean edge. As separate layers their soft edges would be blended one over
  // another.
  return std::min({Disc(p, {0.38f, 0.3f}, 0.12f), Segment(p, {0.48f, 0.3f}, {0.48f, 0.78f}, 0.04f),
                   Segment(p, {0.48f, 0.78f}, {0.68f, 0.66f}, 0.04f)});
}
float Speaker(P p) {
  const float body = std::min(Box(p, 0.18f, 0.4f, 0.32f, 0.6f), Box(p, 0.32f, 0.28f, 0.44f, 0.72f));
  // Adding 1 moves the distance far outside for points left of x = 0.52 and so cuts that part of
  // the rings away, leaving arcs on the right. The cut is a hard step without soft edges. The same
  // trick opens other rings below.
  const float waves = std::min(Ring(p, {0.44f, 0.5f}, 0.16f, 0.035f), Ring(p, {0.44f, 0.5f}, 0.3f, 0.035f)) + (p.x < 0.52f ? 1.0f : 0.0f);
  return std::min(body, waves);
}
float Bell(P p) {
  return std::min({Disc(p, {0.5f, 0.56f}, 0.2f), Box(p, 0.3f, 0.32f, 0.7f, 0.56f), Box(p, 0.22f, 0.28f, 0.78f, 0.34f),
                   Disc(p, {0.5f, 0.22f}, 0.06f)});
}
// The name is a view of a string literal and so stays valid for the whole run.
struct Word {
  std::string_view name;
  Color32 color;
};
// The line palette by colour word, as the game names its pipe sprites.
constexpr std::array<Word, 16> kPalette{{{"red", {234, 55, 25, 255}},
                                         {"green", {85, 165, 0, 255}},
                                         {"deep-blue", {17, 52, 177, 255}},
                                         {"yellow", {255, 228, 0, 255}},
                                         {"violet", {130, 35, 170, 255}},
                                         {"ocean-blue", {0, 141, 206, 255}},
                                         {"pink", {200, 67, 152, 255}},
                                         {"orange", {255, 134, 15, 255}},
                                         {"brown", {165, 65, 1, 255}},
                                         {"grey", {211, 211, 211, 255}},
                                         {"dk-grey", {115, 115, 115, 255}},
                                         {"dk-green", {1, 81, 33, 255}},
                                         {"lemon-yellow", {183, 184, 82, 255}},
                                         {"purple", {79, 39, 159, 255}},
                                         {"mint", {17, 169, 161, 255}},
                                         {"dk-red", {152, 21, 26, 255}}}};

constexpr Color32 kWhite{255, 255, 255, 255};
constexpr Color32 kFrame{92, 116, 190, 255};
constexpr Color32 kGold{250, 196, 40, 255};

// A white icon crossed by a red stroke.
std::vector<Layer> Struck(float (*shape)(P)) {
  // The stroke comes second and so lies on top; it runs from the upper left to the lower right. A
  // plain function pointer is enough because the icon shapes capture nothing.
  return {{shape, kWhite}, {[](P p) { return Segment(p, {0.18f, 0.82f}, {0.82f, 0.18f}, 0.06f); }, {230, 70, 60, 255}}};
}
constexpr float kPipe = 0.17f;  // half width of a pipe stroke
constexpr P kMid{0.5f, 0.5f};

// Pipe pieces in the pose of angle 0: the line runs downwards through the tile.
std::vector<Layer> Straight(Color32 c) { return {{[](P p) { return Segment(p, {0.5f, -0.2f}, {0.5f, 1.2f}, kPipe); }, c}}; }
// The stroke starts in the tile's middle and ends at y = 1.2, beyond the tile, so its round cap is
// out of sight and the pipe meets the border at full width, ready to join the next tile. The wider
// disc marks the end, and the small light one sits on it.
std::vector<Layer> End(Color32 c) {
  return {{[](P p) { return Segment(p, kMid, {0.5f, 1.2f}, kPipe); }, c},
          {[](P p) { return Disc(p, kMid, 0.25f); }, c},
          {[](P p) { return Disc(p, kMid, 0.1f); }, Lighten(c, 0.45f)}};
}
std::vector<Layer> Bent(Color32 c) {
  // Both arms are one shape, so the elbow has no seam, and the round caps at the middle give its
  // outer corner a curve. In this pose it joins the lower and the right side of the tile.
  return {{[](P p) { return std::min(Segment(p, {0.5f, -0.2f}, kMid, kPipe), Segment(p, kMid, {1.2f, 0.5f}, kPipe)); }, c}};
}
// The band covers 0.15 to 0.19 from the middle, just on both sides of the pipe's half width 0.17,
// and so traces a pipe's edge. It follows kPipe when that is changed.
std::vector<Layer> PipeRing(Color32 c) { return {{[](P p) { return Ring(p, kMid, kPipe, 0.02f); }, Shade(c, 0.7f)}}; }
std::vector<Layer> Hole(Color32 c) {
  // The ring spans 0.335 to 0.425 and the disc ends at 0.27; the gap between them is not painted
  // and shows what lies below.
  return {{[](P p) { return Ring(p, kMid, 0.38f, 0.045f); }, c}, {[](P p) { return Disc(p, kMid, 0.27f); }, c}};
}
std::vector<Layer> Cavity(Color32 c) { return {{[](P p) { return Disc(p, kMid, 0.3f); }, Shade(c, 0.5f)}}; }

// ---- Interface pieces, drawn for their shown aspect (width over height) ----

// The point in units of the picture's shorter side, and the picture's half size in them.
struct Frame {
  P q, half;
};
Frame Fit(P p, float aspect) {
  // Scales the longer side so that the shorter one measures 1; the aspect must be above zero.
  // Aspect 3 gives x in 0..3 with half size (1.5, 0.5), aspect 0.5 gives y in 0..2 with half size
  // (0.5, 1). A radius is then the same length in both directions.
  const float sx = aspect >= 1 ? aspect : 1, sy = aspect >= 1 ? 1 : 1 / aspect;
  return {{p.x * sx, p.y * sy}, {sx / 2, sy / 2}};
}
// A rounded rectangle inset from the picture's edges, in short-side units, raised by dy.
float Rounded(P p, float aspect, float inset, float r, float dy = 0) {
  const Frame f = Fit(p, aspect);
  // At least 0.01 is kept, so a large inset shrinks the box to a sliver and does not turn it
  // inside out.
  const P half{std::max(f.half.x - inset, 0.01f), std::max(f.half.y - inset, 0.01f)};
  // The radius is held to the half sides, so asking for 0.5 gives fully round ends. At aspect 4
  // and inset 0.05 the half size is (1.95, 0.45) and r = 0.5 becomes 0.45.
  return RoundBox(f.q, {f.half.x, f.half.y + dy}, half, std::min({r, half.x, half.y}));
}
// A layer of Rounded(p, aspect, inset, r, dy) with its extents. The rounded box's distance is at
// least the distance outside its box and, where the corners do not reach, minus the distance to
// its nearest side; short-side units only stretch distances of the picture.
Layer RoundedLayer(float aspect, float inset, float r, float dy, Color32 c) {
  // The extents repeat the sums of Fit and Rounded, so a change to either has to be made here too.
  // If they drift apart, PaintRows trusts the wrong box and cuts the shape or fills its corners.
  const float sx = aspect >= 1 ? aspect : 1, sy = aspect >= 1 ? 1 : 1 / aspect;  // as Fit
  const P centre{sx / 2, sy / 2 + dy};
  const P half{std::max(sx / 2 - inset, 0.01f), std::max(sy / 2 - inset, 0.01f)};
  // The solid box stays off the sides by the corner radius. With fully round ends it shrinks to no
  // height, so the painter's margin empties it and the shape is measured instead.
  const float corner = std::max(std::min({r, half.x, half.y}), 0.0f);
  Layer l{[=](P p) { return Rounded(p, aspect, inset, r, dy); }, c};
  // Dividing by sx and sy leads back to picture units. For aspect 4, inset 0.05, r = 0.28 and dy =
  // 0.025 the centre is (2, 0.525) and the half size (1.95, 0.45): the reach is 0.0125..0.9875 by
  // 0.075..0.975, the solid box 0.0825..0.9175 by 0.355..0.695.
  l.reach = {(centre.x - half.x) / sx, (centre.y - half.y) / sy, (centre.x + half.x) / sx, (centre.y + half.y) / sy};
  l.solid = {(centre.x - half.x + corner) / sx, (centre.y - half.y + corner) / sy, (centre.x + half.x - corner) / sx,
             (centre.y + half.y - corner) / sy};
  return l;
}
// A filled polygon (points in order) of the unit square.
float Polygon(P p, std::initializer_list<P> points) {
  // The list is read in place, which is fine as it lives until the call ends. The outline closes
  // itself from the last point to the first and may have notches, as in Crown. Sign and distance
  // are found as in Star, so it does not matter which way round the points go.
  const P* v = points.begin();
  const size_t n = points.size();
  float d = 1e9f;
  bool inside = false;
  for (size_t i = 0, j = n - 1; i < n; j = i++) {
    d = std::min(d, Segment(p, v[j], v[i], 0));
    if ((v[i].y > p.y) != (v[j].y > p.y) && p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x)
      inside = !inside;
  }
  return inside ? -d : d;
}

// A raised plate: a darker rim, the face a little above it and a light band over its top half.
std::vector<Layer> Plate(Color32 face, float aspect, float radius = 0.32f) {
  const Color32 rim = Shade(face, 0.7f);
  Color32 shine = Lighten(face, 0.35f);
  // The alpha of 110 lets the face show through the band, so it reads as a sheen and not as a
  // second plate.
  shine.a = 110;
  // The light band: the rounded face above the line y = 0.62.
  Layer band = RoundedLayer(aspect, 0.09f, radius - 0.08f, 0.03f, shine);
  // max keeps the part common to the rounded box and the half plane above the line: 0.62 - p.y is
  // negative above it. The height is in picture units, so the band starts at the same share of a
  // button of any shape.
  band.shape = [=](P p) { return std::max(Rounded(p, aspect, 0.09f, radius - 0.08f, 0.03f), 0.62f - p.y); };
  // The shape was replaced, so its extents must follow. Below the line the distance is at least
  // 0.62 - p.y, which allows the higher reach; the solid box must rise too, or the part below the
  // line would be filled. At aspect 1 and radius 0.32 the reach goes from 0.12..0.94 to 0.62..0.94
  // and the solid span from 0.36..0.70 to 0.62..0.70.
  band.reach.y0 = std::max(band.reach.y0, 0.62f);
  band.solid.y0 = std::max(band.solid.y0, 0.62f);
  // The face is inset by 0.05 and raised by 0.025, so the rim shows 0.075 at the bottom and 0.025
  // at the top, which makes the plate look raised. The radii shrink along with the insets to keep
  // the corners nearly parallel.
  return {RoundedLayer(aspect, 0, radius, 0, rim), RoundedLayer(aspect, 0.05f, radius - 0.04f, 0.025f, face), band};
}
// A flat panel with a border line.
std::vector<Layer> Board(Color32 fill, Color32 border, float aspect, float radius = 0.18f, float line = 0.025f) {
  // The border is a full rounded box and the fill lies on it, inset by the line width. Taking the
  // same width off the radius keeps the line equally wide round the corners: 0.18 and 0.025 give
  // an inner radius of 0.155.
  return {RoundedLayer(aspect, 0, radius, 0, border), RoundedLayer(aspect, line, radius - line, 0, fill)};
}

// Pack colours as the pack list names its buttons ("btn_blue", "bg_info_blue").
struct PackColour {
  std::string_view word;
  Color32 color;
};
constexpr std::array<PackColour, 7> kPackColours{{{"blue", {45, 115, 210, 255}},
                                                  {"pink", {212, 78, 150, 255}},
                                                  {"brown", {160, 100, 55, 255}},
                                                  {"purple", {120, 72, 190, 255}},
                                                  {"red", {205, 62, 62, 255}},
                                                  {"yellow", {226, 160, 20, 255}},
                                                  {"green", {45, 165, 95, 255}}}};
Color32 PackColourOf(std::string_view word) {
  for (const PackColour& c : kPackColours)
    if (c.word == word) return c.color;
  // An unknown word gets the first entry, blue, and not an error, so a misspelt name still draws
  // something.
  return kPackColours[0].color;
}

constexpr Color32 kOrange{240, 120, 30, 255};
constexpr Color32 kGreen{60, 190, 115, 255};
constexpr Color32 kSlate{70, 82, 125, 255};
constexpr Color32 kInk{34, 40, 62, 255};
constexpr Color32 kFacebookBlue{24, 119, 242, 255};

// Icons in the unit square.
float Check(P p) { return std::min(Segment(p, {0.26f, 0.52f}, {0.43f, 0.34f}, 0.075f), Segment(p, {0.43f, 0.34f}, {0.75f, 0.68f}, 0.075f)); }
float Cross(P p, float r) {
  return std::min(Segment(p, {0.3f, 0.3f}, {0.7f, 0.7f}, r), Segment(p, {0.3f, 0.7f}, {0.7f, 0.3f}, r));
}
float Padlock(P p) {
  const float shackle = Ring(p, {0.5f, 0.6f}, 0.19f, 0.055f) + (p.y < 0.6f ? 1.0f : 0.0f);
  return std::min(shackle, RoundBox(p, {0.5f, 0.36f}, {0.3f, 0.22f}, 0.06f));
}
float Keyhole(P p) { return std::min(Disc(p, {0.5f, 0.4f}, 0.06f), Box(p, 0.475f, 0.24f, 0.525f, 0.4f)); }
float Key(P p) {
  const float bow = Ring(p, {0.3f, 0.62f}, 0.15f, 0.06f);
  const float shaft = Segment(p, {0.4f, 0.52f}, {0.8f, 0.2f}, 0.055f);
  const float teeth = std::min(Segment(p, {0.66f, 0.31f}, {0.74f, 0.41f}, 0.045f), Segment(p, {0.74f, 0.25f}, {0.82f, 0.35f}, 0.045f));
  return std::min({bow, shaft, teeth});
}
float Crown(P p) {
  return Polygon(p, {{0.12f, 0.22f}, {0.88f, 0.22f}, {0.92f, 0.75f}, {0.7f, 0.5f}, {0.5f, 0.85f}, {0.3f, 0.5f}, {0.08f, 0.75f}});
}
float Clock(P p) { return Ring(p, kMid, 0.36f, 0.06f); }
float Hands(P p) { return std::min(Segment(p, kMid, {0.5f, 0.75f}, 0.05f), Segment(p, kMid, {0.68f, 0.5f}, 0.05f)); }
float Bulb(P p) { return std::min({Disc(p, {0.5f, 0.6f}, 0.24f), Box(p, 0.4f, 0.2f, 0.6f, 0.4f), Box(p, 0.43f, 0.12f, 0.57f, 0.2f)}); }
float UndoArrow(P p) {
  // The ring is open in its upper left quarter. Its top lies at y = 0.45 + 0.24 = 0.69, which is
  // the height of the straight stroke and of the arrow's tip, so the three parts join smoothly
  // there; moving the ring means moving both.
  const float arc = Ring(p, {0.52f, 0.45f}, 0.24f, 0.06f) + (p.x < 0.5f && p.y > 0.45f ? 1.0f : 0.0f);
  const float head = Polygon(p, {{0.16f, 0.69f}, {0.38f, 0.87f}, {0.38f, 0.51f}});
  return std::min({arc, Segment(p, {0.34f, 0.69f}, {0.52f, 0.69f}, 0.06f), head});
}
float Door(P p) {
  // The max with the negated inner box cuts it out of the outer one and leaves a frame 0.07 wide.
  // The arrow is joined afterwards, so the cut does not touch it where it passes through the
  // opening.
  const float frame = std::max(RoundBox(p, {0.4f, 0.5f}, {0.22f, 0.34f}, 0.04f), -RoundBox(p, {0.4f, 0.5f}, {0.15f, 0.27f}, 0.02f));
  const float arrow = std::min({Segment(p, {0.45f, 0.5f}, {0.86f, 0.5f}, 0.05f), Segment(p, {0.86f, 0.5f}, {0.74f, 0.62f}, 0.05f),
                                Segment(p, {0.86f, 0.5f}, {0.74f, 0.38f}, 0.05f)});
  return std::min(frame, arrow);
}
float Hand(P p) {
  const float palm = RoundBox(p, {0.52f, 0.3f}, {0.22f, 0.2f}, 0.1f);
  const float index = Segment(p, {0.42f, 0.45f}, {0.42f, 0.88f}, 0.085f);
  const float thumb = Segment(p, {0.3f, 0.35f}, {0.18f, 0.5f}, 0.07f);
  return std::min({palm, index, thumb});
}
// Paper strips and sparkles scattered over the picture.
float Confetti(P p, int which) {
  float d = 1e9f;
  // The step of 3 deals the 18 pieces out to which = 0, 1 and 2, six each with none in common, so
  // three layers can have three colours.
  for (int i = which; i < 18; i += 3) {
    // The products modulo 0.9 scatter the pieces without random numbers, so each pixel and each
    // thread sees the same places. The offset 0.05 keeps the centres within 0.05..0.95. Piece 2
    // has x = 0.864 + 0.05 = 0.914 and y = 1.296 - 0.9 + 0.05 = 0.446.
    const float x = std::fmod(0.11f + i * 0.377f, 0.9f) + 0.05f, y = std::fmod(0.07f + i * 0.613f, 0.9f) + 0.05f;
    // (c, s) is half the strip as a vector, so a strip measures 0.09 between its ends, and the
    // angle grows by 0.9 radians from one piece to the next.
    const float a = i * 0.9f, c = std::cos(a) * 0.045f, s = std::sin(a) * 0.045f;
    d = std::min(d, Segment(p, {x - c, y - s}, {x + c, y + s}, 0.018f));
  }
  return d;
}
float Sparkle(P p, P c, float r) {
  return std::min(Segment(p, {c.x - r, c.y}, {c.x + r, c.y}, r * 0.12f), Segment(p, {c.x, c.y - r}, {c.x, c.y + r}, r * 0.12f));
}

std::vector<Layer> Coloured(Color32 c, float (*shape)(P)) { return {{shape, c}}; }
// A round badge with an icon.
std::vector<Layer> Badge(Color32 back, float (*icon)(P), Color32 ink = kWhite) {
  // The face is smaller than the disc below it and 0.02 higher, so the darker rim shows more at
  // the bottom, like on a plate. The icon comes last and is drawn in unit square coordinates, not
  // scaled to the badge.
  return {{[](P p) { return Disc(p, kMid, 0.47f); }, Shade(back, 0.7f)},
          {[](P p) { return Disc(p, {0.5f, 0.52f}, 0.42f); }, back},
          {icon, ink}};
}
// Sign-in and sync marks: the social network's letter, the fruit, a cloud, a phone, a signal.
float LetterF(P p) {
  // The outer max keeps the part of the ring above y = 0.64 and left of x = 0.76, which is the
  // upper left bend. The ring's left side is at x = 0.7 - 0.15 = 0.55, where the stem ends, so the
  // two meet without a step.
  const float hook = std::max(Ring(p, {0.7f, 0.64f}, 0.15f, 0.065f), std::max(0.64f - p.y, p.x - 0.76f));
  return std::min({Segment(p, {0.55f, 0.16f}, {0.55f, 0.64f}, 0.07f), hook, Segment(p, {0.4f, 0.5f}, {0.72f, 0.5f}, 0.06f)});
}
float Fruit(P p) {
  return std::min({Disc(p, {0.4f, 0.44f}, 0.22f), Disc(p, {0.6f, 0.44f}, 0.22f), Segment(p, {0.52f, 0.66f}, {0.62f, 0.84f}, 0.05f)});
}
float Cloud(P p) {
  return std::min({Disc(p, {0.34f, 0.44f}, 0.16f), Disc(p, {0.55f, 0.54f}, 0.21f), Disc(p, {0.72f, 0.42f}, 0.14f),
                   Box(p, 0.34f, 0.28f, 0.72f, 0.44f)});
}
float Phone(P p) {
  const float body = std::max(RoundBox(p, kMid, {0.21f, 0.38f}, 0.07f), -RoundBox(p, {0.5f, 0.53f}, {0.15f, 0.27f}, 0.02f));
  return std::min(body, Disc(p, {0.5f, 0.19f}, 0.035f));
}
float Signal(P p) {
  const P o{0.5f, 0.22f};
  // Negative within a wedge that opens upwards from o, about 43 degrees to each side. The max with
  // it below trims full rings to arcs; the dot at o is left out of the trimming and stays round.
  const float cone = std::abs(p.x - o.x) - (p.y - o.y) * 0.95f;
  float arcs = Disc(p, o, 0.06f);
  for (float r : {0.2f, 0.34f, 0.48f}) arcs = std::min(arcs, std::max(Ring(p, o, r, 0.045f), cone));
  return arcs;
}

std::vector<Layer> LevelTile(Color32 face, float aspect) { return Plate(face, aspect, 0.22f); }
std::vector<Layer> GiftBox(bool open) {
  // The body and its ribbon are common to both states; the layers pushed afterwards lie on top of
  // them. The open box gets a translucent glow, a sparkle and a tilted lid, the closed one a
  // straight lid and a bow of two rings.
  std::vector<Layer> l{{[](P p) { return RoundBox(p, {0.5f, 0.34f}, {0.34f, 0.26f}, 0.04f); }, {220, 60, 80, 255}},
                       {[](P p) { return Box(p, 0.45f, 0.08f, 0.55f, 0.6f); }, kGold}};
  if (open) {
    l.push_back({[](P p) { return Disc(p, {0.5f, 0.62f}, 0.16f); }, {255, 236, 140, 200}});
    l.push_back({[](P p) { return Sparkle(p, {0.5f, 0.78f}, 0.16f); }, kWhite});
    l.push_back({[](P p) { return Polygon(p, {{0.1f, 0.78f}, {0.42f, 0.95f}, {0.46f, 0.86f}, {0.14f, 0.68f}}); }, {240, 90, 110, 255}});
  } else {
    l.push_back({[](P p) { return RoundBox(p, {0.5f, 0.66f}, {0.4f, 0.08f}, 0.03f); }, {240, 90, 110, 255}});
    l.push_back({[](P p) { return std::min(Ring(p, {0.4f, 0.8f}, 0.07f, 0.025f), Ring(p, {0.6f, 0.8f}, 0.07f, 0.025f)); }, kGold});
  }
  return l;
}

// Daily puzzle screen shapes.
// Signed distance to a triangle (a, b, c counter-clockwise), exact enough for anti-aliasing.
float Tri(P p, P a, P b, P c) {
  // Gives the signed distance to the endless line through u and v; the 1e-9 avoids a division by
  // zero for equal points.
  auto edge = [p](P u, P v) {
    const P d = v - u;
    const float len = Len(d) + 1e-9f;
    return ((p.x - u.x) * d.y - (p.y - u.y) * d.x) / len;  // > 0 right of u->v
  };
  // Inside, p is left of all three edges, so the greatest value is negative and measures the
  // nearest side. With the points in clockwise order the inside would come out positive and
  // nothing would be filled. Beyond a corner the result is less than the true distance, which does
  // not move the outline.
  return std::max({edge(a, b), edge(b, c), edge(c, a)});
}
// A calendar page: a light sheet with a header band in the month's colour, binder rings and
// rows of day marks.
std::vector<Layer> MonthPage(Color32 c) {
  std::vector<Layer> layers{{[](P p) { return RoundBox(p, {0.5f, 0.46f}, {0.42f, 0.4f}, 0.08f); }, {240, 242, 248, 255}},
                            {[](P p) { return RoundBox(p, {0.5f, 0.74f}, {0.42f, 0.12f}, 0.07f); }, c},
                            {[](P p) { return Box(p, 0.08f, 0.62f, 0.92f, 0.7f); }, c}};
  // x is captured by value because the shape is called long after the loop has ended; the same
  // holds for the day marks below.
  for (float x : {0.33f, 0.67f})
    layers.push_back({[x](P p) { return Segment(p, {x, 0.8f}, {x, 0.93f}, 0.035f); }, {70, 75, 90, 255}});
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 4; ++col) {
      // Gives columns at x = 0.23, 0.41, 0.59 and 0.77 and rows at y = 0.48, 0.33 and 0.18,
      // counted downwards from the header.
      const P at{0.23f + 0.18f * col, 0.48f - 0.15f * row};
      layers.push_back({[at](P p) { return RoundBox(p, at, {0.055f, 0.045f}, 0.015f); }, Shade(c, 0.75f)});
    }
  return layers;
}
std::vector<Layer> Chevron(bool left, Color32 back) {
  return {{[](P p) { return Disc(p, kMid, 0.45f); }, back},
          {[left](P p) {
             // The two directions mirror each other about x = 0.5: tip 0.36 and tail 0.58 to the
             // left, 0.64 and 0.42 to the right.
             const float tip = left ? 0.36f : 0.64f, tail = left ? 0.58f : 0.42f;
             return std::min(Segment(p, {tail, 0.72f}, {tip, 0.5f}, 0.065f), Segment(p, {tip, 0.5f}, {tail, 0.28f}, 0.065f));
           },
           kWhite}};
}


// Event screens: a pipe elbow in the period's colour, the event star, the sand clock, the
// banner plates, the reward slot boxes and the gauges.
std::vector<Layer> EventPipe(Color32 c) {
  // Both dark arms come before both light ones. The light strokes are 0.04 narrower on each side,
  // which leaves an outline; if each arm were finished in turn, the outline of the second would
  // cut across the face of the first at the elbow.
  return {{[](P p) { return Segment(p, {0.2f, 0.3f}, {0.62f, 0.3f}, 0.13f); }, Shade(c, 0.75f)},
          {[](P p) { return Segment(p, {0.62f, 0.3f}, {0.62f, 0.8f}, 0.13f); }, Shade(c, 0.75f)},
          {[](P p) { return Segment(p, {0.2f, 0.3f}, {0.62f, 0.3f}, 0.09f); }, c},
          {[](P p) { return Segment(p, {0.62f, 0.3f}, {0.62f, 0.8f}, 0.09f); }, c},
          {[](P p) { return Disc(p, {0.2f, 0.3f}, 0.13f); }, Shade(c, 0.6f)},
          {[](P p) { return Disc(p, {0.62f, 0.8f}, 0.13f); }, Shade(c, 0.6f)},
          {[](P p) { return Disc(p, {0.56f, 0.36f}, 0.03f); }, {255, 255, 255, 150}}};
}
float SandClock(P p) {
  // The halves meet in the point (0.5, 0.5). Both triangles list their corners counter-clockwise,
  // as Tri needs.
  return std::min({Tri(p, {0.25f, 0.86f}, {0.5f, 0.5f}, {0.75f, 0.86f}) , Tri(p, {0.5f, 0.5f}, {0.25f, 0.14f}, {0.75f, 0.14f})});
}
std::vector<Layer> EventBoxes(int n) {
  // 1 is the opened box with a green tick badge, 2 the closed box with a sparkle; another number
  // gives the plain closed box.
  if (n == 1) {
    auto l = GiftBox(true);
    l.push_back({[](P p) { return Disc(p, {0.72f, 0.28f}, 0.2f); }, {40, 160, 90, 255}});
    l.push_back({[](P p) {
                   return std::min(Segment(p, {0.62f, 0.29f}, {0.7f, 0.21f}, 0.035f), Segment(p, {0.7f, 0.21f}, {0.83f, 0.36f}, 0.035f));
                 },
                 kWhite});
    return l;
  }
  auto l = GiftBox(false);
  if (n == 2) l.push_back({[](P p) { return Sparkle(p, {0.82f, 0.82f}, 0.14f); }, {255, 250, 200, 255}});
  return l;
}

// Name patterns: an exact name, or a prefix followed by a palette colour word.
struct Pattern {
  // Compared with the start of the name. For an entry that is not coloured the rest of the name is
  // ignored, so one entry can serve a whole family of names.
  std::string_view prefix;
  bool coloured;  // the rest of the name is a colour word
  // Gets the palette colour, or white when the entry is not coloured. It may be null when sized is
  // set, since it is not called then.
  std::function<std::vector<Layer>(Color32)> draw;
  // Interface pieces drawn for the shape they are shown at (width over height), so corners stay
  // round on long buttons; when set, it serves instead of `draw`.
  std::function<std::vector<Layer>(float aspect)> sized = nullptr;
};

// substr stops at the end of s, so a name shorter than the prefix compares unequal and nothing is
// read past the end.
bool StartsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

const std::vector<Pattern>& Table() {
  // Built at the first call and kept for the rest of the run; C++ makes that first build happen
  // once even if several threads arrive together. The first fitting entry wins, so a longer prefix
  // has to stand before a shorter one that begins it: "frameRTT" before "frameRT", and that before
  // "frameR". A new entry placed after such a shorter prefix would not be reached.
  static const std::vector<Pattern> table = {
      // The cross-promotion strip: its frame and the promoted apps' icons.
      {"cp_frame", false,
       [](Color32) {
         // Two hollow frames: the dark translucent one spans 0.41 to 0.48 from the middle and the
         // gold one 0.42 to 0.46. What sticks out of the dark one, 0.02 outside and 0.01 inside,
         // gives the gold a soft outline.
         return std::vector<Layer>{{[](P p) { return std::max(RoundBox(p, kMid, {0.48f, 0.48f}, 0.16f), -RoundBox(p, kMid, {0.41f, 0.41f}, 0.11f)); },
                                    {40, 40, 60, 110}},
                                   {[](P p) { return std::max(RoundBox(p, kMid, {0.46f, 0.46f}, 0.15f), -RoundBox(p, kMid, {0.42f, 0.42f}, 0.11f)); },
                                    kGold}};
       }},
      {"cp_tile", false,
       [](Color32) {
         return std::vector<Layer>{{[](P p) { return RoundBox(p, kMid, {0.4f, 0.4f}, 0.1f); }, {90, 120, 200, 255}},
                                   {[](P p) { return Disc(p, kMid, 0.18f); }, kWhite}};
       }},
      {"cp_app_gridmoss", false,
       [](Color32) {
         std::vector<Layer> l{{[](P p) { return RoundBox(p, kMid, {0.4f, 0.4f}, 0.1f); }, {60, 150, 90, 255}},
                              {[](P p) { return RoundBox(p, kMid, {0.29f, 0.29f}, 0.03f); }, kWhite}};
         for (int k = 1; k < 3; ++k) {
           // The white field runs from 0.21 to 0.79, so the lines fall at its thirds, about 0.403
           // and 0.597. The three dots below sit in the middles of the diagonal cells, the first
           // at 0.21 + 0.58 / 6 = 0.307.
           const float at = 0.21f + 0.58f * static_cast<float>(k) / 3;
           l.push_back({[at](P p) { return Box(p, at - 0.012f, 0.21f, at + 0.012f, 0.79f); }, {60, 150, 90, 255}});
           l.push_back({[at](P p) { return Box(p, 0.21f, at - 0.012f, 0.79f, at + 0.012f); }, {60, 150, 90, 255}});
         }
         for (const P c : {P{0.307f, 0.693f}, P{0.5f, 0.5f}, P{0.693f, 0.307f}})
           l.push_back({[c](P p) { return Disc(p, c, 0.055f); }, {240, 150, 40, 255}});
         return l;
       }},
      {"cp_app_hexanut", false,
       [](Color32) {
         auto hex = [](P p, P c, float r) {
           // The absolute values fold the hexagon into one quarter, where two sides remain: the
           // slanted one with unit normal (0.866, 0.5) and the flat top. r is the distance from
           // the centre to a side, so the corners reach out further, to about 1.155 r.
           const P d{std::abs(p.x - c.x), std::abs(p.y - c.y)};
           return std::max(d.x * 0.866f + d.y * 0.5f, d.y) - r;
         };
         return std::vector<Layer>{{[](P p) { return RoundBox(p, kMid, {0.4f, 0.4f}, 0.1f); }, {240, 130, 40, 255}},
                                   {[hex](P p) { return hex(p, {0.5f, 0.5f}, 0.26f); }, {255, 225, 120, 255}},
                                   {[hex](P p) { return hex(p, {0.5f, 0.5f}, 0.13f); }, {200, 90, 30, 255}}};
       }},
      {"cp_app_bloomdot", false,
       [](Color32) {
         std::vector<Layer> l{{[](P p) { return RoundBox(p, kMid, {0.4f, 0.4f}, 0.1f); }, {130, 70, 190, 255}}};
         for (int k = 0; k < 6; ++k) {
           const float a = static_cast<float>(k * M_PI / 3);
           // Six petals stand 60 degrees apart at 0.17 from the middle. Neighbours are then also
           // 0.17 apart, which is twice the petal radius 0.085, so they just touch. The gold
           // centre is added after them to lie on top.
           const P c{0.5f + 0.17f * std::cos(a), 0.5f + 0.17f * std::sin(a)};
           l.push_back({[c](P p) { return Disc(p, c, 0.085f); }, {255, 170, 210, 255}});
         }
         l.push_back({[](P p) { return Disc(p, kMid, 0.09f); }, kGold});
         return l;
       }},
      {"cp_app_stackle", false,
       [](Color32) {
         const Color32 blue{40, 110, 210, 255};
         // The pieces leave gaps of 0.02 between them, for example 0.4 to 0.42, through which the
         // blue base shows as dividing lines. Two boxes joined with min make one L without an
         // inner seam.
         return std::vector<Layer>{{[](P p) { return RoundBox(p, kMid, {0.4f, 0.4f}, 0.1f); }, blue},
                                   {[](P p) { return std::min(Box(p, 0.22f, 0.22f, 0.78f, 0.4f), Box(p, 0.22f, 0.4f, 0.4f, 0.58f)); },
                                    {255, 210, 60, 255}},
                                   {[](P p) { return std::min(Box(p, 0.42f, 0.42f, 0.78f, 0.6f), Box(p, 0.6f, 0.6f, 0.78f, 0.78f)); },
                                    {240, 80, 80, 255}},
                                   {[](P p) { return Box(p, 0.22f, 0.6f, 0.4f, 0.78f); }, {120, 220, 140, 255}}};
       }},
      // Season decorations of the hub.
      {"xmas_tree", false,
       [](Color32) {
         const Color32 fir{30, 130, 70, 255}, dark{20, 95, 50, 255};
         // From the bottom up: trunk, three tiers, star. Each higher tier starts below the tip of
         // the one under it, 0.4 against 0.55 for the second, and paints over that tip, so there
         // are no gaps.
         std::vector<Layer> l{{[](P p) { return Box(p, 0.44f, 0.04f, 0.56f, 0.2f); }, {120, 70, 35, 255}},
                              {[](P p) { return Polygon(p, {{0.1f, 0.18f}, {0.9f, 0.18f}, {0.5f, 0.55f}}); }, dark},
                              {[](P p) { return Polygon(p, {{0.18f, 0.4f}, {0.82f, 0.4f}, {0.5f, 0.72f}}); }, fir},
                              {[](P p) { return Polygon(p, {{0.26f, 0.6f}, {0.74f, 0.6f}, {0.5f, 0.86f}}); }, dark},
                              {[](P p) { return Star(p, {0.5f, 0.87f}, 0.11f); }, kGold}};
         const P balls[] = {{0.32f, 0.26f}, {0.62f, 0.3f}, {0.45f, 0.5f}, {0.6f, 0.66f}};
         const Color32 colours[] = {{234, 55, 25, 255}, {255, 228, 0, 255}, {0, 141, 206, 255}, {234, 55, 25, 255}};
         // balls and colours are read by the same index and must stay equally long. The centre is
         // copied into the shape, as the array is gone when the layers are painted.
         for (int k = 0; k < 4; ++k) l.push_back({[c = balls[k]](P p) { return Disc(p, c, 0.045f); }, colours[k]});
         return l;
       }},
      {"snowflake", false,
       [](Color32) {
         const Color32 ice{225, 240, 255, 255};
         std::vector<Layer> l;
         // Three strokes are enough for six arms, because each passes through the middle and
         // sticks out on both sides.
         for (int k = 0; k < 3; ++k) {
           const float a = static_cast<float>(k * M_PI / 3);
           const P d{0.4f * std::cos(a), 0.4f * std::sin(a)};
           l.push_back({[=](P p) { return Segment(p, {0.5f - d.x, 0.5f - d.y}, {0.5f + d.x, 0.5f + d.y}, 0.035f); }, ice});
         }
         l.push_back({[](P p) { return Disc(p, kMid, 0.08f); }, kWhite});
         return l;
       }},
      {"bauble_", true,
       [](Color32 c) {
         // The translucent highlight takes its tint from the bauble, so it suits each palette
         // colour. As the entry is coloured, a name with an unknown colour word after the prefix
         // is not drawn here and goes on to the later entries.
         Color32 shine = Lighten(c, 0.6f);
         shine.a = 170;
         return std::vector<Layer>{{[](P p) { return Box(p, 0.42f, 0.78f, 0.58f, 0.9f); }, kGold},
                                   {[](P p) { return Ring(p, {0.5f, 0.93f}, 0.05f, 0.015f); }, kGold},
                                   {[](P p) { return Disc(p, {0.5f, 0.44f}, 0.36f); }, c},
                                   {[](P p) { return Disc(p, {0.38f, 0.56f}, 0.09f); }, shine}};
       }},
      {"btn_xmas", false, nullptr,
       [](float a) {
         // The snow is the plate's own face cut off below y = 0.84. Its numbers 0.05, 0.28 and
         // 0.025 repeat the inset, radius and lift of Plate's face at the default radius (0.32 -
         // 0.04 = 0.28); if Plate changes, they must change too, or the snow no longer fits the
         // edge.
         auto l = Plate({200, 40, 45, 255}, a);
         // A band of snow along the top edge.
         l.push_back({[=](P p) { return std::max(Rounded(p, a, 0.05f, 0.28f, 0.025f), 0.84f - p.y); }, {245, 248, 255, 255}});
         return l;
       }},
      // Event screens (listed first: "icon" and "btn" would take their names).
      {"img_pipe_red", false, [](Color32) { return EventPipe({234, 55, 25, 255}); }},
      {"img_pipe_green", false, [](Color32) { return EventPipe({85, 165, 0, 255}); }},
      {"img_pipe_blue", false, [](Color32) { return EventPipe({30, 110, 220, 255}); }},
      {"img_pipe_yellow", false, [](Color32) { return EventPipe({255, 208, 0, 255}); }},
      {"img_pipe_purple", false, [](Color32) { return EventPipe({140, 70, 200, 255}); }},
      {"img_star_event", false,
       [](Color32) {
         // The gold star is smaller and 0.01 higher than the brown one behind it, which leaves a
         // dark outline that is a little heavier at the bottom.
         return std::vector<Layer>{{[](P p) { return Star(p, {0.5f, 0.47f}, 0.5f); }, {190, 120, 10, 255}},
                                   {[](P p) { return Star(p, {0.5f, 0.48f}, 0.42f); }, kGold},
                                   {[](P p) { return Disc(p, {0.42f, 0.6f}, 0.05f); }, {255, 250, 220, 200}}};
       }},
      {"img_sandclock_event", false,
       [](Color32) {
         // The caps come first, then the pale glass, and the sand last so that it lies on the
         // glass. The sand triangles are smaller than the glass halves and leave a rim of glass
         // round them.
         return std::vector<Layer>{{[](P p) { return RoundBox(p, {0.5f, 0.9f}, {0.32f, 0.05f}, 0.02f); }, {150, 90, 40, 255}},
                                   {[](P p) { return RoundBox(p, {0.5f, 0.1f}, {0.32f, 0.05f}, 0.02f); }, {150, 90, 40, 255}},
                                   {SandClock, {200, 230, 255, 230}},
                                   {[](P p) { return Tri(p, {0.5f, 0.52f}, {0.32f, 0.18f}, {0.68f, 0.18f}); }, {250, 196, 40, 255}},
                                   {[](P p) { return Tri(p, {0.38f, 0.78f}, {0.5f, 0.56f}, {0.62f, 0.78f}); }, {250, 196, 40, 255}}};
       }},
      {"img_calendar", false, [](Color32) { return MonthPage({66, 150, 230, 255}); }},
      {"icon_dailypuzzle", false,
       [](Color32) {
         auto l = MonthPage({230, 90, 80, 255});
         l.push_back({[](P p) { return Star(p, {0.72f, 0.3f}, 0.2f); }, kGold});
         return l;
       }},
      {"icon_dailyreward", false, [](Color32) { return GiftBox(false); }},
      {"img_giftbox_1", false, [](Color32) { return EventBoxes(1); }},
      {"img_giftbox_2", false, [](Color32) { return EventBoxes(2); }},
      {"img_giftbox_3", false, [](Color32) { return EventBoxes(3); }},
      {"img_warning", false,
       [](Color32) {
         return std::vector<Layer>{{[](P p) { return Disc(p, kMid, 0.46f); }, {225, 50, 50, 255}},
                                   {[](P p) { return Segment(p, {0.5f, 0.42f}, {0.5f, 0.76f}, 0.07f); }, kWhite},
                                   {[](P p) { return Disc(p, {0.5f, 0.25f}, 0.07f); }, kWhite}};
       }},
      {"bg_bannericon_blue", false, nullptr, [](float a) { return Board({40, 90, 170, 255}, {90, 150, 230, 255}, a, 0.2f, 0.04f); }},
      {"bg_bannericon_star", false, nullptr, [](float a) { return Board({110, 50, 140, 255}, {170, 110, 210, 255}, a, 0.2f, 0.04f); }},
      {"event_gauge_bg", false, nullptr, [](float a) { return Plate({20, 26, 48, 255}, a, 0.5f); }},
      {"event_gauge_fill", false, nullptr, [](float a) { return Plate({255, 190, 40, 255}, a, 0.5f); }},
      {"event_slot", false, nullptr, [](float a) { return Board({232, 236, 248, 255}, {190, 198, 222, 255}, a, 0.16f, 0.03f); }},
      {"event_badge", false, [](Color32) { return std::vector<Layer>{{[](P p) { return Disc(p, kMid, 0.46f); }, {225, 50, 50, 255}}}; }},
      // The daily puzzle screen (listed first: "btn" and "icon" would take their names).
      {"btn_long_red", false, nullptr, [](float a) { return Plate({230, 80, 80, 255}, a); }},
      {"daily_board", false, nullptr, [](float a) { return Board({34, 42, 72, 255}, {50, 60, 100, 255}, a, 0.05f, 0.008f); }},
      {"daily_panel", false, nullptr, [](float a) { return Board({34, 42, 72, 255}, {50, 60, 100, 255}, a, 0.2f, 0.04f); }},
      {"btn_back", false, nullptr,
       [](float a) {
         // The arrow is in picture units and stretches with the button, while the plate's corners
         // keep their shape. Adding it after Plate puts it above the light band.
         auto layers = Plate({74, 88, 140, 255}, a);
         layers.push_back({[](P p) {
                             return std::min({Segment(p, {0.3f, 0.5f}, {0.72f, 0.5f}, 0.06f), Segment(p, {0.3f, 0.5f}, {0.47f, 0.72f}, 0.06f),
                                              Segment(p, {0.3f, 0.5f}, {0.47f, 0.28f}, 0.06f)});
                           },
                           kWhite});
         return layers;
       }},
      {"icon_video", false,
       [](Color32) {
         return std::vector<Layer>{{[](P p) { return RoundBox(p, {0.42f, 0.5f}, {0.34f, 0.3f}, 0.08f); }, kWhite},
                                   {[](P p) { return Tri(p, {0.74f, 0.5f}, {0.97f, 0.24f}, {0.97f, 0.76f}); }, kWhite},
                                   {[](P p) { return Tri(p, {0.33f, 0.68f}, {0.33f, 0.32f}, {0.58f, 0.5f}); }, {40, 150, 90, 255}}};
       }},
      {"daily_bg", false,
       [](Color32) {
         // The boxes reach past the picture on purpose. Coverage is measured in pixels of the
         // shorter side, so in a stretched picture a box that stops at the border would leave it
         // partly clear: at 400 x 100 the first pixel centre is 0.00125 inside, giving 0.5 + 0.125
         // = 0.625.
         return std::vector<Layer>{{[](P p) { return Box(p, -0.1f, -0.1f, 1.1f, 1.1f); }, {22, 27, 48, 255}},
                                   {[](P p) { return Box(p, -0.1f, 0.86f, 1.1f, 1.1f); }, {36, 46, 84, 255}}};
       }},
      {"daily_cell", false,
       [](Color32) { return std::vector<Layer>{{[](P p) { return RoundBox(p, kMid, {0.46f, 0.45f}, 0.16f); }, {48, 60, 104, 255}}}; }},
      {"daily_choose", false,
       [](Color32) {
         return std::vector<Layer>{{[](P p) {
                                      return std::max(RoundBox(p, kMid, {0.49f, 0.49f}, 0.18f), -RoundBox(p, kMid, {0.42f, 0.42f}, 0.14f));
                                    },
                                    kGold}};
       }},
      {"daily_arrow_left", false, [](Color32) { return Chevron(true, {70, 110, 200, 255}); }},
      {"daily_arrow_right", false, [](Color32) { return Chevron(false, {70, 110, 200, 255}); }},
      {"daily_bar_bg", false,
       [](Color32) { return std::vector<Layer>{{[](P p) { return RoundBox(p, kMid, {0.5f, 0.5f}, 0.24f); }, {14, 18, 34, 255}}}; }},
      {"daily_bar", false,
       [](Color32) {
         return std::vector<Layer>{{[](P p) { return RoundBox(p, kMid, {0.5f, 0.5f}, 0.24f); }, {255, 170, 40, 255}},
                                   {[](P p) { return RoundBox(p, {0.5f, 0.66f}, {0.42f, 0.12f}, 0.1f); }, {255, 215, 120, 255}}};
       }},
      {"daily_dim", false, [](Color32) { return std::vector<Layer>{{[](P p) { return Box(p, -0.1f, -0.1f, 1.1f, 1.1f); }, {0, 0, 0, 190}}}; }},
      {"daily_shine", false,
       [](Color32) {
         // The two translucent discs add up where they overlap: alpha 70 outside, and in the
         // middle 110 over 70, which is 0.431 + 0.275 * 0.569 = 0.587 or about 150. The glow thus
         // grows towards the centre in two steps.
         return std::vector<Layer>{{[](P p) { return Disc(p, kMid, 0.48f); }, {255, 220, 120, 70}},
                                   {[](P p) { return Disc(p, kMid, 0.34f); }, {255, 235, 170, 110}}};
       }},
      {"daily_badge", false,
       [](Color32) {
         return std::vector<Layer>{{[](P p) { return Disc(p, kMid, 0.47f); }, kWhite}, {[](P p) { return Disc(p, kMid, 0.4f); }, {230, 55, 60, 255}}};
       }},
      {"Jan", false, [](Color32) { return MonthPage({80, 140, 220, 255}); }},
      {"Feb", false, [](Color32) { return MonthPage({150, 110, 210, 255}); }},
      {"Mar", false, [](Color32) { return MonthPage({70, 175, 110, 255}); }},
      {"Apr", false, [](Color32) { return MonthPage({230, 120, 165, 255}); }},
      {"May", false, [](Color32) { return MonthPage({100, 185, 80, 255}); }},
      {"Jun", false, [](Color32) { return MonthPage({50, 160, 195, 255}); }},
      {"Jul", false, [](Color32) { return MonthPage({235, 165, 40, 255}); }},
      {"Aug", false, [](Color32) { return MonthPage({235, 115, 45, 255}); }},
      {"Sep", false, [](Color32) { return MonthPage({190, 135, 55, 255}); }},
      {"Oct", false, [](Color32) { return MonthPage({200, 85, 40, 255}); }},
      {"Nov", false, [](Color32) { return MonthPage({140, 95, 70, 255}); }},
      {"Dec", false, [](Color32) { return MonthPage({195, 45, 60, 255}); }},
      // Scene backgrounds and frames of the selection screens.
      {"bg_main", false, nullptr,
       [](float) {
         // Fills a picture of any shape without using the aspect, so the rings stretch with the
         // screen. The boxes go far past the borders to keep the outer pixels opaque.
         return std::vector<Layer>{{[](P p) { return Box(p, -1, -1, 2, 2); }, kBackground},
                                   {[](P p) { return Box(p, -1, 0.55f, 2, 2); }, {30, 36, 58, 255}},
                                   {[](P p) { return Ring(p, {0.5f, 1.02f}, 0.42f, 0.004f); }, {60, 72, 110, 120}},
                                   {[](P p) { return Ring(p, {0.5f, -0.02f}, 0.3f, 0.004f); }, {60, 72, 110, 120}}};
       }},
      {"deco_timeattack", false, nullptr,
       [](float a) {
         return std::vector<Layer>{{[=](P p) { return Rounded(p, a, 0, 0.1f); }, {90, 48, 20, 255}},
                                   {[=](P p) { return Rounded(p, a, 0.08f, 0.06f); }, kOrange}};
       }},
      {"deco", false, nullptr,
       [](float a) {
         // A strip of line ends in the palette colours.
         std::vector<Layer> l{{[=](P p) { return Rounded(p, a, 0, 0.1f); }, {34, 42, 72, 255}}};
         const Color32 dots[] = {{234, 55, 25, 255}, {255, 228, 0, 255}, {85, 165, 0, 255}, {0, 141, 206, 255}, {130, 35, 170, 255}};
         for (int k = 0; k < 5; ++k)
           l.push_back({[=](P p) {
                          // Short-side units keep the dots round on a long strip, and a longer
                          // strip shows more of them instead of wider ones.
                          const Frame f = Fit(p, a);
                          // Repeats the pattern each 1.25 units, with the five colours 0.25 apart.
                          // The added 2.5 is two whole periods, so it does not shift the dots.
                          // cell is 0 at the dot's centre: for k = 4 at 0.125, for k = 3 at 0.375
                          // and so on to k = 0 at 1.125. The radius 0.09 stays below the 0.125
                          // left to the end of a period, so no dot is cut.
                          const float cell = std::fmod(f.q.x + 2.5f, 1.25f) - 0.625f + k * 0.25f - 0.5f;
                          return std::sqrt(cell * cell + (f.q.y - 0.5f) * (f.q.y - 0.5f)) - 0.09f;
                        },
                        dots[k]});
         return l;
       }},
      {"box_timeattacklevel", false, nullptr, [](float a) { return Board({40, 32, 40, 235}, kOrange, a, 0.07f, 0.015f); }},
      {"box_", false, nullptr, [](float a) { return Board({30, 37, 64, 235}, {64, 78, 128, 255}, a, 0.07f, 0.015f); }},
      {"bg_timeattacklevel", false, nullptr, [](float a) { return Board({70, 40, 26, 255}, Shade(kOrange, 0.8f), a, 0.12f); }},
      {"bg_info_", false, nullptr, [](float a) { return Board({16, 24, 52, 150}, {255, 255, 255, 40}, a, 0.5f, 0.02f); }},
      {"titlle_bar_timeattack", false, nullptr, [](float a) { return Plate(kOrange, a, 0.4f); }},
      {"titlle_bar", false, nullptr, [](float a) { return Plate({48, 112, 205, 255}, a, 0.4f); }},
      {"arrow", false, nullptr,
       [](float a) {
         return std::vector<Layer>{{[=](P p) { return Rounded(p, a, 0.02f, 0.5f); }, {230, 236, 250, 255}},
                                   {[=](P p) { return Rounded(p, a, 0.08f, 0.5f); }, {48, 112, 205, 255}}};
       }},
      // Pack buttons: a plain plate in the pack's colour, so nothing shows beside the parts the
      // button lays on it (the art pack's palette icon marks it).
      {"artpack_packagebtn", false, nullptr, [](float a) { return Plate({150, 70, 185, 255}, a); }},
      {"btn_setting", false,
       [](Color32) {
         return std::vector<Layer>{{[](P p) { return Disc(p, kMid, 0.48f); }, {35, 85, 170, 255}},
                                   {[](P p) { return Disc(p, {0.5f, 0.52f}, 0.43f); }, {60, 130, 225, 255}},
                                   {[](P p) {
                                      // Dividing the offset from the middle by 0.8 shrinks the
                                      // gear to 80 percent: p.x = 0.9 is looked up at q.x = 1.0.
                                      // Its measures below are therefore those of the unscaled
                                      // gear.
                                      P q{(p.x - 0.5f) / 0.8f + 0.5f, (p.y - 0.5f) / 0.8f + 0.5f};
                                      const float teeth = std::min(Box(q, 0.42f, 0.12f, 0.58f, 0.88f), Box(q, 0.12f, 0.42f, 0.88f, 0.58f));
                                      const float diag = std::min(Segment(q, {0.25f, 0.25f}, {0.75f, 0.75f}, 0.08f),
                                                                  Segment(q, {0.25f, 0.75f}, {0.75f, 0.25f}, 0.08f));
                                      // The hole is cut after the parts are joined, or the bars
                                      // would run across it. The factor 0.8 turns the distance
                                      // from the enlarged coordinates back into picture units;
                                      // without it the edges would be sharper than those of other
                                      // shapes.
                                      return std::max(std::min({Disc(q, kMid, 0.26f), teeth, diag}), -Disc(q, kMid, 0.11f)) * 0.8f;
                                    },
                                    kWhite}};
       }},
      // Consent windows: the card, the start button's two states, the check boxes.
      {"consent_panel", false, nullptr, [](float a) { return Board({30, 37, 64, 255}, {70, 86, 140, 255}, a, 0.06f, 0.006f); }},
      {"consent_btn_on", false, nullptr, [](float a) { return Plate({60, 170, 90, 255}, a, 0.4f); }},
      {"consent_btn_off", false, nullptr, [](float a) { return Plate({170, 176, 188, 255}, a, 0.4f); }},
      {"consent_check_box", false,
       [](Color32) {
         return std::vector<Layer>{{[](P p) { return RoundBox(p, kMid, {0.44f, 0.44f}, 0.1f); }, {150, 170, 220, 255}},
                                   {[](P p) { return RoundBox(p, kMid, {0.36f, 0.36f}, 0.06f); }, {18, 24, 44, 255}}};
       }},
      {"consent_check_mark", false,
       [](Color32) {
         return std::vector<Layer>{{[](P p) {
                                      return std::min(Segment(p, {0.24f, 0.52f}, {0.43f, 0.3f}, 0.07f), Segment(p, {0.43f, 0.3f}, {0.78f, 0.74f}, 0.07f));
                                    },
                                    {90, 210, 120, 255}}};
       }},
      {"consent_divider", false, nullptr, [](float a) { return std::vector<Layer>{{[=](P p) { return Rounded(p, a, 0.0f, 0.5f); }, {70, 86, 140, 255}}}; }},
      {"btn_on", false, nullptr, [](float a) { return Plate({48, 112, 205, 255}, a, 0.22f); }},
      {"btn_off", false, nullptr, [](float a) { return Board({38, 46, 78, 255}, {56, 66, 104, 255}, a, 0.22f); }},
      {"btn_x", false, nullptr,
       [](float) {
         // Drawn without the aspect, so the button is round when shown square.
         return std::vector<Layer>{{[](P p) { return Disc(p, kMid, 0.47f); }, {150, 40, 50, 255}},
                                   {[](P p) { return Disc(p, {0.5f, 0.52f}, 0.42f); }, {225, 70, 80, 255}},
                                   {[](P p) { return Cross(p, 0.06f); }, kWhite}};
       }},
      {"btn_long_green", false, nullptr, [](float a) { return Plate(kGreen, a); }},
      {"btn_blue", false, nullptr, [](float a) { return Plate(PackColourOf("blue"), a); }},
      {"btn_pink", false, nullptr, [](float a) { return Plate(PackColourOf("pink"), a); }},
      {"btn_brown", false, nullptr, [](float a) { return Plate(PackColourOf("brown"), a); }},
      {"btn_purple", false, nullptr, [](float a) { return Plate(PackColourOf("purple"), a); }},
      {"btn_red", false, nullptr, [](float a) { return Plate(PackColourOf("red"), a); }},
      {"btn_yellow", false, nullptr, [](float a) { return Plate(PackColourOf("yellow"), a); }},
      // The progress bar of a pack: a gold fill and its round end.
      {"bar_end", false, nullptr,
       [](float) { return std::vector<Layer>{{[](P p) { return Disc(p, {0.5f, 0.5f}, 0.5f); }, kGold}}; }},
      {"bar", false, nullptr, [](float a) { return std::vector<Layer>{{[=](P p) { return Rounded(p, a, 0.04f, 0.5f); }, kGold}}; }},
      // Lock, key, crown and badges of the pack buttons.
      {"bubble_lock", false, nullptr,
       [](float) {
         return std::vector<Layer>{{[](P p) { return Disc(p, kMid, 0.48f); }, {20, 26, 46, 200}},
                                   {[](P p) { return Ring(p, kMid, 0.44f, 0.025f); }, {200, 206, 225, 255}}};
       }},
      {"bubble_spread", false, nullptr,
       [](float) { return std::vector<Layer>{{[](P p) { return Ring(p, kMid, 0.4f, 0.05f); }, {255, 255, 255, 160}}}; }},
      {"badge_new", false, nullptr,
       [](float a) { return Plate({225, 50, 60, 255}, a, 0.5f); }},
      {"badge_timeattack", false, nullptr, [](float a) { return Plate(kOrange, a, 0.5f); }},
      {"icon_crown", false, nullptr,
       [](float) {
         return std::vector<Layer>{{Crown, kGold}, {[](P p) { return Box(p, 0.12f, 0.22f, 0.88f, 0.32f); }, Shade(kGold, 0.75f)}};
       }},
      {"icon_key", false, [](Color32) { return std::vector<Layer>{{Key, kGold}}; }},
      {"icon_lock", false,
       [](Color32) { return std::vector<Layer>{{Padlock, {215, 220, 235, 255}}, {Keyhole, {60, 66, 90, 255}}}; }},
      {"icon_star", false, [](Color32) { return std::vector<Layer>{{[](P p) { return Star(p, {0.5f, 0.47f}, 0.48f); }, kGold}}; }},
      {"icon_palette", false,
       [](Color32) {
         // The max with the negated disc cuts the thumb hole out of the board, and the background
         // shows through it. The paint dots are laid on afterwards and keep clear of the hole.
         return std::vector<Layer>{{[](P p) { return std::max(Disc(p, kMid, 0.44f), -Disc(p, {0.66f, 0.3f}, 0.1f)); }, {240, 220, 190, 255}},
                                   {[](P p) { return Disc(p, {0.32f, 0.6f}, 0.08f); }, {234, 55, 25, 255}},
                                   {[](P p) { return Disc(p, {0.5f, 0.72f}, 0.08f); }, {255, 200, 0, 255}},
                                   {[](P p) { return Disc(p, {0.68f, 0.6f}, 0.08f); }, {0, 141, 206, 255}},
                                   {[](P p) { return Disc(p, {0.34f, 0.36f}, 0.08f); }, {85, 165, 0, 255}}};
       }},
      {"icon_pack", false,
       [](Color32) {
         return std::vector<Layer>{{[](P p) { return RoundBox(p, {0.5f, 0.42f}, {0.36f, 0.28f}, 0.05f); }, {200, 140, 70, 255}},
                                   {[](P p) { return Box(p, 0.12f, 0.62f, 0.88f, 0.74f); }, {230, 170, 90, 255}},
                                   {[](P p) { return Box(p, 0.44f, 0.14f, 0.56f, 0.74f); }, {150, 95, 40, 255}}};
       }},
      {"icon_hint", false, [](Color32) { return std::vector<Layer>{{Bulb, {255, 220, 80, 255}}}; }},
      {"icon_undo", false, [](Color32) { return std::vector<Layer>{{UndoArrow, kInk}}; }},
      {"icn_undo_off", false, [](Color32) { return std::vector<Layer>{{UndoArrow, {150, 155, 170, 255}}}; }},
      {"icn_leave", false, [](Color32) { return std::vector<Layer>{{Door, kWhite}}; }},
      {"hand", false,
       [](Color32) {
         return std::vector<Layer>{{Hand, {250, 215, 185, 255}}, {[](P p) { return Disc(p, {0.42f, 0.84f}, 0.045f); }, {255, 240, 230, 255}}};
       }},
      // Level buttons: a tile by state (cleared, next, gift, not yet) and its corner marks.
      {"level_green", false, nullptr, [](float a) { return LevelTile(kGreen, a); }},
      {"level_red", false, nullptr, [](float a) { return LevelTile({225, 80, 70, 255}, a); }},
      {"level_gift", false, nullptr,
       [](float a) {
         // The ribbon has alpha 120, so the plate's rim and light band stay visible through it.
         std::vector<Layer> l = LevelTile({225, 165, 30, 255}, a);
         l.push_back({[](P p) { return Box(p, 0.46f, 0.06f, 0.54f, 0.94f); }, {255, 240, 200, 120}});
         return l;
       }},
      {"level_off", false, nullptr, [](float a) { return LevelTile(kSlate, a); }},
      {"mark_star", false,
       [](Color32) {
         return std::vector<Layer>{{[](P p) { return Star(p, {0.5f, 0.47f}, 0.5f); }, {120, 80, 10, 255}},
                                   {[](P p) { return Star(p, {0.5f, 0.47f}, 0.4f); }, kGold}};
       }},
      {"mark_check", false, [](Color32) { return Badge({40, 160, 90, 255}, Check); }},
      {"mark_palette", false,
       [](Color32) {
         return std::vector<Layer>{{[](P p) { return Disc(p, kMid, 0.47f); }, {120, 60, 150, 255}},
                                   {[](P p) { return Disc(p, {0.36f, 0.58f}, 0.1f); }, {234, 55, 25, 255}},
                                   {[](P p) { return Disc(p, {0.62f, 0.62f}, 0.1f); }, {255, 228, 0, 255}},
                                   {[](P p) { return Disc(p, {0.5f, 0.34f}, 0.1f); }, {0, 141, 206, 255}}};
       }},
      {"mark_timer", false,
       [](Color32) {
         return std::vector<Layer>{{[](P p) { return Disc(p, kMid, 0.47f); }, kOrange}, {Clock, kWhite}, {Hands, kWhite}};
       }},
      // The gift box pop-up: the closed and the opened box, dust and paper bits.
      {"giftbox_open", false, [](Color32) { return GiftBox(true); }},
      {"giftbox_reward", false, [](Color32) { return GiftBox(true); }},
      {"giftbox_close", false, [](Color32) { return GiftBox(false); }},
      {"colored_paper", false,
       [](Color32) {
         // The three calls share out the scattered strips of Confetti among the colours; where
         // strips cross, the later colour is on top.
         return std::vector<Layer>{{[](P p) { return Confetti(p, 0); }, {234, 55, 25, 255}},
                                   {[](P p) { return Confetti(p, 1); }, {255, 228, 0, 255}},
                                   {[](P p) { return Confetti(p, 2); }, {0, 141, 206, 255}}};
       }},
      {"dust", false,
       [](Color32) {
         return std::vector<Layer>{{[](P p) { return Sparkle(p, {0.3f, 0.66f}, 0.16f); }, {255, 250, 210, 220}},
                                   {[](P p) { return Sparkle(p, {0.7f, 0.4f}, 0.12f); }, {255, 250, 210, 220}},
                                   {[](P p) { return Disc(p, {0.52f, 0.74f}, 0.04f); }, {255, 250, 210, 200}}};
       }},
      {"spot", false,
       [](Color32) {
         // Three translucent discs inside one another make a stepped glow: alpha 60 at the rim,
         // about 129 in the middle zone and about 198 in the centre.
         return std::vector<Layer>{{[](P p) { return Disc(p, kMid, 0.48f); }, {255, 255, 255, 60}},
                                   {[](P p) { return Disc(p, kMid, 0.36f); }, {255, 255, 255, 90}},
                                   {[](P p) { return Disc(p, kMid, 0.22f); }, {255, 255, 255, 140}}};
       }},
      // The finger's effects, white to take the touched colour: a soft disc and a ring.
      {"touch_circle", false,
       [](Color32) {
         return std::vector<Layer>{{[](P p) { return Disc(p, kMid, 0.48f); }, {255, 255, 255, 150}},
                                   {[](P p) { return Disc(p, kMid, 0.4f); }, kWhite}};
       }},
      {"touch_ring", false,
       [](Color32) { return std::vector<Layer>{{[](P p) { return Ring(p, kMid, 0.4f, 0.07f); }, kWhite}}; }},
      {"window", false, nullptr, [](float a) { return Board({250, 250, 252, 255}, {210, 214, 230, 255}, a, 0.09f, 0.025f); }},
      {"StarUI", false, [](Color32) { return std::vector<Layer>{{[](P p) { return Star(p, {0.5f, 0.47f}, 0.48f); }, kGold}}; }},
      // Buttons, pop-up windows and panels.
      {"btn_long_grey", false, nullptr, [](float a) { return Plate({120, 126, 140, 255}, a); }},
      {"btn_small_gray", false, nullptr, [](float a) { return Plate({120, 126, 140, 255}, a, 0.26f); }},
      {"btn_small_blue", false, nullptr, [](float a) { return Plate({55, 130, 225, 255}, a, 0.26f); }},
      {"btn_small_white", false, nullptr, [](float a) { return Plate({238, 240, 248, 255}, a, 0.26f); }},
      {"btn_small_yellow", false, nullptr, [](float a) { return Plate({255, 205, 70, 255}, a, 0.26f); }},
      {"btn_facebook", false, nullptr, [](float a) { return Plate(kFacebookBlue, a, 0.26f); }},
      {"btn_apple", false, nullptr, [](float a) { return Board({16, 16, 20, 255}, {120, 124, 140, 255}, a, 0.26f, 0.025f); }},
      {"badge_facebook", false, [](Color32) { return Badge(kFacebookBlue, LetterF); }},
      {"badge_apple", false, [](Color32) { return Badge({16, 16, 20, 255}, Fruit); }},
      {"icn_facebook", false, [](Color32) { return std::vector<Layer>{{LetterF, kWhite}}; }},
      {"icn_cloud", false, [](Color32) { return std::vector<Layer>{{Cloud, kWhite}}; }},
      {"icn_device", false, [](Color32) { return std::vector<Layer>{{Phone, kWhite}}; }},
      {"icn_network", false,
       [](Color32) {
         return std::vector<Layer>{{Signal, kWhite}, {[](P p) { return Segment(p, {0.2f, 0.12f}, {0.82f, 0.86f}, 0.05f); }, {230, 70, 80, 255}}};
       }},
      {"button", false, nullptr, [](float a) { return Plate(kGreen, a); }},
      {"btn", false, nullptr, [](float a) { return Plate(kGreen, a); }},
      {"popup", false, nullptr, [](float a) { return Board({250, 250, 252, 255}, {205, 210, 228, 255}, a, 0.09f, 0.025f); }},
      {"panel", false, nullptr, [](float a) { return Board({34, 42, 72, 255}, {56, 68, 112, 255}, a, 0.09f, 0.02f); }},
      // Longer prefixes first: "pipe_" would take them all.
      {"pipe_round-60_", true, Bent},
      {"pipe_start_", true, End},
      {"pipe_ring_", true, PipeRing},
      {"pipe_hole_", true, Hole},
      {"pipe_", true, Straight},
      {"hole_", false, [](Color32) { return Cavity({90, 90, 110, 255}); }},
      // Uncoloured pieces of a fresh tile, white until the line names them.
      {"bentRing", false, PipeRing},
      {"endRing", false, PipeRing},
      {"straight", false, Straight},
      {"bent", false, Bent},
      {"end", false, End},
      {"hole", false, Hole},
      {"bg_blue", false, [](Color32) { return std::vector<Layer>{{[](P p) { return Box(p, 0, 0, 1, 1); }, kTileBack}}; }},
      {"bg_dark", false,
       [](Color32) { return std::vector<Layer>{{[](P p) { return RoundBox(p, kMid, {0.5f, 0.5f}, 0.12f); }, kTileFloor}}; }},
      {"floor", false,
       [](Color32) { return std::vector<Layer>{{[](P p) { return RoundBox(p, kMid, {0.47f, 0.47f}, 0.1f); }, kWhite}}; }},
      {"cover", false, [](Color32) { return std::vector<Layer>{{[](P p) { return Box(p, 0, 0, 1, 1); }, kWhite}}; }},
      {"block", false,
       [](Color32) {
         return std::vector<Layer>{{[](P p) { return RoundBox(p, kMid, {0.44f, 0.44f}, 0.08f); }, {70, 72, 82, 255}},
                                   {[](P p) {
                                      return std::min(Segment(p, {0.25f, 0.25f}, {0.75f, 0.75f}, 0.05f),
                                                      Segment(p, {0.25f, 0.75f}, {0.75f, 0.25f}, 0.05f));
                                    },
                                    {130, 132, 145, 255}}};
       }},
      {"hint", false,
       [](Color32) { return std::vector<Layer>{{[](P p) { return Ring(p, kMid, 0.42f, 0.035f); }, kWhite}}; }},
      // Walls: bars on the tile's top or right edge.
      {"wall_up", false, [](Color32) { return std::vector<Layer>{{[](P p) { return Box(p, -0.1f, 0.93f, 1.1f, 1.1f); }, kWall}}; }},
      {"wall_right", false,
       [](Color32) { return std::vector<Layer>{{[](P p) { return Box(p, 0.93f, -0.1f, 1.1f, 1.1f); }, kWall}}; }},
      {"snail_up", false, [](Color32) { return std::vector<Layer>{{[](P p) { return Disc(p, {0.5f, 1}, 0.1f); }, kWall}}; }},
      {"snail_rightDown", false,
       [](Color32) { return std::vector<Layer>{{[](P p) { return Disc(p, {1, 0}, 0.1f); }, kWall}}; }},
      {"snail_right", false, [](Color32) { return std::vector<Layer>{{[](P p) { return Disc(p, {1, 0.5f}, 0.1f); }, kWall}}; }},
      // Board frame: edges, outer corners, then the inner corner pieces.
      {"frameRTT", false, [](Color32) { return std::vector<Layer>{{[](P p) { return Box(p, 0.9f, 0.9f, 1, 1); }, kFrame}}; }},
      {"frameRTR", false, [](Color32) { return std::vector<Layer>{{[](P p) { return Box(p, 0.9f, 0.9f, 1, 1); }, kFrame}}; }},
      {"frameRBR", false, [](Color32) { return std::vector<Layer>{{[](P p) { return Box(p, 0.9f, 0, 1, 0.1f); }, kFrame}}; }},
      {"frameRBB", false, [](Color32) { return std::vector<Layer>{{[](P p) { return Box(p, 0.9f, 0, 1, 0.1f); }, kFrame}}; }},
      {"frameRT", false,
       [](Color32) { return std::vector<Layer>{{[](P p) { return std::min(Box(p, 0.9f, 0, 1, 1), Box(p, 0, 0.9f, 1, 1)); }, kFrame}}; }},
      {"frameLT", false,
       [](Color32) { return std::vector<Layer>{{[](P p) { return std::min(Box(p, 0, 0, 0.1f, 1), Box(p, 0, 0.9f, 1, 1)); }, kFrame}}; }},
      {"frameLB", false,
       [](Color32) { return std::vector<Layer>{{[](P p) { return std::min(Box(p, 0, 0, 0.1f, 1), Box(p, 0, 0, 1, 0.1f)); }, kFrame}}; }},
      {"frameRB", false,
       [](Color32) { return std::vector<Layer>{{[](P p) { return std::min(Box(p, 0.9f, 0, 1, 1), Box(p, 0, 0, 1, 0.1f)); }, kFrame}}; }},
      {"frameR", false, [](Color32) { return std::vector<Layer>{{[](P p) { return Box(p, 0.9f, 0, 1, 1); }, kFrame}}; }},
      {"frameL", false, [](Color32) { return std::vector<Layer>{{[](P p) { return Box(p, 0, 0, 0.1f, 1); }, kFrame}}; }},
      {"frameT", false, [](Color32) { return std::vector<Layer>{{[](P p) { return Box(p, 0, 0.9f, 1, 1); }, kFrame}}; }},
      {"frameB", false, [](Color32) { return std::vector<Layer>{{[](P p) { return Box(p, 0, 0, 1, 0.1f); }, kFrame}}; }},
      // Interface pieces: rounded rectangles with corners that slice at a quarter of the side.
      // A disabled button: the same shape in greys.
      // The tutorial's guide: a fingertip with its nail, and a dotted track.
      {"finger", false,
       [](Color32) {
         // The round tip and the straight part are one layer, so no line shows where they meet at
         // y = 0.7.
         return std::vector<Layer>{{[](P p) { return std::min(Disc(p, {0.5f, 0.7f}, 0.2f), Box(p, 0.3f, 0.05f, 0.7f, 0.7f)); },
                                    {250, 215, 185, 255}},
                                   {[](P p) { return Disc(p, {0.5f, 0.75f}, 0.1f); }, {255, 240, 230, 255}}};
       }},
      {"dot_line", false,
       [](Color32) {
         return std::vector<Layer>{{[](P p) {
                                      // The remainder repeats one dot each 0.2, with centres at x
                                      // = 0.1, 0.3, 0.5, 0.7 and 0.9: p.x = 0.33 gives 0.13 - 0.1
                                      // = 0.03. With radius 0.06 the dots are 0.08 apart, and 0.04
                                      // stays free at each end, so pictures set side by side
                                      // continue the same spacing.
                                      const float cell = std::fmod(p.x, 0.2f) - 0.1f;
                                      return std::sqrt(cell * cell + (p.y - 0.5f) * (p.y - 0.5f)) - 0.06f;
                                    },
                                    {255, 255, 255, 170}}};
       }},
      // Store buttons: light, yellow and grey plates; bundle panels; the gift boxes and the
      // no-ads sign.
      {"shop_bg_weekend", false,
       [](Color32) {
         return std::vector<Layer>{{[](P p) { return RoundBox(p, kMid, {0.5f, 0.5f}, 0.1f); }, {120, 60, 170, 255}},
                                   {[](P p) { return RoundBox(p, kMid, {0.48f, 0.48f}, 0.09f); }, {160, 95, 210, 255}}};
       }},
      {"shop_bg_", false,
       [](Color32) {
         return std::vector<Layer>{{[](P p) { return RoundBox(p, kMid, {0.5f, 0.5f}, 0.1f); }, {200, 90, 40, 255}},
                                   {[](P p) { return RoundBox(p, kMid, {0.48f, 0.48f}, 0.09f); }, {240, 130, 60, 255}}};
       }},
      {"giftbox", false,
       [](Color32) {
         return std::vector<Layer>{{[](P p) { return RoundBox(p, {0.5f, 0.38f}, {0.36f, 0.3f}, 0.04f); }, {220, 60, 80, 255}},
                                   {[](P p) { return RoundBox(p, {0.5f, 0.74f}, {0.42f, 0.09f}, 0.03f); }, {240, 90, 110, 255}},
                                   {[](P p) { return Box(p, 0.45f, 0.08f, 0.55f, 0.83f); }, kGold}};
       }},
      {"freecoin_gift", false,
       [](Color32) {
         return std::vector<Layer>{{[](P p) { return RoundBox(p, {0.5f, 0.4f}, {0.38f, 0.3f}, 0.05f); }, {220, 60, 80, 255}},
                                   {[](P p) { return RoundBox(p, {0.5f, 0.72f}, {0.44f, 0.08f}, 0.03f); }, {240, 90, 110, 255}},
                                   {[](P p) { return std::min(Box(p, 0.45f, 0.1f, 0.55f, 0.8f), Box(p, 0.06f, 0.36f, 0.94f, 0.44f)); }, kGold}};
       }},
      {"icon_ad", false,
       [](Color32) {
         return std::vector<Layer>{{[](P p) { return Disc(p, kMid, 0.46f); }, {220, 60, 70, 255}},
                                   {[](P p) { return Disc(p, kMid, 0.36f); }, kWhite},
                                   {[](P p) { return Segment(p, {0.25f, 0.25f}, {0.75f, 0.75f}, 0.06f); }, {220, 60, 70, 255}}};
       }},
      // The daily reward: a box card, closed and opened gift boxes, taken and missed marks, the
      // card's shade, the opening's sparkles and confetti, and the close button's cross.
      {"daily_plate", false,
       [](Color32) {
         return std::vector<Layer>{{[](P p) { return RoundBox(p, kMid, {0.5f, 0.5f}, 0.12f); }, {38, 70, 150, 255}},
                                   {[](P p) { return RoundBox(p, kMid, {0.47f, 0.475f}, 0.1f); }, {62, 108, 200, 255}}};
       }},
      {"daily_shadow", false,
       [](Color32) { return std::vector<Layer>{{[](P p) { return RoundBox(p, kMid, {0.5f, 0.5f}, 0.12f); }, kWhite}}; }},
      {"dailybox_closed", false,
       [](Color32) {
         return std::vector<Layer>{{[](P p) { return RoundBox(p, {0.5f, 0.36f}, {0.36f, 0.28f}, 0.04f); }, {220, 60, 80, 255}},
                                   {[](P p) { return RoundBox(p, {0.5f, 0.68f}, {0.42f, 0.08f}, 0.03f); }, {240, 90, 110, 255}},
                                   {[](P p) { return Box(p, 0.44f, 0.08f, 0.56f, 0.76f); }, kGold},
                                   {[](P p) { return std::min(Disc(p, {0.4f, 0.83f}, 0.08f), Disc(p, {0.6f, 0.83f}, 0.08f)); }, kGold}};
       }},
      {"dailybox_opened", false,
       [](Color32) {
         // The glow is the first layer and so lies behind the box. The dark bar across the body's
         // upper edge reads as the opening, and the lid is a single slanted stroke above it.
         return std::vector<Layer>{{[](P p) { return Disc(p, {0.5f, 0.62f}, 0.36f); }, {255, 236, 150, 150}},
                                   {[](P p) { return RoundBox(p, {0.5f, 0.34f}, {0.36f, 0.26f}, 0.04f); }, {220, 60, 80, 255}},
                                   {[](P p) { return Box(p, 0.16f, 0.54f, 0.84f, 0.6f); }, {140, 28, 48, 255}},
                                   {[](P p) { return Box(p, 0.44f, 0.08f, 0.56f, 0.6f); }, kGold},
                                   {[](P p) { return Segment(p, {0.14f, 0.8f}, {0.6f, 0.96f}, 0.07f); }, {240, 90, 110, 255}}};
       }},
      {"daily_check", false,
       [](Color32) {
         return std::vector<Layer>{{[](P p) { return Disc(p, kMid, 0.46f); }, {52, 170, 84, 255}},
                                   {[](P p) {
                                      return std::min(Segment(p, {0.27f, 0.52f}, {0.44f, 0.33f}, 0.07f),
                                                      Segment(p, {0.44f, 0.33f}, {0.74f, 0.68f}, 0.07f));
                                    },
                                    kWhite}};
       }},
      {"daily_cross", false,
       [](Color32) {
         return std::vector<Layer>{{[](P p) { return Disc(p, kMid, 0.46f); }, {150, 156, 172, 255}},
                                   {[](P p) {
                                      return std::min(Segment(p, {0.32f, 0.32f}, {0.68f, 0.68f}, 0.08f),
                                                      Segment(p, {0.32f, 0.68f}, {0.68f, 0.32f}, 0.08f));
                                    },
                                    kWhite}};
       }},
      {"daily_dust", false,
       [](Color32) {
         return std::vector<Layer>{{[](P p) {
                                      // One layer for all the specks, so they share a colour and
                                      // the painter has a single shape to measure; min picks the
                                      // nearest speck.
                                      return std::min({Star(p, {0.18f, 0.76f}, 0.12f), Star(p, {0.84f, 0.68f}, 0.1f),
                                                       Star(p, {0.26f, 0.2f}, 0.08f), Star(p, {0.78f, 0.22f}, 0.12f),
                                                       Disc(p, {0.5f, 0.9f}, 0.04f), Disc(p, {0.08f, 0.45f}, 0.035f)});
                                    },
                                    {255, 240, 170, 255}}};
       }},
      {"daily_confetti", false,
       [](Color32) {
         // Short strokes scattered over the picture, one layer a colour.
         auto pieces = [](int seed) {
           // The inner function keeps its own copy of the seed, so it stays usable after pieces is
           // gone.
           return [seed](P p) {
             float d = 1e9f;
             for (int i = 0; i < 9; ++i) {
               // Nine numbers per seed without overlap: 0 to 8 for seed 0, 9 to 17 for seed 1, so
               // no two colours have the same stroke. k = 2 gives x = 1.306 - 0.9 + 0.05 = 0.456
               // and y = 0.884 + 0.05 = 0.934.
               const float k = static_cast<float>(seed * 9 + i);
               const P c{std::fmod(k * 0.618f + 0.07f, 0.9f) + 0.05f, std::fmod(k * 0.377f + 0.13f, 0.9f) + 0.05f};
               const float a = k * 1.7f;
               const P h{0.035f * std::cos(a), 0.035f * std::sin(a)};
               d = std::min(d, Segment(p, {c.x - h.x, c.y - h.y}, {c.x + h.x, c.y + h.y}, 0.012f));
             }
             return d;
           };
         };
         return std::vector<Layer>{{pieces(0), {234, 55, 25, 255}},   {pieces(1), {255, 200, 0, 255}},
                                   {pieces(2), {0, 141, 206, 255}},   {pieces(3), {85, 165, 0, 255}},
                                   {pieces(4), {200, 67, 152, 255}}};
       }},
      {"icn_video", false,
       [](Color32) {
         return std::vector<Layer>{{[](P p) { return RoundBox(p, kMid, {0.46f, 0.34f}, 0.1f); }, kWhite},
                                   {[](P p) {
                                      // A play triangle (0.4, 0.32) (0.4, 0.68) (0.66, 0.5): the farthest of its edges.
                                      constexpr float n = 0.3162f;  // 1 / |(0.18, 0.26)|
                                      const float up = ((p.x - 0.4f) * 0.18f + (p.y - 0.68f) * 0.26f) * n;
                                      const float down = ((p.x - 0.66f) * 0.18f - (p.y - 0.5f) * 0.26f) * n;
                                      return std::max({0.4f - p.x, up, down});
                                    },
                                    {50, 110, 210, 255}}};
       }},
      {"icn_close", false,
       [](Color32) {
         return std::vector<Layer>{{[](P p) {
                                      return std::min(Segment(p, {0.28f, 0.28f}, {0.72f, 0.72f}, 0.08f),
                                                      Segment(p, {0.28f, 0.72f}, {0.72f, 0.28f}, 0.08f));
                                    },
                                    kWhite}};
       }},
      {"btn", false,
       [](Color32) {
         return std::vector<Layer>{{[](P p) { return RoundBox(p, kMid, {0.5f, 0.5f}, 0.2f); }, {40, 150, 90, 255}},
                                   {[](P p) { return RoundBox(p, {0.5f, 0.53f}, {0.46f, 0.43f}, 0.17f); }, {60, 190, 115, 255}}};
       }},
      {"button", false,
       [](Color32) {
         return std::vector<Layer>{{[](P p) { return RoundBox(p, kMid, {0.5f, 0.5f}, 0.2f); }, {40, 150, 90, 255}},
                                   {[](P p) { return RoundBox(p, {0.5f, 0.53f}, {0.46f, 0.43f}, 0.17f); }, {60, 190, 115, 255}}};
       }},
      {"popup", false,
       [](Color32) {
         return std::vector<Layer>{{[](P p) { return RoundBox(p, kMid, {0.5f, 0.5f}, 0.2f); }, {210, 214, 230, 255}},
                                   {[](P p) { return RoundBox(p, kMid, {0.46f, 0.46f}, 0.17f); }, {250, 250, 252, 255}}};
       }},
      {"panel", false,
       [](Color32) {
         return std::vector<Layer>{{[](P p) { return RoundBox(p, kMid, {0.5f, 0.5f}, 0.2f); }, {50, 60, 100, 255}},
                                   {[](P p) { return RoundBox(p, kMid, {0.46f, 0.46f}, 0.17f); }, {34, 42, 72, 255}}};
       }},
      {"coin", false,
       [](Color32) {
         // The bar has the rim's darker gold and stands clear of it, 0.23 high on each side of the
         // middle within a face of radius 0.38.
         return std::vector<Layer>{{[](P p) { return Disc(p, kMid, 0.46f); }, Shade(kGold, 0.8f)},
                                   {[](P p) { return Disc(p, kMid, 0.38f); }, kGold},
                                   {[](P p) { return Box(p, 0.45f, 0.27f, 0.55f, 0.73f); }, Shade(kGold, 0.8f)}};
       }},
      {"star_off", false,
       [](Color32) { return std::vector<Layer>{{[](P p) { return Star(p, {0.5f, 0.47f}, 0.48f); }, {90, 95, 115, 255}}}; }},
      {"star", false, [](Color32) { return std::vector<Layer>{{[](P p) { return Star(p, {0.5f, 0.47f}, 0.48f); }, kGold}}; }},
      {"lock", false,
       [](Color32) {
         return std::vector<Layer>{{[](P p) { return Ring(p, {0.5f, 0.58f}, 0.2f, 0.05f) + (p.y < 0.58f ? 1.0f : 0.0f); }, {200, 200, 210, 255}},
                                   {[](P p) { return RoundBox(p, {0.5f, 0.35f}, {0.3f, 0.22f}, 0.05f); }, {200, 200, 210, 255}},
                                   {[](P p) { return Disc(p, {0.5f, 0.37f}, 0.06f); }, {60, 60, 70, 255}}};
       }},
      // Play-scene button icons: white strokes on the button.
      {"icn_prev", false,
       [](Color32) {
         return std::vector<Layer>{{[](P p) {
                                      return std::min(Segment(p, {0.6f, 0.78f}, {0.36f, 0.5f}, 0.07f),
                                                      Segment(p, {0.36f, 0.5f}, {0.6f, 0.22f}, 0.07f));
                                    },
                                    kWhite}};
       }},
      {"icn_next", false,
       [](Color32) {
         return std::vector<Layer>{{[](P p) {
                                      return std::min(Segment(p, {0.4f, 0.78f}, {0.64f, 0.5f}, 0.07f),
                                                      Segment(p, {0.64f, 0.5f}, {0.4f, 0.22f}, 0.07f));
                                    },
                                    kWhite}};
       }},
      {"icn_undo", false,
       [](Color32) {
         return std::vector<Layer>{{[](P p) {
                                      // The ring lacks its upper left quarter, and the stroke
                                      // starts at its top, y = 0.45 + 0.24 = 0.69, and leads off
                                      // to the left.
                                      const float arc = Ring(p, {0.52f, 0.45f}, 0.24f, 0.06f) + (p.x < 0.5f && p.y > 0.45f ? 1.0f : 0.0f);
                                      return std::min(arc, Segment(p, {0.3f, 0.69f}, {0.52f, 0.69f}, 0.07f));
                                    },
                                    kWhite}};
       }},
      {"icn_reset", false,
       [](Color32) {
         // Leaves out the ring's upper right part, from a little above the middle, which gives the
         // open circle of a reload sign.
         return std::vector<Layer>{{[](P p) { return Ring(p, kMid, 0.26f, 0.07f) + (p.x > 0.5f && p.y > 0.55f ? 1.0f : 0.0f); }, kWhite}};
       }},
      {"icn_hint", false,
       [](Color32) {
         return std::vector<Layer>{{[](P p) { return std::min(Disc(p, {0.5f, 0.58f}, 0.22f), Box(p, 0.41f, 0.18f, 0.59f, 0.36f)); }, kWhite}};
       }},
      {"icn_setting", false,
       [](Color32) {
         return std::vector<Layer>{{[](P p) {
                                      const float teeth = std::min(Box(p, 0.44f, 0.14f, 0.56f, 0.86f), Box(p, 0.14f, 0.44f, 0.86f, 0.56f));
                                      // Joins the disc and the bars first and cuts the hole last,
                                      // so the bars do not cross it.
                                      return std::max(std::min(Disc(p, kMid, 0.27f), teeth), -Disc(p, kMid, 0.11f));
                                    },
                                    kWhite}};
       }},
      // Settings switch icons; an "off" icon is its "on" icon struck through (listed first: the
      // names share prefixes).
      {"icn_sound_off", false, [](Color32) { return Struck(Note); }},
      {"icn_sound", false, [](Color32) { return std::vector<Layer>{{Note, kWhite}}; }},
      {"icn_sfx_off", false, [](Color32) { return Struck(Speaker); }},
      {"icn_sfx", false, [](Color32) { return std::vector<Layer>{{Speaker, kWhite}}; }},
      {"icon_noti_off", false, [](Color32) { return Struck(Bell); }},
      {"icn_noti", false, [](Color32) { return std::vector<Layer>{{Bell, kWhite}}; }},
      {"icn_apple", false,
       [](Color32) {
         return std::vector<Layer>{{[](P p) { return std::min(Disc(p, {0.5f, 0.42f}, 0.3f), Segment(p, {0.5f, 0.72f}, {0.6f, 0.9f}, 0.05f)); },
                                    kWhite}};
       }},
      {"icn_account", false,
       [](Color32) {
         return std::vector<Layer>{{[](P p) { return std::min(Disc(p, {0.5f, 0.66f}, 0.18f), RoundBox(p, {0.5f, 0.24f}, {0.32f, 0.16f}, 0.12f)); },
                                    kWhite}};
       }},
      {"icon", false,
       [](Color32) {
         // Catches the names beginning with "icon" that no earlier entry took, so a new icon has
         // to be listed above this one to get its own picture.
         return std::vector<Layer>{{[](P p) { return Disc(p, kMid, 0.46f); }, {70, 110, 200, 255}},
                                   {[](P p) { return Disc(p, kMid, 0.2f); }, kWhite}};
       }},
      {"spinner", false,
       [](Color32) {
         // The missing quarter makes the ring's turning visible; a full ring would look the same
         // at each angle.
         return std::vector<Layer>{{[](P p) { return Ring(p, kMid, 0.38f, 0.06f) + (p.x > 0.5f && p.y > 0.5f ? 1.0f : 0.0f); }, kWhite}};
       }},
  };
  return table;
}

}  // namespace

// Needs the exact word, without a prefix. out is left as it was when the word is unknown, so a
// caller may set a default before the call.
bool PaletteColor(const std::string& word, Color32& out) {
  for (const Word& w : kPalette)
    if (w.name == word) {
      out = w.color;
      return true;
    }
  return false;
}

// Returns a surface that the caller must free. Null means either that no entry fits the name or
// that the surface could not be made. Passing extents as false measures each layer at each point.
SDL_Surface* DrawArt(const std::string& name, const Pose& pose, bool extents) {
  for (const Pattern& pattern : Table()) {
    if (!StartsWith(name, pattern.prefix)) continue;
    Color32 c = kWhite;
    // An unknown colour word moves on to the next entry and is not an error. "pipe_hole_mint"
    // leaves the word "mint" after "pipe_hole_" and is drawn by Hole; a name whose rest is no
    // palette word may still fit a later entry.
    if (pattern.coloured && !PaletteColor(name.substr(pattern.prefix.size()), c)) continue;
    if (pattern.sized) {
      // The layers are built for the picture before it is turned, so an odd number of quarter
      // turns exchanges the sides. An output of 300 x 100 turned once needs the aspect 100 / 300 =
      // 0.33; using 3 would squash the corners. The lower limit of 1 avoids a division by zero.
      const bool swap = pose.quarterTurns % 2 != 0;
      const float w = static_cast<float>(std::max(1, swap ? pose.height : pose.width));
      const float h = static_cast<float>(std::max(1, swap ? pose.width : pose.height));
      return Paint(pattern.sized(w / h), pose, extents);
    }
    // Shapes drawn this way know nothing of the aspect and stretch with the picture when it is not
    // square.
    return Paint(pattern.draw(c), pose, extents);
  }
  return nullptr;
}

SDL_Surface* DrawPlaceholder() {
  // A grey tile with a darker border of 0.04 and a crossed middle, painted in the default pose. It
  // needs no name, so null can come back only when the surface cannot be created, and the caller
  // frees the result as with DrawArt.
  return Paint({{[](P p) { return Box(p, 0, 0, 1, 1); }, {128, 128, 128, 255}},
                {[](P p) { return Box(p, 0.04f, 0.04f, 0.96f, 0.96f); }, {160, 160, 160, 255}},
                {[](P p) {
                   return std::min(Segment(p, {0.1f, 0.1f}, {0.9f, 0.9f}, 0.02f), Segment(p, {0.1f, 0.9f}, {0.9f, 0.1f}, 0.02f));
                 },
                 {128, 128, 128, 255}}});
}

}  // namespace engine::render
