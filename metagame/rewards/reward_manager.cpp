/*
 * Decides whether a rewarded video may be offered, plays it and reports the outcome. Two limits
 * work side by side: a cap on the number of ads, read from the preferences, and the RewardLimit
 * components that register themselves by key. A show runs the caller's action from the close
 * callback, so it happens later than the call and not at all after a failed or cancelled video.
 * The show itself calls neither counting method.
 */
#include "metagame/rewards/reward_manager.h"

#include "analytics/analytics_helper.h"
#include "engine/net/web_request.h"
#include "engine/prefs/prefs_store.h"
#include "foundation/network/firebase_initializer.h"
#include "foundation/runtime/debugger.h"
#include "metagame/rewards/reward_limit.h"
#include "metagame/rewards/reward_video.h"
#include "presentation/director/scene.h"
#include "presentation/services/omb_sound_helper.h"
#include "sdk/cloud/cloud_services.h"

using Ombrix::Diagnostics::Debugger;
using PlayerPrefs = engine::PlayerPrefs;

namespace {

bool Online() {
  return engine::NetworkSettings::Current().internetReachability != engine::NetworkReachability::NotReachable;
}

void CloudEvent(const std::string& name) {
  if (ZarnPlatform::FirebaseInitializer::FinishedCheckFirebase()) sdk::cloud::Analytics::LogEvent(name);
}

}  // namespace

// A cap of 0 is not in use here, yet CanShowAdMore answers false for it, since 0 < 0 fails.
// Callers therefore test both together, and with 0 the ad cap blocks nothing.
bool RewardManager::IsUseRewardCap() { return PlayerPrefs::GetInt("FIRB_REMOTE_CONFIG_reward_cap", -1) > 0; }

bool RewardManager::CanShowAdMore() {
  const int cap = PlayerPrefs::GetInt("FIRB_REMOTE_CONFIG_reward_cap", -1);
  return cap < 0 || PlayerPrefs::GetInt("FIRB_REWARD_AD_COUNT", 0) < cap;
}

bool RewardManager::IsVideoAvailable() { return Online() && RewardVideo::IsPossibleToShowVideo(""); }

void RewardManager::CountAdView() {
  PlayerPrefs::SetInt("FIRB_REWARD_AD_COUNT", PlayerPrefs::GetInt("FIRB_REWARD_AD_COUNT", 0) + 1);
  PlayerPrefs::Save();
}

void RewardManager::RegistLimit(RewardLimit* limit) {
  if (!limit || limit->key.empty()) return;
  auto& list = Shared().list;
  auto it = list.find(limit->key);
  // An entry whose reference has become empty is replaced, so a limit can register again under its
  // key after the former one is gone.
  if (it == list.end() || !it->second) list[limit->key] = limit;
}

RewardLimit* RewardManager::Limit(const std::string& key) {
  Debugger::Assert(!key.empty(), "Reward key need value!");
  auto it = Shared().list.find(key);
  RewardLimit* limit = it == Shared().list.end() ? nullptr : it->second.Get();
  Debugger::Assert(limit != nullptr, "Reward key is invalid!");
  return limit;
}

bool RewardManager::Check(const std::string& key) {
  if (IsUseRewardCap() && !CanShowAdMore()) return false;
  RewardLimit* limit = Limit(key);
  // The cap does not replace the per-key limit: an unknown key is refused even when the cap still
  // has room.
  return limit && limit->Check();
}

void RewardManager::AddLimitCount(const std::string& key) {
  if (IsUseRewardCap()) return;
  if (RewardLimit* limit = Limit(key)) limit->AddCount();
}

void RewardManager::ShowVideoAd(const std::string& zone, std::function<void()> onSuccess) {
  if (IsUseRewardCap() && !CanShowAdMore()) return;
  // This only logs that no video was ready; the request still goes out below.
  if (!RewardVideo::IsPossibleToShowVideo("")) AnalyticsHelper::LogEvent("CRM_DETECTOR", {std::string("SHOW_FALSE")});
  if (Online()) {
    RewardVideo::ShowVideo(
        zone,
        [zone, onSuccess = std::move(onSuccess)](RewardVideo::Result result) {
          if (result == RewardVideo::Result::COMPLETE_SHOW) {
            AnalyticsHelper::LogEvent("Reward", {std::string("Receive"), zone});
            CloudEvent("Rewarded");
            if (onSuccess) onSuccess();
          } else {
            AnalyticsHelper::LogEvent("Reward", {std::string("Fail"), zone});
          }
          // The banner is reloaded after every outcome, and after the reward action has run.
          RewardVideo::BannerReload();
        },
        0);
    return;
  }
  OmbSoundHelper::Play("popup");
  Scene::ShowPopup("NoticePopup", std::string("RequestFail"));
  AnalyticsHelper::LogEvent("Reward", {std::string("RequestFail"), zone});
  CloudEvent("RewardButtonRequestFail");
}
