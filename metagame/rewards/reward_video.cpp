#include "metagame/rewards/reward_video.h"

bool RewardVideo::IsPossibleToShowVideo(const std::string& zone) {
  auto& v = Current();
  return v.isPossibleToShowVideo && v.isPossibleToShowVideo(zone);
}

void RewardVideo::ShowVideo(const std::string& zone, OnClose onClose, int tag) {
  auto& v = Current();
  if (v.showVideo) {
    v.showVideo(zone, std::move(onClose), tag);
    return;
  }
  engine::World::Current().Post([onClose = std::move(onClose)] {
    if (onClose) onClose(Result::NOT_POSSIBLE_TO_SHOW);
  });
}

void RewardVideo::BannerReload() {
  if (auto& f = Current().bannerReload) f();
}
