#pragma once
// Render targets as data. A camera renders into its target (headless: the background colour
// fills it); Texture2D::ReadPixels copies from the world's active target. Temporary targets
// are pooled per world: a released one of the same size and depth is handed out again.
#include <memory>
#include <vector>

#include "engine/render/texture.h"

namespace engine {

class RenderTexture {
 public:
  RenderTexture(int width, int height, int depth);

  int width() const { return width_; }
  int height() const { return height_; }
  int depth() const { return depth_; }  // depth buffer bits

  Color32 GetPixel(int x, int y) const;  // transparent black outside
  void Fill(Color32 c) { pixels_.assign(pixels_.size(), c); }

  static std::shared_ptr<RenderTexture> GetTemporary(int width, int height, int depth = 0);
  static void ReleaseTemporary(const std::shared_ptr<RenderTexture>& target);
  // The current world's active target; none is the screen.
  static std::shared_ptr<RenderTexture> active();
  static void SetActive(std::shared_ptr<RenderTexture> target);

 private:
  int width_, height_, depth_;
  std::vector<Color32> pixels_;
};

}  // namespace engine
