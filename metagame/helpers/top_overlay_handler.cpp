/*
 * Turns a press on the bar into a camera zoom and a zoom value into a knob position. OnDownBar
 * converts pointer to value and hands over to UpdateSlider, the one place that writes to the
 * camera. Awake must find the bar before OnEnable can attach to it.
 */
#include "metagame/helpers/top_overlay_handler.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_kit.h"
#include "puzzle/input/input_manager_with_stylus_pen.h"
#include "puzzle/play/play_scene_handler.h"

void TopOverlayHandler::Awake() {
  if (!bar)
    if (engine::Transform* t = transform().Find("bar")) bar = t->gameObject();
  if (!circle) circle = transform().Find("circle");
}

void TopOverlayHandler::OnEnterUIOveray(std::any) {
  if (!playSceneCam && PlaySceneHandler::Instance()) playSceneCam = PlaySceneHandler::Instance()->cam;
  zoomValue = minZV;
  UpdateSlider();
}

void TopOverlayHandler::UpdateSlider() {
  // std::clamp requires minZV not to exceed maxZV.
  zoomValue = std::clamp(zoomValue, minZV, maxZV);
  const float span = maxZV - minZV;
  // With 3 to 15, a zoom of 9 gives 6 / 12 * 4.8 - 2.4 = 0, the middle. Equal limits put the knob
  // at the left end instead of dividing by zero.
  const float x = span > 0 ? (zoomValue - minZV) / span * 2 * kHalfBar - kHalfBar : -kHalfBar;
  if (circle) circle->localPosition = {x, 0, -1.1f};
  if (playSceneCam) {
    playSceneCam->zoomFactor = zoomValue;
    playSceneCam->Sync();
  }
}

void TopOverlayHandler::OnDownBar() {
  const float x = std::clamp(InputHandler::GetMousePos().x, -kHalfBar, kHalfBar);
  if (circle) circle->localPosition = {x, 0, -1.1f};
  // The inverse of UpdateSlider's formula: x = 1.2 gives 3 + 3.6 / 4.8 * 12 = 12.
  zoomValue = minZV + (x + kHalfBar) / (2 * kHalfBar) * (maxZV - minZV);
  UpdateSlider();
}

void TopOverlayHandler::OnEnable() {
  auto* item = bar ? bar->GetComponent<engine::SpriteKitUIItem>() : nullptr;
  if (!item) return;
  item->OnDown.Add(this, [this](engine::SpriteKitUIItem*) {
    dragging_ = true;
    OnDownBar();
  });
  item->OnRelease.Add(this, [this](engine::SpriteKitUIItem*) { dragging_ = false; });
}

void TopOverlayHandler::OnDisable() {
  // The release handler is removed below, so a drag left on would have nothing to end it.
  dragging_ = false;
  if (auto* item = bar ? bar->GetComponent<engine::SpriteKitUIItem>() : nullptr) {
    item->OnDown.Remove(this);
    item->OnRelease.Remove(this);
  }
}

// A held press drags the knob along.
void TopOverlayHandler::Update() {
  if (dragging_) OnDownBar();
}
