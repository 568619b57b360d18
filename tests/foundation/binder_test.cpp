/*
 * Checks what the game's load-phase hooks put into the static registries (module contexts, login
 * bridges, analytics senders, milestones) and in which order. Most tests register hooks on an
 * engine world, run one phase or all of them, then read the registries back through their static
 * accessors. Two tests plant an entry beforehand to show how far a hook gets when it meets a
 * duplicate key. The expected counts and orders hold only if the registries start empty for each
 * test. The last test leaves the fixture aside and starts the built game as a child process,
 * judging it by exit code and by the file it leaves.
 */
#include <gtest/gtest.h>
#include <unistd.h>
#include <filesystem>

#include <cstdlib>
#include <string>
#include <typeinfo>
#include <vector>

#include "analytics/analytics_helper.h"
#include "analytics/help/help_shift_manager.h"
#include "analytics/milestones/action_event_manager.h"
#include "analytics/milestones/milestone_events.h"
#include "analytics/senders/analytics_appsflyer_sender.h"
#include "analytics/senders/analytics_firebase_sender.h"
#include "analytics/senders/analytics_quask_sender.h"
#include "app/composition/load_hooks.h"
#include "app/composition/runtime_generated_initializer.h"
#include "economy/ads/ad_manager.h"
#include "economy/attribution/apps_flyer_manager.h"
#include "economy/store/tollivan_instance.h"
#include "engine/core/world.h"
#include "foundation/runtime/debugger.h"
#include "foundation/startup/module.h"
#include "foundation/startup/platform.h"
#include "foundation/startup/platform_context.h"
#include "log_capture.h"
#include "playerdata/login/facebook_login_bridge.h"
#include "playerdata/login/firebase_login_helper_instance.h"
#include "playerdata/login/login_helper.h"
#include "playerdata/social/social_platform_instance.h"
#include "playerdata/sync/data_sync_helper.h"
#include "playerdata/sync/firebase_data_sync_helper_instance.h"

