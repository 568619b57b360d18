#include "metagame/rewards/reward_video.h"

#include "economy/ads/ad_manager.h"

// Unset parts go to the ad manager; without one nothing is ready and a show answers
// NOT_POSSIBLE_TO_SHOW a frame later, as the ad manager itself does.
bool RewardVideo::IsPossibleToShowVideo(const std::string& zone) {
  auto& v = Current();
  if (v.isPossibleToShowVideo) return v.isPossibleToShowVideo(zone);
  auto* ads = AdManager::Instance();
  return ads && ads->IsPossibleToShowVideo(zone);
}

void RewardVideo::ShowVideo(const std::string& zone, OnClose onClose, int tag) {
  auto& v = Current();
  if (v.showVideo) {
    v.showVideo(zone, std::move(onClose), tag);
    return;
  }
  if (auto* ads = AdManager::Instance()) {
    ads->ShowVideo(
        zone,
        [onClose = std::move(onClose)](Ombrix::Promotion::Video::Result r) {
          if (onClose) onClose(static_cast<Result>(static_cast<int>(r)));
        },
        tag);
    return;
  }
  engine::World::Current().Post([onClose = std::move(onClose)] {
    if (onClose) onClose(Result::NOT_POSSIBLE_TO_SHOW);
  });
}

void RewardVideo::BannerReload() {
  if (auto& f = Current().bannerReload) f();
  else if (auto* ads = AdManager::Instance()) ads->BannerReload();
}
