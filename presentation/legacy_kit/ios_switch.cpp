/*
 * Runs a sliding switch: it measures the knob and track on waking, listens to the UI item while
 * enabled, and animates the knob's width, position and colours. A press sets isPressed, which
 * makes Update poll the pointer's side and call SetIsOn. SetIsOn and Switch both end in
 * AnimateSwitchHandler, whose slide finishes in RestAtSide. The width animation is separate: one
 * coroutine reads its target, start and duration from members, so press and release can redirect
 * it while it runs.
 */
#include "presentation/legacy_kit/ios_switch.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/input/collider.h"
#include "engine/input/input.h"
#include "engine/tween/shortcuts.h"
#include "foundation/runtime/debugger.h"
#include "presentation/director/scene.h"

using engine::Vector2;
using engine::Vector3;

IOSSwitch::IOSSwitch() {
  // The knob's UI item sends this on a click (its message name comes from the scene data).
  OnMessage("Switch", [this](const std::any&) { Switch(); });
}

void IOSSwitch::Awake() {
  SpriteKitUIBaseItemControl::Awake();
  InitData();
}

// Derives both knob positions from the measured widths. With a track of 3, a knob of 1 and an
// offset of 0.1, the slide ends at 3 - 2 - 0.2 = 0.8 and the rest position is 3 - 1 - 0.1 = 1.9,
// mirrored for off.
void IOSSwitch::InitData() {
  auto* knob = handler.Get();
  auto* back = bgBack.Get();
  if (!knob || !back) {
    Ombrix::Diagnostics::Debugger::Error("IOSSwitch.InitData needs the knob and the back layer : Go[" +
                                         gameObject()->name() + "]");
    return;
  }
  // The sprites may wake after the switch: measure their built meshes.
  knob->ForceBuild();
  back->ForceBuild();
  const float a = Scene::GetRenderBound(knob->gameObject()).size.x;
  const float b = Scene::GetRenderBound(back->gameObject()).size.x;
  handlerPos = knob->transform().localPosition;
  handlerWidePosX = b - 2 * a - 2 * std::abs(handlerOffsetX);
  handlerSmallPosX = b - a - handlerOffsetX;
  if (auto* front = bgFront.Get()) front->gameObject()->SetActive(showOffScaleTween);
  handlerSmallSize = knob->dimensions;
  handlerWideSize = {handlerSmallSize.x * 1.2f, handlerSmallSize.y};
  tweenTargetScale = tweenStartingScale = knob->dimensions;
}

void IOSSwitch::Start() { ChooseCamera(); }

// When no case applies cam keeps its value, and GetSwitchState tries again as long as it is empty.
void IOSSwitch::ChooseCamera() {
  if (useOnOverlay) {
    engine::Camera* overlay = Scene::TopOverlayCamera();
    Ombrix::Diagnostics::Debugger::Assert(overlay != nullptr, "You don't have Overlay Camera.");
    cam = overlay;
  } else if (Scene::CurrentPopup()) {
    cam = Scene::PopupCamera();
  } else if (Scene::CurrentScene()) {
    cam = Scene::SceneCamera();
  }
}

void IOSSwitch::OnEnable() {
  if (auto* item = uiItem.Get()) {
    item->OnDown.Add(this, [this](engine::SpriteKitUIItem*) { OnPress(); });
    releaseEvent_ = nullptr;
    // Without holding no release handler is added; ScaleTween then shrinks the knob by itself
    // after widening it.
    if (canButtonBeHeldDown) {
      // The chosen event is remembered so that OnDisable removes the handler from the same one,
      // even if the flag has changed since.
      releaseEvent_ = useOnReleaseInsteadOfOnUp_ ? &item->OnRelease : &item->OnUp;
      releaseEvent_->Add(this, [this](engine::SpriteKitUIItem*) { OnRelease(); });
    }
    subscribed_ = item;
  }
  // A coroutine cut off midway leaves this flag set, and StartScaleTween would then refuse to
  // start another.
  internalTweenInProgress = false;
  tweenTimeElapsed = 0;
  SetKnobSize(handlerSmallSize);
}

void IOSSwitch::OnDisable() {
  if (auto* item = subscribed_.Get()) {
    item->OnDown.Remove(this);
    if (releaseEvent_) releaseEvent_->Remove(this);
  }
  subscribed_ = nullptr;
  releaseEvent_ = nullptr;
}

