/*
 * Carries ad work across the mediation SDK's start-up and shutdown, and works out how much screen
 * height a banner takes. Actions given to DoWithInitSafety wait in a queue until the SDK's
 * completion callback, handed over to the world, runs them and raises the flag; from then on they
 * run directly. The same posted step hooks WantsToQuit into the application, so quitting destroys
 * the ads the manager holds. Banner measurement first maps the game's size to an SDK size, then
 * adds a margin that depends on the screen.
 */
#include "economy/ads/admob_mediation_helper.h"

#include <cmath>

#include "economy/ads/ad_manager.h"
#include "engine/android/java_bridge.h"
#include "engine/core/application.h"
#include "engine/core/world.h"
#include "engine/render/screen.h"
#include "foundation/runtime/debugger.h"
#include "foundation/startup/platform_context.h"
#include "sdk/ads/ad_natives.h"

namespace Ombrix::Promotion {

namespace {
using Debugger = Ombrix::Diagnostics::Debugger;
using ZarnPlatform::Core::ApplicationUtil;

const char* SizeName(AdSize s) {
  // Indexed by the numeric value of AdSize, so the order here has to follow the enum. A value such
  // as 7 gives "?" instead of reading past the end.
  static const char* const names[] = {"None", "Banner", "MediumRectangle", "IABBanner",
                                      "Leaderboard", "SmartBanner", "AdaptiveBanner"};
  const int i = static_cast<int>(s);
  return i >= 0 && i < 7 ? names[i] : "?";
}

// The banner height of the native helper (60 where there is none).
int NativeBannerHeight(const sdk::ads::AdSize& size) {
  if (!ApplicationUtil::IsRuntimeGoogleStore()) {
    Debugger::Log("Native.GetBannerHeightInPixel: no native helper on this platform");
    return 60;
  }
  engine::android::AndroidJavaClass helper(sdk::ads::kAdMobHelperClass);
  return helper.CallStatic<int32_t>("GetBannerHeightInPixel",
                                    std::static_pointer_cast<engine::android::JavaObject>(
                                        std::make_shared<sdk::ads::AdSizeObject>(size)));
}
}  // namespace

AdSize AdSizeUtil::GetDefaultAdSize() {
  if (ApplicationUtil::IsRuntimeGoogleStore()) return AdSize::AdaptiveBanner;
  if (ApplicationUtil::IsRuntimeAppleStore()) return AdSize::SmartBanner;
  return AdSize::AdaptiveBanner;
}

std::optional<sdk::ads::AdSize> AdSizeUtil::ConvertPromotionAdSizeToGoogleAdSize(AdSize size) {
  using S = sdk::ads::AdSize;
  // None stands for the platform default and is replaced before the switch, so it does not hit the
  // assert: it becomes SmartBanner on the Apple store and AdaptiveBanner elsewhere.
  if (size == AdSize::None) size = GetDefaultAdSize();
  switch (size) {
    case AdSize::Banner: return S::Banner();
    case AdSize::MediumRectangle: return S::MediumRectangle();
    case AdSize::IABBanner: return S::IABBanner();
    case AdSize::Leaderboard: return S::Leaderboard();
    case AdSize::SmartBanner: return S::SmartBanner();
    case AdSize::AdaptiveBanner: return S::AnchoredAdaptive();
    default:
    {
      std::string message = "AdMobMediationHelper::GetBannerHeightInPixel _ Not support AdSize : ";
      message += SizeName(size);
      Debugger::Assert(false, message);
      return std::nullopt;
    }
  }
}

void AdMobMediationHelper::Initialize() {
  // The world is looked up on the caller's thread, since the completion callback need not run
  // there. The callback keeps a plain pointer to this helper, so the helper has to outlive the
  // SDK's start.
  engine::World* world = &engine::World::Current();
  sdk::ads::MobileAds::Current().Initialize([this, world](std::map<std::string, sdk::ads::AdapterState> states) {
    Debugger::Log("AdMobMediationHelper] Initialize complete");
    for (const auto& [name, state] : states)
      Debugger::Log("Adapter: " + name + (state == sdk::ads::AdapterState::Ready ? " is initialized." : " not ready."));
    world->Post([this] {
      engine::Application::Settings().wantsToQuit.push_back(&AdMobMediationHelper::WantsToQuit);
      const auto queued = afterInitAction_;
      for (const auto& action : queued)
        if (action) action();
      initialized_ = true;
    });
  });
}

void AdMobMediationHelper::DoWithInitSafety(std::function<void()> action) {
  // The queue has no lock and is read in the step posted to the world, so callers belong on that
  // same thread.
  if (initialized_) return action();
  afterInitAction_.push_back(std::move(action));
}

void AdMobMediationHelper::DoWithInitSafetyStatic(std::function<void()> action) {
  if (auto* helper = AdManager::mediationHelper()) return helper->DoWithInitSafety(std::move(action));
  action();
}

int AdMobMediationHelper::GetBannerHeightInPixel(AdSize adSize) {
  auto size = AdSizeUtil::ConvertPromotionAdSizeToGoogleAdSize(adSize);
  if (!size) return 0;
  // The margin grows with screen density and is cut to whole pixels: at 420 dpi, 420 / 160 * 3 =
  // 7.875 gives 7.
  const float d = engine::Screen::dpi() / 160.0f * 3.0f;
  int extra = static_cast<int>(std::trunc(d));
  // On the Apple store the safe area's y offset is added, each part truncated on its own. With an
  // offset of 47 at 480 dpi the extra is 47 + 9 = 56, and the fixed height of 60 brings the total
  // to 116.
  if (ApplicationUtil::IsRuntimeAppleStore())
    extra = static_cast<int>(std::trunc(engine::Screen::safeArea().y)) + static_cast<int>(std::trunc(d));
  const int total = NativeBannerHeight(*size) + extra;
  Debugger::Log(std::string("NativeInterface.GetBannerHeightInPixel : ") + SizeName(adSize) + " => " +
                std::to_string(total));
  return total;
}

void AdMobMediationHelper::SetAdsMuted(bool muted) {
  auto& ads = sdk::ads::MobileAds::Current();
  ads.SetApplicationVolume(muted ? 0.0f : 1.0f);
  ads.SetApplicationMuted(muted);
}

bool AdMobMediationHelper::WantsToQuit() {
  Debugger::Log("AdMobMediationHelper] WantsToQuit");
  if (auto* ads = AdManager::Instance()) {
    // Each kind of ad is optional, so every pointer is tested before its Destroy.
    if (ads->BannerInst) {
      Debugger::Log("AdMobMediationHelper] Destroy Banner");
      ads->BannerInst->Destroy();
    }
    if (ads->InterstitialInst) {
      Debugger::Log("AdMobMediationHelper] Destroy interstitial");
      ads->InterstitialInst->Destroy();
    }
    if (ads->VideoInst) {
      Debugger::Log("AdMobMediationHelper] Destroy video");
      ads->VideoInst->Destroy();
    }
  }
  return true;
}

void AdMobMediationHelper::BeforeSceneLoad() {
  AdManager::SetMediationHelper(std::make_shared<AdMobMediationHelper>(), MediationInitTiming::Awake);
}

}  // namespace Ombrix::Promotion
