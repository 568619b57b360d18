#pragma once
// The kit's on/off switch: a knob sliding over a track whose back layer shows the state's
// colour, a front layer that shrinks away while on or pressed, and a knob that widens while
// held. A drag past 0.3 world units sets the state to the side of the switch the finger is on;
// the knob's UI item reaches Switch() by its click message, which a flipping drag withholds.
#include <string>

#include "engine/core/math.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_kit.h"
#include "engine/task/routine.h"
#include "engine/tween/tween.h"

class IOSSwitch : public engine::SpriteKitUIBaseItemControl {
 public:
  using Anchor = engine::SpriteKitSlicedSprite::Anchor;
  enum class SWITCH_STATE { NOTHING = 0, ON = 1, OFF = 2 };

  static constexpr float SCALE_UP_TWEEN_MULTIPLE = 8;
  static constexpr float ANIMATION_SEC = 0.15f;
  static constexpr engine::Vector3 OUTOFSCREEN_POS{-9999, -9999, -9999};
  // The id of every knob slide.
  static constexpr const char* kTweenId = "iOSSwitch";

  IOSSwitch();

  bool canButtonBeHeldDown = true;
  bool internalTweenInProgress = false;
  float tweenTimeElapsed = 0;
  engine::Ref<engine::SpriteKitSprite> bgFront;
  engine::Ref<engine::SpriteKitSprite> bgBack;
  engine::Ref<engine::SpriteKitSlicedSprite> handler;
  engine::Color frontBgColor{1, 1, 1, 1};
  engine::Color bgBackOffColor{0.5f, 0.5f, 0.5f, 1};
  engine::Color bgBackOnColor{76 / 255.0f, 215 / 255.0f, 100 / 255.0f, 1};
  bool showOffScaleTween = true;
  bool useOnOverlay = false;
  float handlerMovingTweenSec = 0.2f;
  float handlerOffsetX = 0.1f;
  engine::Ref<engine::Camera> cam;
  engine::Vector2 handlerSmallSize, handlerWideSize, tweenTargetScale, tweenStartingScale;
  engine::Vector3 handlerPos;
  engine::Vector3 startTouchPos = OUTOFSCREEN_POS;
  Anchor anchorML = Anchor::MiddleLeft;
  Anchor anchorMR = Anchor::MiddleRight;
  engine::TweenPtr tweener;
  bool isOn = false;
  bool isPressed = false;
  float handlerWidePosX = 0, handlerSmallPosX = 0;
  float handlerScaleTweenSec = 0.05f;
  float _handlerScaleTweenSec = 0.05f;

  bool IsOn() const { return isOn; }
  // Ignored while a slide plays and when the value is the state already.
  void SetIsOn(bool value);
  // Flips the state and slides, even while a slide plays.
  void Switch();
  // Shows the state at once: every "iOSSwitch" slide completes with its end actions.
  void InitWithOnState(bool enable);
  bool UseOnReleaseInsteadOfOnUp() const { return useOnReleaseInsteadOfOnUp_; }
  // Takes effect at the next enabling.
  void InternalSetUseOnReleaseInsteadOfOnUp(bool state) { useOnReleaseInsteadOfOnUp_ = state; }
  SWITCH_STATE GetSwitchState();

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void InitData();
  void ChooseCamera();
  void OnPress();
  void OnRelease();
  void StartScaleTween();
  engine::Routine ScaleTween();
  void AnimateSwitchHandler(bool on);
  void FrontToDownSize(bool down);
  void FixCollider();
  void SetKnobSize(engine::Vector2 size);
  // The knob's rest anchor and position on that side.
  void RestAtSide(bool on);
  engine::SpriteKitUIItem* KnobItem() const;

  bool useOnReleaseInsteadOfOnUp_ = true;
  engine::SpriteKitItemEvent* releaseEvent_ = nullptr;
  engine::Ref<engine::SpriteKitUIItem> subscribed_;
};