// A change that SetIsOn refuses during a slide is asked for again on the next frame while the
// press lasts.
void IOSSwitch::Update() {
  if (!isPressed) return;
  const SWITCH_STATE s = GetSwitchState();
  if (isOn && s == SWITCH_STATE::OFF)
    SetIsOn(false);
  else if (!isOn && s == SWITCH_STATE::ON)
    SetIsOn(true);
}

void IOSSwitch::SetIsOn(bool value) {
  if (tweener && tweener->IsActive()) return;
  if (value == isOn) return;
  isOn = value;
  AnimateSwitchHandler(isOn);
}

void IOSSwitch::Switch() {
  isOn = !isOn;
  AnimateSwitchHandler(isOn);
}

void IOSSwitch::InitWithOnState(bool enable) {
  // Set to the opposite first, because SetIsOn returns early when the value is already the state.
  isOn = !enable;
  SetIsOn(enable);
  FrontToDownSize(enable);
  // The id is given to knob slides alone, so the colour and front layer tweens still play out.
  engine::TweenEngine::Get().Complete(kTweenId, true);
}

// The distance from the press decides whether there is a drag, the side of the switch decides the
// state. For a switch at x = 1 pressed at 0.9, a pointer at 1.1 gives NOTHING, and one at 1.5 has
// moved 0.6 and gives ON.
IOSSwitch::SWITCH_STATE IOSSwitch::GetSwitchState() {
  if (!cam) ChooseCamera();
  engine::Camera* camera = cam.Get();
  if (!camera) return SWITCH_STATE::NOTHING;
  // The pointer: the first touch (the mouse is touch 0), else the mouse.
  const Vector2 pointer =
      engine::Input::touchCount() > 0 ? engine::Input::GetTouch(0).position : engine::Input::mousePosition();
  const Vector3 p = camera->ScreenToWorldPoint({pointer.x, pointer.y, 0});
  // The first poll of a press records its start; OnRelease puts the marker value back for the next
  // one.
  if (startTouchPos == OUTOFSCREEN_POS) startTouchPos = p;
  if (std::abs(p.x - startTouchPos.x) <= 0.3f) return SWITCH_STATE::NOTHING;
  const float dx = p.x - transform().position().x;
  const SWITCH_STATE s = dx > 0 ? SWITCH_STATE::ON : dx < 0 ? SWITCH_STATE::OFF : SWITCH_STATE::NOTHING;
  // The target is cleared even when the side matches the present state, so such a drag withholds
  // the click too. OnRelease restores it.
  if (s != SWITCH_STATE::NOTHING)
    if (auto* item = KnobItem()) item->sendMessageTarget = nullptr;
  return s;
}

void IOSSwitch::OnPress() {
  isPressed = true;
  _handlerScaleTweenSec = handlerScaleTweenSec;
  if (_handlerScaleTweenSec <= 0) {
    SetKnobSize(handlerWideSize);
  } else {
    SetKnobSize(handlerSmallSize);
    tweenTargetScale = handlerWideSize;
    tweenStartingScale = handlerSmallSize;
    StartScaleTween();
  }
  FrontToDownSize(true);
}

// The shrink takes 8 times the widening time, 0.4 s for the default 0.05.
void IOSSwitch::OnRelease() {
  isPressed = false;
  startTouchPos = OUTOFSCREEN_POS;
  FixCollider();
  if (auto* item = KnobItem()) item->sendMessageTarget = gameObject();
  _handlerScaleTweenSec = handlerScaleTweenSec * SCALE_UP_TWEEN_MULTIPLE;
  if (_handlerScaleTweenSec <= 0) {
    SetKnobSize(handlerSmallSize);
    RestAtSide(isOn);
  } else {
    tweenTargetScale = handlerSmallSize;
    // Starts from the present width, since the release may come before the widening has finished.
    tweenStartingScale = handler ? handler->dimensions : handlerSmallSize;
    StartScaleTween();
  }
  if (!isOn) FrontToDownSize(false);
}

void IOSSwitch::StartScaleTween() {
  // A running coroutine picks up the new target and duration from the members on its next step,
  // keeping its elapsed time.
  if (internalTweenInProgress) return;
  internalTweenInProgress = true;
  StartCoroutine(ScaleTween(), "ScaleTween");
}

