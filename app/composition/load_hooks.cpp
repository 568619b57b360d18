/*
 * Ties the start-up of the separate systems to the engine's load phases, so that one table shows
 * what runs before and after the first scene. RegisterLoadHooks just hands over callbacks; they
 * run when main calls RunAll, which also gets the callback that loads the first scene. Some hooks
 * prepare what others use: the store, for example, is made by RuntimeGeneratedInitializer and
 * asked by the control center's catalogue. The last functions are the steps main chooses between
 * for a normal and an editor start.
 */
#include "app/composition/load_hooks.h"

#include "analytics/analytics_manager.h"
#include "analytics/backup_handler.h"
#include "analytics/help/deep_link_receiver.h"
#include "analytics/milestones/action_event_manager.h"
#include "app/composition/game_scenes.h"
#include "app/composition/runtime_generated_initializer.h"
#include "devtools/cheat/cheat_pad_manager.h"
#include "economy/ads/ad_revenue.h"
#include "economy/ads/admob_adapters.h"
#include "economy/ads/admob_mediation_helper.h"
#include "economy/store/tollivan_instance.h"
#include "economy/store_update/store_update_checker.h"
#include "engine/core/scene_manager.h"
#include "foundation/data/simple_json_converter.h"
#include "foundation/network/control_center.h"
#include "foundation/network/firebase_initializer.h"
#include "foundation/runtime/debugger.h"
#include "foundation/startup/application_event_helper.h"
#include "foundation/startup/platform.h"
#include "foundation/startup/profile.h"
#include "metagame/settings/setting_popup_handler.h"
#include "playerdata/match/match.h"
#include "presentation/services/font_asset_cache.h"

