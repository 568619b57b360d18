#pragma once
// Screen density and pixel, millimetre and world-length conversions for orthographic cameras.
#include "engine/android/java_bridge.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"

namespace ZarnModule::SpriteKit {

class OmbTool {
 public:
  // The Android display metrics, made and filled on first use (none when the bridge lacks them).
  static engine::android::AndroidJavaObject DisplayMetrics();
  // The engine's density; 0 gives 160 with a log line, and on Android the metrics' ydpi.
  static float GetScreenDPI();
  // Each is -1 without a camera (after the assertion "Camera is null").
  static float ConvertPixelToMillimeter(engine::Camera* camera, float pixel);
  static float ConvertPixelToWorldLength(engine::Camera* camera, float pixel);
  static float ConvertMillimeterToWorldLength(engine::Camera* camera, float millimetre);
  // Screen pixels per canvas pixel of a scaler that matches by height: screen height over the
  // reference height in portrait, else screen width over the reference width. Without a
  // scaler 1, after the assertion.
  static float GetRateCanvasPixel(const engine::CanvasScaler* scaler);

 private:
  static bool CheckCamera(engine::Camera* camera);
};

}  // namespace ZarnModule::SpriteKit
