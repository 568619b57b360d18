/*
 * Turns sprite definitions into coloured meshes, either one quad or nine parts whose middles
 * stretch or tile. The setters store a value and run ForceBuild, which looks up the current
 * definition, empties the sprite's one mesh object, lets the virtual Build fill it and hands it to
 * the object's mesh filter. The sliced Build works out cut positions and tile counts first, then
 * emits its parts through a TileFiller. Fields set directly, such as `dimensions` or `anchor`,
 * show only after the next ForceBuild.
 */
#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/input/collider.h"
#include "engine/render/sprite_kit.h"

namespace engine {

SpriteDefinition SpriteDefinition::Quad(std::string name, Vector2 lo, Vector2 hi, Vector2 texelSize) {
  SpriteDefinition d;
  d.name = std::move(name);
  d.positions[0] = {lo.x, lo.y, 0};
  d.positions[1] = {hi.x, lo.y, 0};
  d.positions[2] = {lo.x, hi.y, 0};
  d.positions[3] = {hi.x, hi.y, 0};
  d.uvs[0] = {0, 0};
  d.uvs[1] = {1, 0};
  d.uvs[2] = {0, 1};
  d.uvs[3] = {1, 1};
  d.untrimmedBoundsDataExtents = hi - lo;
  d.texelSize = texelSize;
  return d;
}

// With duplicate names the lowest id wins.
int SpriteCollection::GetSpriteIdByName(const std::string& name) const {
  for (size_t i = 0; i < spriteDefinitions.size(); ++i)
    if (spriteDefinitions[i].name == name) return static_cast<int>(i);
  return -1;
}

// The pointer goes into the vector, so growing the collection can invalidate it.
const SpriteDefinition* SpriteCollection::Get(int id) const {
  return id >= 0 && id < static_cast<int>(spriteDefinitions.size()) ? &spriteDefinitions[id] : nullptr;
}

// Scale and colour are baked into the vertices, so a change of either needs a rebuild.
void SpriteKitSprite::SetScale(Vector3 s) {
  scale_ = s;
  ForceBuild();
}

void SpriteKitSprite::SetColor(Color c) {
  color = c;
  ForceBuild();
}

// A failed name lookup arrives here as -1, which Get rejects, so the old sprite stays.
bool SpriteKitSprite::SetSprite(int id) {
  if (!collection || !collection->Get(id)) return false;
  spriteId = id;
  spriteName = collection->Get(id)->name;
  ForceBuild();
  return true;
}

void SpriteKitSprite::ForceBuild() {
  const SpriteDefinition* def = CurrentSprite();
  if (!def) return;
  // The mesh object is made once and refilled in place, so holders of the pointer see each
  // rebuild.
  if (!mesh_) mesh_ = std::make_shared<Mesh>();
  *mesh_ = Mesh{};
  mesh_->name = def->name;
  Build(*mesh_, *def);
  if (auto* filter = gameObject() ? gameObject()->GetComponent<MeshFilter>() : nullptr) filter->mesh = mesh_;
}

void SpriteKitSprite::Build(Mesh& mesh, const SpriteDefinition& def) {
  for (int i = 0; i < 4; ++i) {
    mesh.vertices.push_back(Vector3::Scale(def.positions[i], scale_));
    mesh.uv.push_back(def.uvs[i]);
    mesh.colors.push_back(color);
  }
  mesh.triangles.assign(def.indices, def.indices + 6);
  mesh.RecalculateBounds();
}

Bounds SpriteKitSprite::bounds() const {
  if (!mesh_) return SpriteRenderer::bounds();
  const Vector3 s = Vector3::Scale(mesh_->bounds.size, transform().lossyScale());
  // Mirroring gives a negative scale; the absolute values keep the size positive, so a width of 2
  // at scale -1 stays 2.
  return {transform().TransformPoint(mesh_->bounds.center), {std::abs(s.x), std::abs(s.y), std::abs(s.z)}};
}

void SpriteKitSprite::OnCloned(const CloneMap& map) {
  SpriteRenderer::OnCloned(map);
  // The copied pointer still names the original's mesh; without a mesh of its own, rebuilding one
  // sprite would change both.
  if (mesh_) mesh_ = std::make_shared<Mesh>(*mesh_);
}

void SpriteKitSlicedSprite::SetIsTiled(bool v) {
  if (v == isTiled_) return;
  isTiled_ = v;
  ForceBuild();
}

void SpriteKitSlicedSprite::SetIsFit(bool v) {
  if (v == isFit_) return;
  isFit_ = v;
  ForceBuild();
}

namespace {

float Lerp(float a, float b, float t) { return a + (b - a) * t; }

// Adds cx x cy tiles over [xa..xb]x[ya..yb]; the uv fractions of the definition's uv rectangle
// run from (fa) to (fb); a last partial tile shows the matching part of the image.
struct TileFiller {
  Mesh& mesh;
  const SpriteDefinition& def;
  Color color;