namespace game {

// Registered in place of ControlCenter::BeforeSceneLoad, because the catalogue and the deep link
// come from outside the control center and have to be given to it first.
void ControlCenterBeforeSceneLoad() {
  using Ombrix::ControlCenter;
  // Two lookups by id, inventory items first, then shop items. Both ask for the store at each call
  // rather than keeping a pointer, so a store made later is found and an absent one gives a null
  // item.
  ControlCenter::catalogue() = {
      [](const std::string& id) {
        auto* store = ZarnPlatform::Store::TollivanInstance::Instance();
        return store ? store->GetInventoryItemByID(id) : nullptr;
      },
      [](const std::string& id) {
        auto* store = ZarnPlatform::Store::TollivanInstance::Instance();
        return store ? store->GetShopItemByID(id) : nullptr;
      }};
  // Placed after the catalogue, so that the lookups are there in case the link's handler runs at
  // once.
  DeepLinkReceiver::CallIfActivated(&ControlCenter::OnDeepLink);
  ControlCenter::BeforeSceneLoad();
}

void RegisterLoadHooks(engine::World& world) {
  using engine::LoadPhase;
  using ZarnModule::Spindlet::Generated::RuntimeGeneratedInitializer;
  auto& phases = world.loadPhases();
  // Hands over the debugger's initializer, two phases ahead of the debugger's own hook in
  // BeforeSplashScreen.
  phases.Register(LoadPhase::SubsystemRegistration, "RuntimeGeneratedInitializer.SubsystemRegistration",
                  &RuntimeGeneratedInitializer::SubsystemRegistration);
  phases.Register(LoadPhase::SubsystemRegistration, "SettingPopupHandler.CheckAccountDeletion",
                  &SettingPopupHandler::CheckAccountDeletion);
  // Puts the action events in place before ActionEventManager's own hook in BeforeSceneLoad.
  phases.Register(LoadPhase::AfterAssembliesLoaded, "RuntimeGeneratedInitializer.AfterAssembliesLoaded",
                  &RuntimeGeneratedInitializer::AfterAssembliesLoaded);
  phases.Register(LoadPhase::BeforeSplashScreen, "ZarnPlatform.Diagnostics.Debugger.OnRuntimeMethodLoad",
                  &ZarnPlatform::Diagnostics::Debugger::OnRuntimeMethodLoad);
  phases.Register(LoadPhase::BeforeSplashScreen, "RuntimeGeneratedInitializer.BeforeSplashScreen",
                  &RuntimeGeneratedInitializer::BeforeSplashScreen);
  // Registered first in its phase: it adds the store, the ad manager and the analytics senders,
  // which belong to systems whose hooks follow below.
  phases.Register(LoadPhase::BeforeSceneLoad, "RuntimeGeneratedInitializer.BeforeSceneLoad",
                  &RuntimeGeneratedInitializer::BeforeSceneLoad);
  phases.Register(LoadPhase::BeforeSceneLoad, "CheatPadManager.CreateCheatPadManager",
                  &CheatPadManager::CreateCheatPadManager);
  phases.Register(LoadPhase::BeforeSceneLoad, "DefaultSimpleJsonSerializer.Initialize",
                  &DefaultSimpleJsonSerializer::Initialize);
  phases.Register(LoadPhase::BeforeSceneLoad, "ApplicationEventHelper.Initialize",
                  &ZarnPlatform::Base::ApplicationEventHelper::Initialize);
  phases.Register(LoadPhase::BeforeSceneLoad, "PublisherTransfer.Init", &ZarnPlatform::Core::PublisherTransfer::Init);
  phases.Register(LoadPhase::BeforeSceneLoad, "AnalyticsManager.BindEvents", &AnalyticsManager::BindEvents);
  phases.Register(LoadPhase::BeforeSceneLoad, "ActionEventManager.BeforeSceneLoad",
                  &ZarnPlatform::AnalyticsBase::ActionEventManager::BeforeSceneLoad);
  phases.Register(LoadPhase::BeforeSceneLoad, "FontAssetCacheHelper.InitializeOnLoad",
                  &ZarnModule::FontAssetCacheSystem::FontAssetCacheHelper::InitializeOnLoad);
  phases.Register(LoadPhase::BeforeSceneLoad, "FirebaseInitializer.BeforeSceneLoad",
                  &ZarnPlatform::FirebaseInitializer::BeforeSceneLoad);
  phases.Register(LoadPhase::BeforeSceneLoad, "ControlCenter.BeforeSceneLoad", &ControlCenterBeforeSceneLoad);
  phases.Register(LoadPhase::BeforeSceneLoad, "AdMobAdapters.Register", &Ombrix::Promotion::RegisterAdMobAdapters);
  phases.Register(LoadPhase::BeforeSceneLoad, "AdMobMediationHelper.BeforeSceneLoad",
                  &Ombrix::Promotion::AdMobMediationHelper::BeforeSceneLoad);
  phases.Register(LoadPhase::BeforeSceneLoad, "AppsFlyerAdRevenueInitializer.Subscribe",
                  &Ombrix::Promotion::AppsFlyerAdRevenueInitializer::Subscribe);
  phases.Register(LoadPhase::BeforeSceneLoad, "InitializeGooglePlayGames.BeforeSceneLoad",
                  &Ombrix::MultiPlayer::InitializeGooglePlayGames::BeforeSceneLoad);
  phases.Register(LoadPhase::AfterSceneLoad, "RuntimeGeneratedInitializer.AfterSceneLoad",
                  &RuntimeGeneratedInitializer::AfterSceneLoad);
  phases.Register(LoadPhase::AfterSceneLoad, "BackupHandler.LoadBackupLogs", &BackupHandler::LoadBackupLogs);
  // Initialize returns a task; the lambda lets it run on its own, so the load phase does not wait
  // for it to end.
  phases.Register(LoadPhase::AfterSceneLoad, "StoreUpdateChecker.Initialize",
                  [] { ZarnModule::StoreUpdateBase::StoreUpdateChecker::Initialize().Forget(); });
}

bool RegisterScenes(engine::World& world, std::string& error) { return RegisterGameScenes(world, error); }

// Needs RegisterScenes to have succeeded, since "Loading" is found by its registered name.
void LoadFirstScene(engine::World&) { engine::SceneManager::Get().LoadScene("Loading"); }

// Does not wait for the platform: main polls Platform::IsInitialized in its frame loop before it
// opens the editor.
void StartPlatformOnly(engine::World&) { Ombrix::Platform::InitAsync().Forget(); }

}  // namespace game
