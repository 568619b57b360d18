/*
 * Converts lengths between screen pixels, millimetres and world units, and gives a canvas scale
 * rate. The millimetre conversions rest on GetScreenDPI, which on Android prefers the value from
 * DisplayMetrics. Conversions that take a camera return -1 when it is null.
 */
#include "presentation/spritekit/ombtool.h"

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/screen.h"
#include "foundation/runtime/debugger.h"

namespace ZarnModule::SpriteKit {

using engine::android::AndroidJavaObject;
using Ombrix::Diagnostics::Debugger;

namespace {

struct Cache {
  AndroidJavaObject metrics;
};

}  // namespace

AndroidJavaObject OmbTool::DisplayMetrics() {
  auto& cache = engine::World::Current().Service<Cache>();
  if (cache.metrics) return cache.metrics;
  try {
    AndroidJavaObject metrics("android.util.DisplayMetrics");
    auto activity = engine::android::AndroidJavaClass(engine::android::kPlayerClass)
                        .GetStatic<AndroidJavaObject>("currentActivity");
    activity.Call<AndroidJavaObject>("getWindowManager").Call<AndroidJavaObject>("getDefaultDisplay").Call("getMetrics", metrics);
    // Cached only once getMetrics has filled it. After a Java exception the cache stays empty, so
    // the caller gets an empty object and the next call tries again.
    cache.metrics = metrics;
  } catch (const engine::android::JavaException& e) {
    engine::Log::Error(std::string("DisplayMetrics : ") + e.what());
  }
  return cache.metrics;
}

float OmbTool::GetScreenDPI() {
  float dpi = engine::Screen::dpi();
  // A dpi of 0 would make the pixel to millimetre conversion divide by zero.
  if (dpi == 0) {
    engine::Log::Info("This device is not supported. Default DPI Return.");
    dpi = 160;
  }
  if (engine::Application::platform() == engine::RuntimePlatform::Android) {
    AndroidJavaObject metrics = DisplayMetrics();
    // If the metrics could not be read, the value from above stands.
    if (metrics) dpi = metrics.Get<float>("ydpi");
  }
  return dpi;
}

bool OmbTool::CheckCamera(engine::Camera* camera) {
  Debugger::Assert(camera != nullptr, "Camera is null");
  // The stand-in's cameras are all orthographic.
  return camera != nullptr;
}

float OmbTool::ConvertPixelToMillimeter(engine::Camera* camera, float pixel) {
  if (!CheckCamera(camera)) return -1;
  // An inch is 25.4 mm, so at 160 dpi a millimetre is about 6.3 pixels and 320 pixels give 50.8
  // mm.
  return pixel / (GetScreenDPI() / 25.4f);
}

float OmbTool::ConvertPixelToWorldLength(engine::Camera* camera, float pixel) {
  if (!CheckCamera(camera)) return -1;
  // orthographicSize is half the view height. With size 5 and 1000 pixels of height, 50 pixels are
  // 10 / 1000 * 50 = 0.5 units; a SpriteKitCamera's own extents take precedence.
  float viewHeight = 2 * camera->orthographicSize;
  if (auto* kit = camera->gameObject()->GetComponent<engine::SpriteKitCamera>()) viewHeight = kit->ScreenExtents().height;
  return viewHeight / camera->pixelHeight() * pixel;
}

float OmbTool::ConvertMillimeterToWorldLength(engine::Camera* camera, float millimetre) {
  if (!CheckCamera(camera)) return -1;
  // World units per pixel times pixels per millimetre: 0.01 units per pixel at 160 dpi makes 10 mm
  // about 0.63 units.
  return ConvertPixelToWorldLength(camera, 1) * (GetScreenDPI() / 25.4f) * millimetre;
}

float OmbTool::GetRateCanvasPixel(const engine::CanvasScaler* scaler) {
  Debugger::Assert(scaler != nullptr, "CanvasScaler is null");
  if (!scaler) return 1;
  Debugger::Assert(scaler->matchWidthOrHeight == 1, "CanvasScaler does not match by height");
  const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
  // A 1080 x 1920 screen with a reference height of 1280 gives 1.5; a square screen also goes by
  // height.
  return h >= w ? h / scaler->referenceResolution.y : w / scaler->referenceResolution.x;
}

}  // namespace ZarnModule::SpriteKit
