#pragma once
// Orthographic cameras looking along +z, and the sprite toolkit's camera that sits beside one.
#include <memory>
#include <vector>

#include "engine/core/bounds.h"
#include "engine/core/clone.h"

namespace engine {

class RenderTexture;

class Camera : public Cloneable<Camera> {
 public:
  float orthographicSize = 5;
  float depth = 0;
  Rect rect{0, 0, 1, 1};  // normalised viewport
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  // World offset of the view centre from the camera position (the toolkit's bottom-left origin).
  Vector2 viewOffset;
  int cullingMask = -1;  // 0: the background only
  Color backgroundColor{0, 0, 0, 1};
  // None: the camera draws on the screen.
  std::shared_ptr<RenderTexture> targetTexture;

  // Renders once, enabled or not. Headless draws the background only: it fills the target.
  void Render();

  // Pixel width / height of the viewport unless set explicitly.
  float aspect() const;
  void SetAspect(float a) {
    aspect_ = a;
    hasAspect_ = true;
  }
  void ResetAspect() { hasAspect_ = false; }
  float pixelWidth() const;
  float pixelHeight() const;
  Vector3 forward() const { return {0, 0, 1}; }

  Vector3 ViewportToWorldPoint(Vector3 v) const;
  Vector3 WorldToViewportPoint(Vector3 w) const;
  Vector3 ScreenToViewportPoint(Vector3 s) const;
  Vector3 ViewportToScreenPoint(Vector3 v) const;
  Vector3 ScreenToWorldPoint(Vector3 s) const { return ViewportToWorldPoint(ScreenToViewportPoint(s)); }
  Vector3 WorldToScreenPoint(Vector3 w) const { return ViewportToScreenPoint(WorldToViewportPoint(w)); }
  // From the near plane into the view.
  Ray ScreenPointToRay(Vector2 screen) const;

  // The first enabled camera tagged "MainCamera", or none.
  static Camera* main();
  // Enabled cameras of active objects, in creation order.
  static std::vector<Camera*> allCameras();

 private:
  float aspect_ = 1;
  bool hasAspect_ = false;
};

class SpriteKitCamera : public Cloneable<SpriteKitCamera> {
 public:
  enum class Origin { Center, BottomLeft };
  // How a resolution override scales the native resolution to the target one.
  enum class AutoScaleMode { None = 0, FitWidth = 1, FitHeight = 2 };
  struct ResolutionOverride {
    AutoScaleMode autoScaleMode = AutoScaleMode::None;
  };
  int nativeResolutionWidth = 1080;
  int nativeResolutionHeight = 1920;
  Origin origin = Origin::Center;
  // Magnification of the view: the extents shrink by this factor (1 shows the native height).
  float zoomFactor = 1;
  // Another toolkit camera whose settings this one uses.
  Ref<SpriteKitCamera> inheritSettings;

  // The camera whose settings are in effect (this one, or the end of its inheritance chain).
  const SpriteKitCamera& SettingsRoot() const;
  // The override in effect for the current screen.
  ResolutionOverride resolutionOverride;
  // The view in world units: the native height fills the screen height.
  Rect ScreenExtents() const;
  // The pixel size the camera renders to.
  Vector2 TargetResolution() const;
  Camera* camera() const;
  // Brings the engine camera's size and offset in line with the extents.
  void Sync();

  void OnCloned(const CloneMap& map) override { inheritSettings = map.MapRef(inheritSettings); }

 protected:
  void Awake() override { Sync(); }
  void LateUpdate() override { Sync(); }
};

}  // namespace engine