namespace {

using engine::LoadPhase;
using ZarnModule::Spindlet::Generated::RuntimeGeneratedInitializer;
using ZarnPlatform::AnalyticsBase::ActionEventManager;

// Members are built in declaration order and destroyed in reverse, so the log capture is in place
// before the world is constructed and outlives its teardown.
class BinderTest : public ::testing::Test {
 protected:
  testutil::LogCapture log;
  engine::World world;
};

// Keeps the order of the module list, so a comparison with a literal vector checks registration
// order as well as content.
std::vector<std::string> ContextNames() {
  std::vector<std::string> out;
  for (auto& c : Ombrix::Module::moduleContexts()) out.push_back(c->FullName());
  return out;
}

// RunAll gets no first-scene callback here, so what the test sees comes from the phase hooks
// alone.
TEST_F(BinderTest, AfterTheLoadPhasesEverythingIsRegisteredAndNothingInitialised) {
  game::RegisterLoadHooks(world);
  world.loadPhases().RunAll(nullptr);

  // A new context, or a moved registration, has to be reflected here at its exact position,
  // because vector equality compares length and order.
  EXPECT_EQ(ContextNames(),
            (std::vector<std::string>{"PlatformContext", "AdManager", "ZarnPlatform.Store.TollivanInstance",
                                      "AppsFlyerManager", "HelpShiftManager", "SocialPlatformInstance"}));
  // Being listed as a context and having an instance are separate states: all six are in the list
  // above, yet each Instance() is still null because the platform has not been initialised.
  EXPECT_EQ(PlatformContext::Instance(), nullptr);
  EXPECT_EQ(AdManager::Instance(), nullptr);
  EXPECT_EQ(ZarnPlatform::Store::TollivanInstance::Instance(), nullptr);
  EXPECT_EQ(AppsFlyerManager::Instance(), nullptr);
  EXPECT_EQ(HelpShiftManager::Instance(), nullptr);
  EXPECT_EQ(SocialPlatformInstance::Instance(), nullptr);
  EXPECT_FALSE(Ombrix::Platform::IsInitialized());

  // A dynamic_cast of a null pointer gives null, so this one check catches both a missing helper
  // and one of the wrong class. It is an ASSERT because the bridge lookups below depend on the
  // login set-up.
  ASSERT_NE(dynamic_cast<FirebaseLoginHelperInstance*>(LoginHelper::instance()), nullptr);
  EXPECT_NE(dynamic_cast<FirebaseDataSyncHelperInstance*>(DataSyncHelper::instance()), nullptr);
  EXPECT_EQ(LoginHelper::GetLoginBridge(LoginBridge::TYPE::FACEBOOK)->BridgeName(), "FACEBOOK");
  EXPECT_EQ(LoginHelper::GetLoginBridge(LoginBridge::TYPE::GOOGLE)->BridgeName(), "GOOGLE");
  // Asking for a type without a bridge gives null instead of throwing.
  EXPECT_EQ(LoginHelper::GetLoginBridge(LoginBridge::TYPE::NONE), nullptr);

  std::vector<ANALYTICS_TYPE> senders;
  for (auto& s : AnalyticsHelper::Senders()) senders.push_back(s->AnalyticsType());
  EXPECT_EQ(senders, (std::vector<ANALYTICS_TYPE>{ANALYTICS_TYPE::FIREBASE, ANALYTICS_TYPE::APPSFLYER,
                                                  ANALYTICS_TYPE::QUASK}));

  std::vector<std::string> keys;
  for (auto& [key, e] : ActionEventManager::allActionEvent()) keys.push_back(key);
  // Insertion order, not alphabetical: the nine CV30 twins, then AEO_SKAN, then the nine plain
  // events, 19 in all. The duplicate milestone test below relies on this sequence.
  EXPECT_EQ(keys, (std::vector<std::string>{"AEO_LEVEL_CV30", "AEO_CONT_CV30", "AEO_GETC_CV30",
                                            "AEO_INADS_CV30", "AEO_PTIME_CV30", "AEO_PURCHASE_CV30",
                                            "AEO_SESS_CV30", "AEO_USEC_CV30", "AEO_RVADS_CV30", "AEO_SKAN",
                                            "AEO_LEVEL", "AEO_CONT", "AEO_GETC", "AEO_INADS", "AEO_PTIME",
                                            "AEO_PURCHASE", "AEO_SESS", "AEO_USEC", "AEO_RVADS"}));
  ASSERT_NE(ActionEventManager::configHelper(), nullptr);
  EXPECT_TRUE(ActionEventManager::configHelper()->Configs().empty());
  // The event source is already wired to the fetch event exactly once, although no configuration
  // has arrived yet.
  EXPECT_EQ(ActionEventManager::configHelper()->OnFetchComplete().Count(), 1u);

  EXPECT_EQ(ZarnPlatform::Diagnostics::Debugger::CurrentLogLevel(), ZarnPlatform::Diagnostics::LogLevel::Info)
      << "the logger's initialiser ran";
  EXPECT_EQ(log.From("call SetActionEvent !! :: add ActionEvent to allActionEvent (dict) : ").size(), 0u)
      << "verbose lines stay local-off";
}

TEST_F(BinderTest, PhasesRunInEngineOrderAroundTheBinder) {
  std::vector<std::string> trace;
  // Each probe records the state at the moment its phase reaches it. The id is captured by value
  // because the parameter is gone by the time the hook runs, while trace outlives RunAll and can
  // be captured by reference.
  auto probe = [&](LoadPhase phase, std::string id) {
    world.loadPhases().Register(phase, id, [&trace, id] {
      trace.push_back(id + ":login=" + (LoginHelper::instance() ? "1" : "0") +
                      ":contexts=" + std::to_string(Ombrix::Module::moduleContexts().size()) +
                      ":main=" + (ZarnPlatform::Diagnostics::Debugger::mainThreadId() ? "1" : "0"));
    });
  };
  // These two probes are registered before the game's own hooks, so within their phases they run
  // first: scene-a still counts 0 contexts, while after-scene, one phase later, counts 6.
  probe(LoadPhase::BeforeSceneLoad, "scene-a");
  probe(LoadPhase::BeforeSplashScreen, "splash-a");
  game::RegisterLoadHooks(world);
  probe(LoadPhase::AfterAssembliesLoaded, "assemblies");
  probe(LoadPhase::BeforeSplashScreen, "splash-b");
  // Registered after the game's hooks but run before them, since the phase decides first and
  // registration order only matters inside a phase. Hence login=0 in its line.
  probe(LoadPhase::SubsystemRegistration, "registration");
  probe(LoadPhase::AfterSceneLoad, "after-scene");
  // The callback stands for loading the first scene and falls between BeforeSceneLoad and
  // AfterSceneLoad.
  world.loadPhases().RunAll([&] { trace.push_back("first-scene"); });
  EXPECT_EQ(trace, (std::vector<std::string>{
                       "registration:login=0:contexts=0:main=0",
                       "assemblies:login=1:contexts=0:main=0",  // the login back end comes before any context
                       "splash-a:login=1:contexts=0:main=0",    // may run before the logger's own splash hook
                       "splash-b:login=1:contexts=0:main=1",
                       "scene-a:login=1:contexts=0:main=1",
                       "first-scene",
                       "after-scene:login=1:contexts=6:main=1",
                   }));
}

TEST_F(BinderTest, ADuplicateKeyEndsThatPhaseMethodAtTheFailingCall) {
  // A bridge of the Facebook type is already there: the first bridge call fails, so neither the
  // Google bridge nor the senders are registered; what came before it stays.
  LoginHelper::AddLoginBridge(std::make_shared<FacebookLoginBridge>());
  world.loadPhases().Register(LoadPhase::BeforeSceneLoad, "RuntimeGeneratedInitializer.BeforeSceneLoad",
                              &RuntimeGeneratedInitializer::BeforeSceneLoad);
  bool later = false;
  world.loadPhases().Register(LoadPhase::BeforeSceneLoad, "later", [&] { later = true; });
  // Only this phase runs, so the AfterAssembliesLoaded method adds no login helper or milestones
  // here.
  world.loadPhases().Run(LoadPhase::BeforeSceneLoad);
  EXPECT_EQ(Ombrix::Module::moduleContexts().size(), 6u);
  EXPECT_NE(DataSyncHelper::instance(), nullptr);
  EXPECT_EQ(LoginHelper::GetLoginBridge(LoginBridge::TYPE::GOOGLE), nullptr);
  EXPECT_TRUE(AnalyticsHelper::Senders().empty());
  EXPECT_TRUE(later) << "other hooks of the phase still run";
  // The logged prefix is the name the hook was registered under, so the two strings must be
  // changed together.
  auto errors = log.From("RuntimeGeneratedInitializer.BeforeSceneLoad: ");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("An item with the same key has already been added. Key: FACEBOOK"),
            std::string::npos);
}

