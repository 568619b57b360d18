#pragma once
// Stand-in of the mobile advertising SDK with mediation. Every event of the SDK (initialisation
// completion, loaded, failed, opening, closed, impression, reward, paid) is raised on the SDK's
// own worker thread; outcomes are scripted through the per-world MobileAds object, which also
// records what the SDK was asked.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace sdk::ads {

enum class AdFormat : int { Banner = 0, Interstitial = 1, Rewarded = 2 };
enum class AdapterState : int { NotReady = 0, Ready = 1 };
enum class AdPosition : int { Top = 0, Bottom = 1 };

struct AdValue {
  enum class PrecisionType : int { Unknown = 0, Estimated = 1, PublisherProvided = 2, Precise = 3 };
  int64_t Value = 0;  // micros of the currency
  PrecisionType Precision = PrecisionType::Unknown;
  std::string CurrencyCode;
};

struct AdError {
  int code = 0;
  std::string message;
};

struct ResponseInfo {
  std::string mediationAdapterClassName;
  std::string responseId;
};

struct AdRequest {
  std::map<std::string, std::string> extras;
};

struct AdSize {
  int width = 0, height = 0;  // density-independent pixels; width -1: full width
  std::string name;
  static AdSize Banner() { return {320, 50, "BANNER"}; }
  static AdSize MediumRectangle() { return {300, 250, "MEDIUM_RECTANGLE"}; }
  static AdSize IABBanner() { return {468, 60, "IAB_BANNER"}; }
  static AdSize Leaderboard() { return {728, 90, "LEADERBOARD"}; }
  static AdSize SmartBanner() { return {-1, 50, "SMART_BANNER"}; }
  static AdSize AnchoredAdaptive() { return {-1, 60, "ANCHORED_ADAPTIVE"}; }
};

class MobileAds;

// Events of an ad object; set and cleared on the main thread, raised on the SDK thread.
struct AdEvents {
  std::function<void()> loaded, opening, closed, impression, reward;
  std::function<void(AdError)> failedToLoad, failedToShow;
  std::function<void(AdValue)> paid;
};

// An interstitial, rewarded or banner ad object of the current world's SDK.
class AdObject : public std::enable_shared_from_this<AdObject> {
 public:
  AdObject(AdFormat format, std::string unitKey, AdSize size = {}, AdPosition position = AdPosition::Bottom);
  AdFormat format() const { return format_; }
  const std::string& unitKey() const { return unitKey_; }
  const AdSize& size() const { return size_; }
  AdPosition position() const { return position_; }

  void SetEvents(AdEvents events);
  void ClearEvents() { SetEvents({}); }
  void Load(const AdRequest& request);
  bool IsLoaded() const { return loaded_; }
  // Full-screen ads: opens the ad (opening on the SDK thread); banners: makes it visible.
  void Show();
  void Hide() { visible_ = false; }
  bool IsVisible() const { return visible_; }
  void Destroy();
  bool destroyed() const { return destroyed_; }
  ResponseInfo GetResponseInfo() const;

  // The SDK thread raises the event when the object still lives and has a handler.
  void Raise(std::function<void(const AdEvents&)> call);

 private:
  friend class MobileAds;
  MobileAds* sdk_;
  AdFormat format_;
  std::string unitKey_;
  AdSize size_;
  AdPosition position_;
  mutable std::mutex mutex_;
  AdEvents events_;
  ResponseInfo response_;
  std::atomic<bool> loaded_{false}, visible_{false}, destroyed_{false};
};

class MobileAds {
 public:
  MobileAds();
  ~MobileAds();
  MobileAds(const MobileAds&) = delete;
  MobileAds& operator=(const MobileAds&) = delete;
  // The SDK of the current world.
  static MobileAds& Current();

  // The completion runs on the SDK thread once initialisation ends (at once unless held).
  void Initialize(std::function<void(std::map<std::string, AdapterState>)> onComplete);
  bool initialized() const { return initialized_; }
  // Volume and mute of the application's ads.
  void SetApplicationVolume(float v) { volume_ = v; }
  void SetApplicationMuted(bool m) { muted_ = m; }

  // Unscripted (the default, as in the game), a shown full-screen ad plays through by itself:
  // impression, reward and close follow its opening. Scripted, the ad stays open until told.
  std::atomic<bool> scripted{false};
  // Script: hold the initialisation until CompleteInit; the next n loads of a format fail.
  std::atomic<bool> holdInit{false};
  void CompleteInit();
  void FailNextLoads(AdFormat format, int n);
  std::map<std::string, AdapterState> adapterStates{{"sdk.ads.StandInAdapter", AdapterState::Ready}};
  std::string adapterClassName = "sdk.ads.StandInAdapter";

  // Script of the showing full-screen ad (none: false). Each event is raised on the SDK thread.
  bool RaiseOnShowing(const std::string& event);
  bool FailShowing(const std::string& message);
  // A paid event of the showing ad of the format, else of its latest ad object (the live banner
  // for banners); a response id
  // given replaces the ad's.
  bool PayOnShowing(AdFormat format, AdValue value, const std::optional<std::string>& responseId = std::nullopt);
  std::shared_ptr<AdObject> Showing(AdFormat format) const;
  std::shared_ptr<AdObject> Showing() const;

  // Requests made per format, the last one's extras, and the live banner view.
  int requests(AdFormat format) const;
  AdRequest lastRequest() const;
  std::shared_ptr<AdObject> banner() const;

  // Queues work for the SDK thread; WaitIdle returns when the thread has nothing left.
  void Post(std::function<void()> work);
  void WaitIdle();

 private:
  friend class AdObject;
  void OnLoad(const std::shared_ptr<AdObject>& ad, const AdRequest& request);
  void OnShow(const std::shared_ptr<AdObject>& ad);
  void OnDestroy(const AdObject* ad);
  void Loop();

  mutable std::mutex mutex_;
  std::condition_variable wake_, idle_;
  std::deque<std::function<void()>> queue_;
  bool busy_ = false, stopping_ = false;
  std::function<void(std::map<std::string, AdapterState>)> pendingInit_;
  std::atomic<bool> initialized_{false};
  std::map<AdFormat, int> failNext_, requests_;
  AdRequest lastRequest_;
  std::vector<std::shared_ptr<AdObject>> showing_;
  std::shared_ptr<AdObject> banner_;
  std::map<AdFormat, std::weak_ptr<AdObject>> latest_;
  int responses_ = 0;
  float volume_ = 1;
  bool muted_ = false;
  std::thread worker_;
};

}  // namespace sdk::ads
