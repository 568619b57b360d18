#pragma once
// The rewarded-video side of the ad manager as the reward gate uses it: whether a video is
// ready, showing one with its outcome, and the banner reload after it. Unset parts go to the
// ad manager. Tools and tests script the outcomes by setting the parts.
#include <functional>
#include <string>

#include "engine/core/world.h"

struct RewardVideo {
  enum class Result : int { COMPLETE_SHOW = 0, USER_CANCELED = 1, SHOW_FAILED = 2, NOT_POSSIBLE_TO_SHOW = 3 };
  using OnClose = std::function<void(Result)>;

  std::function<bool(const std::string& zone)> isPossibleToShowVideo;
  std::function<void(const std::string& zone, OnClose onClose, int tag)> showVideo;
  std::function<void()> bannerReload;

  static RewardVideo& Current() { return engine::World::Current().Service<RewardVideo>(); }

  static bool IsPossibleToShowVideo(const std::string& zone);
  static void ShowVideo(const std::string& zone, OnClose onClose, int tag);
  static void BannerReload();
};
