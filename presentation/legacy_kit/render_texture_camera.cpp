/*
 * Renders a camera on request into a temporary target and copies the pixels into a texture. Awake
 * fixes the capture size and switches the camera off, so it does not draw with the normal frames.
 * Both BuildTexture2D forms and Clear go through Capture, which borrows the camera's target and
 * mask and the active render target, then puts them back.
 */
#include "presentation/legacy_kit/render_texture_camera.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/render_texture.h"
#include "engine/render/screen.h"

void RenderTextureCamera::Awake() {
  if (useFullScreen) {
    // Read once, so a later change of the screen's size does not alter the captures.
    width = engine::Screen::width();
    height = engine::Screen::height();
  }
  if (auto* cam = gameObject()->GetComponent<engine::Camera>()) cam->SetEnabled(false);
}

bool RenderTextureCamera::Capture(engine::Texture2D* into, bool backgroundOnly) {
  auto* cam = gameObject()->GetComponent<engine::Camera>();
  if (!cam) {
    engine::Log::Error("RenderTextureCamera: no camera on " + gameObject()->name());
    return false;
  }
  const auto target = engine::RenderTexture::GetTemporary(width, height, 16);
  cam->targetTexture = target;
  const auto previous = engine::RenderTexture::active();
  // ReadPixels copies from the active target, so this one must stay active until the read is done.
  engine::RenderTexture::SetActive(target);
  const int mask = cam->cullingMask;
  // A mask of 0 selects no layer, which leaves just the camera's background.
  if (backgroundOnly) cam->cullingMask = 0;
  cam->Render();
  cam->cullingMask = mask;
  if (into) {
    into->ReadPixels({0, 0, static_cast<float>(width), static_cast<float>(height)}, 0, 0);
    into->Apply();
  }
  engine::RenderTexture::SetActive(previous);
  // The camera draws only on request: it keeps no target between captures.
  cam->targetTexture = nullptr;
  engine::RenderTexture::ReleaseTemporary(target);
  return true;
}

std::shared_ptr<engine::Texture2D> RenderTextureCamera::BuildTexture2D() {
  auto texture = std::make_shared<engine::Texture2D>(width, height, engine::TextureFormat::ARGB32, useMipMap);
  return Capture(texture.get(), false) ? texture : nullptr;
}

bool RenderTextureCamera::BuildTexture2D(engine::Texture2D* texture2d) {
  // A larger texture is accepted and keeps its other pixels: a 256 x 256 capture fits 512 x 512
  // but not 512 x 128.
  if (!texture2d || texture2d->width() < width || texture2d->height() < height) {
    const std::string size = texture2d ? std::to_string(texture2d->width()) + " x " + std::to_string(texture2d->height())
                                       : std::string("none");
    engine::Log::Error("RenderTextureCamera.BuildTexture2D: the texture (" + size + ") is smaller than " +
                       std::to_string(width) + " x " + std::to_string(height));
    return false;
  }
  return Capture(texture2d, false);
}

void RenderTextureCamera::Clear() { Capture(nullptr, true); }
