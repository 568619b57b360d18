#include "engine/render/renderers.h"

#include "engine/core/game_object.h"

namespace engine {

Bounds Renderer::bounds() const {
  const Vector3 s = Vector3::Scale(size, transform().lossyScale());
  return {transform().position(), {std::abs(s.x), std::abs(s.y), std::abs(s.z)}};
}

Color Material::GetColor(const std::string& property) const {
  auto it = colors.find(property);
  return it == colors.end() ? Color{} : it->second;
}

Material* Renderer::material() {
  if (!sharedMaterial) return nullptr;
  if (!ownMaterial_) {
    sharedMaterial = std::make_shared<Material>(*sharedMaterial);
    sharedMaterial->name += " (Instance)";
    ownMaterial_ = true;
  }
  return sharedMaterial.get();
}

const Mesh* MeshRenderer::drawnMesh() const {
  if (mesh) return mesh.get();
  const auto* filter = gameObject()->GetComponent<MeshFilter>();
  return filter ? filter->mesh.get() : nullptr;
}

}  // namespace engine
