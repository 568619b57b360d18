#pragma once
// The mediation helper over the stand-in mediation SDK: starts it, holds loads back until it is
// ready, measures the banner and destroys every ad when the application quits.
#include <atomic>
#include <functional>
#include <optional>
#include <vector>

#include "economy/ads/mediation_helper.h"
#include "sdk/ads/mobile_ads.h"

namespace engine {
class World;
}

namespace Ombrix::Promotion {

class AdSizeUtil {
 public:
  static AdSize GetDefaultAdSize();
  // None (asserted) for a value outside the table.
  static std::optional<sdk::ads::AdSize> ConvertPromotionAdSizeToGoogleAdSize(AdSize size);
};

class AdMobMediationHelper : public IMediationHelper {
 public:
  void Initialize() override;
  int GetBannerHeightInPixel(AdSize adSize) override;
  void DoWithInitSafety(std::function<void()> action) override;
  void SetAdsMuted(bool muted);
  bool isSDKInitialized() const { return initialized_; }

  // Through the ad manager's helper; at once when there is none.
  static void DoWithInitSafetyStatic(std::function<void()> action);
  // Destroys the ad manager's three instances; answers true so the quit goes ahead.
  static bool WantsToQuit();
  // Load-time hook: registers a new helper with the ad manager (timing Awake).
  static void BeforeSceneLoad();

 private:
  std::atomic<bool> initialized_{false};
  std::vector<std::function<void()>> afterInitAction_;
};

}  // namespace Ombrix::Promotion
