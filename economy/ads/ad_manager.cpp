/*
 * Creates the ad objects named in the configuration, starts their loading, decides when an
 * interstitial may appear and wraps each full-screen show in a screen lock, optional watchdogs and
 * one closing handler. The order of calls is SetMediationHelper, Initialize, Run; videos begin
 * loading in Initialize, banners and interstitials in Run. Helper, configuration and current
 * manager sit in a per-world state that the static methods read. Each show remembers
 * impressionCount and its first close raises it, which is how a later close of the same show is
 * recognised and dropped.
 */
#include "economy/ads/ad_manager.h"

#include <cctype>
#include <charconv>
#include <exception>

#include "analytics/analytics_helper.h"
#include "analytics/milestones/action_event_manager.h"
#include "economy/ads/ads_watchdogs.h"
#include "engine/core/application.h"
#include "engine/core/world.h"
#include "engine/render/screen.h"
#include "engine/render/texture.h"
#include "foundation/runtime/debugger.h"
#include "foundation/runtime/task_manager.h"
#include "foundation/startup/platform.h"
#include "foundation/startup/platform_context.h"
#include "foundation/startup/profile.h"
#include "presentation/widgets/screen_lock.h"

namespace {

using Debugger = Ombrix::Diagnostics::Debugger;
using ZarnPlatform::Core::TaskManager;
using Ombrix::Promotion::Configuration;
using Ombrix::Promotion::IMediationHelper;
using Ombrix::Promotion::MediationInitTiming;

// Exists apart from any manager: a helper can be registered before one is created, and the
// destructor clears only the instance pointer.
struct AdManagerState {
  AdManager* instance = nullptr;
  std::shared_ptr<Configuration> config;
  std::shared_ptr<IMediationHelper> mediationHelper;
  MediationInitTiming mediationInitTiming = MediationInitTiming::Awake;
};

AdManagerState& S() { return engine::World::Current().Service<AdManagerState>(); }

// The time base of lastDisplayTime and timeOfEndSkip; compare them with nothing else.
float Now() { return static_cast<float>(engine::World::Current().clock().realtimeSinceStartup()); }

std::string Bool(bool b) { return b ? "True" : "False"; }

// Seconds as the log shows them: no trailing zeros ("0", "0.5", "-59.9").
std::string Seconds(float s) {
  char buf[32];
  // The test for 0 also catches negative zero, which would print as "-0". to_chars adds no
  // terminator, so the string is built from the end pointer.
  const auto end = std::to_chars(buf, buf + sizeof buf, s == 0 ? 0.0f : s).ptr;
  return std::string(buf, end);
}

// Reports a refusal one frame later, so the caller's callback does not run inside its own call to
// ShowInterstitial or ShowVideo. An empty callback schedules nothing.
template <class T>
void CallbackNextFrame(std::function<void(T)> callback, T value) {
  if (!callback) return;
  TaskManager::DoNextFrame([callback = std::move(callback), value] { Ombrix::Platform::SafeCallback(callback, value); },
                           1);
}

std::string LockMessage() {
  auto* context = PlatformContext::Instance();
  return context ? context->appDisplayName() : engine::Application::productName();
}

}  // namespace

AdManager::AdManager() : world_(&engine::World::Current()) {
  Ombrix::Platform::OnEnterFromApplicationPause().Add(this, &AdManager::OnEnterFromApplicationPauseEvent);
}

AdManager::~AdManager() {
  // With another world current, or none, the calls below would reach different events than the
  // constructor registered with, so nothing is detached.
  if (engine::World::CurrentOrNull() != world_) return;
  Ombrix::Platform::OnEnterFromApplicationPause().Remove(this, &AdManager::OnEnterFromApplicationPauseEvent);
  ZarnPlatform::Base::ApplicationEventHelper::RemoveGuiListener(this);
  // Another manager may have taken the slot in its own Initialize; then it must be left alone.
  if (auto* s = world_->FindService<AdManagerState>(); s && s->instance == this) s->instance = nullptr;
}

AdManager* AdManager::Instance() { return S().instance; }
std::shared_ptr<Configuration> AdManager::Config() { return S().config; }
IMediationHelper* AdManager::mediationHelper() { return S().mediationHelper.get(); }

// Initialize reads both the helper and the timing, so call this first: an Awake helper set later
// is not started by this class.
void AdManager::SetMediationHelper(std::shared_ptr<IMediationHelper> helper, MediationInitTiming timing) {
  auto& s = S();
  Debugger::Assert(!s.mediationHelper, "Mediation Helper is already setted. Check Multi Mediation is included");
  s.mediationInitTiming = timing;
  s.mediationHelper = std::move(helper);
}

