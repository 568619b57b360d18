/*
 * Drives the analytics layer through an engine world and checks what reaches two recording senders
 * and the preference store. The fixture's Start builds the world, registers the senders and binds
 * the application events, so a pause, quit or profile change made by a test travels through the
 * real bindings into the shared `sent` list. Named then reads back the Firebase half of that list.
 * Calling Start again stands for an application restart: the preference file stays while the world
 * and its senders are made anew.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "analytics/analytics_helper.h"
#include "analytics/analytics_manager.h"
#include "analytics/backup_handler.h"
#include "analytics/milestones/action_event_manager.h"
#include "analytics/milestones/milestone_events.h"
#include "engine/core/application.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs_store.h"
#include "foundation/startup/application_event_helper.h"
#include "foundation/startup/platform.h"
#include "foundation/startup/profile.h"
#include "recording_sender.h"
#include "sdk/android/android_device.h"
#include "tests/foundation/log_capture.h"
#include "tests/fixtures/temp_files.h"

namespace {

using testutil::RecordingSender;
using testutil::SentEvent;

// The analytics bindings as the load phases install them, over a preference file so a test can
// restart on the same store.
class AnalyticsSessionTest : public ::testing::Test {
 protected:
  AnalyticsSessionTest()
      : prefsPath(fixtures::TestPath("analytics_session", ".db")) {
    // A file left by an aborted run would otherwise supply old counts and flags to the first
    // world.
    std::filesystem::remove(prefsPath);
    Start();
  }
  ~AnalyticsSessionTest() override {
    // The world opened this file, so it is destroyed before the file is removed.
    world.reset();
    std::filesystem::remove(prefsPath);
  }
  void Start() {
    // Assigning the result of make_unique alone would construct the second world while the first
    // still lived; the reset makes the old one end first, as in a real restart.
    world.reset();
    engine::World::Options o;
    o.prefsPath = prefsPath;
    world = std::make_unique<engine::World>(o);
    ZarnPlatform::Diagnostics::Debugger::OnRuntimeMethodLoad();
    // Both senders append to the same list, so an event meant for every sender shows up there
    // twice. Start does not clear the list, so events from before a restart stay in it.
    firebase = std::make_shared<RecordingSender>(ANALYTICS_TYPE::FIREBASE, &sent);
    quask = std::make_shared<RecordingSender>(ANALYTICS_TYPE::QUASK, &sent);
    AnalyticsHelper::AddSender(firebase);
    AnalyticsHelper::AddSender(quask);
    ZarnPlatform::Base::ApplicationEventHelper::Initialize();
    AnalyticsManager::BindEvents();
  }
  // Counts an event once even when both senders got it, by keeping only the Firebase entries;
  // checks on the raw `sent` size count both.
  std::vector<SentEvent> Named(const std::string& name) const {
    std::vector<SentEvent> out;
    for (auto& e : sent)
      if (e.name == name && e.sender == "FIREBASE") out.push_back(e);
    return out;
  }

  std::filesystem::path prefsPath;
  testutil::LogCapture log;
  std::unique_ptr<engine::World> world;
  // The senders write here through a plain pointer. Members are destroyed in reverse order, so
  // without the reset in the destructor this list would be gone before the world.
  std::vector<SentEvent> sent;
  std::shared_ptr<RecordingSender> firebase, quask;
};

TEST_F(AnalyticsSessionTest, StartUpEventsSetTheUserProperties) {
  engine::Application::Settings().version = "1.4.0";
  Ombrix::Profile::SetInstallVersion("1.2.0");
  Ombrix::Profile::SetPrefix(".MASTER");
  // The versions and the prefix are set before this call so that the properties it pushes can
  // carry them: "1.4.0" followed by ".MASTER" gives the `v` of "1.4.0.MASTER".
  Ombrix::Platform::InitBAAS().Invoke();
  EXPECT_EQ(firebase->properties["vid"], Ombrix::Profile::VID());
  EXPECT_EQ(quask->properties["iv"], "1.2.0" + Ombrix::Profile::InstallPrefix());
  EXPECT_EQ(firebase->properties["v"], "1.4.0.MASTER");

  // A new prefix is enough to push `v` again; the start-up event is not invoked a second time.
  Ombrix::Profile::SetPrefix(".A");
  EXPECT_EQ(firebase->properties["v"], "1.4.0.A");

  Ombrix::Platform::SetIsTargetingAdsAgreed(true);
  // The same flag takes two forms: the text "True" as a user property and "1" as the event's first
  // value.
  EXPECT_EQ(firebase->properties["agreed_ad_targeting"], "True");
  ASSERT_EQ(Named("Targeting_Ads_Agreed").size(), 1u);
  EXPECT_EQ(Named("Targeting_Ads_Agreed")[0].Get("v1"), "1");
}

TEST_F(AnalyticsSessionTest, PauseAndQuitEndTheSession) {
  engine::Application::Settings().targetFrameRate = 60;
  world->Tick(2.0f);
  world->SendApplicationPause(true);
  ASSERT_EQ(Named("session").size(), 1u);
  const auto session = Named("session")[0];
  EXPECT_EQ(session.params.size(), 5u);
  // The fifth value is the target frame rate set at the top of the test.
  EXPECT_EQ(session.Get("v5"), "60");
  EXPECT_EQ(Ombrix::Profile::AccumSessionCount(), 1);
  EXPECT_EQ(Ombrix::Profile::DailySessionCount(), 1);
  EXPECT_EQ(quask->properties.size(), 0u);
  // One session event times two senders makes two entries.
  EXPECT_EQ(sent.size(), 2u) << "mask 7 reaches the in-house log too";

  world->SendApplicationQuit();  // quitting while paused ends nothing more
  EXPECT_EQ(Named("session").size(), 1u);
  // Resuming sends nothing itself, but it opens a new session, which is why the quit below is able
  // to end a second one.
  world->SendApplicationPause(false);
  EXPECT_EQ(Named("session").size(), 1u);
  world->SendApplicationQuit();
  EXPECT_EQ(Named("session").size(), 2u);
  EXPECT_EQ(Ombrix::Profile::AccumSessionCount(), 2);
  // No milestone is registered in this test, so each of the two session ends logs the missing key
  // instead of setting it.
  EXPECT_EQ(log.From("not contains ActionEvent Key : AEO_SESS").size(), 2u) << "each end sets the milestone";
}

TEST_F(AnalyticsSessionTest, TheSessionEndSetsTheDaysSessionMilestone) {
  // Without this registration the session ends would only log the missing key, as the test above
  // shows.
  ZarnPlatform::AnalyticsBase::ActionEventManager::SetActionEvent(
      std::make_shared<ZarnPlatform::AnalyticsBase::SessionEvent>());
  // The pause ends a session and the resume allows the next one to end, so ten rounds take the
  // daily count, and with it the milestone's value, from 1 to 10.
  for (int i = 1; i <= 10; ++i) {
    world->SendApplicationPause(true);
    world->SendApplicationPause(false);
    EXPECT_EQ(ZarnPlatform::AnalyticsBase::ActionEventManager::GetActionEvent("AEO_SESS")->Value(),
              Ombrix::Profile::DailySessionCount());
  }
  EXPECT_EQ(Named("AEO_SESS").size(), 10u);
  // The name with the count appears once over the whole run, while the plain name is sent at each
  // of the ten ends.
  EXPECT_EQ(Named("AEO_SESS_10").size(), 1u);
}

TEST_F(AnalyticsSessionTest, PlatformStartUpReportsAMissingTaskHelper) {
  int reports = 0;
  // Only a progress of exactly 1 is counted, so partial progress reports would not disturb the
  // expected single report.
  auto task = AnalyticsManager::Instance().OnCompleteInitializeEvent([&](float p) { reports += p == 1; });
  EXPECT_TRUE(task.IsCompletedSuccessfully());
  EXPECT_EQ(reports, 1);
  EXPECT_TRUE(Named("TS_AsycTaskNotExist").empty());

  sdk::android::AndroidDevice::Current().asyncTaskExists = false;
  // An empty callback is accepted, and a missing helper is reported as an event without failing
  // the task.
  auto again = AnalyticsManager::Instance().OnCompleteInitializeEvent({});
  EXPECT_TRUE(again.IsCompletedSuccessfully());
  ASSERT_EQ(Named("TS_AsycTaskNotExist").size(), 1u);
  EXPECT_EQ(Named("TS_AsycTaskNotExist")[0].params,
            (std::vector<std::pair<std::string, std::string>>{{"v1", ""}, {"v2", ""}}));
}

TEST_F(AnalyticsSessionTest, EventsAfterAQuitRequestOnIosAreSentAtTheNextStart) {
  // The platform has to be set before the quit request; the Android test below makes the same
  // request and its event is still sent.
  engine::Application::Settings().platform = engine::RuntimePlatform::IPhonePlayer;
  world->RequestQuit();
  EXPECT_TRUE(world->IsQuitRequested());
  EXPECT_TRUE(BackupHandler::isApplicationQuitting());
  EventParameters p;
  // SetValues names its values by position, so 3 and 1.5 come back as v1 and v2 behind the named
  // "where".
  p.Add("where", "quit").SetValues({int64_t{3}, 1.5});
  // False means that nothing was sent now; the event went into the preferences instead.
  EXPECT_FALSE(AnalyticsHelper::LogEvent("late_event", ANALYTICS_TYPE::ALL, p));
  EXPECT_TRUE(sent.empty());
  EXPECT_TRUE(engine::PlayerPrefs::HasKey(BackupHandler::ObjectsKey));
  // The backup must be in the file before Start drops this world, because the next world reads the
  // store from there.
  ASSERT_TRUE(engine::PlayerPrefs::Save());

  Start();
  BackupHandler::LoadBackupLogs();
  ASSERT_EQ(Named("late_event").size(), 1u);
  EXPECT_EQ(Named("late_event")[0].params,
            (std::vector<std::pair<std::string, std::string>>{{"where", "quit"}, {"v1", "3"}, {"v2", "1.5"}}));
  // The replay goes to both senders, as the ALL type of the stored event asks.
  EXPECT_EQ(sent.size(), 2u);
  EXPECT_FALSE(engine::PlayerPrefs::HasKey(BackupHandler::ObjectsKey));
  // The first load removed the stored key, so a second one finds nothing to send again.
  BackupHandler::LoadBackupLogs();
  EXPECT_EQ(sent.size(), 2u);
}

TEST_F(AnalyticsSessionTest, QuitRequestOnAndroidKeepsSending) {
  world->RequestQuit();
  EXPECT_TRUE(AnalyticsHelper::LogEvent("e", ANALYTICS_TYPE::FIREBASE, {1}));
  EXPECT_EQ(Named("e").size(), 1u);
  EXPECT_FALSE(engine::PlayerPrefs::HasKey(BackupHandler::ObjectsKey));
}

TEST_F(AnalyticsSessionTest, BrokenBackupIsDroppedWithAnAssertion) {
  const char* data = R"("eventParamData":{"dict":{},"array":[]})";
  // Three kinds of damage: text cut off in the middle, a type of 1e10 that does not fit a 32-bit
  // integer, and a number of 1e400 that is beyond the range of a double.
  const std::vector<std::string> broken = {"[{\"eventName\":",
                                           R"([{"eventName":"e","analyticsType":1e10,)" + std::string(data) + "}]",
                                           R"([{"eventName":"e","analyticsType":2,"x":1e400}])"};
  for (const auto& text : broken) {
    SCOPED_TRACE(text);
    log.Clear();
    engine::PlayerPrefs::SetString(BackupHandler::ObjectsKey, text);
    // The second key is filled too, so the checks below prove that a failed load removes both and
    // the same bad text cannot fail again at the next start.
    engine::PlayerPrefs::SetString(BackupHandler::ArrayKey, "old");
    BackupHandler::LoadBackupLogs();
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(log.From("[ASSERT]_LoadBackupLogs_Failed").size(), 1u);
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(BackupHandler::ObjectsKey));
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(BackupHandler::ArrayKey));
  }
}

}  // namespace
