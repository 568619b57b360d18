/*
 * Set and Add store the target first, then Animate builds a tween sequence whose update callback
 * moves the label through Show. The sequence carries this component as its target, which is how a
 * restart or OnDestroy finds and kills it.
 */
#include "puzzle/play/counter.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/renderers.h"
#include "engine/tween/shortcuts.h"

int Counter::StepToward(int shown, int target) {
  // Integer division drops the fraction, so gaps under 10 fall back to a step of one. From 0
  // toward 57 the label shows 5, 10, then 14.
  const int diff = target - shown;
  if (diff == 0) return shown;
  int step = diff / 10;
  if (step == 0) step = diff > 0 ? 1 : -1;
  return shown + step;
}

void Counter::Init() { Set(0, false); }

void Counter::Set(int count, bool animate) {
  currentCount = count;
  if (animate) Animate();
  else Show(count);
}

void Counter::Add(int count) {
  currentCount += count;
  Animate();
}

void Counter::Show(int value) {
  txcurrentCount = value;
  if (countText) countText->text = std::to_string(value);
}

void Counter::OnDestroy() {
  // The sequence's callbacks capture this, so they must not outlive the component.
  if (seq) engine::TweenEngine::Get().Kill(engine::TweenId(this));
}

void Counter::Animate() {
  if (animationType != TYPE::NORMAL && animationType != TYPE::SCALE) {
    engine::Log::Error("--- wrong animation type");
    return;
  }
  // Played again from its start: the previous run ends where it stands.
  if (seq) engine::TweenEngine::Get().Kill(engine::TweenId(this));
  seq = engine::TweenEngine::Get().Sequence();
  seq->SetTarget(this);
  if (animationType == TYPE::SCALE && countText) {
    engine::Transform& t = countText->transform();
    engine::TweenPtr up = engine::Tweens::Scale(t, 1.3f, inAniDuration);
    up->SetEase(inAniEaseType);
    engine::TweenPtr down = engine::Tweens::Scale(t, 1.0f, outAniDuration);
    down->SetEase(outAniEaseType);
    seq->Append(up);
    seq->Append(down);
  } else {
    seq->AppendInterval(inAniDuration + outAniDuration);
  }
  seq->OnUpdate([this] { Show(StepToward(txcurrentCount, currentCount)); });
  seq->OnComplete([this] { Show(currentCount); });
}
