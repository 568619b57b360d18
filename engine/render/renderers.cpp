/*
 * Keeps renderer data usable without drawing: bounds from transforms, per-object material copies
 * and the mesh to draw.
 */
#include "engine/render/renderers.h"

#include <algorithm>

#include "engine/core/game_object.h"

namespace engine {

Bounds Renderer::bounds() const {
  // Absolute values keep the box positive under mirroring: size (1, 1, 0) at scale (-2, 3, 1)
  // gives (2, 3, 0).
  const Vector3 s = Vector3::Scale(size, transform().lossyScale());
  return {transform().position(), {std::abs(s.x), std::abs(s.y), std::abs(s.z)}};
}

Color Material::GetColor(const std::string& property) const {
  auto it = colors.find(property);
  return it == colors.end() ? Color{} : it->second;
}

Material* Renderer::material() {
  if (!sharedMaterial) return nullptr;
  // OnCloned clears this flag, so a cloned renderer makes another copy instead of changing its
  // source's.
  if (!ownMaterial_) {
    sharedMaterial = std::make_shared<Material>(*sharedMaterial);
    sharedMaterial->name += " (Instance)";
    ownMaterial_ = true;
  }
  return sharedMaterial.get();
}

void Mesh::RecalculateBounds() {
  if (vertices.empty()) {
    bounds = {};
    return;
  }
  Vector3 lo = vertices[0], hi = vertices[0];
  for (const Vector3& v : vertices) {
    lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
    hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
  }
  bounds.SetMinMax(lo, hi);
}

const Mesh* MeshRenderer::drawnMesh() const {
  // The renderer's own mesh wins over the filter's.
  if (mesh) return mesh.get();
  const auto* filter = gameObject()->GetComponent<MeshFilter>();
  return filter ? filter->mesh.get() : nullptr;
}

}  // namespace engine
