/*
 * Wraps the SDK's banner, interstitial and rewarded ads in adapters that the ad manager can use
 * through common interfaces. Loads are passed through the mediation helper, and the SDK's events
 * mostly return through the world's main-thread queue, where they update the adapter's status and
 * call the stored manager callbacks. A full-screen ad serves one show: its close or failed show
 * destroys the object and starts the next load, and a failed load is tried again after a delay.
 * The banner keeps its object until Destroy or Reload.
 */
#include "economy/ads/admob_adapters.h"

#include "analytics/analytics_helper.h"
#include "economy/ads/ad_manager.h"
#include "economy/ads/ad_revenue.h"
#include "economy/ads/admob_mediation_helper.h"
#include "engine/audio/audio.h"
#include "engine/core/world.h"
#include "foundation/runtime/debugger.h"
#include "foundation/runtime/native_interface.h"
#include "foundation/runtime/task_manager.h"
#include "foundation/startup/platform.h"
#include "presentation/widgets/screen_lock.h"

namespace Ombrix::Promotion {

namespace {

using Debugger = Ombrix::Diagnostics::Debugger;
using ZarnPlatform::Core::TaskManager;
using sdk::ads::AdEvents;

// Used for full-screen ads only; a failed banner load just tells its callback and plans no new
// attempt.
constexpr float kRetrySeconds = 30;

// Only the difference of two readings matters: the delay from a call of Show to the ad's opening.
float Now() { return static_cast<float>(engine::World::Current().clock().realtimeSinceStartup()); }

// Every load's request: "npa" "1" in the consent countries without targeting consent.
sdk::ads::AdRequest NewRequest() {
  // Both settings are read again for each load, so a changed consent takes effect with the next
  // request, not with an ad already loaded.
  const bool npa = Ombrix::Platform::IsEU() && !Ombrix::Platform::IsTargetingAdsAgreed();
  return sdk::ads::AdRequest{{{"npa", npa ? "1" : "0"}}};
}

// A handler that runs `step` on the main thread while the adapter still lives.
template <class Self, class... A, class F>
std::function<void(A...)> OnMain(engine::World* world, const std::shared_ptr<Self>& self, F step) {
  // A strong pointer would form a cycle, since the adapter owns the ad object and the ad object
  // holds these handlers. The arguments are copied into the posted step because it can run after
  // the event has returned.
  std::weak_ptr<Self> weak = self;
  return [world, weak, step](A... args) {
    world->Post([weak, step, args...] {
      if (auto s = weak.lock()) step(*s, args...);
    });
  };
}

// For "admob" the name of the adapter class that filled the request is used; any other configured
// network keeps its own name. Without an ad the result is empty, which NameOr later turns into
// "unknown".
std::string ServedBy(const std::string& networkInConfig, const std::shared_ptr<sdk::ads::AdObject>& ad) {
  if (networkInConfig != "admob") return networkInConfig;
  return ad ? ad->GetResponseInfo().mediationAdapterClassName : "";
}

void Impression(std::initializer_list<AnalyticsValue> values) { AnalyticsHelper::LogEvent("impression", values); }

void AdClicked(const std::string& type, const std::string& network, const std::string& zone) {
  AnalyticsHelper::LogEvent("af_ad_clicked", ANALYTICS_TYPE::APPSFLYER,
                            StringParams{{"ad_type", type}, {"ad_network", network}, {"ad_zone", zone}});
}

std::string NameOr(const std::string& name) { return name.empty() ? "unknown" : name; }

// A failed full-screen load: the object goes, the failure is reported, a new load 30 s later.
template <class Self>
void LoadFailed(Self& a, sdk::ads::AdError) {
  // The object is destroyed before the callback runs, so a listener never finds the failed ad
  // still in place.
  a.Destroy();
  if (a.admanagerCallback && a.admanagerCallback->OnAdLoad) a.admanagerCallback->OnAdLoad(false);
  // The adapter may be gone before the delay ends; the weak pointer then lets the retry lapse
  // instead of keeping the adapter alive.
  std::weak_ptr<Self> weak = a.shared_from_this();
  TaskManager::DoSecondsAfter(
      [weak] {
        if (auto s = weak.lock()) {
          s->status = Self::Status::Init;
          s->Load(nullptr);
        }
      },
      kRetrySeconds);
}

// The paid event: copied into adValue and reported on the main thread.
template <class Self>
std::function<void(sdk::ads::AdValue)> Paid(engine::World* world, const std::shared_ptr<Self>& self,
                                             const char* format) {
  return [world, weak = std::weak_ptr<Self>(self), format](sdk::ads::AdValue v) {
    world->Post([weak, v, format] {
      if (auto a = weak.lock()) {
        a->adValue = v;
        // The ad object may have been destroyed between the event and this step. The revenue is
        // still reported then, with an empty response whose id becomes "unknown".
        ReportAdRevenue(format, v, a->admob ? a->admob->GetResponseInfo() : sdk::ads::ResponseInfo{});
      }
    });
  };
}

}  // namespace

// --- banner ---------------------------------------------------------------------------

AdMobBannerImpl::AdMobBannerImpl(std::string network, bool bottom, std::string key, AdSize size)
    : adMobId(std::move(key)),
      networkInConfig(std::move(network)),
      onBottom(bottom),
      bannerSize(size),
      world_(&engine::World::Current()) {}

// The fallback is written back to the field, so an empty name stays "unknown" until the next
// loaded event sets it.
std::string AdMobBannerImpl::networkAdapterName() { return _networkAdapterName = NameOr(_networkAdapterName); }

void AdMobBannerImpl::Initialize() {
  // A repeated call keeps the existing object and its handlers and only resets the status. A new
  // object is made only after Destroy has cleared the old one.
  if (!admob) {
    // A size that has no counterpart in the SDK falls back to the standard banner.
    auto size = AdSizeUtil::ConvertPromotionAdSizeToGoogleAdSize(bannerSize).value_or(sdk::ads::AdSize::Banner());
    admob = std::make_shared<sdk::ads::AdObject>(sdk::ads::AdFormat::Banner, adMobId, size,
                                                 onBottom ? sdk::ads::AdPosition::Bottom : sdk::ads::AdPosition::Top);
    auto self = shared_from_this();
    AdEvents e;
    e.loaded = OnMain<AdMobBannerImpl>(world_, self, [](AdMobBannerImpl& b) {
      b._networkAdapterName = ServedBy(b.networkInConfig, b.admob);
      // A status that already counts as loaded is kept, so a later loaded event does not overwrite
      // it.
      if (!b.IsLoadedImpl()) b.status = Status::Loaded;
      if (b.admanagerCallback && b.admanagerCallback->OnAdLoad) b.admanagerCallback->OnAdLoad(true);
    });
    e.failedToLoad = OnMain<AdMobBannerImpl, sdk::ads::AdError>(world_, self, [](AdMobBannerImpl& b, sdk::ads::AdError) {
      if (b.admanagerCallback && b.admanagerCallback->OnAdLoad) b.admanagerCallback->OnAdLoad(false);
    });
    e.opening = [] { Debugger::Log("AdMobBannerImpl] OnAdOpening"); };
    // The close of a banner is logged as a success and a click, with the fixed zone "banner",
    // because a banner is shown without a zone.
    e.closed = OnMain<AdMobBannerImpl>(world_, self, [](AdMobBannerImpl& b) {
      Impression({"success", "banner", b.networkAdapterName(), "BANNER"});
      AdClicked("banner", b.networkAdapterName(), "banner");
    });
    e.paid = Paid(world_, self, "BANNER");
    admob->SetEvents(std::move(e));
  }
  status = Status::None;
}

// The callback replaces the stored one only when it is not empty. A load with nullptr, as in
// Reload, therefore still answers to the listener of an earlier load.
void AdMobBannerImpl::Load(std::function<void(bool)> callback) {
  std::weak_ptr<AdMobBannerImpl> weak = shared_from_this();
  AdMobMediationHelper::DoWithInitSafetyStatic([weak, callback = std::move(callback)] {
    auto b = weak.lock();
    if (!b) return;
    if (!b->admob) return Debugger::Log("AdMobBannerImpl] Load : Banner Instance is null");
    if (callback && b->admanagerCallback) b->admanagerCallback->OnAdLoad = callback;
    b->status = Status::Loading;
    b->admob->Load(NewRequest());
  });
}

int AdMobBannerImpl::GetBannerHeightInPixel() {
  const int h = AdManager::GetBannerHeightInPixel();
  Debugger::Log("AdMobBannerImpl] GetBannerHeightInPixel : " + std::to_string(h));
  return h;
}

// Works only from a loaded status. The check repeats the assert's condition, so a missing object
// also ends the call where the assert lets it continue.
void AdMobBannerImpl::Show() {
  Debugger::Assert(admob != nullptr, "admob object must not be null");
  if (!admob || !IsLoadedImpl()) return;
  admob->Show();
  status = Status::Show;
}

void AdMobBannerImpl::Hide() {
  Debugger::Assert(admob != nullptr, "admob object must not be null");
  if (!admob || !IsVisibleImpl()) return;
  admob->Hide();
  status = Status::Hide;
}

void AdMobBannerImpl::Destroy() {
  Debugger::Log("AdMobBannerImpl] OnDestroy");
  if (!admob) return;
  // Hiding needs the object and a visible status, so it comes before the reset. The events are
  // cleared before the object is destroyed, so that its end calls no handler here.
  Hide();
  admob->ClearEvents();
  admob->Destroy();
  admob.reset();
  status = Status::Init;
}

// Destroy has to come first, because Initialize keeps an object that still exists. Nothing here
// calls Show for the new banner, even when the old one was visible; the stored load callback
// survives and hears the result.
void AdMobBannerImpl::Reload() {
  std::weak_ptr<AdMobBannerImpl> weak = shared_from_this();
  AdMobMediationHelper::DoWithInitSafetyStatic([weak] {
    auto b = weak.lock();
    if (!b) return;
    if (!b->admob) return Debugger::Log("AdMobBannerImpl] Reload() : admob instance is null");
    b->Destroy();
    b->Initialize();
    b->Load(nullptr);
  });
}

// --- interstitial ---------------------------------------------------------------------

AdMobInterstitialImpl::AdMobInterstitialImpl(std::string key, std::vector<std::string> placementIds)
    : interstitialKey(std::move(key)), placementID(std::move(placementIds)), world_(&engine::World::Current()) {}

std::string AdMobInterstitialImpl::networkAdapterName() { return _networkAdapterName = NameOr(_networkAdapterName); }

// There is nothing to prepare, because LoadNow makes a new ad object for each load.
void AdMobInterstitialImpl::Initialize() { Debugger::Log("AdMobInterstitialImpl] OnInit()"); }

void AdMobInterstitialImpl::Load(std::function<void(bool)> onLoaded) {
  std::weak_ptr<AdMobInterstitialImpl> weak = shared_from_this();
  AdMobMediationHelper::DoWithInitSafetyStatic([weak, onLoaded = std::move(onLoaded)] {
    auto i = weak.lock();
    if (!i) return;
    // The first load moves the adapter out of None. A load refused by the next check only logs a
    // warning, and its onLoaded is neither stored nor called.
    if (i->status == Status::None) i->status = Status::Init;
    if (!i->IsLoadableImpl())
      return Debugger::Warning(std::string("AdMobInterstitialImpl] Load(). Not loadable status : ") + ToString(i->status));
    if (onLoaded && i->admanagerCallback) i->admanagerCallback->OnAdLoad = onLoaded;
    i->status = Status::Loading;
    i->LoadNow();
  });
}

// Handlers are set before the request goes out, so that no event of this load can be missed.
void AdMobInterstitialImpl::LoadNow() {
  admob = std::make_shared<sdk::ads::AdObject>(sdk::ads::AdFormat::Interstitial, interstitialKey);
  auto self = shared_from_this();
  using Self = AdMobInterstitialImpl;
  AdEvents e;
  e.loaded = OnMain<Self>(world_, self, [](Self& i) {
    // Cleared for each loaded ad, so the flag of an earlier show cannot decide the result of the
    // next one.
    i.didClicked = false;
    i.status = Status::Loaded;
    i._networkAdapterName = ServedBy(i.networkInConfig, i.admob);
    if (i.admanagerCallback && i.admanagerCallback->OnAdLoad) i.admanagerCallback->OnAdLoad(true);
  });
  e.failedToLoad = OnMain<Self, sdk::ads::AdError>(world_, self, &LoadFailed<Self>);
  e.opening = OnMain<Self>(world_, self, [](Self& i) {
    Impression({"delay", i.targetZone, i.networkAdapterName(), "INTERSTITIAL", Now() - i.showInvokeTime});
    // The sound is paused only when the ad really opens; the value to go back to was taken in
    // Show.
    engine::AudioListener::SetPause(true);
    if (i.admanagerCallback && i.admanagerCallback->OnAdShown) i.admanagerCallback->OnAdShown();
  });
  e.closed = OnMain<Self>(world_, self, [](Self& i) {
    // The flag is set by the impression event, so a show with a recorded impression closes as
    // "success" with CLICKED, and one without closes as "fail" with CLOSED.
    const bool clicked = i.didClicked;
    Impression({clicked ? "success" : "fail", i.targetZone, i.networkAdapterName(), "INTERSTITIAL"});
    if (clicked) AdClicked("interstitial", i.networkAdapterName(), i.targetZone);
    // The status leaves Show and the sound is restored before the callback, so code run by it
    // finds the game out of the ad.
    i.status = Status::Init;
    engine::AudioListener::SetPause(i.alBak);
    if (i.admanagerCallback && i.admanagerCallback->OnAdClosed)
      i.admanagerCallback->OnAdClosed(clicked ? Result::CLICKED : Result::CLOSED);
    i.AfterShow();
  });
  e.failedToShow = OnMain<Self, sdk::ads::AdError>(world_, self, [](Self& i, sdk::ads::AdError) {
    Impression({"fail", i.targetZone, i.networkAdapterName(), "INTERSTITIAL"});
    // The opening event may not have come before this failure; restoring the saved pause value
    // then changes nothing the ad had set.
    i.status = Status::Init;
    engine::AudioListener::SetPause(i.alBak);
    if (i.admanagerCallback && i.admanagerCallback->OnAdClosed) i.admanagerCallback->OnAdClosed(Result::SHOW_FAILED);
    i.AfterShow();
  });
  // The impression flag is set where the event arrives; it is read on the main thread at the close.
  e.impression = [weak = std::weak_ptr<Self>(self)] {
    if (auto s = weak.lock()) s->didClicked = true;
  };
  e.paid = Paid(world_, self, "INTERSTITIAL");
  admob->SetEvents(std::move(e));
  admob->Load(NewRequest());
}

// A shown ad cannot be used again, so the next one is fetched at once. The nullptr keeps the load
// callback already stored.
void AdMobInterstitialImpl::AfterShow() {
  if (admob) Destroy();
  Load(nullptr);
}

void AdMobInterstitialImpl::Show(const std::string& zone, std::function<void()> onShown,
                                 std::function<void(Result)> onClosed) {
  Debugger::Assert(admob && admob->IsLoaded(), "AdMobInterstitialImpl] Show() : admob is not loaded");
  // The chance is logged for each call, whether or not an ad is ready.
  Impression({"chance", zone, networkAdapterName(), "INTERSTITIAL"});
  if (admanagerCallback) {
    // Both callbacks are replaced even when empty, so a show never reports to the listeners of an
    // earlier one.
    admanagerCallback->OnAdShown = std::move(onShown);
    admanagerCallback->OnAdClosed = std::move(onClosed);
  }
  if (admob && admob->IsLoaded()) {
    status = Status::Show;
    // These values must be set before the SDK's Show, because the opening and closing handlers
    // read them.
    alBak = engine::AudioListener::pause();
    targetZone = zone;
    showInvokeTime = Now();
    admob->Show();
    return;
  }
  std::weak_ptr<AdMobInterstitialImpl> weak = shared_from_this();
  // The refusal is answered one frame later, so the caller is not called back from inside its own
  // Show. The status stays as it is and no load starts here.
  TaskManager::DoNextFrame([weak] {
    if (auto i = weak.lock(); i && i->admanagerCallback && i->admanagerCallback->OnAdClosed)
      i->admanagerCallback->OnAdClosed(Result::NOT_LOADED);
  });
}

void AdMobInterstitialImpl::Destroy() {
  Debugger::Log("AdMobInterstitialImpl] Destroy()");
  if (admob) {
    admob->ClearEvents();
    admob->Destroy();
    admob.reset();
    Debugger::Log("AdMobInterstitialImpl] admob object Destroyed");
  }
  // Set even when there was no object, so the adapter can always start over after this call.
  status = Status::Init;
}

// --- rewarded -------------------------------------------------------------------------

AdMobVideoImpl::AdMobVideoImpl(std::string network, std::string key, std::vector<std::string> placementIds)
    : videoKey(std::move(key)),
      networkInConfig(std::move(network)),
      placementID(std::move(placementIds)),
      world_(&engine::World::Current()) {}

std::string AdMobVideoImpl::networkAdapterName() { return _networkAdapterName = NameOr(_networkAdapterName); }

// The zone is ignored: one rewarded ad serves all zones, and the status alone decides.
bool AdMobVideoImpl::IsLoadedImpl(const std::string&) {
  Debugger::Log("AdMobVideoImpl] IsLoaded()");
  return status == Status::Loaded;
}

bool AdMobVideoImpl::IsLoadableImpl() {
  Debugger::Log("AdMobVideoImpl] IsLoadable()");
  return status == Status::None || status == Status::Init;
}

void AdMobVideoImpl::Load(std::function<void(bool)> onLoaded) {
  std::weak_ptr<AdMobVideoImpl> weak = shared_from_this();
  AdMobMediationHelper::DoWithInitSafetyStatic([weak, onLoaded = std::move(onLoaded)] {
    auto v = weak.lock();
    if (!v) return;
    Debugger::Log("AdMobVideoImpl] Load()");
    // The first load initialises the adapter. Any status other than Init after that refuses the
    // load and answers false directly through the given callback, leaving the stored one
    // untouched.
    if (v->status == Status::None) v->Initialize();
    if (v->status != Status::Init) {
      if (onLoaded) onLoaded(false);
      return;
    }
    v->LoadNow(onLoaded);
  });
}

void AdMobVideoImpl::LoadNow(std::function<void(bool)> onLoaded) {
  if (onLoaded && admanagerCallback) admanagerCallback->OnAdLoad = std::move(onLoaded);
  if (admob) {  // a load already out keeps its object
    // The events are cleared first, so that destroying the old object raises no handler of this
    // adapter.
    admob->ClearEvents();
    admob->Destroy();
  }
  admob = std::make_shared<sdk::ads::AdObject>(sdk::ads::AdFormat::Rewarded, videoKey);
  auto self = shared_from_this();
  using Self = AdMobVideoImpl;
  AdEvents e;
  e.loaded = OnMain<Self>(world_, self, [](Self& v) {
    v.status = Status::Loaded;
    v._networkAdapterName = ServedBy(v.networkInConfig, v.admob);
    if (v.admanagerCallback && v.admanagerCallback->OnAdLoad) v.admanagerCallback->OnAdLoad(true);
  });
  e.failedToLoad = OnMain<Self, sdk::ads::AdError>(world_, self, &LoadFailed<Self>);
  e.opening = OnMain<Self>(world_, self, [](Self& v) {
    Impression({"delay", v.targetZone, v.networkAdapterName(), "VIDEO", Now() - v.showInvokeTime});
    Ombrix::Platform::SetRecoverPoint("rewardvideoads");
    if (v.admanagerCallback && v.admanagerCallback->OnAdShown) v.admanagerCallback->OnAdShown();
  });
  // Set where the event arrives, without passing through the main-thread queue, so the flag is in
  // place when the queued close handler reads it, provided the reward comes before that handler
  // runs.
  e.reward = [weak = std::weak_ptr<Self>(self)] {
    if (auto s = weak.lock()) s->isCompleteShow = true;
  };
  e.impression = [] { Debugger::Log("AdMobVideoImpl] OnAdImpressionRecorded"); };
  e.closed = OnMain<Self>(world_, self, [](Self& v) {
    // With the reward the close gives COMPLETE_SHOW, without it USER_CANCELED. The flag is read
    // here because AfterShow clears it.
    const bool complete = v.isCompleteShow;
    Impression({complete ? "success" : "fail", v.targetZone, v.networkAdapterName(), "VIDEO"});
    v.AfterShow(complete ? Result::COMPLETE_SHOW : Result::USER_CANCELED);
  });
  // The message is logged where the event arrives, and the queued part does not need the error, so
  // the handler is written out instead of using OnMain.
  e.failedToShow = [world = world_, weak = std::weak_ptr<Self>(self)](sdk::ads::AdError error) {
    Debugger::Log("AdMobVideoImpl] OnAdFailedToShow Reason : " + error.message + ")");
    world->Post([weak] {
      auto v = weak.lock();
      if (!v) return;
      Impression({"fail", v->targetZone, v->networkAdapterName(), "VIDEO"});
      v->AfterShow(Result::SHOW_FAILED);
    });
  };
  e.paid = Paid(world_, self, "VIDEO");
  admob->SetEvents(std::move(e));
  admob->Load(NewRequest());
}

// Ends each show, whatever its result: the lock, status and sound are put back first, then the
// result is reported, and last the used ad is destroyed and the next one requested.
void AdMobVideoImpl::AfterShow(Result r) {
  ZarnModule::Core::ScreenLock::Unlock();
  status = Status::Init;
  engine::AudioListener::SetPause(alBak);
  // The callback is taken out before it is called, so one show answers once. A moved-from function
  // has no defined content, hence the explicit nullptr afterwards.
  auto onRewarded = admanagerCallback ? std::move(admanagerCallback->OnRewarded) : nullptr;
  if (admanagerCallback) admanagerCallback->OnRewarded = nullptr;
  isCompleteShow = false;
  if (onRewarded) onRewarded(r);
  if (admob) Destroy();
  Load(nullptr);
}

void AdMobVideoImpl::Show(const std::string& zone, std::function<void()> onShown, std::function<void(Result)> onClosed) {
  Debugger::Assert(admob != nullptr, "AdMobVideoImpl] Show() : admob is null");
  Debugger::Assert(admob && admob->IsLoaded(), "AdMobVideoImpl] Show() : admob is not loaded");
  Impression({"chance", zone, networkAdapterName(), "VIDEO"});
  if (admanagerCallback) {
    // Empty callbacks leave the stored ones in place. OnRewarded was cleared by the last
    // AfterShow, but an earlier OnAdShown stays and is called again.
    if (onShown) admanagerCallback->OnAdShown = std::move(onShown);
    if (onClosed) admanagerCallback->OnRewarded = std::move(onClosed);
  }
  if (admob && admob->IsLoaded()) {
    // The pause state must be read before it is set to true, or AfterShow would leave the sound
    // paused. Unlike the interstitial, the sound stops here and not at the opening.
    alBak = engine::AudioListener::pause();
    status = Status::Show;
    engine::AudioListener::SetPause(true);
    targetZone = zone;
    showInvokeTime = Now();
    // Before the ad manager's Initialize has begun there is no instance, and the mark is skipped.
    if (auto* ads = AdManager::Instance()) ads->videoAdShown = true;
    admob->Show();
    return;
  }
  // Not loaded after all: the close callback hears SHOW_FAILED next frame, so the lock is released;
  // the pause flag, never set, stays as it is.
  alBak = engine::AudioListener::pause();
  std::weak_ptr<AdMobVideoImpl> weak = shared_from_this();
  TaskManager::DoNextFrame([weak] {
    auto v = weak.lock();
    if (!v) return;
    Impression({"fail", v->targetZone, v->networkAdapterName(), "VIDEO"});
    // The shared ending also destroys any object left and starts a new load, so a refused show
    // leads to a fresh attempt.
    v->AfterShow(Result::SHOW_FAILED);
  });
}

// The status is left alone, unlike in the other two adapters; AfterShow sets it to Init before
// calling this.
void AdMobVideoImpl::Destroy() {
  Debugger::Log("AdMobVideoImpl] Destroy()");
  if (!admob) return Debugger::Log("AdMobVideoImpl] Destroy() : admob instance is null");
  admob->ClearEvents();
  admob->Destroy();
  admob.reset();
}

// Has to run before ads are created from these lists. Each call appends, so a second call would
// register every factory twice.
void RegisterAdMobAdapters() {
  Banner::CreateInstance().push_back([](const std::string& network, bool bottom, const std::string& key, AdSize size) {
    return std::make_shared<AdMobBannerImpl>(network, bottom, key, size);
  });
  // The configured network name is dropped here, because the interstitial's constructor takes only
  // the key and the placement ids.
  Interstitial::CreateInstance().push_back(
      [](const std::string&, const std::string& key, const std::vector<std::string>& ids) {
        return std::make_shared<AdMobInterstitialImpl>(key, ids);
      });
  Video::CreateInstance().push_back([](const std::string& network, const std::string& key,
                                       const std::vector<std::string>& ids) {
    return std::make_shared<AdMobVideoImpl>(network, key, ids);
  });
}

}  // namespace Ombrix::Promotion
