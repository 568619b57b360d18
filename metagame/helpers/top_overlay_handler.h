#pragma once
// The play scene's zoom slider overlay: a knob on a bar whose place sets the play scene camera's
// zoom factor between minZV (left end) and maxZV (right end).
#include <any>

#include "engine/core/component.h"
#include "foundation/core/handler_interfaces.h"

namespace engine {
class SpriteKitCamera;
class Transform;
}  // namespace engine

class TopOverlayHandler : public engine::Component, public IUIOverlay {
 public:
  static constexpr float kHalfBar = 2.4f;  // the knob runs from -2.4 to 2.4 along the bar

  // The children "bar" and "circle" when unset; the camera, when unset, is the play scene's.
  engine::GameObject* bar = nullptr;  // pressed and dragged through its toolkit UI item
  engine::Transform* circle = nullptr;  // the knob
  engine::SpriteKitCamera* playSceneCam = nullptr;
  float barWidth = 0;
  float zoomValue = 0;
  float minZV = 3;
  float maxZV = 15;

  void OnEnterUIOveray(std::any param) override;
  void OnLeaveUIOveray() override {}
  void DoDataExchange() override {}
  // Clamps the value, places the knob and sets the camera's zoom factor.
  void UpdateSlider();
  // The knob to the pointer's world x on the bar, and the value from its place.
  void OnDownBar();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  bool dragging_ = false;
};