int AdManager::GetBannerHeightInPixel() {
  auto& s = S();
  // Without a helper or configuration the height is 0, which also gives the banner backdrop no
  // height.
  if (!s.mediationHelper || !s.config) return 0;
  return s.mediationHelper->GetBannerHeightInPixel(s.config->bannerSize);
}

void AdManager::Initialize() {
  auto& s = S();
  // Published before the configuration is tested, so Instance() can return a manager that has
  // none; the show checks therefore test Config() themselves.
  s.instance = this;
  s.config = Configuration::GetConfig();
  if (!s.config) {
    Debugger::Assert(false, "AdManager.Awake configuration is null");
    return;
  }
  Ombrix::Profile::OnSetEduUserCode().Add({this, "AdManager.Stop"}, [this] { Stop(); });
  // Awake timing starts the helper before the ad objects are created. Start timing leaves it to
  // the next frame, at the end of this method.
  if (s.mediationHelper && s.mediationInitTiming == MediationInitTiming::Awake) s.mediationHelper->Initialize();
  CreateAdsInstance();
  CreateBannerBG();
  // Has to follow CreateAdsInstance, which sets useVideo and VideoInst from the configuration.
  if (useVideo) RunVideoAds();
  ZarnPlatform::Base::ApplicationEventHelper::AddGuiListener(this);
  // The task captures nothing and looks the helper up when it runs, so it does not depend on this
  // manager still existing.
  if (s.mediationInitTiming == MediationInitTiming::Start)
    TaskManager::DoNextFrame([] {
      if (auto* helper = mediationHelper()) helper->Initialize();
    });
}

void AdManager::CreateBannerBG() {
  // The backdrop covers the bottom of the screen: a banner 100 pixels high on a screen of 1920
  // starts at y 1820. It is worked out once, from the sizes at Initialize.
  const float h = static_cast<float>(GetBannerHeightInPixel());
  const float width = static_cast<float>(engine::Screen::width()), height = static_cast<float>(engine::Screen::height());
  bannerBgRect = {0, height - h, width, height};
  bannerBgStyleTexture = std::make_shared<engine::Texture2D>(2, 2);
  // Black with alpha 179 of 255, about 70 percent opaque.
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) bannerBgStyleTexture->SetPixel(x, y, engine::Color32{0, 0, 0, 179});
  bannerBgStyleTexture->Apply();
}

void AdManager::OnGUI() {
  if (!running_ || !BannerInst || !BannerInst->IsVisible() || !bannerBgStyleTexture) return;
  // All four pixels hold the same colour, so one stands for the texture; its bytes are scaled to
  // the range 0 to 1.
  const engine::Color32 p = bannerBgStyleTexture->GetPixel(0, 0);
  engine::GUI::DrawRect(bannerBgRect, {p.r / 255.0f, p.g / 255.0f, p.b / 255.0f, p.a / 255.0f});
}

// Needs a configuration; Initialize returns before this call when there is none.
void AdManager::CreateAdsInstance() {
  const auto config = Config();
  for (const auto& o : config->order) {
    std::string key = o.primaryKey;
    // Lower case makes "None" and "NONE" switch an entry off as well; Create still gets the key as
    // written. The cast to unsigned char is needed because tolower is undefined for negative
    // values other than EOF.
    for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (key == "none" || key.empty()) continue;
    // A later entry of the same kind replaces the earlier object. The use flag is set even if
    // Create returns null, so code that relies on a flag must test the object too.
    switch (o.adType) {
      case AdType::INTERSTITIAL:
        useInterstitial = true;
        InterstitialInst = Interstitial::Create(o.adNetwork, o.primaryKey, o.placementID);
        break;
      case AdType::VIDEO:
        useVideo = true;
        VideoInst = Video::Create(o.adNetwork, o.primaryKey, o.placementID);
        break;
      case AdType::BANNER:
        useBanner = true;
        BannerInst = Banner::Create(o.adNetwork, o.primaryKey, config->bannerSize, true);
        break;
      case AdType::NONE:
        break;
    }
  }
}

