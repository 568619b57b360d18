/*
 * Plays a hop as one tween sequence that starts from and returns to a remembered rest position.
 */
#include "puzzle/effects/jump.h"

#include "engine/core/game_object.h"
#include "engine/tween/shortcuts.h"

void Jump::Do() {
  ++jumpCount;
  engine::Transform& t = transform();
  // Zero means no rest position yet; later jumps reuse the first, so interrupted ones do not
  // drift.
  if (prevPos == engine::Vector3{0, 0, 0}) prevPos = t.localPosition;
  auto& tweens = engine::TweenEngine::Get();
  tweens.Kill(name());
  t.localPosition = prevPos;
  const engine::Vector3 rest = prevPos;
  auto up = engine::Tweens::LocalMove(t, rest + targetPos, upDur);
  up->SetEase(engine::Ease::OutQuad);
  auto down = engine::Tweens::LocalMove(t, rest, downDur);
  down->SetEase(engine::Ease::OutBounce);
  auto seq = tweens.Sequence();
  seq->SetId(name());
  seq->Insert(0, up);
  seq->Insert(upDur, down);
  // By default this runs at 0.2 + 1 + 0.1 = 1.3 s.
  seq->InsertCallback(upDur + downDur + 0.1f, [this, rest] { transform().localPosition = rest; });
  seq->SetLink(gameObject());
}

bool Jump::IsJumping() const { return engine::TweenEngine::Get().IsPlaying(name()); }
