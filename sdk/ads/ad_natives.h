#pragma once
// Stand-ins of the maker's native ad helpers reached through the Java bridge: the banner-height
// helper, the ad duration checker and the forced ad closer. What they were asked is recorded in
// the per-world AdNatives service; tests and tools raise the native side's answers through it.
#include <cstdint>
#include <string>

#include "engine/android/java_bridge.h"
#include "sdk/ads/mobile_ads.h"

namespace sdk::ads {

inline constexpr const char* kAdMobHelperClass = "com.ombrix.externallibwrapper.AdMobHelper";
inline constexpr const char* kAdsCheckerClass = "com.zarnplatform.promotion.AdsChecker";
inline constexpr const char* kAdsKillerClass = "com.zarnplatform.promotion.AdsKiller";
inline constexpr const char* kAdsKillerListener = "com.zarnplatform.promotion.AdsKillerListener";
inline constexpr const char* kAdSizeClass = "sdk.ads.AdSize";

// A banner size as the Java side sees it (fields "width" and "height" in dp).
class AdSizeObject : public engine::android::JavaObject {
 public:
  explicit AdSizeObject(AdSize size) : JavaObject(kAdSizeClass), size(std::move(size)) {}
  engine::android::JavaValue Get(const std::string& field) override;
  AdSize size;
};

struct AdNatives {
  static AdNatives& Current();
  // Checker: the calls to "ready", the last duration limit and the listener given.
  int checkerReady = 0;
  int64_t durationLimit = 0;
  engine::android::ProxyPtr checkerListener;
  // Killer: the last reservation's seconds, its listener and its manager.
  int64_t killSeconds = 0;
  engine::android::ProxyPtr killerListener;
  int killerReservations = 0;

  // The native side's answers; false when nobody listens.
  bool Alert(const std::string& buttonLabel);  // a button of the checker's alert
  bool CancelAlert();
  bool CompleteKill();  // the killer closed the ad
};

}  // namespace sdk::ads
