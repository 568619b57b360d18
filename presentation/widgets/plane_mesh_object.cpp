/*
 * Builds flat meshes in the z = 0 plane and hands them to the object's mesh filter. A colour
 * setter stores the new colour and calls BuildMesh, which makes a fresh mesh from the current
 * fields and puts it in place of the previous one through Assign. Writing a public field such as
 * the region or a radius therefore shows only after the next BuildMesh.
 */
#include "presentation/widgets/plane_mesh_object.h"

#include <cmath>
#include <numbers>

#include "engine/core/game_object.h"

namespace ZarnModule::Core {

namespace {

void Assign(engine::GameObject* go, std::shared_ptr<engine::Mesh> mesh) {
  auto* filter = go->GetComponent<engine::MeshFilter>();
  // The filter is added on demand, so the object needs no prepared one.
  if (!filter) filter = go->AddComponent<engine::MeshFilter>();
  filter->mesh = std::move(mesh);
}

}  // namespace

engine::Color PlaneMeshObject::color() const { return colors.empty() ? engine::Color{} : colors.front(); }

void PlaneMeshObject::SetColor(engine::Color c) {
  if (colors.empty() || colors.front() == c) return;
  for (auto& entry : colors) entry = c;
  BuildMesh();
}

void PlaneMeshObject::BuildMesh() {
  auto mesh = std::make_shared<engine::Mesh>();
  const float x0 = region.x * scale.x, x1 = (region.x + region.width) * scale.x;
  const float y0 = region.y * scale.y, y1 = (region.y + region.height) * scale.y;
  // Corners run bottom-left, top-left, bottom-right, top-right for positive sizes, and uv and
  // colours follow the same order. The default region and scale give corners from -1 to 1.
  mesh->vertices = {{x0, y0, 0}, {x0, y1, 0}, {x1, y0, 0}, {x1, y1, 0}};
  const float u0 = uv.x, u1 = uv.x + uv.width, v0 = uv.y, v1 = uv.y + uv.height;
  mesh->uv = {{u0, v0}, {u0, v1}, {u1, v0}, {u1, v1}};
  mesh->triangles = {0, 1, 3, 0, 3, 2};
  if (colors.size() == mesh->vertices.size()) mesh->colors = colors;
  mesh->RecalculateBounds();
  Assign(gameObject(), std::move(mesh));
}

void PlaneRoundSpotObject::SetColor(engine::Color c) {
  if (c == innerColor) return;
  innerColor = outerColor = c;
  BuildMesh();
}

void PlaneRoundSpotObject::SetColorOuterBlur(engine::Color c) {
  if (c == innerColor) return;
  innerColor = c;
  outerColor = {c.r, c.g, c.b, 0};
  BuildMesh();
}

void PlaneRoundSpotObject::BuildMesh() {
  auto mesh = std::make_shared<engine::Mesh>();
  const int n = divideCount > 0 ? divideCount : 0;
  auto direction = [n](int i) {
    // The angle starts at +y and turns towards +x. The half step puts edges, not corners, on the
    // axes when n is 4: the first corner lies at 45 degrees.
    const double angle = (i + 0.5) * 2 * std::numbers::pi / n;
    return engine::Vector3{static_cast<float>(std::sin(angle)), static_cast<float>(std::cos(angle)), 0};
  };
  if (innerRadius <= 0) {
    for (int i = 0; i < n; ++i) {
      mesh->vertices.push_back(direction(i) * outerRadius);
      mesh->colors.push_back(outerColor);
    }
    mesh->vertices.push_back({});
    mesh->colors.push_back(innerColor);
    // The centre was pushed last, so its index is n. The modulo closes the fan: with n = 36 the
    // last triangle is 36, 35, 0.
    for (int i = 0; i < n; ++i) mesh->triangles.insert(mesh->triangles.end(), {n, i, (i + 1) % n});
  } else {
    for (int i = 0; i < n; ++i) {
      mesh->vertices.push_back(direction(i) * innerRadius);
      mesh->vertices.push_back(direction(i) * outerRadius);
      mesh->colors.insert(mesh->colors.end(), {innerColor, outerColor});
    }
    for (int i = 0; i < n; ++i) {
      // Inner and outer vertices alternate, so spoke i starts at 2 * i. With n = 36 the last
      // segment has a = 70 and b = 72 % 72 = 0, which joins the ring.
      const int a = 2 * i, b = (a + 2) % (2 * n);
      mesh->triangles.insert(mesh->triangles.end(), {a, a + 1, b + 1, a, b + 1, b});
    }
  }
  mesh->uv.assign(mesh->vertices.size(), {});
  mesh->RecalculateBounds();
  // The kit sets the bounds' size to the radius, not the diameter.
  mesh->bounds = {{}, {outerRadius, outerRadius, outerRadius}};
  Assign(gameObject(), std::move(mesh));
}

}  // namespace ZarnModule::Core
