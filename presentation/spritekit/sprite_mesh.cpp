/*
 * Edits the geometry of toolkit sprites by rewriting vertices, uvs, colours and triangles.
 * PercentSprite does it inside its own Build, so a setter that forces a build is enough to show a
 * change. The SpriteMeshEdit components copy the mesh in Init and compute each Commit from those
 * copies, not from the mesh they wrote last, so repeated commits do not add up. Their settings are
 * plain fields: a new value shows after the next Commit. Both kinds expect quads ordered
 * bottom-left, bottom-right, top-left, top-right.
 */
#include "presentation/spritekit/sprite_mesh.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"

namespace ZarnModule::SpriteKit {

using engine::Vector2;
using engine::Vector3;

namespace {

float Lerp(float a, float b, float t) { return a + (b - a) * t; }
float Clamp01(float v) { return std::clamp(v, 0.f, 1.f); }

const engine::SpriteDefinition* Definition(engine::GameObject* go) {
  auto* sprite = go->GetComponent<engine::SpriteKitSprite>();
  return sprite ? sprite->CurrentSprite() : nullptr;
}

}  // namespace

// The sprite's own mesh wins over the mesh filter's. The pointer is borrowed, so callers here
// fetch it anew on each Commit instead of storing it.
engine::Mesh* ObjectMesh(engine::GameObject* go) {
  if (auto* sprite = go->GetComponent<engine::SpriteKitSprite>(); sprite && sprite->mesh()) return sprite->mesh().get();
  auto* filter = go->GetComponent<engine::MeshFilter>();
  return filter ? filter->mesh.get() : nullptr;
}

// The value is stored unclamped and limited to 0..100 when the quad is built: 150 draws a full
// sprite, yet Percent() still returns 150.
void PercentSprite::SetPercent(float p) {
  percent_ = p;
  ForceBuild();
}

void PercentSprite::SetIsLeftDraw(bool v) {
  if (v == isLeftDraw_) return;
  isLeftDraw_ = v;
  ForceBuild();
}

// Corners 0 and 3 alone define the rectangle. The right edge moves whichever part of the image is
// drawn: with x from -10 to 10 and 25 percent, the cut lies at -10 + 20 * 0.25 = -5.
void PercentSprite::GetVertices(const Vector3 (&pos)[4], Vector3 s, std::vector<Vector3>& out) const {
  const float p = Clamp01(percent_ / 100), xa = pos[0].x, xb = pos[3].x, ya = pos[0].y, yb = pos[3].y;
  const float xp = xa + (xb - xa) * p;
  out = {{s.x * xa, s.y * ya, 0}, {s.x * xp, s.y * ya, 0}, {s.x * xa, s.y * yb, 0}, {s.x * xp, s.y * yb, 0}};
}

// Picks the strip of texture that matches the cut quad, so the image is cropped rather than
// squeezed. With u from 0.2 to 0.6 and 25 percent, drawing left uses 0.2 to 0.3 and drawing right
// uses 0.5 to 0.6.
void PercentSprite::SetUvs(const Vector2 (&uv)[4], bool isFlipped, std::vector<Vector2>& out) const {
  const float q = Clamp01(percent_ / 100);
  if (isLeftDraw_) {
    if (!isFlipped) {
      const float u = uv[0].x + (uv[3].x - uv[0].x) * q;
      out = {uv[0], {u, uv[0].y}, uv[2], {u, uv[2].y}};
    } else {
      // On a flipped definition the width of the sprite runs along v, so v is cut and u stays.
      const float v = uv[0].y + (uv[3].y - uv[0].y) * q;
      out = {uv[0], {uv[1].x, v}, uv[2], {uv[3].x, v}};
    }
  } else if (!isFlipped) {
    const float u = uv[0].x + (uv[3].x - uv[0].x) * (1 - q);
    out = {{u, uv[0].y}, uv[1], {u, uv[2].y}, uv[3]};
  } else {
    const float v = uv[0].y + (uv[3].y - uv[0].y) * (1 - q);
    out = {{uv[0].x, v}, uv[1], {uv[2].x, v}, uv[3]};
  }
}

// Fills all mesh arrays for four vertices, then recalculates the bounds, because the cut changes
// the width.
void PercentSprite::Build(engine::Mesh& mesh, const engine::SpriteDefinition& def) {
  GetVertices(def.positions, scale_, mesh.vertices);
  SetUvs(def.uvs, def.rotated(), mesh.uv);
  mesh.colors.assign(4, color);
  mesh.triangles.assign(def.indices, def.indices + 6);
  mesh.RecalculateBounds();
}

// Must see the uncut mesh: a further call copies whatever the mesh holds then, including the
// result of an earlier Commit.
void SpriteMeshEdit::Init() {
  if (engine::Mesh* mesh = ObjectMesh(gameObject())) {
    vertices_ = mesh->vertices;
    uvs_ = mesh->uv;
  }
  const auto* def = Definition(gameObject());
  flipTextureY_ = def && def->flipped != 0;
  Commit();
}

void SpriteExpand::Commit() {
  engine::Mesh* mesh = ObjectMesh(gameObject());
  if (!mesh || vertices_.size() < 4 || uvs_.size() < 4) return;
  const Vector3 scale = transform().localScale;
  // Margins are divided by the scale, so 0 is replaced by 1; the absolute value keeps margins
  // positive on a mirrored object.
  const float sx = std::abs(scale.x) > 0 ? std::abs(scale.x) : 1, sy = std::abs(scale.y) > 0 ? std::abs(scale.y) : 1;
  const Vector3 v0 = vertices_[0], v1 = vertices_[1], v2 = vertices_[2];
  const float w = v1.x - v0.x, h = v2.y - v0.y;
  // With w = 100, scale 2 and the default margins this gives 0, 5, 95, 100: the border of 5 is
  // drawn 10 wide, as it would be at scale 1.
  const float xs[4] = {0, marginRate.x * w / sx, w - w * (1 - (marginRate.x + marginRate.width)) / sx, w};
  const float ys[4] = {0, marginRate.y * h / sy, h - h * (1 - (marginRate.y + marginRate.height)) / sy, h};
  // The uv fractions ignore the scale, so the borders show the same part of the image at any size.
  const float ufs[4] = {0, marginRate.x, (marginRate.x + marginRate.width), 1}, vfs[4] = {0, marginRate.y, (marginRate.y + marginRate.height), 1};
  // A point of the uv quad at fractions along uv 0 -> 1 and uv 0 -> 2, inside the uvRate part.
  auto uvAt = [&](float fx, float fy) {
    fx = uvRate.x + uvRate.width * fx;
    fy = uvRate.y + uvRate.height * fy;
    const Vector2 a = uvs_[0], b = uvs_[1], c = uvs_[2];
    // Both edges are used as whole vectors, which also handles a quad whose image axes are
    // swapped.
    return Vector2{a.x + (b.x - a.x) * fx + (c.x - a.x) * fy, a.y + (b.y - a.y) * fx + (c.y - a.y) * fy};
  };
  std::vector<Vector3> vertices;
  std::vector<Vector2> uv;
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      const bool inner = r > 0 && r < 3 && c > 0 && c < 3;
      const float fx = w != 0 ? xs[c] / w : 0, fy = h != 0 ? ys[r] / h : 0;
      // The twelve outer points blend the z of the original corners; the four inner ones lie at 0.
      const float z = inner ? 0 : Lerp(Lerp(vertices_[0].z, vertices_[1].z, fx), Lerp(vertices_[2].z, vertices_[3].z, fx), fy);
      vertices.push_back({v0.x + xs[c], v0.y + ys[r], z});
      uv.push_back(uvAt(ufs[c], vfs[r]));
    }
  }
  std::vector<int> triangles;
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      const int v = r * 4 + c;
      // Rows are four vertices apart, so v + 4 is the point above v. The middle cell has v = 5 and
      // yields 5, 9, 10 and 5, 10, 6.
      triangles.insert(triangles.end(), {v, v + 4, v + 5, v, v + 5, v + 1});
    }
  }
  // The grid has 16 vertices, so a colour list made for the old quad would no longer match.
  if (auto* sprite = gameObject()->GetComponent<engine::SpriteKitSprite>()) mesh->colors.assign(16, sprite->GetColor());
  else mesh->colors.clear();
  mesh->vertices = std::move(vertices);
  mesh->uv = std::move(uv);
  mesh->triangles = std::move(triangles);
  mesh->RecalculateBounds();
}

