#pragma once
// Rectangle bounds and conversions between world positions and UI canvas positions.
#include <string>

#include "engine/core/bounds.h"
#include "engine/ui/rect_transform.h"

namespace ZarnModule::Utility {

class RectTransformExtension {
 public:
  // Centre = midpoint of the bottom-left and top-right world corners, size = their difference,
  // both with z = 0.
  static engine::Bounds GetBounds(const engine::RectTransform& rt);
};

}  // namespace ZarnModule::Utility

class CanvasConvertUtils {
 public:
  // The first T from the top parent of `transform` down (the top itself, then its active
  // descendants); none without one.
  template <class T>
  static T* GetHighestComponentInHierarchy(const engine::Transform& transform) {
    const engine::Transform* top = &transform;
    while (top->parent()) top = top->parent();
    return top->gameObject()->GetComponentInChildren<T>();
  }
  // (canvas width / reference x, canvas height / reference y); (1, 1) with an error line when
  // the hierarchy has no canvas and scaler.
  static engine::Vector2 GetCanvasRealSizeRatio(const engine::RectTransform& rectTransform);
  static engine::Vector3 AdjustCanvasPositionToRealCanvasSize(const engine::RectTransform& rectTransform, engine::Vector3 uiPos);
  static engine::Vector3 ConvertToCanvasPosition(engine::Vector3 worldPos, engine::Canvas* upperParentCanvas);
};
