/*
 * Shows one box of the daily reward by switching its parts on and off and tinting them. RefreshUI
 * sets the resting look from the stored cycle, ShowGetAnimation starts the opening, and
 * SkipAnimation goes straight to the opened look. RefreshUI4Coin prepares the same icon for a coin
 * amount given by the caller. rewardDay counts from 1 while DailyReward counts from 0, hence the
 * shifts by one.
 */
#include "live/daily/daily_reward_icon.h"

#include <cmath>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/render/renderers.h"
#include "engine/tween/shortcuts.h"
#include "live/daily/daily_reward.h"
#include "metagame/helpers/selection_helpers.h"
#include "presentation/services/localization_helper.h"
#include "presentation/services/omb_sound_helper.h"
#include "puzzle/effects/effects.h"

using selection::Child;
using selection::Show;

namespace {

// Active and not see-through.
bool Shown(engine::GameObject* go) {
  // A part without a SpriteRenderer counts as shown whenever it is active, as it has no alpha to
  // test here.
  if (!go || !go->activeInHierarchy()) return false;
  auto* s = go->GetComponent<engine::SpriteRenderer>();
  return !s || s->color.a > 0.01f;
}

// Rounds to three decimals in double, so 1.23456 is reported as 1.235.
double R3(float v) { return std::round(static_cast<double>(v) * 1000) / 1000; }

}  // namespace

DailyRewardIcon::DailyRewardIcon() {
  for (auto& e : AnimationEvents()) OnMessage(e.first, std::move(e.second));
}

void DailyRewardIcon::Awake() { Find(); }

void DailyRewardIcon::Find() {
  auto* root = gameObject();
  FindParts(root);
  // The title is optional: without that child it stays null, and each use checks for it.
  auto* titleGO = Child(root, "title");
  title = titleGO ? titleGO->GetComponent<engine::TextMesh>() : nullptr;
  animator = root->GetComponent<engine::Animator>();
}

void DailyRewardIcon::RefreshUI() {
  const int today = DailyReward::GetRewardDay();
  const bool taken = DailyReward::Received(rewardDay - 1), passed = DailyReward::PassDay(rewardDay - 1);
  // With today at index 2, the icon of rewardDay 3 is today's. A cycle that has not started
  // matches no icon.
  const bool isToday = rewardDay == today + 1;
  if (title) {
    title->text = isToday ? LocalizationHelper::GetString("Today")
                          : LocalizationHelper::GetString("Day") + " " + std::to_string(rewardDay);
    title->color = isToday ? kTodayColor : kOpaque;
  }
  RefreshHintCount();
  // Colours back to rest: a copy may come from an earlier opening.
  if (effect) effect->StopAllCoroutines();
  Tint(box_closed, kOpaque);
  Tint(shadow, kShade);
  Tint(check, kOpaque);
  Show(shadow, passed);
  Show(check, taken);
  Show(x, !taken);
  Show(numLabelGO, taken || passed);
  Show(box_closed, !taken && !passed);
  Show(box_opened, false);
  Show(dust, false);
  // This sprite is switched by tint alone; its object's active state is left as it was.
  Tint(hintSprite, taken || passed ? kOpaque : kClear);
  if (isToday && !taken) {
    Show(shadow, false);
    Show(check, false);
    Show(x, false);
  }
  if (animator) animator->Rebind();
}

void DailyRewardIcon::RefreshHintCount() {
  const auto amounts = DailyReward::rewardHintCount();
  // A rewardDay outside the cycle leaves the label's text unchanged; day 7 reads amounts[6].
  if (numLabel && rewardDay >= 1 && rewardDay <= static_cast<int>(amounts.size()))
    numLabel->text = std::to_string(amounts[static_cast<size_t>(rewardDay - 1)]);
}

// Doubles the stored day's amount and not the label's text, so 5 becomes 10 however often this is
// called. RefreshUI puts the single amount back.
void DailyRewardIcon::SetDoubleCount() {
  const auto amounts = DailyReward::rewardHintCount();
  if (numLabel && rewardDay >= 1 && rewardDay <= static_cast<int>(amounts.size()))
    numLabel->text = std::to_string(2 * amounts[static_cast<size_t>(rewardDay - 1)]);
}

void DailyRewardIcon::ShowGetAnimation() {
  PrepareOpening();
  if (animator) {
    animator->speed = animSpeed;
    animator->SetTrigger("show");
    if (isCoinRewardAction) animator->Play("dailyRewardBox");
  }
  if (isCoinRewardAction) {
    // The coin gift's box swells by a fifth and settles back.
    auto& t = transform();
    // The scale at this moment is the one returned to, so the icon must be at its resting size
    // when this is called. From 1 it goes to 1.2 in 0.15 s and back in another 0.15 s.
    const engine::Vector3 rest = t.localScale;
    engine::Tweens::Scale(t, {rest.x * 1.2f, rest.y * 1.2f, rest.z}, 0.15f)->SetLoops(2, engine::LoopType::Yoyo);
  }
}

void DailyRewardIcon::SkipAnimation() {
  // The animator is rebound and the coroutines stopped before the opened look is set, so whatever
  // they leave behind is overwritten below.
  if (animator) animator->Rebind();
  if (effect) effect->StopAllCoroutines();
  Show(numLabelGO, true);
  Show(box_opened, true);
  Tint(box_opened, kOpaque);
  // The closed box is hidden by tint and may stay active, so both refresh methods must tint it
  // opaque again.
  Tint(box_closed, kClear);
  Show(shadow, true);
  Tint(shadow, kShade);
  Show(check, true);
  Tint(check, kOpaque);
  Show(x, false);
  Show(dust, false);
  Tint(hintSprite, kOpaque);
  OmbSoundHelper::Play("giftbox_open");
}

void DailyRewardIcon::RefreshUI4Coin(int amount) {
  if (title) title->color = kTodayColor;
  // The text is set while the label is hidden, so the amount is already in place once the label is
  // shown.
  if (numLabel) numLabel->text = std::to_string(amount);
  Show(numLabelGO, false);
  Show(box_closed, true);
  Tint(box_closed, kOpaque);
  Show(box_opened, false);
  if (animator) animator->Rebind();
}

nlohmann::json DailyRewardIcon::Report() const {
  // Without a title, a default colour and an empty text are reported, so the set of keys stays the
  // same.
  const engine::Color c = title ? title->color : engine::Color{};
  // Maps a 0 to 1 channel to 0 to 255, rounding to nearest: 0.5 gives 128.
  auto byte = [](float v) { return static_cast<int>(std::lround(v * 255)); };
  const auto p = transform().localPosition;
  return {{"day", rewardDay},
          {"title", title ? title->text : std::string()},
          {"titleColor", {byte(c.r), byte(c.g), byte(c.b), byte(c.a)}},
          {"amount", numLabel ? numLabel->text : std::string()},
          {"label", Shown(numLabelGO)},
          {"shadow", Shown(shadow)},
          {"check", Shown(check)},
          {"x", Shown(x)},
          {"closed", Shown(box_closed)},
          {"opened", Shown(box_opened)},
          {"pos", {R3(p.x), R3(p.y), R3(p.z)}}};
}
