/*
 * Converts positions between world, screen and canvas units, and measures rectangles from their
 * corners. The conversions share GetCanvasRealSizeRatio, which compares the top canvas's actual
 * size with the scaler's reference resolution. Failures are logged or passed over and yield a
 * neutral result, a ratio of 1 or the input position, so callers get no separate error value.
 */
#include "presentation/widgets/canvas_convert_utils.h"

#include "engine/core/log.h"
#include "engine/render/camera.h"

namespace ZarnModule::Utility {

// Reads two opposite corners, so it suits rectangles that are not rotated. Corners (0, 0) and (4,
// 2) give centre (2, 1) and size (4, 2).
engine::Bounds RectTransformExtension::GetBounds(const engine::RectTransform& rt) {
  const auto corners = rt.GetWorldCorners();
  const engine::Vector3 lo = corners[0], hi = corners[2];
  return {{(lo.x + hi.x) / 2, (lo.y + hi.y) / 2, 0}, {hi.x - lo.x, hi.y - lo.y, 0}};
}

}  // namespace ZarnModule::Utility

engine::Vector2 CanvasConvertUtils::GetCanvasRealSizeRatio(const engine::RectTransform& rectTransform) {
  const engine::Transform& t = rectTransform.gameObject()->transform();
  auto* canvas = GetHighestComponentInHierarchy<engine::Canvas>(t);
  auto* scaler = GetHighestComponentInHierarchy<engine::CanvasScaler>(t);
  auto* canvasRect = canvas ? canvas->gameObject()->GetComponent<engine::RectTransform>() : nullptr;
  // A zero reference size is refused because it is the divisor below.
  if (!canvasRect || !scaler || scaler->referenceResolution.x == 0 || scaler->referenceResolution.y == 0) {
    engine::Log::Error("CanvasConvertUtils.GetCanvasRealSizeRatio : no canvas with a canvas scaler above the rectangle");
    return {1, 1};
  }
  const engine::Rect r = canvasRect->rect();
  // A 1600 x 900 canvas with an 800 x 600 reference gives (2, 1.5).
  return {r.width / scaler->referenceResolution.x, r.height / scaler->referenceResolution.y};
}

engine::Vector3 CanvasConvertUtils::AdjustCanvasPositionToRealCanvasSize(const engine::RectTransform& rectTransform,
                                                                         engine::Vector3 uiPos) {
  // The height ratio scales all three axes: at 1.5, a y of 300 becomes 200.
  const float ratio = GetCanvasRealSizeRatio(rectTransform).y;
  return {uiPos.x / ratio, uiPos.y / ratio, uiPos.z / ratio};
}

engine::Vector3 CanvasConvertUtils::ConvertToCanvasPosition(engine::Vector3 worldPos, engine::Canvas* canvas) {
  if (!canvas) {
    engine::Log::Error("CanvasConvertUtils.ConvertToCanvasPosition : canvas is null");
    return worldPos;
  }
  // The canvas's own camera has priority; the main camera stands in when none is set.
  engine::Camera* cam = canvas->worldCamera ? canvas->worldCamera.Get() : engine::Camera::main();
  if (!cam) {
    engine::Log::Error("CanvasConvertUtils.ConvertToCanvasPosition : camera is null");
    return worldPos;
  }
  auto* rect = canvas->gameObject()->GetComponent<engine::RectTransform>();
  if (!rect) return worldPos;
  const engine::Vector2 screen = engine::RectTransformUtility::WorldToScreenPoint(cam, worldPos);
  engine::Vector2 local;
  // An overlay canvas lies on the screen itself: its points convert with no camera.
  engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(*rect, screen, canvas->eventCamera(), local);
  const float ratio = GetCanvasRealSizeRatio(*rect).y;
  // Depth is dropped: the result lies in the canvas plane.
  return {local.x / ratio, local.y / ratio, 0};
}