void AdManager::Run(int m) {
  Debugger::Log("AdManager.Run");
  if (Ombrix::Profile::IsEduUser()) return Debugger::Log("AdManager.Run - Stop because user is EduUser.");
  if (Ombrix::Profile::IsBigMouth()) return Debugger::Log("AdManager.Run - Stop because user is BigMouth.");
  if (running_) return Debugger::Log("AdManager.Run Already Running!!");
  running_ = true;
  Debugger::Assert(Config() != nullptr, "AdManager.Run configuration is null");
  mode = m;
  Debugger::Log("AdManager.Run - Mode : " + std::to_string(m) + " Ads Type");
  // 273 is 256 + 16 + 1, all three kinds, and keeps the flags set so far. Other values are read as
  // bits: 17 turns on interstitials and banners and turns off videos. A bit can be set for a kind
  // that has no object, hence the null tests below.
  if (mode != 273) {
    useVideo = (mode & 256) != 0;
    useInterstitial = (mode & 16) != 0;
    useBanner = (mode & 1) != 0;
  }
  Debugger::Log("AdManager.Run use Video : " + Bool(useVideo) + ", Interstiial : " + Bool(useInterstitial) +
                ", Banner : " + Bool(useBanner));
  // Video loading began in Initialize, before the mode was known, so an unwanted video is torn
  // down here.
  if (!useVideo && VideoInst) VideoInst->Destroy();
  if (useBanner && BannerInst) RunBannerAds();
  if (useInterstitial && InterstitialInst) RunInterstitialAds();
}

// Run has already tested BannerInst.
void AdManager::RunBannerAds() {
  BannerInst->Initialize();
  if (!BannerInst->IsLoadable()) return;
  BannerInst->Load([this](bool success) {
    Debugger::Log("BannerInst.Load::Callback from AdManager.RunBannerAds::success:" + Bool(success) +
                  ",BannerInst.IsLoaded:" + Bool(BannerInst && BannerInst->IsLoaded()) +
                  ", BannerInst.IsHidden:" + Bool(BannerInst && BannerInst->IsHidden()));
    // The load can end much later, so the banner's state is read again instead of trusting success
    // alone.
    if (success && BannerInst && BannerInst->IsLoaded() && !BannerInst->IsHidden()) ShowBanner();
  });
}

void AdManager::RunInterstitialAds() {
  // No callback is needed: IsPossibleToShowInterstitial asks IsLoaded when a show is requested.
  if (InterstitialInst->IsLoadable()) InterstitialInst->Load(nullptr);
}

void AdManager::RunVideoAds() {
  if (VideoInst && VideoInst->IsLoadable()) VideoInst->Load(nullptr);
}

// Initialize also ties this to OnSetEduUserCode, so it can arrive before Run and then only warns.
// Clearing running_ blocks interstitials, the backdrop and BannerReload; ShowVideo does not look
// at running_.
void AdManager::Stop() {
  Debugger::Log("AdManager.Stop");
  if (!running_) return Debugger::Warning("AdManager.Stop AdManager is not running..");
  if (useBanner && BannerInst) {
    // A std::exception from the adapter is reported here and goes no further, so running_ is still
    // cleared below.
    try {
      BannerInst->Destroy();
    } catch (const std::exception& e) {
      Debugger::Assert(false, std::string("AdManager.Stop BannerDestory failed msg:") + e.what() +
                                  ", stack:" + engine::Log::StackTrace());
    }
  }
  running_ = false;
}

void AdManager::ShowBanner() {
  if (!BannerInst) return Debugger::Log("AdManager.ShowBanner : Banner Instance is null");
  if (BannerInst->IsLoaded()) return BannerInst->Show();
  Debugger::Log("AdManager.ShowBanner : The banner hasn't loaded yet!");
}

void AdManager::HideBanner() {
  if (BannerInst) return BannerInst->Hide();
  Debugger::Log("AdManager.HideBanner : Banner Instance is null");
}

void AdManager::BannerReload() {
  if (!running_) return Debugger::Log("AdManager.BannerReload Running is false");
  if (BannerInst) BannerInst->Reload();
}

void AdManager::SkipInterstitial(float seconds) {
  Debugger::Log("AdManager.SkipInterstitialForSeconds : " + Seconds(seconds));
  // Replaces an earlier window even when the new one ends sooner: 60 seconds set at time 100 and
  // then 5 set at time 110 ends at 115, not 160.
  timeOfEndSkip = Now() + seconds;
}

void AdManager::SetImpressionCount(int value) {
  impressionCount = value;
  Debugger::Log("AdManager.ImpressionCount : " + std::to_string(value));
}

void AdManager::SetLastDisplayTime(float value) {
  lastDisplayTime = value;
  Debugger::Log("AdManager.LastDisplayTime : " + Seconds(value));
}

