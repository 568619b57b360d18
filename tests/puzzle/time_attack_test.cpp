// Time attack in the play scene: arming by pack and board width, the "3, 2, 1" countdown band
// and its skip, the timer standing while anything covers the board, run-outs and continues; and
// the stopwatch label.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/render/renderers.h"
#include "engine/render/screen.h"
#include "foundation/data/data_container.h"
#include "puzzle/data/data_builder.h"
#include "foundation/util/date_time.h"
#include "puzzle/effects/band.h"
#include "puzzle/play/setting_in_game_ui.h"
#include "puzzle/play/stop_watch.h"
#include "puzzle/play/timer_controller.h"
#include "tests/fixtures/played_clips.h"
#include "tests/puzzle/play_fixture.h"

namespace {

using ::testing::ElementsAre;

// Reaches the timer and the band through the current handler on each call, so the references stay
// right after another level is entered. A play scene must be live before either is used.
class TimeAttackTest : public playtest::PlaySceneTest {
 protected:
  static constexpr int kTimed = 5;
  // The default packs and pack 5 "timed": three 8 x 8 boards played against the clock; the
  // tutorial pack is a time-attack pack too, to show that the tutorial never runs the clock.
  void StartTimed() {
    // The new pack must land on index kTimed, so the default list has to hold exactly five packs.
    auto packs = DefaultPacks();
    packs.push_back({"timed", 3, true, false, 0, 8, 8});
    // The category is what marks a pack as time attack; the hook is set before Start, which
    // receives the pack list.
    editRoot = [](pb::Data::Root& r) {
      r.mutable_packs(kTimed)->set_packcategory("TIME");
      r.mutable_packs(0)->set_packcategory("TIME");
    };
    Start(packs);
  }
  TimerController& Timer() { return *Handler()->timerController; }
  Band& Band2() { return *Handler()->band2; }
  // Frames until the timer runs (at most 6 s); the texts the countdown band showed meanwhile.
  std::vector<std::string> RunCountdown(int* frames = nullptr) {
    std::vector<std::string> texts;
    int n = 0;
    for (; n < 360 && !Timer().IsRunning(); ++n) {
      // A text is noted only when it differs from the last one noted, so a digit shown for 60
      // frames appears once. A countdown that never ends stops at 360 frames and still returns its
      // texts.
      if (Band2().showing() && (texts.empty() || texts.back() != Band2().text())) texts.push_back(Band2().text());
      Run(1);
    }
    if (frames) *frames = n;
    return texts;
  }
  // Lets the clock run out now.
  void RunOut() {
    // A hundredth of a second is less than one frame of a sixtieth, so the first frame already
    // passes zero. The timer must be running for this to work.
    Timer().Timer = 0.01f;
    Run(2);
  }
};

TEST_F(TimeAttackTest, ArmingShowsTheTimeOfTheBoardWidthThenCountsDownThreeTwoOne) {
  StartTimed();
  PlayedClips clips;
  // The scene is changed directly and stepped frame by frame, so the loop ends on the first frame
  // that shows the band and the 180 frames below are counted from there.
  Scene::ChangeTo("PlayScene", std::vector<std::any>{kTimed, 0, std::string("LevelScene")});
  for (int i = 0; i < 60 && !Band2().showing(); ++i) Run(1);
  ASSERT_TRUE(Band2().showing()) << "the countdown starts with the level";
  EXPECT_TRUE(Handler()->hasPlayTimeAttack);
  EXPECT_TRUE(Timer().gameObject()->activeSelf());
  EXPECT_EQ(Timer().text(), "01:30") << "an 8-wide board";
  EXPECT_FLOAT_EQ(Timer().Percent(), 1);
  EXPECT_FALSE(Timer().IsRunning());
  EXPECT_TRUE(PlaySceneHandler::enableBtn()) << "the countdown band leaves the buttons on";

  int frames = 0;
  EXPECT_THAT(RunCountdown(&frames), ElementsAre("3", "2", "1"));
  EXPECT_NEAR(frames, 180, 6) << "about a second for each digit";
  EXPECT_FALSE(Band2().showing());
  // One clip for each digit. The recorder was created before the scene change, so the first digit
  // is heard too.
  EXPECT_EQ(std::count(clips.started.begin(), clips.started.end(), "bubble_spread"), 3);
  Run(60);
  // A little less than 89 s is left and the fraction is cut, hence 01:28 and not 01:29.
  EXPECT_EQ(Timer().text(), "01:28") << "90 s less one second, shown whole";
  EXPECT_NEAR(Timer().Percent(), 89.0f / 90, 0.002f);
}

TEST_F(TimeAttackTest, TheClockIsHiddenOutsideTimeAttackPacksTheTutorialAndTheDailyPuzzle) {
  StartTimed();
  // Untimed levels follow timed ones, so a clock left on by the level before would be noticed.
  const struct {
    int pack;
    const char* source;
    bool timed;
  } cases[] = {{kTimed, "LevelScene", true}, {1, "LevelScene", false}, {0, "MainScene", false},
               {kTimed, "LevelScene", true}, {1, "DailyPuzzleScene", false}};
  for (const auto& c : cases) {
    if (std::string(c.source) == "DailyPuzzleScene") {
      // The daily pack is a copy of the timed one, so its 8 x 8 levels alone do not bring up the
      // clock. Renaming the copy leaves pack 5 with its own name.
      auto pack = std::make_shared<Data::Package>(*DataContainer<Data::Root>::Data()->packs.at(kTimed));
      pack->name = "dailyPuzzle";
      DailyPuzzle::pack() = pack;
    }
    Enter(c.pack, 0, c.source);
    EXPECT_EQ(Handler()->hasPlayTimeAttack, c.timed) << c.pack << " " << c.source;
    EXPECT_EQ(Timer().gameObject()->activeSelf(), c.timed) << c.pack << " " << c.source;
    // Four seconds outlast the countdown of three, so a clock that is going to run is running by
    // now.
    Seconds(4);
    EXPECT_EQ(Timer().IsRunning(), c.timed) << c.pack << " " << c.source;
  }
}

TEST_F(TimeAttackTest, OnATabletTheClockMovesUnderTheLevelLabelAtHalfSize) {
  StartTimed();
  // The resolution is set before the level is entered, since the clock's place is checked right
  // after Enter.
  engine::Screen::SetResolution(1536, 2048);  // 3:4
  Enter(kTimed, 0, "LevelScene");
  EXPECT_EQ(Timer().transform().localPosition, (engine::Vector3{0.12f, 5.99f, 0}));
  EXPECT_EQ(Timer().transform().localScale, (engine::Vector3{0.5f, 0.5f, 1}));
}

TEST_F(TimeAttackTest, TheClockStandsWhileThePanelOrAPopupIsOpen) {
  StartTimed();
  Enter(kTimed, 0, "LevelScene");
  RunCountdown();
  ASSERT_TRUE(Timer().IsRunning());
  // Compares the raw seconds and not the label, which would hide a loss smaller than a second.
  const float before = Timer().Timer;
  Handler()->setting->OnClickAction();
  Seconds(2);
  EXPECT_FLOAT_EQ(Timer().Timer, before) << "the pause panel is open";
  Handler()->setting->OnClickAction();
  Seconds(1);
  // Only half of the second that passed has to be gone, which leaves room for frames in which the
  // clock may still stand.
  EXPECT_LT(Timer().Timer, before - 0.5f);

  const float shown = Timer().Timer;
  ASSERT_TRUE(Scene::ShowPopup("NoticePopup", std::string("HavingFun")));
  Seconds(2);
  EXPECT_FLOAT_EQ(Timer().Timer, shown) << "a pop-up is open";
  ASSERT_TRUE(Scene::ClosePopup("NoticePopup", std::string("x")));
  Seconds(1);
  EXPECT_LT(Timer().Timer, shown);
}

TEST_F(TimeAttackTest, ATapOnTheCountdownBandStartsTheClockInThatFrame) {
  StartTimed();
  Enter(kTimed, 0, "LevelScene");
  // Waits for the second digit, so the tap falls in the middle of the countdown with "1" still to
  // come.
  for (int i = 0; i < 240 && Band2().text() != "2"; ++i) Run(1);
  ASSERT_EQ(Band2().text(), "2");
  PlaySceneHandler::enableBtn() = false;
  Handler()->OnClickDown(Band2().gameObject());
  Run(1);
  EXPECT_FALSE(Timer().IsRunning()) << "ignored while the buttons are off";
  PlaySceneHandler::enableBtn() = true;
  auto* other = engine::World::Current().CreateGameObject("Reset");
  Handler()->OnClickDown(other);
  Run(1);
  EXPECT_FALSE(Timer().IsRunning()) << "only the band skips";
  Handler()->OnClickDown(Band2().gameObject());
  Run(1);
  EXPECT_TRUE(Timer().IsRunning());
  EXPECT_FALSE(Band2().showing());
  // The full time is still there: with fractions cut, a single counted frame would already read
  // 01:29.
  EXPECT_EQ(Timer().text(), "01:30");
}

TEST_F(TimeAttackTest, RunOutsOpenOneFailPopupAndContinuesAddTwelveEighteenTwentyFourSeconds) {
  StartTimed();
  Enter(kTimed, 0, "LevelScene");
  RunCountdown();
  // Lays a line that each continue must keep and the later retry must remove.
  Stroke({0, 1, 2});
  std::vector<std::string> armed;
  std::vector<int> params;
  for (int i = 0; i < 3; ++i) {
    // Empties the trace in each round, so Opened lists only the pop-ups of this run-out.
    scenetest::Trace().clear();
    RunOut();
    EXPECT_EQ(Timer().text(), "0");
    EXPECT_FALSE(Timer().IsRunning());
    Run(20);
    EXPECT_THAT(Opened(), ElementsAre("FailPopup")) << "one pop-up for one run-out";
    // The pop-up is told which run-out this is, counted from 1 since the level began.
    params.push_back(std::any_cast<int>(PopupParam("FailPopup")));
    ASSERT_TRUE(Scene::ClosePopup("FailPopup", std::string("continue")));
    Run(20);
    // The label is read before the countdown, so the added time must be shown as soon as the
    // continue is taken: 12 s, then 6 s more each time.
    armed.push_back(Timer().text());
    EXPECT_THAT(RunCountdown(), ElementsAre("3", "2", "1")) << "the countdown again";
  }
  EXPECT_THAT(params, ElementsAre(1, 2, 3));
  EXPECT_THAT(armed, ElementsAre("00:12", "00:18", "00:24"));
  EXPECT_TRUE(Logic::PlayedFlows().size() > 0 && Board::tileList()[1]->IsOccupied()) << "a continue keeps the lines";

  // Anything but a continue plays the level again from the start with the full time.
  RunOut();
  Run(20);
  ASSERT_TRUE(Scene::ClosePopup("FailPopup", std::string("retry")));
  Run(20);
  // The retry clears the count, which is why the next run-out reports 1 again and not 5.
  EXPECT_EQ(Handler()->retryCount, 0);
  EXPECT_EQ(Timer().text(), "01:30");
  EXPECT_FALSE(Board::tileList()[1]->IsOccupied());
  RunCountdown();
  RunOut();
  Run(20);
  EXPECT_EQ(std::any_cast<int>(PopupParam("FailPopup")), 1);
}

TEST_F(TimeAttackTest, AClearOrALeaveStopsTheClock) {
  StartTimed();
  Enter(kTimed, 0, "LevelScene");
  RunCountdown();
  SolveBars(8, 8);
  EXPECT_FALSE(Timer().IsRunning()) << "cleared";
  Run(60);
  ASSERT_TRUE(Scene::ClosePopup("ClearPopup", std::string("replay")));
  Run(10);
  RunCountdown();
  ASSERT_TRUE(Timer().IsRunning()) << "a replay arms it again";
  // Set by hand to a value other than zero, so that the reset on leaving can be seen.
  Handler()->retryCount = 2;
  Handler()->LeaveGame();
  Run(60);
  EXPECT_FALSE(Timer().IsRunning());
  EXPECT_EQ(Handler()->retryCount, 0);
  // The completion callback is static and would outlive the scene, so leaving has to empty it.
  EXPECT_TRUE(TimerController::onTimerComplete().Empty()) << "the scene's completion is removed on leave";
}

// ---- StopWatch ----

TEST(StopWatchTest, ShowsHoursMinutesSecondsWithDaysDroppedAndEndsASecondAfterZero) {
  // 25 hours show as one because the day is dropped, 3661 s is one of each unit, 59.5 loses its
  // half, and a negative span reads as zero.
  const struct {
    double seconds;
    const char* text;
  } cases[] = {{25 * 3600, "01:00:00"}, {3661, "01:01:01"}, {59.5, "00:00:59"}, {0, "00:00:00"}, {-5, "00:00:00"}};
  for (const auto& c : cases) EXPECT_EQ(StopWatch::Text(foundation::TimeSpan::FromSeconds(c.seconds)), c.text) << c.seconds;

  engine::World world;
  auto* go = world.CreateGameObject("watch");
  go->AddComponent<engine::TextMesh>();
  auto* watch = go->AddComponent<StopWatch>();
  int ended = 0;
  watch->Set(foundation::DateTime::Now().AddSeconds(1.5), [&] { ++ended; });
  watch->Go();
  EXPECT_EQ(watch->label->text, "00:00:01");
  EXPECT_TRUE(watch->isGoing);
  auto tenths = [&](int n) {
    for (int i = 0; i < n; ++i) world.Tick(0.1f);
  };
  // Refreshes come a second apart: at 1 s there is 0.5 s left, shown as zero. At 2 s the time is
  // up but nothing ends yet, and the refresh at 3 s calls back, between the checks at 2.5 s and
  // 3.5 s.
  tenths(15);
  EXPECT_EQ(watch->label->text, "00:00:00");
  tenths(10);
  EXPECT_EQ(ended, 0) << "the time ran out; the next refresh ends it";
  tenths(10);
  EXPECT_EQ(ended, 1);
  EXPECT_FALSE(watch->isGoing);
  // Three more seconds show that the callback does not come a second time.
  tenths(30);
  EXPECT_EQ(ended, 1);

  // An inactive stopwatch ends its routine without the callback and stays "going".
  watch->Set(foundation::DateTime::Now().AddSeconds(1), [&] { ++ended; });
  watch->Go();
  go->SetActive(false);
  // Switching the object on again does not restart the routine: 3 s later, well past the 1 s
  // target, the count is unchanged.
  go->SetActive(true);
  tenths(30);
  EXPECT_EQ(ended, 1);
  EXPECT_TRUE(watch->isGoing);
}

}  // namespace
