#include "economy/ads/ad_manager.h"

#include "engine/core/world.h"
#include "foundation/runtime/task_manager.h"
#include "foundation/startup/platform.h"

namespace {

struct AdManagerState {
  AdManager* instance = nullptr;
};

AdManagerState& S() { return engine::World::Current().Service<AdManagerState>(); }

// Invokes the callback with the value one frame later; nothing when there is no callback.
template <class T>
void CallbackNextFrame(std::function<void(T)> callback, T value) {
  if (!callback) return;
  ZarnPlatform::Core::TaskManager::DoNextFrame(
      [callback = std::move(callback), value] { Ombrix::Platform::SafeCallback(callback, value); }, 1);
}

}  // namespace

AdManager::AdManager() = default;

AdManager* AdManager::Instance() { return S().instance; }

void AdManager::Initialize() { S().instance = this; }

void AdManager::Run(int runMode) {
  mode = runMode;
  running_ = true;
}

void AdManager::Stop() { running_ = false; }

void AdManager::SkipInterstitial(float seconds) {
  skipUntil_ = static_cast<float>(engine::World::Current().clock().realtimeSinceStartup()) + seconds;
}

bool AdManager::IsPossibleToShowInterstitial(const std::string&, bool) { return false; }

void AdManager::ShowInterstitial(const std::string& zone, bool isEnter,
                                 std::function<void(Ombrix::Promotion::Interstitial::Result)> onClose) {
  if (!IsPossibleToShowInterstitial(zone, isEnter)) {
    CallbackNextFrame(std::move(onClose), Ombrix::Promotion::Interstitial::Result::NOT_POSSIBLE_TO_SHOW);
    return;
  }
}
