/*
 * Keeps a texture as an array of 32-bit pixels in ordinary memory, which callers read, write,
 * resize and fill. Block reads and writes go through the single-pixel calls and share their edge
 * rules: a read outside repeats the nearest edge pixel, a write outside is dropped. The array
 * holds width times height entries, and Reinitialize sets its size anew. ReadPixels also depends
 * on outside state, the active render target.
 */
#include "engine/render/texture.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/render/render_texture.h"

namespace engine {

Color32 ToColor32(Color c) {
  auto b = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
  return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

// The pixel count reads width_ and height_, so both must stay declared before pixels_: members are
// initialised in declaration order.
Texture2D::Texture2D(int width, int height, TextureFormat format, bool mipChain)
    : width_(std::max(0, width)), height_(std::max(0, height)), format_(format), mipChain_(mipChain),
      pixels_(static_cast<size_t>(width_) * height_, kClear32) {}

Color32 Texture2D::GetPixel(int x, int y) const {
  // The inner max keeps the upper bound at 0 for an empty texture; std::clamp needs its low bound
  // no higher than its high one.
  x = std::clamp(x, 0, std::max(0, width_ - 1));
  y = std::clamp(y, 0, std::max(0, height_ - 1));
  return pixels_.empty() ? kClear32 : pixels_[static_cast<size_t>(y) * width_ + x];
}

void Texture2D::SetPixel(int x, int y, Color32 c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[static_cast<size_t>(y) * width_ + x] = c;
}

std::vector<Color32> Texture2D::GetPixels(int x, int y, int w, int h) const {
  std::vector<Color32> out;
  out.reserve(static_cast<size_t>(std::max(0, w)) * std::max(0, h));
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) out.push_back(GetPixel(x + i, y + j));
  return out;
}

void Texture2D::SetPixels32(const std::vector<Color32>& pixels) {
  // A short list leaves the remaining pixels as they were; a long one is cut.
  const size_t n = std::min(pixels.size(), pixels_.size());
  std::copy_n(pixels.begin(), n, pixels_.begin());
}

void Texture2D::SetPixels(int x, int y, int w, int h, const std::vector<Color32>& pixels) {
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) {
      // Counts the block's cells even where they fall outside the texture, so a block hanging over
      // an edge stays aligned.
      const size_t k = static_cast<size_t>(j) * w + i;
      if (k < pixels.size()) SetPixel(x + i, y + j, pixels[k]);
    }
}

void Texture2D::Reinitialize(int width, int height, TextureFormat format, bool mipChain) {
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  format_ = format;
  mipChain_ = mipChain;
  pixels_.assign(static_cast<size_t>(width_) * height_, kClear32);
}

bool Texture2D::ReadPixels(Rect source, int destX, int destY) {
  const auto target = RenderTexture::active();
  if (!target) {
    Log::Error("ReadPixels: no active render target");
    return false;
  }
  const int x = static_cast<int>(std::lround(source.x)), y = static_cast<int>(std::lround(source.y));
  const int w = static_cast<int>(std::lround(source.width)), h = static_cast<int>(std::lround(source.height));
  const bool inTarget = x >= 0 && y >= 0 && w >= 0 && h >= 0 && x + w <= target->width() && y + h <= target->height();
  const bool inTexture = destX >= 0 && destY >= 0 && destX + w <= width_ && destY + h <= height_;
  if (!inTarget || !inTexture) {
    Log::Error("ReadPixels: the block " + std::to_string(w) + " x " + std::to_string(h) + " does not fit");
    return false;
  }
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) SetPixel(destX + i, destY + j, target->GetPixel(x + i, y + j));
  return true;
}

}  // namespace engine
