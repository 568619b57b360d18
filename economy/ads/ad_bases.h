/*
 * Sets the contract between the ad manager and the network adapters. An adapter adds a factory to
 * the list of its kind and implements the pure virtual calls; the manager gets its object from
 * Create, asks IsLoadable before Load and IsLoaded before Show. The plain Is... methods only
 * forward to the Impl hooks, and outcomes come back through the callbacks given to Load and Show.
 */
#pragma once
// The three ad kinds the ad manager owns (one instance each), their callback holders and the
// factories the network adapters register at load time.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "economy/ads/ad_types.h"

namespace Ombrix::Promotion {

// Create makes a new holder for each banner. The function in it starts empty, so test it before
// calling.
struct AdManagerCallbackListener {
  std::function<void(bool)> OnAdLoad;
};

class Banner {
 public:
  using Factory = std::function<std::shared_ptr<Banner>(const std::string& stype, bool bannerOnBottom,
                                                        const std::string& key1, AdSize bannerSize)>;
  virtual ~Banner() = default;

  // The world's factories; the last one registered gives the instance.
  static std::vector<Factory>& CreateInstance();
  // None (asserted) when no factory gives an instance.
  static std::shared_ptr<Banner> Create(const std::string& stype, const std::string& key1, AdSize bannerSize,
                                        bool bannerOnBottom);

  virtual void Reload() = 0;
  virtual void Initialize() = 0;
  virtual void Load(std::function<void(bool)> callback) = 0;
  virtual int GetBannerHeightInPixel() = 0;
  virtual void Show() = 0;
  virtual void Destroy() = 0;
  virtual void Hide() = 0;
  // AdManager asks this on its GUI pass while it is running, so an implementation should be cheap.
  virtual bool IsVisibleImpl() = 0;
  // AdManager asks this right after Initialize; on false it does not call Load.
  virtual bool IsLoadableImpl() = 0;
  virtual bool IsLoadedImpl() = 0;
  // Looked at when a load succeeds: a banner that reports itself hidden by then is not shown.
  virtual bool IsHiddenImpl() = 0;

  bool IsVisible() { return IsVisibleImpl(); }
  bool IsLoadable() { return IsLoadableImpl(); }
  bool IsLoaded() { return IsLoadedImpl(); }
  bool IsHidden() { return IsHiddenImpl(); }

  static constexpr AdType adType = AdType::BANNER;
  // Overwritten by Create with its own argument.
  bool bannerOnBottom = true;
  std::shared_ptr<AdManagerCallbackListener> admanagerCallback;
};

class Interstitial {
 public:
  // The values index the name table in ToString, so a new one needs a name there. AdManager counts
  // CLICKED and CLOSED as an ad seen.
  enum class Result : int { CLICKED = 0, CLOSED = 1, SHOW_FAILED = 2, NOT_POSSIBLE_TO_SHOW = 3, NOT_LOADED = 4 };
  enum class Status : int { None = 0, Init = 1, Loading = 2, Loaded = 3, Show = 4 };
  struct CallbackListener {
    std::function<void(bool)> OnAdLoad;
    std::function<void()> OnAdShown;
    std::function<void(Result)> OnAdClosed;
  };
  using Factory = std::function<std::shared_ptr<Interstitial>(const std::string& stype, const std::string& key1,
                                                              const std::vector<std::string>& pID)>;
  virtual ~Interstitial() = default;

  static std::vector<Factory>& CreateInstance();
  static std::shared_ptr<Interstitial> Create(const std::string& stype, const std::string& key1,
                                              const std::vector<std::string>& pID);

  virtual bool IsLoadedImpl(const std::string& zone) = 0;
  virtual bool IsLoadableImpl() = 0;
  virtual void Initialize() = 0;
  // AdManager passes null here, so test onLoaded before calling it.
  virtual void Load(std::function<void(bool)> onLoaded) = 0;
  // AdManager locks the screen before this call and unlocks it in onClosed, so an implementation
  // must call onClosed on every outcome, failures included.
  virtual void Show(const std::string& zone, std::function<void()> onShown, std::function<void(Result)> onClosed) = 0;
  virtual void Destroy() = 0;
  virtual std::string GetNetworkAdapterName() = 0;

  bool IsLoaded(const std::string& zone) { return IsLoadedImpl(zone); }
  bool IsLoadable() { return IsLoadableImpl(); }

  static constexpr AdType adType = AdType::INTERSTITIAL;
  std::shared_ptr<CallbackListener> admanagerCallback;
};
using AdManagerInterstitialCallbackListener = Interstitial::CallbackListener;

class Video {
 public:
  // The numbers do not line up with Interstitial::Result: 3 means the same in both, but 0 is
  // COMPLETE_SHOW here and CLICKED there, so never cast between them.
  enum class Result : int { COMPLETE_SHOW = 0, USER_CANCELED = 1, SHOW_FAILED = 2, NOT_POSSIBLE_TO_SHOW = 3 };
  enum class Status : int { None = 0, Init = 1, Loading = 2, Loaded = 3, Show = 4 };
  struct CallbackListener {
    std::function<void(bool)> OnAdLoad;
    std::function<void()> OnAdShown;
    // Closing carries a bool here and the Result goes to OnRewarded, unlike the interstitial's
    // holder, where OnAdClosed takes the Result.
    std::function<void(bool)> OnAdClosed;
    std::function<void(Result)> OnRewarded;
  };
  using Factory = std::function<std::shared_ptr<Video>(const std::string& stype, const std::string& key1,
                                                            const std::vector<std::string>& pID)>;
  virtual ~Video() = default;

  static std::vector<Factory>& CreateInstance();
  static std::shared_ptr<Video> Create(const std::string& stype, const std::string& key1,
                                       const std::vector<std::string>& pID);

  // AdManager::Run calls this when its mode leaves videos out, possibly while a load begun in
  // Initialize is still under way.
  virtual void Destroy() = 0;
  virtual bool IsLoadedImpl(const std::string& zone) = 0;
  virtual bool IsLoadableImpl() = 0;
  virtual void Initialize() = 0;
  // May get a null onLoaded, as with interstitials.
  virtual void Load(std::function<void(bool)> onLoaded) = 0;
  // The screen is locked during this call as well and waits for onClosed.
  virtual void Show(const std::string& zone, std::function<void()> onShown, std::function<void(Result)> onClosed) = 0;
  virtual bool IsAvailableImpl() = 0;
  virtual std::string GetNetworkAdapterName() = 0;

  bool IsLoaded(const std::string& zone) { return IsLoadedImpl(zone); }
  bool IsLoadable() { return IsLoadableImpl(); }

  static constexpr AdType adType = AdType::VIDEO;
  // Holds key1 once Create has returned.
  std::string zoneId;
  std::shared_ptr<CallbackListener> admanagerCallback;
};
using AdManagerVideoCallbackListener = Video::CallbackListener;

const char* ToString(AdType type);
const char* ToString(Interstitial::Result result);
const char* ToString(Video::Result result);
const char* ToString(Interstitial::Status status);

}  // namespace Ombrix::Promotion
