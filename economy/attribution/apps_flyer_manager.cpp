#include "economy/attribution/apps_flyer_manager.h"

#include "engine/core/world.h"

namespace {

struct AppsFlyerState {
  AppsFlyerManager* instance = nullptr;
  foundation::Event<> onAfterInitialize;
};

AppsFlyerState& S() { return engine::World::Current().Service<AppsFlyerState>(); }

}  // namespace

AppsFlyerManager* AppsFlyerManager::Instance() { return S().instance; }

foundation::Event<>& AppsFlyerManager::OnAfterInitialize() { return S().onAfterInitialize; }

// The SDK starts here for now; its initialisation is announced before the start.
void AppsFlyerManager::Initialize() {
  S().instance = this;
  S().onAfterInitialize.Invoke();
}
