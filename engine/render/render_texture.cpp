/*
 * Keeps render targets as plain pixel arrays, with an active target and a pool of free ones per
 * world. GetTemporary takes a target out of the pool and ReleaseTemporary puts it back, after
 * which its former holder must stop using it.
 */
#include "engine/render/render_texture.h"

#include <algorithm>

#include "engine/core/world.h"

namespace engine {

namespace {

struct Targets {
  std::shared_ptr<RenderTexture> active;
  std::vector<std::shared_ptr<RenderTexture>> free;
};
Targets& T() { return World::Current().Service<Targets>(); }

}  // namespace

RenderTexture::RenderTexture(int width, int height, int depth)
    : width_(std::max(0, width)), height_(std::max(0, height)), depth_(std::max(0, depth)),
      pixels_(static_cast<size_t>(width_) * height_, kClear32) {}

Color32 RenderTexture::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return kClear32;
  return pixels_[static_cast<size_t>(y) * width_ + x];
}

std::shared_ptr<RenderTexture> RenderTexture::GetTemporary(int width, int height, int depth) {
  auto& free = T().free;
  const auto it = std::find_if(free.begin(), free.end(), [&](const auto& t) {
    // Clamped as in the constructor, or a negative request would never match a pooled target.
    return t->width() == std::max(0, width) && t->height() == std::max(0, height) && t->depth() == std::max(0, depth);
  });
  if (it == free.end()) return std::make_shared<RenderTexture>(width, height, depth);
  auto target = *it;
  free.erase(it);
  // Still holds its earlier pixels; only a new target starts clear.
  return target;
}

void RenderTexture::ReleaseTemporary(const std::shared_ptr<RenderTexture>& target) {
  if (!target) return;
  auto& free = T().free;
  // Added once even if released twice, or two callers could be handed the same target.
  if (std::find(free.begin(), free.end(), target) == free.end()) free.push_back(target);
}

std::shared_ptr<RenderTexture> RenderTexture::active() { return T().active; }
void RenderTexture::SetActive(std::shared_ptr<RenderTexture> target) { T().active = std::move(target); }

}  // namespace engine