// Returns the matching zone once its interval has passed, otherwise null. The skip window is
// tested first and refuses without a log line. Config() must not be null.
const Ombrix::Promotion::InterstitialZone* AdManager::IsTimeToShow(const std::string& zone, bool isEnter) {
  const float now = Now();
  if (timeOfEndSkip > now) return nullptr;
  const auto* z = Config()->GetZoneByCondition(zone, isEnter);
  if (!z) {
    Debugger::Log("AdManager.IsTimeToShow no zone(" + zone + "," + Bool(isEnter) + ") matched. ");
    return nullptr;
  }
  // The interval has to be exceeded: with the last display at 100 and an Interval of 60, time 160
  // is still refused. At 130 the log asks for 30 more seconds.
  if (now - lastDisplayTime > static_cast<float>(z->Interval)) return z;
  Debugger::Log("AdManager.IsIntervalPassed fail. " + zone + " Wait for more " +
                Seconds(lastDisplayTime + static_cast<float>(z->Interval) - now) + " seconds");
  return nullptr;
}

bool AdManager::IsPossibleToShowInterstitial(const std::string& zone, bool isEnter) {
  if (!running_) {
    Debugger::Warning("AdManager.IsPossibleToShowInterstitial Running is false");
    return false;
  }
  // A one-time flag. The first request to get this far uses it up, even if a later check would
  // have refused that request anyway; requests made while not running leave it set.
  if (skipInterstitial) {
    skipInterstitial = false;
    Debugger::Log("Flag skipInterstitial is true.");
    return false;
  }
  if (!InterstitialInst) {
    Debugger::Log("AdManager.IsPossibleToShowInterstitial interstitial instance is null");
    return false;
  }
  // Must stay ahead of IsTimeToShow, which uses the configuration without a test.
  if (!Config()) {
    Debugger::Assert(false, "AdManager.IsPossibleToShowInterstitial configuration is null");
    return false;
  }
  const std::string args = "(" + zone + ", " + Bool(isEnter) + ")";
  if (!IsTimeToShow(zone, isEnter)) {
    Debugger::Log("AdManager.IsPossibleToShowInterstitial" + args + " not time to show");
    return false;
  }
  if (!InterstitialInst->IsLoaded(zone)) {
    Debugger::Log("AdManager.IsPossibleToShowInterstitial" + args + " not loaded");
    return false;
  }
  return true;
}

void AdManager::ShowInterstitial(const std::string& zone, bool isEnter,
                                 std::function<void(Interstitial::Result)> onClose) {
  if (!IsPossibleToShowInterstitial(zone, isEnter))
    return CallbackNextFrame(std::move(onClose), Interstitial::Result::NOT_POSSIBLE_TO_SHOW);
  // Listeners hear of the show only after all checks have passed, and before the screen is locked.
  if (OnPrevShow) OnPrevShow(AdType::INTERSTITIAL);
  videoAdShown = false;
  // From here on each path has to end in onClosed, which holds the only unlock for this show.
  ZarnModule::Core::ScreenLock::Lock(LockMessage());
  if (useAdsChecker) ArmChecker(AdType::INTERSTITIAL, zone, 30000);
  const int shownCount = impressionCount;
  // The ad and the killer each get a copy of this handler. If the count was 4, the first close
  // raises it to 5, and a second close sees 5 against its captured 4 and returns. Without this
  // test the caller would be answered twice.
  auto onClosed = [this, shownCount, onClose = std::move(onClose)](Interstitial::Result r) {
    if (impressionCount != shownCount) return;  // this show's close was handled already
    if (r == Interstitial::Result::CLICKED || r == Interstitial::Result::CLOSED)
      ZarnPlatform::AnalyticsBase::ActionEventManager::AddValue("AEO_INADS", 1);
    // Unlocking comes before onClose, so the caller's code starts with this show's lock released.
    ZarnModule::Core::ScreenLock::Unlock();
    if (onClose) onClose(r);
    SetImpressionCount(impressionCount + 1);
    // The interval counts from the close, not from the opening, and starts again for every result,
    // failures included.
    SetLastDisplayTime(Now());
    if (OnClosed) OnClosed(AdType::INTERSTITIAL);
  };
  if (useAdsKiller)
    ZarnPlatform::Promotion::AdsKiller::ReserveKillAds(adsKillerWaitSeconds, [this, onClosed] {
      // Once the killer has fired, later shows reserve none until the flag is set again.
      useAdsKiller = false;
      onClosed(Interstitial::Result::CLOSED);
    });
  // The ad opens one second after the lock. InterstitialInst is tested again because it may be
  // gone by then, and NOT_LOADED goes through the same handler so that the screen is unlocked.
  TaskManager::DoSecondsAfter(
      [this, zone, onClosed] {
        if (!InterstitialInst) return onClosed(Interstitial::Result::NOT_LOADED);
        InterstitialInst->Show(
            zone, [this] { if (OnShown) OnShown(AdType::INTERSTITIAL); }, onClosed);
      },
      1.0f);
}

