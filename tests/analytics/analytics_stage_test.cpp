/*
 * Follows a stage from its start to its end and compares the events sent with the expected text,
 * including refused calls and a stage cut off by a pause. The fixture registers two senders that
 * share one list, and Firebase turns the entries of one of them into short lines. A stage must be
 * started before it can be ended, and only one runs at a time. A pause during a stage leaves a
 * marker in the preferences, which the first stage start after a restart turns into a report.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "analytics/analytics_helper.h"
#include "analytics/analytics_manager.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs_store.h"
#include "foundation/startup/profile.h"
#include "recording_sender.h"
#include "tests/foundation/log_capture.h"
#include "tests/fixtures/temp_files.h"

namespace {

using testutil::RecordingSender;
using testutil::SentEvent;

// Stage events over a preference file, so a test can restart the application on the same store.
class AnalyticsStageTest : public ::testing::Test {
 protected:
  AnalyticsStageTest()
      : prefsPath(fixtures::TestPath("analytics_stage", ".db")) {
    std::filesystem::remove(prefsPath);
    Start();
  }
  ~AnalyticsStageTest() override {
    world.reset();
    std::filesystem::remove(prefsPath);
  }
  // Can be called again within a test to restart on the same file. `sent` keeps its old entries,
  // so a test clears it when only the new run matters.
  void Start() {
    world.reset();
    engine::World::Options o;
    o.prefsPath = prefsPath;
    world = std::make_unique<engine::World>(o);
    ZarnPlatform::Diagnostics::Debugger::OnRuntimeMethodLoad();  // this thread is the main thread
    AnalyticsHelper::AddSender(std::make_shared<RecordingSender>(ANALYTICS_TYPE::FIREBASE, &sent));
    AnalyticsHelper::AddSender(std::make_shared<RecordingSender>(ANALYTICS_TYPE::QUASK, &sent));
  }
  // Events that reached the cloud analytics sender, "name:v1,v2,..." or "name:key=value" for named ones.
  std::vector<std::string> Firebase() const {
    std::vector<std::string> out;
    for (auto& e : sent) {
      if (e.sender != "FIREBASE") continue;
      std::string line = e.name + ":";
      for (size_t i = 0; i < e.params.size(); ++i) {
        if (i) line += ",";
        // A key that starts with 'v' and has at most three characters, such as v1 or v12, is
        // positional and prints its value alone. Thus v1=1 and v2=1.5 give "1,1.5", while
        // level_name prints as "level_name=...".
        line += e.params[i].first[0] == 'v' && e.params[i].first.size() <= 3 ? e.params[i].second
                                                                              : e.params[i].first + "=" + e.params[i].second;
      }
      out.push_back(line);
    }
    return out;
  }

  std::filesystem::path prefsPath;
  testutil::LogCapture log;
  std::unique_ptr<engine::World> world;
  std::vector<SentEvent> sent;
};

TEST_F(AnalyticsStageTest, ClearedStageOfAnEarlyLevel) {
  EXPECT_TRUE(AnalyticsHelper::StartStageEvent(std::string("000_NORMAL/5/1@4"), 2));
  // These 1.5 seconds are the stage's running time and return as the second value of clearinfo.
  world->Tick(1.5f);
  EXPECT_TRUE(AnalyticsHelper::EndStageEvent(true, 3, 0.75f, 2));
  EXPECT_EQ(Firebase(), (std::vector<std::string>{"enter_level2:1", "level_start:level_name=000_NORMAL/5/1@4",
                                                  "clearinfo:1,1.5,000_NORMAL/5/1@4,3,0.75", "cleared_level2:1",
                                                  "level_end:level_name=000_NORMAL/5/1@4"}));
  EXPECT_EQ(Ombrix::Profile::LastStageName(), "000_NORMAL/5/1@4");
}

TEST_F(AnalyticsStageTest, FailedStageOfALaterLevelSendsNoLevelEvents) {
  // Level 6 gets no enter or cleared event, unlike level 2 in the test above.
  EXPECT_TRUE(AnalyticsHelper::StartStageEvent(std::string("late"), 6));
  // A failure reports 0 as its result and -1 in place of the 3 passed in; the time is 0 because no
  // frame has run.
  EXPECT_TRUE(AnalyticsHelper::EndStageEvent(false, 3, 0.5f, 6));
  EXPECT_EQ(Firebase(),
            (std::vector<std::string>{"level_start:level_name=late", "clearinfo:0,0,late,-1,0.5", "level_end:level_name=late"}));
}

TEST_F(AnalyticsStageTest, MisuseIsLoggedAndRefused) {
  EXPECT_FALSE(AnalyticsHelper::EndStageEvent(true, 1, 1, 1));
  EXPECT_TRUE(sent.empty());
  EXPECT_FALSE(log.From("First, call startStageEvent").empty());

  EXPECT_TRUE(AnalyticsHelper::StartStageEvent(std::string("a"), 1));
  // Clearing here lets the emptiness check below speak for the refused start alone.
  sent.clear();
  EXPECT_FALSE(AnalyticsHelper::StartStageEvent(std::string("b"), 2));
  EXPECT_TRUE(sent.empty());
  EXPECT_FALSE(log.From("stageEvent can only one at a time!").empty());
  // The second start still became the last stage.
  EXPECT_EQ(Ombrix::Profile::LastStageName(), "b");
  // Stage "a" is still running, so this end succeeds. The refused start had already made 2 the
  // last played level, so ending with 7 logs the assertion.
  EXPECT_TRUE(AnalyticsHelper::EndStageEvent(true, 1, 1, 7));
  EXPECT_EQ(log.From("[ASSERT]_level:7_Should_be_lastPlayedLevel:2!!!").size(), 1u);
}

TEST_F(AnalyticsStageTest, StageInterruptedByAPauseIsReportedAtTheNextStart) {
  EXPECT_TRUE(AnalyticsHelper::StartStageEvent(std::string("A"), 2));
  world->Tick(4.0f);
  // The manager is called directly because this fixture does not bind the application events.
  AnalyticsManager::Instance().OnApplicationPause(true);
  // The marker holds the seconds the stage had run when the pause came.
  EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat(AnalyticsManager::StageEventMarkerKey), 4.0f);
  ASSERT_TRUE(engine::PlayerPrefs::Save());

  Start();  // the application restarts on the same store: no stage runs
  sent.clear();
  EXPECT_TRUE(AnalyticsHelper::StartStageEvent(std::string("B"), 3));
  // The interrupted stage comes first, with -1 as its result, its 4 seconds and its name A; only
  // then do the events of stage B follow.
  EXPECT_EQ(Firebase(),
            (std::vector<std::string>{"clearinfo:-1,4,A,-1", "enter_level3:1", "level_start:level_name=B"}));
  // Reporting uses the marker up, so the same stage is not reported again.
  EXPECT_FALSE(engine::PlayerPrefs::HasKey(AnalyticsManager::StageEventMarkerKey));
}

TEST_F(AnalyticsStageTest, PauseWithoutARunningStageLeavesNoMarker) {
  AnalyticsManager::Instance().OnApplicationPause(true);
  EXPECT_FALSE(engine::PlayerPrefs::HasKey(AnalyticsManager::StageEventMarkerKey));
  EXPECT_TRUE(AnalyticsManager::Instance().isApplicationPaused);
}

}  // namespace
