#pragma once
// The advertising module: one banner, one interstitial and one rewarded instance made from the
// ad configuration; the interstitial decision by zone, side, interval and skip window; shows
// behind the screen lock with each show's result reported once.
#include <functional>
#include <memory>
#include <string>

#include "economy/ads/ad_bases.h"
#include "economy/ads/configuration.h"
#include "economy/ads/mediation_helper.h"
#include "engine/core/math.h"
#include "foundation/startup/application_event_helper.h"
#include "foundation/startup/module.h"

namespace engine {
class Texture2D;
class World;
}

class AdManager : public ZarnPlatform::Core::IModuleContext, public ZarnPlatform::Base::IOnGUIListener {
 public:
  using AdType = Ombrix::Promotion::AdType;
  using Interstitial = Ombrix::Promotion::Interstitial;
  using Video = Ombrix::Promotion::Video;
  using Banner = Ombrix::Promotion::Banner;

  // Subscribes the resume interstitial to Platform::OnEnterFromApplicationPause.
  AdManager();
  ~AdManager() override;

  // The module once Initialize has begun; none before.
  static AdManager* Instance();
  // The ad configuration; none when it could not be read.
  static std::shared_ptr<Ombrix::Promotion::Configuration> Config();
  // Asserts when a helper was set already; the later one replaces it.
  static void SetMediationHelper(std::shared_ptr<Ombrix::Promotion::IMediationHelper> helper,
                                 Ombrix::Promotion::MediationInitTiming timing);
  static Ombrix::Promotion::IMediationHelper* mediationHelper();
  // The mediation helper's height of the configured banner size; 0 without one.
  static int GetBannerHeightInPixel();

  // Reads the configuration, makes the instances, starts the SDK and loads the rewarded ad.
  void Initialize() override;
  std::string FullName() const override { return "AdManager"; }
  // Draws the banner backdrop while running and the banner shows.
  void OnGUI() override;

  bool Running() const { return running_; }
  void Run(int runMode);
  void Stop();
  void ShowBanner();
  void HideBanner();
  void BannerReload();
  // The next interstitial check made while running refuses once.
  void SkipInterstitialOnce() { skipInterstitial = true; }
  // No interstitial for the next seconds of real time (replaces any earlier window).
  void SkipInterstitial(float seconds);
  float SkipInterstitialUntil() const { return timeOfEndSkip; }
  bool IsPossibleToShowInterstitial(const std::string& zone, bool isEnter);
  // onClose may be empty; a refused show answers NOT_POSSIBLE_TO_SHOW one frame later.
  void ShowInterstitial(const std::string& zone, bool isEnter, std::function<void(Interstitial::Result)> onClose);
  bool IsPossibleToShowVideo(const std::string& zone);
  void ShowVideo(const std::string& zone, std::function<void(Video::Result)> onClose, int level = 0);

  int ImpressionCount() const { return impressionCount; }
  void SetImpressionCount(int value);
  float LastDisplayTime() const { return lastDisplayTime; }
  void SetLastDisplayTime(float value);
  bool VideoAdShown() const { return videoAdShown; }

  std::function<void(AdType)> OnPrevShow, OnShown, OnClosed;
  int mode = 273;
  bool useVideo = false, useInterstitial = false, useBanner = false;
  bool useAdsChecker = false, useAdsKiller = false;
  int adsKillerWaitSeconds = 60;
  std::shared_ptr<Video> VideoInst;
  std::shared_ptr<Banner> BannerInst;
  std::shared_ptr<Interstitial> InterstitialInst;
  int impressionCount = 0;
  bool videoAdShown = false;
  bool skipInterstitial = false;
  float lastDisplayTime = -1000;
  float timeOfEndSkip = 0;
  // The banner's backdrop: the bottom banner-height pixels of the screen as it was at
  // Initialize (GUI coordinates, y downward), filled with 70 % black.
  engine::Rect bannerBgRect;
  std::shared_ptr<engine::Texture2D> bannerBgStyleTexture;

 private:
  void CreateAdsInstance();
  void CreateBannerBG();
  void RunBannerAds();
  void RunInterstitialAds();
  void RunVideoAds();
  const Ombrix::Promotion::InterstitialZone* IsTimeToShow(const std::string& zone, bool isEnter);
  void OnEnterFromApplicationPauseEvent();
  // The duration watchdog of a show; its alert's answer goes to analytics as "AdsChecker".
  void ArmChecker(AdType type, const std::string& zone, long limitMs);

  bool running_ = false;
  engine::World* world_ = nullptr;
};
