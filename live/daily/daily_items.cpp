/*
 * Swells the icon to 1.2 times its resting x and y in 0.15 s, and the second Yoyo loop brings it
 * back.
 */
#include "live/daily/daily_items.h"

#include "engine/tween/shortcuts.h"

void DailyRewardIcon::ShowGetAnimation() {
  auto& t = transform();
  const engine::Vector3 rest = t.localScale;
  engine::Tweens::Scale(t, {rest.x * 1.2f, rest.y * 1.2f, rest.z}, 0.15f)->SetLoops(2, engine::LoopType::Yoyo);
}
