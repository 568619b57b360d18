#pragma once
// The gate in front of every rewarded video: whether a reward button may be offered (internet,
// a ready video, the remote daily cap, per-purpose limits), the show itself, its analytics, and
// the caller's reward action run only for a video watched to the end.
#include <functional>
#include <map>
#include <string>

#include "engine/core/object.h"
#include "engine/core/world.h"

class RewardLimit;

class RewardManager {
 public:
  static void ShowVideoAd(const std::string& zone, std::function<void()> onSuccess);
  static bool IsVideoAvailable();
  static bool Check(const std::string& key);
  static void AddLimitCount(const std::string& key);
  static void CountAdView();
  // The first limit registered under a key stays.
  static void RegistLimit(RewardLimit* limit);
  static bool IsUseRewardCap();
  static bool CanShowAdMore();
  static std::map<std::string, engine::Ref<RewardLimit>>& rewardLimitList() { return Shared().list; }

 private:
  struct Statics {
    std::map<std::string, engine::Ref<RewardLimit>> list;
  };
  static Statics& Shared() { return engine::World::Current().Service<Statics>(); }
  static RewardLimit* Limit(const std::string& key);
};
