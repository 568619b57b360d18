/*
 * Makes the concrete providers and hands them to the managers that work with them. The methods run
 * as load hooks in the order of the phases: the debugger's initializer first, then the login
 * helper and the action events, then the modules, data sync, login bridges and analytics senders.
 * The providers leave here as shared pointers and nothing is kept, so their lifetime is up to the
 * receivers.
 */
#include "app/composition/runtime_generated_initializer.h"

#include <memory>

#include "analytics/analytics_helper.h"
#include "analytics/help/help_shift_manager.h"
#include "analytics/milestones/action_event_manager.h"
#include "analytics/milestones/milestone_events.h"
#include "analytics/senders/analytics_appsflyer_sender.h"
#include "analytics/senders/analytics_firebase_sender.h"
#include "analytics/senders/analytics_quask_sender.h"
#include "economy/ads/ad_manager.h"
#include "economy/attribution/apps_flyer_manager.h"
#include "economy/store/tollivan_instance.h"
#include "foundation/runtime/debugger.h"
#include "foundation/runtime/debugger_initializer.h"
#include "foundation/startup/module.h"
#include "foundation/startup/platform_context.h"
#include "playerdata/login/facebook_login_bridge.h"
#include "playerdata/login/firebase_login_helper_instance.h"
#include "playerdata/login/google_login_bridge.h"
#include "playerdata/login/login_helper.h"
#include "playerdata/social/social_platform_instance.h"
#include "playerdata/sync/data_sync_helper.h"
#include "playerdata/sync/firebase_data_sync_helper_instance.h"

namespace ZarnModule::Spindlet::Generated {

using std::make_shared;

void RuntimeGeneratedInitializer::SubsystemRegistration() {
  // Has to come before the BeforeSplashScreen phase, in which Debugger::OnRuntimeMethodLoad runs.
  ZarnPlatform::Diagnostics::Debugger::SetDebuggerInitializer(
      make_shared<ZarnPlatform::Core::DebuggerInitializer>());
}

void RuntimeGeneratedInitializer::AfterAssembliesLoaded() {
  using namespace ZarnPlatform::AnalyticsBase;
  // Set one method earlier than the login bridges, which BeforeSceneLoad adds to the same helper.
  LoginHelper::SetInstance(make_shared<FirebaseLoginHelperInstance>());
  // Nine kinds of event come twice, here in a CV30 form and further down without it;
  // FirstDayPlayTimeEvent has no such pair. All nineteen are handed over before
  // ActionEventManager::BeforeSceneLoad runs in a later phase.
  ActionEventManager::SetActionEvent(make_shared<ClearLevelCV30Event>());
  ActionEventManager::SetActionEvent(make_shared<ContinueCV30Event>());
  ActionEventManager::SetActionEvent(make_shared<GainCoinPriceCV30Event>());
  ActionEventManager::SetActionEvent(make_shared<InterstitialCV30Event>());
  ActionEventManager::SetActionEvent(make_shared<PlayTimeCV30Event>());
  ActionEventManager::SetActionEvent(make_shared<PurchaseCV30Event>());
  ActionEventManager::SetActionEvent(make_shared<SessionCV30Event>());
  ActionEventManager::SetActionEvent(make_shared<UseCoinPriceCV30Event>());
  ActionEventManager::SetActionEvent(make_shared<VideoCV30Event>());
  ActionEventManager::SetActionEvent(make_shared<FirstDayPlayTimeEvent>());
  ActionEventManager::SetActionEvent(make_shared<ClearLevelEvent>());
  ActionEventManager::SetActionEvent(make_shared<ContinueEvent>());
  ActionEventManager::SetActionEvent(make_shared<GainCoinPriceEvent>());
  ActionEventManager::SetActionEvent(make_shared<InterstitialEvent>());
  ActionEventManager::SetActionEvent(make_shared<PlayTimeEvent>());
  ActionEventManager::SetActionEvent(make_shared<PurchaseEvent>());
  ActionEventManager::SetActionEvent(make_shared<SessionEvent>());
  ActionEventManager::SetActionEvent(make_shared<UseCoinPriceEvent>());
  ActionEventManager::SetActionEvent(make_shared<VideoEvent>());
  // Follows the events and, like them, is in place before the manager's own hook.
  ActionEventManager::SetActionEventConfigHelper(make_shared<FirebaseActionEventConfigHelper>());
}

// Empty, as AfterSceneLoad is, but RegisterLoadHooks takes the address of both, so they have to
// stay defined.
void RuntimeGeneratedInitializer::BeforeSplashScreen() {}

void RuntimeGeneratedInitializer::BeforeSceneLoad() {
  // The order of these calls is the order in which the modules reach Ombrix::Module, with the
  // platform's context ahead of the rest.
  Ombrix::Module::AddModuleContext(make_shared<PlatformContext>());
  Ombrix::Module::AddModuleContext(make_shared<AdManager>());
  Ombrix::Module::AddModuleContext(make_shared<ZarnPlatform::Store::TollivanInstance>());
  Ombrix::Module::AddModuleContext(make_shared<AppsFlyerManager>());
  Ombrix::Module::AddModuleContext(make_shared<HelpShiftManager>());
  Ombrix::Module::AddModuleContext(make_shared<SocialPlatformInstance>());
  DataSyncHelper::SetInstance(make_shared<FirebaseDataSyncHelperInstance>());
  LoginHelper::AddLoginBridge(make_shared<FacebookLoginBridge>());
  LoginHelper::AddLoginBridge(make_shared<GoogleLoginBridge>());
  // The senders come last, so an exception from a call above would leave the game without them.
  AnalyticsHelper::AddSender(make_shared<AnalyticsFirebaseSender>());
  AnalyticsHelper::AddSender(make_shared<AnalyticsAppsflyerSender>());
  AnalyticsHelper::AddSender(make_shared<AnalyticsQuaskSender>());
}

void RuntimeGeneratedInitializer::AfterSceneLoad() {}

}  // namespace ZarnModule::Spindlet::Generated
