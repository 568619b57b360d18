#include "economy/attribution/apps_flyer_manager.h"

#include "engine/core/world.h"

namespace {

struct AppsFlyerState {
  AppsFlyerManager* instance = nullptr;
};

AppsFlyerState& S() { return engine::World::Current().Service<AppsFlyerState>(); }

}  // namespace

AppsFlyerManager* AppsFlyerManager::Instance() { return S().instance; }

void AppsFlyerManager::Initialize() { S().instance = this; }
