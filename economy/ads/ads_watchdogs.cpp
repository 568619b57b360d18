/*
 * Connects the native ad checker and ad killer to one-shot callbacks that run on the world's
 * thread. Both keep their pending callback in a per-world WatchdogState, and the native listeners
 * carry only the world pointer. When an event arrives, OnMainThread brings it to the owner thread,
 * where Answer or CompleteKill takes the callback out of the state and runs it. Java exceptions
 * from the native calls are caught and logged here, so they do not reach the caller.
 */
#include "economy/ads/ads_watchdogs.h"

#include <optional>
#include <string>

#include "engine/android/java_bridge.h"
#include "engine/core/world.h"
#include "foundation/runtime/debugger.h"
#include "foundation/runtime/native_interface_manager.h"
#include "sdk/ads/ad_natives.h"

namespace ZarnPlatform::Promotion {

namespace {

using Debugger = Ombrix::Diagnostics::Debugger;
using engine::android::AndroidJavaClass;
using engine::android::AndroidJavaObject;

// Receives the killer's Java callbacks by method name: "complete" runs the stored function, and
// other names are ignored with an empty result.
class AdsKillerAndroidJavaProxy : public engine::android::AndroidJavaProxy {
 public:
  explicit AdsKillerAndroidJavaProxy(std::function<void()> onComplete)
      : AndroidJavaProxy(sdk::ads::kAdsKillerListener), onCompleteCallback(std::move(onComplete)) {}
  engine::android::JavaValue Invoke(const std::string& method, const engine::android::JavaArgs&) override {
    if (method == "complete" && onCompleteCallback) onCompleteCallback();
    return {};
  }
  std::function<void()> onCompleteCallback;
};

// Kept as a service of the world, so pending callbacks and native objects belong to one world and
// are not process-wide globals.
struct WatchdogState {
  engine::World* world = nullptr;
  std::function<void(bool)> alertCallback;
  std::shared_ptr<NativeInterfaceManager> checkerListener;
  std::optional<AndroidJavaObject> checker, killer;
  std::function<void()> onCompleteCallback;
  std::shared_ptr<AdsKillerAndroid> instance = std::make_shared<AdsKillerAndroid>();
};

WatchdogState& S() {
  auto& s = engine::World::Current().Service<WatchdogState>();
  // The state starts without a world; the first access fills it in, so code that goes through S()
  // can rely on the pointer.
  if (!s.world) s.world = &engine::World::Current();
  return s;
}

// The native object of the class, made on first use and kept.
void EnsureNative(std::optional<AndroidJavaObject>& slot, const char* className) {
  if (slot) return;
  try {
    slot.emplace(std::string(className));
    Debugger::Log("Native instance is initialized");
  } catch (const engine::android::JavaException&) {
    // An empty object still fills the slot, so a failed construction is not tried again on later
    // calls.
    slot.emplace();
    Debugger::Log("native instance is null");
  }
}

// Runs on the world's thread: at once there, else handed over.
void OnMainThread(engine::World* world, std::function<void()> step) {
  // On the owner thread the step has finished by the time this returns; from another thread it
  // runs later.
  if (world->IsOwnerThread()) return step();
  world->Post(std::move(step));
}

void CallChecker(const std::string& method, engine::android::JavaArgs args) {
  auto& s = S();
  EnsureNative(s.checker, sdk::ads::kAdsCheckerClass);
  try {
    // The call goes to the class's static method; the kept instance is not its target.
    AndroidJavaClass(sdk::ads::kAdsCheckerClass).CallStaticValue(method, args);
  } catch (const engine::android::JavaException& e) {
    Debugger::Error(std::string("AdsChecker.") + method + " failed: " + e.what());
  }
}

// On the main thread: the one-shot alert callback gets the answer.
void Answer(bool ok) {
  auto& s = S();
  // The callback leaves the state before it runs. A second answer then finds nothing to call, and
  // a callback that sets a new alert callback does not have it wiped afterwards.
  auto callback = std::move(s.alertCallback);
  s.alertCallback = nullptr;
  if (callback) callback(ok);
}

void CompleteKill() {
  auto& s = S();
  // Cleared before the call, so IsAlreadyReserved is already false inside the callback and it can
  // make a new reservation.
  auto callback = std::move(s.onCompleteCallback);
  s.onCompleteCallback = nullptr;
  if (callback) callback();
}

}  // namespace

void AdsCheckerAndroid::Ready() { CallChecker("ready", {}); }

void AdsCheckerAndroid::SetDurationLimit(long duration) { CallChecker("setDurationLimit", {static_cast<int64_t>(duration)}); }

void AdsCheckerAndroid::SetAlertCallback(std::function<void(bool)> callback) {
  auto& s = S();
  // Replaces a callback that is still waiting; the earlier one is dropped without an answer.
  s.alertCallback = std::move(callback);
  s.checkerListener = std::make_shared<NativeInterfaceManager>();
  // The native side answers on its own thread; the answer is handed to the main thread.
  engine::World* world = s.world;
  s.checkerListener->onAlertButtonClicked.Add({nullptr, "AdsChecker"}, [world](std::string label) {
    Debugger::Log("alertButtonClickedEvent: " + label);
    // The comparison is exact: "Ok" answers true, while "OK" or another label answers false, the
    // same as a cancel.
    OnMainThread(world, [label] { Answer(label == "Ok"); });
  });
  s.checkerListener->onAlertButtonCanceled.Add({nullptr, "AdsChecker"}, [world] {
    Debugger::Log("alertCanceledEvent");
    OnMainThread(world, [] { Answer(false); });
  });
  CallChecker("setListener", {std::static_pointer_cast<engine::android::AndroidJavaProxy>(s.checkerListener)});
}

// The stored completion is itself the mark of an open reservation; there is no separate flag to
// keep in step.
bool AdsKillerAndroid::IsAlreadyReserved() { return S().onCompleteCallback != nullptr; }

void AdsKillerAndroid::ReserveKillAds(int waitSeconds, std::function<void()> onCompleteCallback) {
  Debugger::Log("AdsKillerAndroid::ReserveKillAds _ waitSeconds : " + std::to_string(waitSeconds));
  auto& s = S();
  // Stored before the native call, so a completion that comes back at once already finds it.
  s.onCompleteCallback = std::move(onCompleteCallback);
  EnsureNative(s.killer, sdk::ads::kAdsKillerClass);
  engine::World* world = s.world;
  auto proxy = std::make_shared<AdsKillerAndroidJavaProxy>([world] {
    Debugger::Log("----- AdsKiller::OnKillAdsCallback");
    OnMainThread(world, &CompleteKill);
  });
  auto manager = std::make_shared<NativeInterfaceManager>();
  try {
    AndroidJavaClass(sdk::ads::kAdsKillerClass)
        .CallStaticValue("reserveKillAds", {static_cast<int64_t>(waitSeconds),
                                            std::static_pointer_cast<engine::android::AndroidJavaProxy>(proxy),
                                            std::static_pointer_cast<engine::android::AndroidJavaProxy>(manager)});
  } catch (const engine::android::JavaException& e) {
    Debugger::Error(std::string("AdsKiller.reserveKillAds failed: ") + e.what());
  }
}

void AdsKillerAndroid::OnKillAdsCallback() {
  Debugger::Log("----- AdsKiller::OnKillAdsCallback");
  CompleteKill();
}

IAdsKiller& AdsKiller::instance() { return *S().instance; }

void AdsKiller::ReserveKillAds(int waitSeconds, std::function<void()> onCompleteCallback) {
  // A second request is logged and dropped: the first reservation keeps its time and callback, and
  // the new callback is not run.
  if (instance().IsAlreadyReserved()) return Debugger::Error("AdsKiller::ReserveKillAds - already reserved kill ads");
  Debugger::Log("----- AdsKiller::ReserveKillAds : " + std::to_string(waitSeconds));
  instance().ReserveKillAds(waitSeconds, std::move(onCompleteCallback));
}

}  // namespace ZarnPlatform::Promotion