// Checks neither running_ nor the skip window nor an interval, so a video can be shown before Run
// or straight after another ad.
bool AdManager::IsPossibleToShowVideo(const std::string& zone) {
  if (!Config()) {
    Debugger::Assert(false, "AdManager.IsPossibleToShowVideo configuration is null");
    return false;
  }
  if (!VideoInst) {
    Debugger::Log("AdManager.IsPossibleToShowVideo video instance is null");
    return false;
  }
  return VideoInst->IsLoaded(zone);
}

void AdManager::ShowVideo(const std::string& zone, std::function<void(Video::Result)> onClose, int) {
  if (!IsPossibleToShowVideo(""))
    return CallbackNextFrame(std::move(onClose), Video::Result::NOT_POSSIBLE_TO_SHOW);
  if (OnPrevShow) OnPrevShow(AdType::VIDEO);
  ZarnModule::Core::ScreenLock::Lock(LockMessage());
  if (useAdsChecker) ArmChecker(AdType::VIDEO, zone, 60000);
  const int shownCount = impressionCount;
  // Guards against a second close in the same way as the interstitial handler, with the same
  // counter.
  auto onClosed = [this, shownCount, onClose = std::move(onClose)](Video::Result r) {
    if (impressionCount != shownCount) return;
    if (r == Video::Result::COMPLETE_SHOW) ZarnPlatform::AnalyticsBase::ActionEventManager::AddValue("AEO_RVADS", 1);
    ZarnModule::Core::ScreenLock::Unlock();
    if (onClose) onClose(r);
    SetImpressionCount(impressionCount + 1);
    // Shared with interstitials, so a closed video also holds back the next interstitial for its
    // zone's Interval.
    SetLastDisplayTime(Now());
    if (OnClosed) OnClosed(AdType::VIDEO);
  };
  if (useAdsKiller)
    ZarnPlatform::Promotion::AdsKiller::ReserveKillAds(adsKillerWaitSeconds, [this, onClosed] {
      useAdsKiller = false;
      // When the killer fires first, the caller gets COMPLETE_SHOW, the same result as for a full
      // view.
      onClosed(Video::Result::COMPLETE_SHOW);
    });
  // Starts at once, without the interstitial's delay, so the VideoInst tested above is still the
  // one in use.
  VideoInst->Show(
      zone, [this] { if (OnShown) OnShown(AdType::VIDEO); }, onClosed);
}

// Called before the ad opens. The limit is in milliseconds: 30000 for interstitials is half a
// minute, 60000 for videos a full one.
void AdManager::ArmChecker(AdType type, const std::string& zone, long limitMs) {
  using ZarnPlatform::Promotion::AdsChecker;
  AdsChecker::Ready();
  AdsChecker::SetDurationLimit(limitMs);
  AdsChecker::SetAlertCallback([this, type, zone](bool ok) {
    // The adapter's name is read when the alert comes, not when the checker is armed; it stays
    // empty if the object is gone by then.
    std::string network;
    if (type == AdType::INTERSTITIAL && InterstitialInst) network = InterstitialInst->GetNetworkAdapterName();
    if (type == AdType::VIDEO && VideoInst) network = VideoInst->GetNetworkAdapterName();
    AnalyticsHelper::LogEvent("AdsChecker", {ok ? "True" : "False", Ombrix::Promotion::ToString(type), zone, network});
  });
}

void AdManager::OnEnterFromApplicationPauseEvent() {
  Debugger::Log("Admanager.OnEnterFromApplicationPauseEvent");
  using ZarnPlatform::Core::ApplicationUtil;
  if (!ApplicationUtil::IsRuntimeGoogleStore() && !ApplicationUtil::IsRuntimeAppleStore() &&
      !ApplicationUtil::IsRuntimeAmazonStore())
    return Debugger::Log("Admanager.OnEnterFromApplicationPauseEvent resume interstitial not available");
  // The constructor subscribes to this event, so it can arrive before Initialize has set an
  // instance.
  auto* instance = Instance();
  if (!instance) return;
  if (!videoAdShown)
    TaskManager::DoNextFrame([] {
      // The manager is looked up again because it may be destroyed before the next frame.
      // ShowInterstitial applies its usual checks, so the skip window and the interval also hold
      // for a resume.
      if (auto* ads = AdManager::Instance()) ads->ShowInterstitial("resume", true, nullptr);
    });
  videoAdShown = false;
}
