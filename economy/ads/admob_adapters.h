#pragma once
// The ad kinds over the stand-in mediation SDK. Each adapter owns at most one SDK ad object,
// hands every SDK event that changes state to the main thread (World::Post), reports
// impressions to analytics, reloads after each show and hands paid events to the revenue report.
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "economy/ads/ad_bases.h"
#include "sdk/ads/mobile_ads.h"

namespace engine {
class World;
}

namespace Ombrix::Promotion {

class AdMobBannerImpl : public Banner, public std::enable_shared_from_this<AdMobBannerImpl> {
 public:
  enum class Status : int { None = 0, Init = 1, Loading = 2, Loaded = 3, Show = 4, Hide = 5 };
  AdMobBannerImpl(std::string network, bool onBottom, std::string key, AdSize size);

  void Reload() override;
  void Initialize() override;
  void Load(std::function<void(bool)> callback) override;
  int GetBannerHeightInPixel() override;
  void Show() override;
  void Destroy() override;
  void Hide() override;
  bool IsVisibleImpl() override { return admob && status == Status::Show; }
  bool IsLoadableImpl() override { return admob && (status == Status::None || status == Status::Init); }
  bool IsLoadedImpl() override {
    return admob && (status == Status::Loaded || status == Status::Show || status == Status::Hide);
  }
  bool IsHiddenImpl() override { return admob && status == Status::Hide; }
  std::string networkAdapterName();

  std::shared_ptr<sdk::ads::AdObject> admob;
  std::string adMobId, networkInConfig, _networkAdapterName;
  bool onBottom = true;
  AdSize bannerSize = AdSize::None;
  Status status = Status::None;
  sdk::ads::AdValue adValue;

 private:
  engine::World* world_;
};

class AdMobInterstitialImpl : public Interstitial, public std::enable_shared_from_this<AdMobInterstitialImpl> {
 public:
  AdMobInterstitialImpl(std::string key, std::vector<std::string> placementIds);

  bool IsLoadedImpl(const std::string&) override { return status == Status::Loaded; }
  bool IsLoadableImpl() override { return status == Status::None || status == Status::Init; }
  void Initialize() override;
  void Load(std::function<void(bool)> onLoaded) override;
  void Show(const std::string& zone, std::function<void()> onShown, std::function<void(Result)> onClosed) override;
  void Destroy() override;
  std::string GetNetworkAdapterName() override { return networkAdapterName(); }
  std::string networkAdapterName();

  std::shared_ptr<sdk::ads::AdObject> admob;
  std::string interstitialKey, networkInConfig = "admob", adNetwork = "admob", _networkAdapterName, targetZone;
  std::vector<std::string> placementID;
  Status status = Status::None;
  float showInvokeTime = 0;
  bool alBak = false;  // the audio pause flag before the show
  std::atomic<bool> didClicked{false};  // set on the SDK thread
  sdk::ads::AdValue adValue;

 private:
  void LoadNow();
  void AfterShow();
  engine::World* world_;
};

class AdMobVideoImpl : public Video, public std::enable_shared_from_this<AdMobVideoImpl> {
 public:
  AdMobVideoImpl(std::string network, std::string key, std::vector<std::string> placementIds);

  void Destroy() override;
  bool IsLoadedImpl(const std::string&) override;
  bool IsLoadableImpl() override;
  void Initialize() override { status = Status::Init; }
  void Load(std::function<void(bool)> onLoaded) override;
  void Show(const std::string& zone, std::function<void()> onShown, std::function<void(Result)> onClosed) override;
  bool IsAvailableImpl() override { return admob && admob->IsLoaded(); }
  std::string GetNetworkAdapterName() override { return networkAdapterName(); }
  std::string networkAdapterName();

  std::shared_ptr<sdk::ads::AdObject> admob;
  std::string videoKey, networkInConfig, _networkAdapterName, targetZone;
  std::vector<std::string> placementID;
  Status status = Status::None;
  float showInvokeTime = 0;
  bool alBak = false;  // the audio pause flag before the show
  std::atomic<bool> isCompleteShow{false};  // set on the SDK thread
  sdk::ads::AdValue adValue;

 private:
  void LoadNow(std::function<void(bool)> onLoaded);
  void AfterShow(Result r);
  engine::World* world_;
};

// Load-time hook: the three factories on the ad bases.
void RegisterAdMobAdapters();

}  // namespace Ombrix::Promotion