  Vector2 Uv(float fx, float fy) const {
    // A rotated sprite's local x runs along the atlas v axis, so (0.25, 0) becomes a quarter of
    // the way along v.
    if (def.rotated()) std::swap(fx, fy);
    const Vector2 a = def.uvs[0], b = def.uvs[3];
    return {Lerp(a.x, b.x, fx), Lerp(a.y, b.y, fy)};
  }

  void Fill(float xa, float xb, float ya, float yb, Vector2 fa, Vector2 fb, float cx, float cy) {
    // A count of 0 gives no loop pass, which also keeps the divisions by cx and cy away from zero.
    const int cols = static_cast<int>(std::ceil(cx)), rows = static_cast<int>(std::ceil(cy));
    for (int i = 0; i < rows; ++i) {
      for (int j = 0; j < cols; ++j) {
        const float ax0 = std::min(j / cx, 1.f), ax1 = std::min((j + 1) / cx, 1.f);
        const float ay0 = std::min(i / cy, 1.f), ay1 = std::min((i + 1) / cy, 1.f);
        // The last tile is cut, not squeezed: with cx = 2.5, tile 2 covers 0.8 to 1 of the width
        // and shows the first half of the image.
        const float ux = std::min(1.f, cx - j), uy = std::min(1.f, cy - i);
        const int first = static_cast<int>(mesh.vertices.size());
        const float xs[2] = {Lerp(xa, xb, ax0), Lerp(xa, xb, ax1)}, ys[2] = {Lerp(ya, yb, ay0), Lerp(ya, yb, ay1)};
        const float us[2] = {fa.x, Lerp(fa.x, fb.x, ux)}, vs[2] = {fa.y, Lerp(fa.y, fb.y, uy)};
        for (int k = 0; k < 4; ++k) {
          // Bit 0 of k picks the x side and bit 1 the y side, which gives the corner order the
          // definition's indices expect.
          mesh.vertices.push_back({xs[k & 1], ys[k >> 1], 0});
          mesh.uv.push_back(Uv(us[k & 1], vs[k >> 1]));
          mesh.colors.push_back(color);
        }
        for (int idx : def.indices) mesh.triangles.push_back(first + idx);
      }
    }
  }
};

// Tiles of the middle along one axis: how often the sprite's middle (in pixels) fits in the
// wanted middle; 0 when the borders leave the sprite no middle or the size no room.
float TileCount(float wantedPixels, float spritePixels, float borderPixels) {
  // A 50 pixel sprite with 20 pixels of borders has a middle of 30; a wanted 95 leaves 75, so 2.5
  // tiles.
  const float middle = spritePixels - borderPixels;
  if (middle <= 0) return 0;
  return std::max(0.f, (wantedPixels - borderPixels) / middle);
}

}  // namespace

void SpriteKitSlicedSprite::Build(Mesh& mesh, const SpriteDefinition& def) {
  const float W = def.untrimmedBoundsDataExtents.x, H = def.untrimmedBoundsDataExtents.y;
  const float tx = def.texelSize.x, ty = def.texelSize.y;
  const float quadW = def.positions[3].x - def.positions[0].x, quadH = def.positions[3].y - def.positions[0].y;
  const float left = borderLeft * W, right = borderRight * W, bottom = borderBottom * H, top = borderTop * H;
  const float midW = quadW - left - right, midH = quadH - top - bottom;

  float nx = 1, ny = 1;
  float totalW = dimensions.x * tx, totalH = dimensions.y * ty;
  if (isTiled_) {
    // Dividing by the texel size turns local units into pixels, the unit of `dimensions`.
    nx = TileCount(dimensions.x, W / tx, (borderLeft + borderRight) * W / tx);
    ny = TileCount(dimensions.y, H / ty, (borderTop + borderBottom) * H / ty);
    if (isFit_) {
      // Fitting rounds 2.5 tiles up to 3 and widens the total to match, so no tile is cut.
      nx = std::ceil(nx);
      ny = std::ceil(ny);
      totalW = left + right + nx * midW;
      totalH = bottom + top + ny * midH;
    }
  }

  const float mw = scale_.x * totalW, mh = scale_.y * totalH;
  const int a = static_cast<int>(anchor);
  // The anchor's column is a % 3 and its row a / 3: MiddleRight is 5, so x shifts by the full
  // width and y by half the height.
  const float ox = a % 3 == 1 ? -mw / 2 : a % 3 == 2 ? -mw : 0;
  const float oy = a / 3 == 2 ? -mh : a / 3 == 1 ? -mh / 2 : 0;
  // The borders are not multiplied by `scale_`; only the total is, so the middle takes up the
  // difference.
  const float x0 = ox, x1 = left + ox, x2 = mw - right + ox, x3 = mw + ox;
  const float y0 = oy, y1 = bottom + oy, y2 = mh - top + oy, y3 = mh + oy;
  const float fl = quadW != 0 ? left / quadW : 0, fr = quadW != 0 ? (quadW - right) / quadW : 1;
  const float fb = quadH != 0 ? bottom / quadH : 0, ft = quadH != 0 ? (quadH - top) / quadH : 1;

  TileFiller f{mesh, def, color};
  f.Fill(x0, x1, y0, y1, {0, 0}, {fl, fb}, 1, 1);
  f.Fill(x2, x3, y0, y1, {fr, 0}, {1, fb}, 1, 1);
  f.Fill(x0, x1, y2, y3, {0, ft}, {fl, 1}, 1, 1);
  f.Fill(x2, x3, y2, y3, {fr, ft}, {1, 1}, 1, 1);
  // Edges use the same tile counts as the centre, so their seams line up.
  f.Fill(x1, x2, y0, y1, {fl, 0}, {fr, fb}, nx, 1);
  f.Fill(x1, x2, y2, y3, {fl, ft}, {fr, 1}, nx, 1);
  f.Fill(x0, x1, y1, y2, {0, fb}, {fl, ft}, 1, ny);
  f.Fill(x2, x3, y1, y2, {fr, fb}, {1, ft}, 1, ny);
  if (isTiled_ || !borderOnly) f.Fill(x1, x2, y1, y2, {fl, fb}, {fr, ft}, nx, ny);

  // The bounds are the sprite's box, with the z of a box collider on the object.
  float zc = 0, ze = 0;
  if (const auto* box = gameObject() ? gameObject()->GetComponent<BoxCollider>() : nullptr) {
    zc = box->center.z;
    ze = box->size.z / 2;
  }
  mesh.bounds = {{mw / 2 + ox, mh / 2 + oy, zc}, {mw, mh, 2 * ze}};
}

}  // namespace engine
