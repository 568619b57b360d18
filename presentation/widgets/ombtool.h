#pragma once
// Texture helpers of the core module.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/texture.h"

namespace ZarnModule::Core {

class OmbTool {
 public:
  static std::shared_ptr<engine::Texture2D> CreateDummyTexture(int width, int height, engine::Color32 color);
  static engine::Vector2 GetScreenPixelSize();
  // Tiles `textures` into `self`, row 0 at the top, nearest-neighbour scaled into cells.
  static void MergeTexture2D(engine::Texture2D* self, const std::vector<engine::Texture2D*>& textures, int xCount,
                             int yCount);
  static void ConvertToNonTransparent(engine::Texture2D* self);
  static engine::Color32 UIntToColor(uint32_t color);
  static uint32_t ColorToUInt(engine::Color32 color);
};

}  // namespace ZarnModule::Core

namespace ZarnModule::Utility {

class Texture2DExtension {
 public:
  // Crops to the box of pixels with alpha > 0 (RGBA32, no mipmaps; not applied). A texture
  // without any visible pixel keeps its pixel (0, 0) only, as the box rules give.
  static void Trim(engine::Texture2D* texture);
};

}  // namespace ZarnModule::Utility
