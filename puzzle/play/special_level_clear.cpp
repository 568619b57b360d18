/*
 * Presents a gift that opens on a tap, with a hint offered for watching a video when one is
 * available. Both buttons lead to the same opening: the buttons go off, the trigger is set and,
 * after the delay, the callback is invoked. The video path first adds its reward to that callback,
 * so the hint is granted at the end of the opening. Disabling the panel puts it back to its closed
 * state for the next showing.
 */
#include "puzzle/play/special_level_clear.h"

#include <cmath>
#include <numbers>

#include "analytics/logs/play_logs.h"
#include "economy/store/wallet.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/input/collider.h"
#include "metagame/helpers/selection_helpers.h"
#include "metagame/rewards/reward_manager.h"
#include "metagame/rewards/reward_video.h"
#include "puzzle/effects/effects.h"
#include "presentation/director/scene.h"

namespace {

void Show(engine::GameObject* go, bool on) { selection::Show(go, on); }

void SetCollider(engine::GameObject* go, bool on) {
  if (auto* box = go ? go->GetComponent<engine::BoxCollider>() : nullptr) box->SetEnabled(on);
}

// Fast at first, slowing to the end: 0 gives 0, 0.5 gives about 0.71 and 1 gives 1.
float SineOut(float t) { return std::sin(t * std::numbers::pi_v<float> / 2); }

}  // namespace

void SpecialLevelClear::Awake() {
  auto part = [this](const char* n) { return selection::Child(gameObject(), n); };
  if (!closed) closed = part("closed");
  if (!opened) opened = part("opened");
  if (!dust) dust = part("dust");
  if (!anim) anim = part("anim");
  if (!gift) gift = part("gift");
  if (!rewardBtn) rewardBtn = part("rewardBtn");
  if (!getHintBtn) getHintBtn = part("getHintBtn");
  if (!hintCount) hintCount = part("hintCount");
  // Comes after the lookup of the closed box, since the component is taken from it.
  if (!breath && closed) breath = closed->GetComponent<Breath>();
}

void SpecialLevelClear::OnEnable() {
  Show(anim, true);
  if (breath) breath->Show();
  // GetADReward shows the count and Reset does not hide it, so each showing starts by doing so.
  Show(hintCount, false);
}

void SpecialLevelClear::OnDisable() {
  Reset();
  if (breath) breath->Stop();
}

void SpecialLevelClear::SetButtons(bool on) {
  SetCollider(rewardBtn, on);
  SetCollider(getHintBtn, on);
}

void SpecialLevelClear::Reset() {
  // OnClickGetHintBtn switches the buttons off; without this they would stay dead on the next
  // showing.
  SetButtons(true);
  Show(closed, true);
  if (closed) closed->transform().localScale = {1, 1, 1};
  Show(opened, false);
  Show(anim, false);
  Show(dust, false);
}

// With a video on offer, the reward button starts at zero size and the other one waits at y = -20
// for CoButtons to bring both in. Otherwise the reward button is hidden and the other stands at
// -6.42 at once.
void SpecialLevelClear::ShowRewardBtn(bool isShow) {
  auto at = [](engine::GameObject* go, float y) {
    Show(go, true);
    auto& t = go->transform();
    t.localPosition = {t.localPosition.x, y, t.localPosition.z};
  };
  if (isShow && RewardManager::IsVideoAvailable() && RewardManager::Check("Daily5")) {
    if (getHintBtn) at(getHintBtn, -20);
    if (rewardBtn) {
      at(rewardBtn, -7.19f);
      auto& s = rewardBtn->transform().localScale;
      s = {0, 0, s.z};
    }
    // Only this branch activates the panel; the other leaves its active state as it was.
    gameObject()->SetActive(true);
    StartCoroutine(CoButtons(), "CoButtons");
    return;
  }
  Show(rewardBtn, false);
  if (getHintBtn) at(getHintBtn, -6.42f);
}

engine::Routine SpecialLevelClear::CoButtons() {
  // Grows to 1.8 over 0.65 s, settles to 1.5 over 0.3 s from 0.85 s; the "get hint" button
  // comes in below it from 1.5 s over 0.65 s.
  const engine::Vector3 hintFrom = getHintBtn ? getHintBtn->transform().localPosition : engine::Vector3{};
  // The start is read once, so the slide runs between fixed points: from y = -20, halfway is about
  // -14.87.
  const engine::Vector3 hintTo{0, -9.73f, -1};
  for (float t = 0; t < 2.15f; t += engine::World::Current().clock().deltaTime()) {
    // A third of the way, at about 0.22 s, the sine is 0.5 and the scale 0.9. From 0.65 s it holds
    // at 1.8.
    float s = t < 0.65f ? 1.8f * SineOut(t / 0.65f) : 1.8f;
    // Replaces the value above from 0.85 s on; the cap on the fraction holds the scale at 1.5
    // after 1.15 s.
    if (t >= 0.85f) s = 1.8f - 0.3f * SineOut(std::fmin((t - 0.85f) / 0.3f, 1));
    if (rewardBtn) rewardBtn->transform().localScale = {s, s, s};
    if (getHintBtn && t >= 1.5f) {
      const float u = SineOut(std::fmin((t - 1.5f) / 0.65f, 1));
      getHintBtn->transform().localPosition = {hintFrom.x + (hintTo.x - hintFrom.x) * u,
                                               hintFrom.y + (hintTo.y - hintFrom.y) * u,
                                               hintFrom.z + (hintTo.z - hintFrom.z) * u};
    }
    co_yield nullptr;
  }
  // The last frame may fall short of the end, so the final size and place are set outright.
  if (rewardBtn) rewardBtn->transform().localScale = {1.5f, 1.5f, 1.5f};
  if (getHintBtn) getHintBtn->transform().localPosition = hintTo;
}

void SpecialLevelClear::OnClickGetHintBtn() {
  // Keeps a second tap from starting another opening and invoking the callback twice.
  SetButtons(false);
  StartCoroutine(CoOpen(), "CoOpen");
}

engine::Routine SpecialLevelClear::CoOpen() {
  if (breath) breath->Stop();
  if (gift) gift->transform().localScale = {1, 1, 1};
  animTrigger = "Show";
  co_yield engine::WaitForSeconds{delay};
  callback.Invoke();
}

void SpecialLevelClear::OnClickRewardBtn() {
  auto* scene = Scene::CurrentScene();
  // The reward is added before the opening starts, so that CoOpen's invoke reaches it. The lambda
  // holds this, so the panel must still exist when it runs.
  RewardManager::ShowVideoAd(scene ? scene->name() : std::string(), [this] {
    callback.Add(this, &SpecialLevelClear::GetADReward);
    OnClickGetHintBtn();
  });
}

void SpecialLevelClear::GetADReward() {
  ZarnPlatform::Store::Wallet::Gain("hint", 1, std::string("ads"));
  ZarnPlatform::Store::Wallet::Save();
  TollivanLogger::SendLog(TollivanStatus::Earn_ad, customWhere == "quest" ? TollivanWhere::quest : TollivanWhere::clear,
                          "hint", 1, 0.198f, false);
  RewardManager::CountAdView();
  // The same key that ShowRewardBtn checks before offering a video.
  RewardManager::AddLimitCount("Daily5");
  SetCollider(rewardBtn, false);
  Show(hintCount, true);
  RewardVideo::BannerReload();
  // Takes itself off again, so a later opening without a video grants no hint.
  callback.Remove(this, &SpecialLevelClear::GetADReward);
}
