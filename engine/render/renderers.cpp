#include "engine/render/renderers.h"

#include "engine/core/game_object.h"

namespace engine {

Bounds Renderer::bounds() const {
  const Vector3 s = Vector3::Scale(size, transform().lossyScale());
  return {transform().position(), {std::abs(s.x), std::abs(s.y), std::abs(s.z)}};
}

}  // namespace engine
