#pragma once
// Textures by pixel, as data. Row 0 is the bottom row.
#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace engine {

Color32 ToColor32(Color c);
inline constexpr Color32 kClear32{0, 0, 0, 0};

enum class TextureFormat { RGBA32, ARGB32 };

class Texture2D {
 public:
  Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA32, bool mipChain = true);

  int width() const { return width_; }
  int height() const { return height_; }
  TextureFormat format() const { return format_; }
  bool mipChain() const { return mipChain_; }
  bool isReadable = true;

  Color32 GetPixel(int x, int y) const;
  void SetPixel(int x, int y, Color32 c);
  std::vector<Color32> GetPixels32() const { return pixels_; }
  // Block of the given size from (x, y), row by row.
  std::vector<Color32> GetPixels(int x, int y, int w, int h) const;
  void SetPixels32(const std::vector<Color32>& pixels);
  void SetPixels(int x, int y, int w, int h, const std::vector<Color32>& pixels);
  // New size and format; the content becomes transparent black (as a new texture starts).
  void Reinitialize(int width, int height, TextureFormat format, bool mipChain);
  // Copies the block `source` of the active render target to (destX, destY). False with an
  // error line, and nothing copied, without an active target or when the block does not fit
  // the target or this texture.
  bool ReadPixels(Rect source, int destX, int destY);
  void Apply() { ++applyCount_; }
  int applyCount() const { return applyCount_; }

 private:
  int width_, height_;
  TextureFormat format_;
  bool mipChain_;
  int applyCount_ = 0;
  std::vector<Color32> pixels_;
};

}  // namespace engine