void SpriteProgress::Commit() {
  engine::Mesh* mesh = ObjectMesh(gameObject());
  // Equal limits would divide by zero; the mesh then keeps its present shape.
  if (max == min || !mesh) return;
  // With limits 0 and 10, a value of 2.5 gives 0.25; values outside the limits give 0 or 1.
  const float f = Clamp01((value - min) / (max - min));
  std::vector<Vector3> v = vertices_;
  std::vector<Vector2> uv = uvs_;
  for (size_t k = 0; k + 3 < v.size(); k += 4) {
    Vector3* q = &v[k];
    if (eStyle == Style::eLANDSCAPE) {
      q[1].x = Lerp(q[0].x, q[1].x, f);
      q[3].x = Lerp(q[2].x, q[3].x, f);
    } else {
      q[2].y = Lerp(q[0].y, q[2].y, f);
      q[3].y = Lerp(q[1].y, q[3].y, f);
    }
    if (k + 3 >= uv.size()) continue;
    Vector2* u = &uv[k];
    const bool landscape = eStyle == Style::eLANDSCAPE;
    if (landscape && !flipTextureY_) {
      u[1].x = Lerp(u[0].x, u[1].x, f);
      u[3].x = Lerp(u[2].x, u[3].x, f);
    } else if (landscape) {
      // On a flipped texture the quad's width follows v and its height follows u, so the cut
      // changes axis along with it.
      u[1].y = Lerp(u[0].y, u[1].y, f);
      u[3].y = Lerp(u[2].y, u[3].y, f);
    } else if (!flipTextureY_) {
      u[2].y = Lerp(u[0].y, u[2].y, f);
      u[3].y = Lerp(u[1].y, u[3].y, f);
    } else {
      u[2].x = Lerp(u[0].x, u[2].x, f);
      u[3].x = Lerp(u[1].x, u[3].x, f);
    }
  }
  // Colours and triangles stay valid because the number of vertices is unchanged.
  mesh->vertices = std::move(v);
  mesh->uv = std::move(uv);
  mesh->RecalculateBounds();
}

// Multiplies the dimensions by wanted size over current size: bounds 200 wide on a screen extent
// of 800 make dimensions.x four times larger. A zero size is skipped, as it has no ratio. Changes
// of the camera after Start need another call.
void SlicedSpriteStretcher::Refresh() {
  auto* sliced = gameObject()->GetComponent<engine::SpriteKitSlicedSprite>();
  if (!sliced || !cam) return;
  const engine::Vector3 size = sliced->bounds().size;
  const engine::Rect screen = cam->ScreenExtents();
  if ((axis == AXIS::X || axis == AXIS::XY) && size.x > 0) sliced->dimensions.x *= screen.width / size.x;
  if ((axis == AXIS::Y || axis == AXIS::XY) && size.y > 0) sliced->dimensions.y *= screen.height / size.y;
  sliced->ForceBuild();
}

}  // namespace ZarnModule::SpriteKit
