#pragma once
// The two watchdogs of a showing full-screen ad, over the native checker and killer classes:
// the duration checker raises an alert whose answer is reported once; the forced closer closes
// the ad after a number of seconds, one reservation at a time.
#include <functional>
#include <memory>
#include <string>

namespace ZarnPlatform::Promotion {

class AdsCheckerAndroid {
 public:
  static void Ready();
  static void SetDurationLimit(long duration);
  // One-shot: the first answer of the alert is handed to the main thread, later ones only log.
  static void SetAlertCallback(std::function<void(bool)> callback);
};

class AdsChecker {
 public:
  static void Ready() { AdsCheckerAndroid::Ready(); }
  static void SetDurationLimit(long duration) { AdsCheckerAndroid::SetDurationLimit(duration); }
  static void SetAlertCallback(std::function<void(bool)> callback) {
    AdsCheckerAndroid::SetAlertCallback(std::move(callback));
  }
};

class IAdsKiller {
 public:
  virtual ~IAdsKiller() = default;
  virtual bool IsAlreadyReserved() = 0;
  virtual void ReserveKillAds(int waitSeconds, std::function<void()> onCompleteCallback) = 0;
};

class AdsKillerAndroid : public IAdsKiller {
 public:
  bool IsAlreadyReserved() override;
  void ReserveKillAds(int waitSeconds, std::function<void()> onCompleteCallback) override;
  // On the main thread: the pending completion runs and is cleared.
  static void OnKillAdsCallback();
};

class AdsKiller {
 public:
  static IAdsKiller& instance();
  static void ReserveKillAds(int waitSeconds, std::function<void()> onCompleteCallback);
};

}  // namespace ZarnPlatform::Promotion
