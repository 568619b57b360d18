/*
 * Drives two scale effects through the tween engine. ButtonTween listens to its UI item while
 * enabled and tweens between the waking scale and the pressed scale, using the object's name as
 * tween id. PuddingAnimation runs a coroutine that starts the X and Y tweens slightly apart, and
 * restores the original scale when disabled.
 */
#include "presentation/director/button_tween.h"

#include "engine/tween/shortcuts.h"

namespace Tw = engine::Tweens;

void ButtonTween::Awake() {
  SpriteKitUIBaseItemControl::Awake();
  onUpScale = transform().localScale;
}

engine::Transform& ButtonTween::Scaled() { return uiItem ? uiItem->transform() : transform(); }

void ButtonTween::OnEnable() {
  if (auto* item = uiItem.Get()) {
    item->OnDown.Add(this, [this](engine::SpriteKitUIItem*) { ButtonDown(); });
    (useOnReleaseInsteadOfOnUp_ ? item->OnRelease : item->OnUp).Add(this, [this](engine::SpriteKitUIItem*) {
      ButtonUp();
    });
  }
  internalTweenInProgress = false;
  // Being disabled in mid-press can leave the scale part-way, so enabling starts from the released
  // scale.
  Scaled().localScale = onUpScale;
}

void ButtonTween::OnDisable() {
  if (auto* item = uiItem.Get()) {
    item->OnDown.Remove(this);
    // Removing from both events works whichever one OnEnable chose, even if the flag has changed
    // since.
    item->OnRelease.Remove(this);
    item->OnUp.Remove(this);
  }
}

void ButtonTween::ButtonDown() {
  if (tweenDuration <= 0) {
    Scaled().localScale = onDownScale;
    return;
  }
  Scaled().localScale = onUpScale;
  tweenTargetScale = onDownScale;
  engine::TweenEngine::Get().Complete(gameObject()->name());
  TweenButton();
  // Set last, because completing the old tween can run OnCompleteTween, which clears the flag.
  internalTweenInProgress = true;
}

void ButtonTween::ButtonUp() {
  if (tweenDuration <= 0) {
    Scaled().localScale = onUpScale;
    return;
  }
  tweenTargetScale = onUpScale;
  engine::TweenEngine::Get().Complete(gameObject()->name());
  TweenButton();
  internalTweenInProgress = true;
}

void ButtonTween::TweenButton() {
  Tw::Scale(Scaled(), tweenTargetScale, tweenDuration)
      ->SetId(gameObject()->name())
      .SetEase(engine::Ease::OutElastic, 1.2f, 0.15f)
      .OnComplete([self = engine::Ref<ButtonTween>(this)] {
        if (auto* me = self.Get()) me->OnCompleteTween();
      });
}

void PuddingAnimation::Awake() {
  transformCache = &transform();
  originalScale = transform().localScale;
}

void PuddingAnimation::Do(engine::GameObject* target) {
  if (!target) return;
  auto* p = target->GetComponent<PuddingAnimation>();
  if (!p) {
    // A new one starts itself when it is enabled.
    target->AddComponent<PuddingAnimation>();
    return;
  }
  p->StartCoroutine(p->coAnimate(), "coAnimate");
}

void PuddingAnimation::Reset() {
  // The tween must die first, or it would overwrite the restored scale.
  engine::TweenEngine::Get().Kill(transformCache);
  if (transformCache) transformCache->localScale = originalScale;
}

// Each tween takes half the duration. With the defaults and playOnce, X ends at 0.6 s, Y runs from
// 0.1 to 0.7 s, and the return ends near 1.3 s.
engine::Routine PuddingAnimation::coAnimate() {
  engine::TweenEngine::Get().Kill(transformCache);
  auto x = Tw::ScaleAxis(*transformCache, Tw::Axis::X, targetScale.x, duration / 2);
  x->SetEase(ease);
  if (!playOnce) x->SetLoops(-1, engine::LoopType::Yoyo);
  co_yield engine::WaitForSeconds{yDelay};
  auto y = Tw::ScaleAxis(*transformCache, Tw::Axis::Y, targetScale.y, duration / 2);
  y->SetEase(ease);
  if (playOnce) {
    y->OnComplete([self = engine::Ref<PuddingAnimation>(this)] {
      if (auto* me = self.Get()) me->TweenScaleToOriginal();
    });
  } else {
    y->SetLoops(-1, engine::LoopType::Yoyo);
  }
}

void PuddingAnimation::TweenScaleToOriginal() { Tw::Scale(*transformCache, originalScale, duration / 2); }
