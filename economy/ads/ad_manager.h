#pragma once
// The advertising module context. Until the ad set-up exists it never runs, so no interstitial
// is possible and every show request answers "not possible to show" one frame later.
#include <functional>
#include <string>

#include "economy/ads/interstitial.h"
#include "foundation/startup/module.h"

class AdManager : public ZarnPlatform::Core::IModuleContext {
 public:
  enum class AdType : int { NONE = 0, INTERSTITIAL = 1, BANNER = 2, VIDEO = 3 };

  AdManager();

  // The module once Initialize has begun; none before.
  static AdManager* Instance();

  void Initialize() override;

  bool Running() const { return running_; }
  // Least forms of the running switch: Run starts the manager in a mode (the ad kinds as
  // flags), Stop ends it; no ad is loaded or shown yet.
  void Run(int runMode);
  void Stop();
  // No interstitial for the next seconds of real time.
  void SkipInterstitial(float seconds);
  float SkipInterstitialUntil() const { return skipUntil_; }
  // Least form: no banner is loaded, so its height is 0 pixels.
  int GetBannerHeightInPixel() const { return 0; }
  bool IsPossibleToShowInterstitial(const std::string& zone, bool isEnter);
  // onClose may be empty.
  void ShowInterstitial(const std::string& zone, bool isEnter,
                        std::function<void(Ombrix::Promotion::Interstitial::Result)> onClose);

  int mode = 273;
  int adsKillerWaitSeconds = 60;
  float lastDisplayTime = -1000;

 private:
  bool running_ = false;
  float skipUntil_ = 0;
};
