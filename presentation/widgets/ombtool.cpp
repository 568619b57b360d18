/*
 * Creates, tiles and crops textures on the CPU, makes them opaque, and converts colours to and
 * from packed 32-bit integers. The pixel helpers work on a whole block of pixels and write it back
 * in one call.
 */
#include "presentation/widgets/ombtool.h"

#include <algorithm>

#include "engine/render/screen.h"
#include "foundation/runtime/debugger.h"

namespace ZarnModule::Core {

std::shared_ptr<engine::Texture2D> OmbTool::CreateDummyTexture(int width, int height, engine::Color32 color) {
  auto t = std::make_shared<engine::Texture2D>(width, height);
  t->SetPixels32(std::vector<engine::Color32>(static_cast<size_t>(std::max(0, width)) * std::max(0, height), color));
  t->Apply();
  return t;
}

engine::Vector2 OmbTool::GetScreenPixelSize() {
  return {static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height())};
}

void OmbTool::MergeTexture2D(engine::Texture2D* self, const std::vector<engine::Texture2D*>& textures, int xCount,
                             int yCount) {
  Ombrix::Diagnostics::Debugger::Assert(self != nullptr, "");
  if (!self) return;
  const int W = self->width(), H = self->height();
  std::vector<engine::Color32> out(static_cast<size_t>(W) * H, engine::kClear32);
  // Whole-pixel cells: a width of 100 in 3 columns gives 33, and the last pixel column stays
  // clear.
  const int cw = xCount == 0 ? 0 : W / xCount, ch = yCount == 0 ? 0 : H / yCount;
  size_t next = 0;
  for (int r = 0; r < yCount && next < textures.size(); ++r)
    for (int c = 0; c < xCount && next < textures.size(); ++c) {
      const engine::Texture2D* tex = textures[next++];
      // A null entry still uses up its cell, which stays clear.
      if (!tex) continue;
      // Pixel rows count from the bottom, so row 0 gets the highest cy: with 2 rows of 128 it
      // starts at y 128.
      const int cx = cw * c, cy = ch * (yCount - 1 - r);
      const int tw = tex->width(), th = tex->height();
      // Each cell pixel maps back to a source pixel: for a 64 wide texture in a 128 wide cell, j =
      // 5 reads column 2.
      for (int i = 0; i < ch; ++i)
        for (int j = 0; j < cw; ++j)
          out[static_cast<size_t>(cx + j) + static_cast<size_t>(cy + i) * W] = tex->GetPixel(j * tw / cw, th * i / ch);
    }
  self->SetPixels32(out);
  self->Apply();
}

void OmbTool::ConvertToNonTransparent(engine::Texture2D* self) {
  Ombrix::Diagnostics::Debugger::Assert(self != nullptr, "");
  if (!self) return;
  auto px = self->GetPixels32();
  for (auto& p : px) p.a = 255;
  self->SetPixels32(px);
  self->Apply();
}

// The layout is ARGB with alpha in the top byte: 0x80FF4020 gives a 0x80, r 0xFF, g 0x40, b 0x20.
engine::Color32 OmbTool::UIntToColor(uint32_t c) {
  return {static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c),
          static_cast<uint8_t>(c >> 24)};
}

uint32_t OmbTool::ColorToUInt(engine::Color32 c) {
  // Widened to unsigned before shifting, because an alpha of 128 or more shifted by 24 would not
  // fit a signed int.
  return static_cast<uint32_t>(c.a) << 24 | static_cast<uint32_t>(c.r) << 16 | static_cast<uint32_t>(c.g) << 8 | c.b;
}

}  // namespace ZarnModule::Core

namespace ZarnModule::Utility {

void Texture2DExtension::Trim(engine::Texture2D* texture) {
  if (!texture) return;
  // In left and bottom, -1 means that no visible pixel has been found yet.
  int left = -1, right = 0, bottom = -1, top = 0;
  for (int y = 0; y < texture->height(); ++y)
    for (int x = 0; x < texture->width(); ++x)
      if (texture->GetPixel(x, y).a > 0) {
        left = left < 0 ? x : std::min(left, x);
        bottom = bottom < 0 ? y : std::min(bottom, y);
        right = std::max(right, x);
        top = std::max(top, y);
      }
  left = std::max(left, 0);
  bottom = std::max(bottom, 0);
  // Both edges are inclusive, hence the + 1: columns 3 to 10 give a width of 8.
  const int w = right - left + 1, h = top - bottom + 1;
  // The block must be read before Reinitialize changes the size of the texture.
  auto block = texture->GetPixels(left, bottom, w, h);
  texture->Reinitialize(w, h, engine::TextureFormat::RGBA32, false);
  texture->SetPixels(0, 0, w, h, block);
}

}  // namespace ZarnModule::Utility
