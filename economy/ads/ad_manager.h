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
  bool IsPossibleToShowInterstitial(const std::string& zone, bool isEnter);
  // onClose may be empty.
  void ShowInterstitial(const std::string& zone, bool isEnter,
                        std::function<void(Ombrix::Promotion::Interstitial::Result)> onClose);

  int mode = 273;
  int adsKillerWaitSeconds = 60;
  float lastDisplayTime = -1000;

 private:
  bool running_ = false;
};
