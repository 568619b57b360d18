/*
 * Answers the game's Java calls for banner height, ad checking and ad closing without any Java
 * behind them. Install puts the classes into the bridge's registry; their static methods then
 * write arguments and listeners into the AdNatives service of the current world. Alert,
 * CancelAlert and CompleteKill go the other way and invoke the stored listener, so they return
 * false until one has been set.
 */
#include "sdk/ads/ad_natives.h"

#include <cmath>

#include "engine/core/world.h"
#include "engine/render/screen.h"

namespace sdk::ads {

namespace {

using engine::android::JavaArgs;
using engine::android::JavaClassDef;
using engine::android::JavaClassRegistry;
using engine::android::JavaValue;

// A missing argument or one of another type counts as no listener, not as an error.
engine::android::ProxyPtr ProxyArg(const JavaArgs& args, size_t i) {
  if (i < args.size())
    if (auto* p = std::get_if<engine::android::ProxyPtr>(&args[i])) return *p;
  return nullptr;
}

int64_t LongArg(const JavaArgs& args, size_t i) {
  if (i < args.size()) {
    if (auto* l = std::get_if<int64_t>(&args[i])) return *l;
    // An int is widened, so callers may pass either integer type; anything else throws.
    if (auto* n = std::get_if<int32_t>(&args[i])) return *n;
  }
  throw engine::android::JavaException("expected a long argument");
}

// Pixels of a banner: its height in dp at the screen's density (160 dpi when unknown).
JavaValue BannerHeight(const JavaArgs& args) {
  auto* size = args.empty() ? nullptr : std::get_if<engine::android::JavaObjectPtr>(&args[0]);
  auto* object = size ? dynamic_cast<AdSizeObject*>(size->get()) : nullptr;
  if (!object) throw engine::android::JavaException("AdMobHelper.GetBannerHeightInPixel: no ad size");
  const float dpi = engine::Screen::dpi() > 0 ? engine::Screen::dpi() : 160.0f;
  // Rounds to the nearest pixel, halves upwards: 50 dp at 320 dpi gives 100, and 60 dp at 420 dpi
  // gives 157.5, thus 158.
  return static_cast<int32_t>(std::lround(object->size.height * dpi / 160.0f));
}

void Install(JavaClassRegistry& registry) {
  registry.Register(kAdMobHelperClass, JavaClassDef{{}, {{"GetBannerHeightInPixel", &BannerHeight}}, {}});
  JavaClassDef checker;
  checker.construct = [](const JavaArgs&) { return std::make_shared<engine::android::JavaObject>(kAdsCheckerClass); };
  checker.staticMethods["ready"] = [](const JavaArgs&) -> JavaValue {
    ++AdNatives::Current().checkerReady;
    return {};
  };
  checker.staticMethods["setDurationLimit"] = [](const JavaArgs& a) -> JavaValue {
    AdNatives::Current().durationLimit = LongArg(a, 0);
    return {};
  };
  checker.staticMethods["setListener"] = [](const JavaArgs& a) -> JavaValue {
    AdNatives::Current().checkerListener = ProxyArg(a, 0);
    return {};
  };
  registry.Register(kAdsCheckerClass, std::move(checker));
  JavaClassDef killer;
  killer.construct = [](const JavaArgs&) { return std::make_shared<engine::android::JavaObject>(kAdsKillerClass); };
  killer.staticMethods["reserveKillAds"] = [](const JavaArgs& a) -> JavaValue {
    auto& n = AdNatives::Current();
    // Read first because it can throw: a call with bad seconds then leaves the earlier reservation
    // and the count as they were.
    n.killSeconds = LongArg(a, 0);
    n.killerListener = ProxyArg(a, 1);
    ++n.killerReservations;
    return {};
  };
  registry.Register(kAdsKillerClass, std::move(killer));
}

// Initialising this constant hands Install to the registry during static initialisation, so no
// other code has to call it.
[[maybe_unused]] const bool installed = JavaClassRegistry::AddInstaller(&Install);

}  // namespace

JavaValue AdSizeObject::Get(const std::string& field) {
  if (field == "width") return static_cast<int32_t>(size.width);
  if (field == "height") return static_cast<int32_t>(size.height);
  return JavaObject::Get(field);
}

AdNatives& AdNatives::Current() { return engine::World::Current().Service<AdNatives>(); }

bool AdNatives::Alert(const std::string& buttonLabel) {
  // The listener stays set after the call, so one listener can receive several answers.
  if (!checkerListener) return false;
  checkerListener->Invoke("alertButtonClicked", {buttonLabel});
  return true;
}

bool AdNatives::CancelAlert() {
  if (!checkerListener) return false;
  checkerListener->Invoke("alertButtonCanceled", {});
  return true;
}

bool AdNatives::CompleteKill() {
  // Taken out before the call, so each reservation completes at most once and a new one made
  // inside the handler is not lost.
  auto listener = std::move(killerListener);
  if (!listener) return false;
  listener->Invoke("complete", {});
  return true;
}

}  // namespace sdk::ads

#include "sdk/ads/ad_revenue_connector.h"

namespace sdk::ads {
AdRevenueConnector& AdRevenueConnector::Current() { return engine::World::Current().Service<AdRevenueConnector>(); }
}  // namespace sdk::ads
