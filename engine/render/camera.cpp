/*
 * Converts points between world, viewport (0 to 1 across the camera's rect) and screen pixels, and
 * sizes the view for the toolkit camera. World and screen points meet in viewport space, so the
 * two directions must stay inverse. Sync writes the toolkit's extents into the Camera on the same
 * object; a changed zoom or native height reaches the conversions only then.
 */
#include "engine/render/camera.h"

#include "engine/core/world.h"
#include "engine/render/render_texture.h"
#include "engine/render/screen.h"

namespace engine {

float Camera::pixelWidth() const { return Screen::width() * rect.width; }
float Camera::pixelHeight() const { return Screen::height() * rect.height; }

float Camera::aspect() const {
  if (hasAspect_) return aspect_;
  const float h = pixelHeight();
  return h <= 0 ? 1.0f : pixelWidth() / h;
}

Vector3 Camera::ViewportToWorldPoint(Vector3 v) const {
  const Vector3 p = transform().position();
  const float halfH = orthographicSize, halfW = orthographicSize * aspect();
  // Viewport 0.5 is the view's centre: with orthographicSize 5 and aspect 2, v.x = 1 lands 0.5 * 2
  // * 10 = 10 units right of it.
  return {p.x + viewOffset.x + (v.x - 0.5f) * 2 * halfW, p.y + viewOffset.y + (v.y - 0.5f) * 2 * halfH, p.z + v.z};
}

Vector3 Camera::WorldToViewportPoint(Vector3 w) const {
  const Vector3 p = transform().position();
  const float halfH = orthographicSize, halfW = orthographicSize * aspect();
  // A view of zero width or height puts points at 0.5, its centre, instead of dividing by zero.
  auto div = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
  return {0.5f + div(w.x - p.x - viewOffset.x, 2 * halfW), 0.5f + div(w.y - p.y - viewOffset.y, 2 * halfH), w.z - p.z};
}

Vector3 Camera::ScreenToViewportPoint(Vector3 s) const {
  const float pw = pixelWidth(), ph = pixelHeight();
  const float x0 = Screen::width() * rect.x, y0 = Screen::height() * rect.y;
  return {pw == 0 ? 0 : (s.x - x0) / pw, ph == 0 ? 0 : (s.y - y0) / ph, s.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 v) const {
  return {Screen::width() * rect.x + v.x * pixelWidth(), Screen::height() * rect.y + v.y * pixelHeight(), v.z};
}

Ray Camera::ScreenPointToRay(Vector2 screen) const {
  return {ScreenToWorldPoint({screen.x, screen.y, nearClipPlane}), forward()};
}

void Camera::Render() {
  if (targetTexture) targetTexture->Fill(ToColor32(backgroundColor));
}

Camera* Camera::main() {
  for (auto* c : World::Current().FindObjectsOfType<Camera>())
    if (c->gameObject()->tag == "MainCamera") return c;
  return nullptr;
}

std::vector<Camera*> Camera::allCameras() { return World::Current().FindObjectsOfType<Camera>(); }

const SpriteKitCamera& SpriteKitCamera::SettingsRoot() const {
  const SpriteKitCamera* c = this;
  // At most 16 steps, so cameras that inherit from each other in a ring still end the walk.
  for (int guard = 0; guard < 16 && c->inheritSettings; ++guard) c = c->inheritSettings.Get();
  return *c;
}

Camera* SpriteKitCamera::camera() const { return gameObject()->GetComponent<Camera>(); }

Rect SpriteKitCamera::ScreenExtents() const {
  const SpriteKitCamera& s = SettingsRoot();
  Camera* cam = camera();
  const float pw = cam ? cam->pixelWidth() : static_cast<float>(Screen::width());
  const float ph = cam ? cam->pixelHeight() : static_cast<float>(Screen::height());
  // Zoom is this camera's own; native height and origin come from the settings root. Native height
  // 1920, a 960 pixel viewport and zoom 2 give scale 1920 / 960 / 2 = 1, so h is 960.
  const float zoom = zoomFactor > 0 ? zoomFactor : 1.0f;
  const float scale = ph <= 0 ? 1.0f : s.nativeResolutionHeight / ph / zoom;
  const float w = pw * scale, h = ph * scale;
  if (s.origin == Origin::BottomLeft) return {0, 0, w, h};
  return {-w / 2, -h / 2, w, h};
}

Vector2 SpriteKitCamera::TargetResolution() const {
  if (Camera* cam = camera()) return {cam->pixelWidth(), cam->pixelHeight()};
  return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

void SpriteKitCamera::Sync() {
  Camera* cam = camera();
  if (!cam) return;
  const Rect e = ScreenExtents();
  cam->orthographicSize = e.height / 2;
  cam->ResetAspect();
  // Zero for Center; for BottomLeft half the view, which puts the camera's position at the lower
  // left corner.
  cam->viewOffset = {e.x + e.width / 2, e.y + e.height / 2};
}

}  // namespace engine
