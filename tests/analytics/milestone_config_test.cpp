/*
 * Runs the remote fetch of milestone boundaries from the cloud value to the milestone that uses
 * it. A test first sets what RemoteConfig publishes or how the fetch ends, then starts the fetch
 * and ticks a world until it has had time to finish. The outcome is read in the milestone's
 * Config(), in the stored preference text, in the log and in the count of completions. The stored
 * text is also an input: after an error or a throttled fetch the boundaries come from it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "analytics/milestones/action_event_manager.h"
#include "analytics/milestones/milestone_events.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs_store.h"
#include "foundation/network/firebase_initializer.h"
#include "foundation/runtime/debugger.h"
#include "foundation/startup/platform.h"
#include "sdk/cloud/cloud_services.h"
#include "tests/foundation/log_capture.h"

namespace {

using namespace ZarnPlatform::AnalyticsBase;
using sdk::cloud::RemoteConfig;

// The boundaries fetched after the cloud SDK's check, as the binder installs them.
class MilestoneConfigTest : public ::testing::Test {
 protected:
  // The members are built before this body runs, so the world exists and the log is capturing when
  // the two milestones are registered.
  MilestoneConfigTest() {
    ZarnPlatform::Diagnostics::Debugger::OnRuntimeMethodLoad();
    ZarnPlatform::Diagnostics::Debugger::SetCurrentLogLevel(ZarnPlatform::Diagnostics::LogLevel::Verbose);
    ActionEventManager::SetActionEvent(std::make_shared<ContinueCV30Event>());
    ActionEventManager::SetActionEvent(std::make_shared<ContinueEvent>());
  }
  void Fetch() {
    ZarnPlatform::FirebaseInitializer::BeforeSceneLoad();
    helper = std::make_shared<FirebaseActionEventConfigHelper>();
    ActionEventManager::SetActionEventConfigHelper(helper);
    // The handler is added before InitBAAS is raised, so a completion cannot slip past the count.
    // The sixty ticks below give the fetch one second of world time.
    helper->OnFetchComplete().Add({this, "test"}, [this](ActionEventConfigHelper*) { ++completions; });
    Ombrix::Platform::InitBAAS().Invoke();
    for (int i = 0; i < 60; ++i) world.Tick(1.0f / 60);
  }
  // An empty result means that no boundary was configured. The constructor's registration is what
  // makes the unchecked lookup valid.
  const std::optional<ActionEventConfig>& Twin() { return ActionEventManager::GetActionEvent("AEO_CONT_CV30")->Config(); }

  static engine::World::Options Shipped() {
    engine::World::Options o;
    o.resourcesRoot = std::string(PP_SOURCE_DIR) + "/assets/Resources";
    return o;
  }
  // The order of the members matters: log is ready before the world is built and outlives it, and
  // the fixture lets go of helper while the world still stands.
  testutil::LogCapture log;
  engine::World world{Shipped()};
  std::shared_ptr<FirebaseActionEventConfigHelper> helper;
  int completions = 0;
};

TEST_F(MilestoneConfigTest, ASuccessfulFetchAppliesAndStoresTheTextAsReceived) {
  // One entry names a registered milestone and one does not. The unknown key is logged and does
  // not stop the other from being applied, and the stored text keeps both.
  const std::string text = R"([{"key": "AEO_CONT_CV30", "cv30BoundaryValue": 5}, {"key": "AEO_GONE", "cv30BoundaryValue": 2}])";
  RemoteConfig::Published()["ActionEventConfigDataSet"] = text;
  Fetch();
  EXPECT_EQ(completions, 1);
  ASSERT_TRUE(Twin());
  EXPECT_EQ(Twin()->cv30BoundaryValue, 5);
  EXPECT_EQ(static_cast<ActionEventCV30Base*>(ActionEventManager::GetActionEvent("AEO_CONT_CV30"))->BoundaryForSend(), 5);
  EXPECT_EQ(engine::PlayerPrefs::GetString("ActionEventConfigDataSet"), text);
  EXPECT_EQ(log.From("Remote data loaded : " + text).size(), 1u);
  EXPECT_EQ(log.From("not contains ActionEvent Key : AEO_GONE").size(), 1u);
}

TEST_F(MilestoneConfigTest, TheDefaultGivesNoBoundaries) {
  Fetch();
  // An empty list still counts as a completed fetch: the completion fires and "[]" is stored.
  EXPECT_EQ(completions, 1);
  EXPECT_TRUE(helper->Configs().empty());
  EXPECT_FALSE(Twin());
  EXPECT_EQ(engine::PlayerPrefs::GetString("ActionEventConfigDataSet"), "[]");
}

TEST_F(MilestoneConfigTest, AFailedFetchUsesTheStoredCopy) {
  struct Case {
    RemoteConfig::Outcome outcome;
    const char* line;
  } cases[] = {{RemoteConfig::Outcome::Error, "Fetch failed for unknown reason"},
               {RemoteConfig::Outcome::Throttled, "Fetch throttled until 1/1/2026 1:00:00 AM"}};
  for (const auto& c : cases) {
    engine::World w(Shipped());
    // Each pass runs in a world of its own, entered here, so the log level, the milestone and the
    // stored text are set up again after this line.
    engine::World::Scope scope(w);
    ZarnPlatform::Diagnostics::Debugger::OnRuntimeMethodLoad();
    ZarnPlatform::Diagnostics::Debugger::SetCurrentLogLevel(ZarnPlatform::Diagnostics::LogLevel::Verbose);
    ActionEventManager::SetActionEvent(std::make_shared<ContinueCV30Event>());
    // The stored boundary is 3 while the published list is empty, so one configuration with the
    // value 3 can come from the stored copy alone.
    engine::PlayerPrefs::SetString("ActionEventConfigDataSet", R"([{"key": "AEO_CONT_CV30", "cv30BoundaryValue": 3}])");
    RemoteConfig::NextOutcome() = c.outcome;
    RemoteConfig::Published()["ActionEventConfigDataSet"] = "[]";
    log.Clear();
    ZarnPlatform::FirebaseInitializer::BeforeSceneLoad();
    auto h = std::make_shared<FirebaseActionEventConfigHelper>();
    ActionEventManager::SetActionEventConfigHelper(h);
    Ombrix::Platform::InitBAAS().Invoke();
    for (int i = 0; i < 60; ++i) w.Tick(1.0f / 60);
    ASSERT_EQ(h->Configs().size(), 1u) << c.line;
    EXPECT_EQ(ActionEventManager::GetActionEvent("AEO_CONT_CV30")->Config()->cv30BoundaryValue, 3);
    EXPECT_EQ(log.From(c.line).size(), 1u);
    EXPECT_EQ(log.From("Fetch encountered an error.").size(), 1u);
  }
}

TEST_F(MilestoneConfigTest, APendingFetchChangesNothing) {
  RemoteConfig::NextOutcome() = RemoteConfig::Outcome::Pending;
  Fetch();
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(log.From("Latest Fetch call still pending.").size(), 1u);
  // Not even the default "[]" is written while the fetch is pending.
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("ActionEventConfigDataSet"));
}

TEST_F(MilestoneConfigTest, AMalformedValueIsStoredAndGivesNone) {
  // The number 5 stands where a text key is expected. Parsing fails, yet the text is stored as
  // received and the completion still fires.
  RemoteConfig::Published()["ActionEventConfigDataSet"] = R"([{"key": 5}])";
  Fetch();
  EXPECT_EQ(completions, 1);
  EXPECT_TRUE(helper->Configs().empty());
  EXPECT_EQ(log.From("fail deserialize config : ").size(), 1u);
  EXPECT_EQ(engine::PlayerPrefs::GetString("ActionEventConfigDataSet"), R"([{"key": 5}])");
}

}  // namespace
