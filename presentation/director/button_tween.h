#pragma once
// Motion of buttons and panels: an elastic press and release of a toolkit button, and a
// pudding-like wobble of an object's scale.
#include "engine/render/sprite_kit.h"
#include "engine/tween/ease.h"

class ButtonTween : public engine::Cloneable<ButtonTween, engine::SpriteKitUIBaseItemControl> {
 public:
  engine::Vector3 onDownScale{0.9f, 0.9f, 0.9f};
  float tweenDuration = 1.3f;
  engine::Vector3 onUpScale;  // the scale when it wakes
  engine::Vector3 tweenTargetScale{1, 1, 1};
  bool internalTweenInProgress = false;

  bool UseOnReleaseInsteadOfOnUp() const { return useOnReleaseInsteadOfOnUp_; }
  void InternalSetUseOnReleaseInsteadOfOnUp(bool v) { useOnReleaseInsteadOfOnUp_ = v; }

  // Without a duration the scale jumps; otherwise a running tween of this object's name is
  // completed first and the scale tweens to the press (release) scale.
  void ButtonDown();
  void ButtonUp();
  void TweenButton();
  void OnCompleteTween() { internalTweenInProgress = false; }
  void OnCloned(const engine::CloneMap& map) override { uiItem = map.MapRef(uiItem); }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  bool useOnReleaseInsteadOfOnUp_ = false;
  engine::Transform& Scaled();
};

class PuddingAnimation : public engine::Cloneable<PuddingAnimation> {
 public:
  engine::Vector2 targetScale{1.02f, 0.97f};
  float duration = 1.2f;
  bool playOnce = false;
  float yDelay = 0.1f;
  engine::Ease ease = engine::Ease::InOutCubic;
  engine::Transform* transformCache = nullptr;
  engine::Vector3 originalScale;

  // Starts the wobble on the object's PuddingAnimation, adding one when it has none.
  static void Do(engine::GameObject* target);
  // Kills the wobble and restores the scale at once.
  void Reset();
  engine::Routine coAnimate();
  void TweenScaleToOriginal();
  void OnCloned(const engine::CloneMap&) override { transformCache = nullptr; }

 protected:
  void Awake() override;
  void OnEnable() override { Do(gameObject()); }
  void OnDisable() override { Reset(); }
};