// The planted event takes the key AEO_LEVEL. The method adds its nine twins and AEO_SKAN without a
// clash and fails on its next call, which brings AEO_LEVEL again.
TEST_F(BinderTest, ADuplicateMilestoneEndsTheAfterAssembliesMethod) {
  ActionEventManager::SetActionEvent(std::make_shared<ZarnPlatform::AnalyticsBase::ClearLevelEvent>());
  world.loadPhases().Register(LoadPhase::AfterAssembliesLoaded, "binder",
                              &RuntimeGeneratedInitializer::AfterAssembliesLoaded);
  world.loadPhases().Run(LoadPhase::AfterAssembliesLoaded);
  const auto& all = ActionEventManager::allActionEvent();
  // The pre-registered one, the nine twins and the first-day event; the rest and the source are missing.
  ASSERT_EQ(all.size(), 11u);
  EXPECT_EQ(all.back().first, "AEO_SKAN");
  // The configuration source is set after the milestones and so is never reached, while the login
  // helper is set before them and survives.
  EXPECT_EQ(ActionEventManager::configHelper(), nullptr);
  EXPECT_NE(LoginHelper::instance(), nullptr);
  EXPECT_EQ(log.From("Key: AEO_LEVEL").size(), 1u);
}

// Senders report a refusal through the return value, unlike bridges and milestones, where a
// duplicate key ends the calling method. The first sender stays in place.
TEST_F(BinderTest, AnalyticsSenderOfARegisteredTypeIsRefused) {
  EXPECT_TRUE(AnalyticsHelper::AddSender(std::make_shared<AnalyticsQuaskSender>()));
  EXPECT_FALSE(AnalyticsHelper::AddSender(std::make_shared<AnalyticsQuaskSender>()));
  EXPECT_FALSE(AnalyticsHelper::AddSender(nullptr));
  EXPECT_EQ(AnalyticsHelper::Senders().size(), 1u);
}

// The process id in the folder name keeps test processes running at the same time from sharing a
// store.
TEST(GameBinary, RunsHeadlessForTheGivenFrames) {
  // Its store in a temporary folder: a test writes nothing outside its own folders.
  const auto data = std::filesystem::temp_directory_path() / ("binder_game_" + std::to_string(::getpid()));
  const std::string run = std::string(PP_GAME_BIN) + " --frames 5 --data-dir '" + data.string() + "' >/dev/null 2>&1";
  // The checks up to the removal are EXPECTs, so a failed run still reaches remove_all and leaves
  // no folder behind.
  EXPECT_EQ(std::system(run.c_str()), 0);
  EXPECT_TRUE(std::filesystem::exists(data / "prefs.db"));
  std::filesystem::remove_all(data);
  // One case for each kind of bad command line: not a number, empty, negative, value missing,
  // unknown option. All must end with exit code 2.
  for (const char* args : {" --frames x", " --frames ''", " --frames -1", " --frames", " --other 3"}) {
    const int bad = std::system((std::string(PP_GAME_BIN) + args + " >/dev/null 2>&1").c_str());
    // WEXITSTATUS means something only after a normal exit, so a crash or signal has to stop the
    // test here.
    ASSERT_TRUE(WIFEXITED(bad)) << args;
    EXPECT_EQ(WEXITSTATUS(bad), 2) << args;
  }
}

}  // namespace