engine::Routine IOSSwitch::ScaleTween() {
  float elapsed = 0;
  for (bool first = true;; first = false) {
    // The toolkit's UI clock runs on real time.
    if (!first) elapsed += world().clock().unscaledDeltaTime();
    tweenTimeElapsed = elapsed;
    // Tested before the division below, so a duration of zero leaves the loop without dividing by
    // it.
    if (elapsed >= _handlerScaleTweenSec) break;
    const float k = std::clamp(elapsed / _handlerScaleTweenSec, 0.0f, 1.0f);
    SetKnobSize({tweenStartingScale.x + (tweenTargetScale.x - tweenStartingScale.x) * k,
                 tweenStartingScale.y + (tweenTargetScale.y - tweenStartingScale.y) * k});
    co_yield nullptr;
  }
  SetKnobSize(tweenTargetScale);
  // Must be cleared before the StartScaleTween call below, which would otherwise return at once.
  internalTweenInProgress = false;
  // Only a widening shrinks back: a shrink that chained another would run forever.
  if (canButtonBeHeldDown || tweenTargetScale == handlerSmallSize) co_return;
  if (_handlerScaleTweenSec <= 0) {
    SetKnobSize(handlerSmallSize);
  } else {
    tweenTargetScale = handlerSmallSize;
    tweenStartingScale = handler ? handler->dimensions : handlerSmallSize;
    StartScaleTween();
  }
}

// Slides to the wide position; completion then swaps the anchor and moves to the rest position.
// Without a knob nothing is animated, though the callers have already changed isOn.
void IOSSwitch::AnimateSwitchHandler(bool on) {
  auto* knob = handler.Get();
  if (!knob) return;
  const Vector3 target{on ? handlerWidePosX : -handlerWidePosX, handlerPos.y, handlerPos.z};
  tweener = engine::Tweens::LocalMove(knob->transform(), target, handlerMovingTweenSec);
  // The tween callbacks can run after the switch is gone, so they hold a Ref and test it.
  engine::Ref<IOSSwitch> self(this);
  tweener->SetId(kTweenId)
      .SetEase(engine::Ease::InOutQuad)
      .OnStart([self] {
        if (self) self->FixCollider();
      })
      .OnComplete([self, on] {
        if (!self) return;
        self->RestAtSide(on);
        self->FixCollider();
      });
  if (auto* back = bgBack.Get()) {
    engine::Ref<engine::SpriteKitSprite> sprite(back);
    engine::TweenEngine::Get()
        .To(std::function<engine::Color()>(
                [sprite] { return sprite ? sprite->GetColor() : engine::Color{}; }),
            std::function<void(engine::Color)>([sprite](engine::Color c) {
              if (sprite) sprite->SetColor(c);
            }),
            on ? bgBackOnColor : bgBackOffColor, ANIMATION_SEC)
        ->SetTarget(back)
        .SetLink(back)
        .SetEase(engine::Ease::InOutQuad);
  }
}

void IOSSwitch::RestAtSide(bool on) {
  auto* knob = handler.Get();
  if (!knob) return;
  knob->anchor = on ? anchorMR : anchorML;
  knob->ForceBuild();
  knob->transform().localPosition = {on ? handlerSmallPosX : -handlerSmallPosX, handlerPos.y, handlerPos.z};
}

void IOSSwitch::FrontToDownSize(bool down) {
  auto* front = bgFront.Get();
  if (!showOffScaleTween || !front) return;
  const float s = down ? 0.0f : 1.0f;
  engine::Tweens::Scale(front->transform(), Vector3{s, s, s}, 0.3f)->SetEase(engine::Ease::OutQuad);
}

// Re-centres the box on the mesh, which the anchor can shift away from the transform: a bounds
// centre at x = 1.4 with the transform at 1.9 gives -0.5.
void IOSSwitch::FixCollider() {
  auto* knob = handler.Get();
  if (!knob) return;
  if (auto* box = knob->gameObject()->GetComponent<engine::BoxCollider>())
    box->center = knob->bounds().center - knob->transform().position();
}

void IOSSwitch::SetKnobSize(Vector2 size) {
  auto* knob = handler.Get();
  if (!knob) return;
  knob->dimensions = size;
  knob->ForceBuild();
}

engine::SpriteKitUIItem* IOSSwitch::KnobItem() const {
  auto* knob = handler.Get();
  return knob ? knob->gameObject()->GetComponent<engine::SpriteKitUIItem>() : nullptr;
}
