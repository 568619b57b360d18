#pragma once
// A camera that draws only when asked: each capture renders it once into a temporary target of
// width x height (the screen's size with useFullScreen) and reads that into a texture. The
// world's active render target is the same after a capture as before.
#include <cstdint>
#include <memory>

#include "engine/core/clone.h"
#include "engine/render/texture.h"

class RenderTextureCamera : public engine::Cloneable<RenderTextureCamera> {
 public:
  bool useFullScreen = false;
  int32_t width = 256;
  int32_t height = 256;
  bool useMipMap = false;

  // A new ARGB32 texture of width x height (with a mip chain when useMipMap is set); none
  // with an error line without a camera.
  std::shared_ptr<engine::Texture2D> BuildTexture2D();
  // Into texture2d at (0, 0); false with an error line, and texture2d unchanged, when it is
  // none or smaller than width x height.
  bool BuildTexture2D(engine::Texture2D* texture2d);
  // Renders once with the background only; no texture is kept.
  void Clear();

 protected:
  void Awake() override;

 private:
  // Renders into a temporary target and reads it into `into` (none: nothing is read); Clear
  // renders with the culling mask 0. False with an error line without a camera.
  bool Capture(engine::Texture2D* into, bool backgroundOnly);
};
