#pragma once
// Slides a pop-up's body in and out; the director's pop-up routines wait for it. The show and
// close tweens share this component's instance id, so a new one kills the old.
#include <array>
#include <functional>
#include <utility>

#include "engine/core/clone.h"
#include "engine/render/camera.h"
#include "engine/tween/ease.h"
#include "foundation/core/handler_interfaces.h"

class PopupAnimation : public engine::Cloneable<PopupAnimation>, public IAnimationHandler {
 public:
  enum class DIRECTION { NONE = 0, UP = 1, DOWN = 2, LEFT = 3, RIGHT = 4, RANDOM = 5 };
  static constexpr float timeAdjustment = 0.625f;

  engine::Ref<engine::Camera> cam;
  engine::Ref<engine::GameObject> target;
  engine::Ref<engine::GameObject> bg;
  DIRECTION showDirection = DIRECTION::NONE, closeDirection = DIRECTION::NONE;
  float showDuration = 0.7f, closeDuration = 0.3f;
  engine::Ease showEase = engine::Ease::OutElastic, closeEase = engine::Ease::InElastic;
  std::array<engine::Vector3, 4> directions{{{0, 1, 0}, {0, -1, 0}, {-1, 0, 0}, {1, 0, 0}}};
  engine::Vector3 originalPos;
  std::pair<float, float> screenSize;
  // Children found by name when the component wakes, for the references still unset (scene
  // descriptions): the camera, the body and the backdrop. With `gatherBody` and no child of the
  // body's name, a new child of that name takes every other child but the camera, the backdrop
  // and the director's curtain, so the pop-up's parts slide as one.
  std::string camName = "cam", targetName, bgName;
  bool gatherBody = false;

  engine::Camera* Cam() const { return cam.Get(); }
  void SetCam(engine::Camera* c) { cam = c; }
  engine::GameObject* Target() const { return target.Get(); }
  void SetTarget(engine::GameObject* t) { target = t; }
  engine::GameObject* BG() const { return bg.Get(); }
  void SetBG(engine::GameObject* b) { bg = b; }
  DIRECTION ShowDirection() const { return showDirection; }
  void SetShowDirection(DIRECTION d) { showDirection = d; }
  DIRECTION CloseDirection() const { return closeDirection; }
  void SetCloseDirection(DIRECTION d) { closeDirection = d; }
  float ShowDuration() const { return showDuration; }
  void SetShowDuration(float d) { showDuration = d; }
  float CloseDuration() const { return closeDuration; }
  void SetCloseDuration(float d) { closeDuration = d; }
  engine::Ease ShowEase() const { return showEase; }
  void SetShowEase(engine::Ease e) { showEase = e; }
  engine::Ease CloseEase() const { return closeEase; }
  void SetCloseEase(engine::Ease e) { closeEase = e; }
  float AdjustedShowTime() const { return showDuration * timeAdjustment; }
  float AdjustedCloseTime() const { return closeDuration + closeDuration * timeAdjustment; }

  engine::Routine CoShowAnimation() override;
  engine::Routine CoHideAnimation() override;
  void AnimateShow(std::function<void()> onComplete);
  void AnimateClose(std::function<void()> onComplete);
  // A random entry of `directions`: the first two scaled by the view height, the rest by its width.
  engine::Vector3 GetRandomDestination();
  // The camera's view at its near plane, in world units.
  std::pair<float, float> GetScreenSize();
  void OnCloned(const engine::CloneMap& map) override {
    cam = map.MapRef(cam);
    target = map.MapRef(target);
    bg = map.MapRef(bg);
  }

 protected:
  void Awake() override;

 private:
  engine::Vector3 Offset(DIRECTION d, bool closing);
  void ResolveNames();
  bool Sliding() const;
  bool finishing_ = false;  // the slide ended; its callback waits two frames
};
