// The play scene's HUD buttons as a player presses them: the hint bought with coins, the
// rewarded free coins, Prev and Next with the trial gate of a locked pack, the pulse after the
// fifth Reset, and the tutorial's finger and boards.
#include <gtest/gtest.h>

#include "analytics/logs/play_logs.h"
#include "economy/store/tollivan_instance.h"
#include "economy/store/wallet.h"
#include "engine/prefs/prefs_store.h"
#include "engine/render/renderers.h"
#include "foundation/startup/platform_context.h"
#include "foundation/data/data_container.h"
#include "metagame/rewards/reward_limit.h"
#include "metagame/rewards/reward_manager.h"
#include "metagame/rewards/reward_video.h"
#include "puzzle/data/data_builder.h"
#include "puzzle/data/level_data.h"
#include "puzzle/effects/band.h"
#include "puzzle/effects/circle.h"
#include "puzzle/effects/effects.h"
#include "puzzle/play/play_scene_ui.h"
#include "puzzle/play/setting_in_game_ui.h"
#include "puzzle/play/stop_watch.h"
#include "puzzle/tutorial/tutorial.h"
#include "tests/fixtures/played_clips.h"
#include "tests/puzzle/play_fixture.h"

namespace {

using playtest::PackSpec;
using playtest::PlaySceneTest;
using ZarnPlatform::Store::Wallet;

// Hands out the pointer held by the loaded data, so the tests compare packs by identity rather
// than by content; at() throws when the index is out of range.
std::shared_ptr<Data::Package> PackAt(int i) { return DataContainer<Data::Root>::Data()->packs.at(i); }

// The pointer form of any_cast gives null for another held type, so a value that isn't a
// std::string yields false instead of throwing.
bool IsText(const std::any& a, const std::string& text) {
  const auto* s = std::any_cast<std::string>(&a);
  return s && *s == text;
}

// Order matters in each test: StartWithCoins builds the world, VideosReady adds an object to it,
// and only then does Enter open a level, so that the buttons are first drawn with their final
// conditions.
class ButtonsTest : public PlaySceneTest {
 protected:
  // 0 a two-board tutorial, 1 an open pack, 2 a second open pack, 3 a locked pack on sale.
  static std::vector<PackSpec> Packs() {
    // The level counts leave room for the indices used below: 29 is the last of "regular", "other"
    // still has an index 7, and "sale" has a level after index 9.
    return {{"tutorial", 2}, {"regular", 30}, {"other", 10}, {"sale", 12, false, true, 0}};
  }

  // A wallet from the game's catalogue holding `coins` coins.
  void StartWithCoins(int coins, const std::vector<PackSpec>& packs = Packs()) {
    // The catalogue is copied into the resources folder before the world over that folder is
    // created. The copy doesn't overwrite, so a second call within one test throws.
    AddCatalogue();
    Start(packs);
    store_ = std::make_unique<ZarnPlatform::Store::TollivanInstance>();
    store_->Initialize();
    // Spends whatever balance the store begins with, so that the gain on the next line leaves
    // exactly `coins`, whatever the catalogue grants.
    Wallet::Use("coin", Wallet::GetItemCount("coin"), std::string("test"));
    Wallet::Gain("coin", coins, std::string("test"));
  }

  // Rewarded videos are ready and end as `result`; the daily limit of the reward button holds 5.
  void VideosReady(RewardVideo::Result result = RewardVideo::Result::COMPLETE_SHOW) {
    auto& v = RewardVideo::Current();
    v.isPossibleToShowVideo = [](const std::string&) { return true; };
    // Calls close before returning, so a video counts as watched within the same press; the zone
    // is noted first for tests that check which one was asked for.
    v.showVideo = [this, result](const std::string& zone, RewardVideo::OnClose close, int) {
      videos.push_back(zone);
      close(result);
    };
    v.bannerReload = [] {};
    auto* limit = world_->CreateGameObject("DailyHint5")->AddComponent<RewardLimit>();
    limit->key = "DailyHint5";
    limit->limitHour = 24;
    limit->limitCount = 5;
    limit->restoreByDay = true;
    // Keeps the limit's object alive across scene loads, since RewardManager is handed a pointer
    // to it.
    world_->DontDestroyOnLoad(limit->gameObject());
    RewardManager::RegistLimit(limit);
  }

  // A press of the HUD item (made when the play scene has none of that name) as a touch reports it.
  void Click(const std::string& name) {
    engine::GameObject* hud = Handler()->ui->gameObject();
    // An item created for a missing name stays under the HUD, so a later press of the same name
    // can find it. The handler receives the object itself and not the bare name.
    engine::Transform* found = hud->transform().Find(name);
    engine::GameObject* item = found ? found->gameObject() : world_->CreateGameObject(name, hud);
    Handler()->gameObject()->SendMessage("OnClick", item);
  }

  std::string RewardSprite() { return Handler()->reward_bg->spriteName; }
  int Coins() { return Wallet::GetItemCount("coin"); }

  // As a member of the derived class it is destroyed before the base destructor resets world_, so
  // the store goes away while its world still exists.
  std::unique_ptr<ZarnPlatform::Store::TollivanInstance> store_;
  // Zones passed to showVideo, in order of the calls.
  std::vector<std::string> videos;
};

// --- hint ------------------------------------------------------------------------

struct HintCase {
  // Balance before the press, whether the store should open instead of a hint being laid, and the
  // balance afterwards.
  int coins;
  bool store;
  int left;
};

class HintTest : public ButtonsTest, public ::testing::WithParamInterface<HintCase> {};

TEST_P(HintTest, CostsTwentyCoinsOrOpensTheStore) {
  const HintCase& c = GetParam();
  {
    StartWithCoins(c.coins);
    Enter(1, 0, "LevelScene");
    // Taken after entering the level, so that a difference later can only come from the press.
    const std::string saved = engine::PlayerPrefs::GetString("wallet_inventory");
    // With the events and the trace emptied here, Last and Opened report only what the press
    // causes.
    sent.clear();
    scenetest::Trace().clear();
    Click("Hint");
    Run(30);
    EXPECT_EQ(Opened() == std::vector<std::string>{"StorePopup"}, c.store);
    EXPECT_EQ(Coins(), c.left);
    EXPECT_EQ(Handler()->CurrentPercent() > 0, !c.store) << "a hint line is laid only when paid";
    const auto* log = Last("Tollivan");
    // A null log is right only when the store opened. The assertion ends the test on a mismatch,
    // which keeps the dereferences below from reaching a null pointer.
    ASSERT_EQ(log != nullptr, !c.store);
    if (c.store) {
      EXPECT_EQ(engine::PlayerPrefs::GetString("wallet_inventory"), saved);
      return;
    }
    EXPECT_NE(engine::PlayerPrefs::GetString("wallet_inventory"), saved) << "saved right after the purchase";
    // Asserted before the indexing below. The values are recorded as text, so numbers are compared
    // as strings: starting from 45 coins, the balance entry must read "25".
    ASSERT_EQ(log->params.size(), 9u);
    EXPECT_EQ(log->params[1].second, "Use");
    EXPECT_EQ(log->params[2].second, "playscene_basic_regular");
    EXPECT_EQ(log->params[4].second, "coin");
    EXPECT_EQ(log->params[5].second, "20");
    EXPECT_EQ(log->params[6].second, "3.960");
    EXPECT_EQ(log->params[7].second, std::to_string(c.left));
  }
}

// One coin short, the exact price, and more than the price: 19 opens the store and stays 19, 20
// drops to 0, and 45 drops to 25.
INSTANTIATE_TEST_SUITE_P(Hint, HintTest,
                         ::testing::Values(HintCase{19, true, 19}, HintCase{20, false, 0}, HintCase{45, false, 25}));

TEST_F(ButtonsTest, HintWithNothingLeftToLaySpendsNothing) {
  // Five rows make five lines at 20 coins each, so 120 - 100 leaves 20. The sixth press could be
  // paid for, which shows that it is the full board that stops it and not the balance.
  StartWithCoins(120);
  Enter(1, 0, "LevelScene");
  for (int i = 0; i < 5; ++i) {
    Click("Hint");
    Run(5);
  }
  EXPECT_EQ(Coins(), 20) << "five lines, five hints paid";
  EXPECT_EQ(Handler()->CurrentPercent(), 100);
  Click("Hint");
  EXPECT_EQ(Coins(), 20) << "no line left: nothing spent";
}

// --- reward button ---------------------------------------------------------------

TEST_F(ButtonsTest, RewardedCoinsGreyTheSameLevelIndexOfEveryPack) {
  StartWithCoins(0);
  VideosReady();
  Enter(1, 7, "LevelScene");
  ASSERT_EQ(RewardSprite(), "btn_small_blue");
  EXPECT_TRUE(Handler()->rewardBtnHintIcon->activeSelf());
  EXPECT_EQ(Last("Reward")->params[0].second, "Show");
  Click("Reward");
  Run(30);
  EXPECT_EQ(videos, std::vector<std::string>{"PlayCoinButton"});
  // The key holds the level index without the pack, which is why index 7 of pack 2 is grey further
  // down.
  EXPECT_EQ(engine::PlayerPrefs::GetInt("Rewarded_7"), 1);
  EXPECT_EQ(RewardSprite(), "btn_small_gray");
  EXPECT_FALSE(Handler()->rewardBtnHintIcon->activeSelf());
  EXPECT_TRUE(IsText(PopupParam("OpenCoinPopup"), "play:" + std::to_string(Handler()->numFreeCoins)));

  Enter(2, 7, "LevelScene");
  EXPECT_EQ(RewardSprite(), "btn_small_gray") << "index 7 of another pack";
  EXPECT_EQ(Last("Reward")->params[0].second, "Hide");
  // One reward is far from the limit of five, so an index not yet rewarded is blue again.
  Enter(2, 6, "LevelScene");
  EXPECT_EQ(RewardSprite(), "btn_small_blue");
}

TEST_F(ButtonsTest, RewardWithoutAVideoOnlyReportsTheClick) {
  StartWithCoins(0);
  // VideosReady isn't called here, which leaves the button grey from the start.
  Enter(1, 2, "LevelScene");
  EXPECT_EQ(RewardSprite(), "btn_small_gray");
  Click("Reward");
  Run(30);
  EXPECT_EQ(Last("Reward")->params[0].second, "Click");
  EXPECT_TRUE(Opened().empty());
  // The press was logged but nothing was granted, so index 2 can still give its reward later.
  EXPECT_TRUE(PlaySceneHandler::IsGetAbleRewardLevel(2));
}

TEST_F(ButtonsTest, TheSpentDailyLimitShowsTheCountdownToMidnight) {
  StartWithCoins(0);
  VideosReady();
  Enter(1, 0, "LevelScene");
  EXPECT_FALSE(Handler()->rewardTimer->gameObject()->activeSelf());
  // Five counts reach the limitCount set in VideosReady. The button is then redrawn by an explicit
  // refresh before its look is checked.
  for (int i = 0; i < 5; ++i) RewardManager::AddLimitCount("DailyHint5");
  Handler()->RefreshRewardBtn();
  EXPECT_EQ(RewardSprite(), "btn_small_gray");
  EXPECT_TRUE(Handler()->rewardTimer->gameObject()->activeSelf());
  EXPECT_TRUE(Handler()->rewardTimer->isGoing);
  // Today is midnight at the start of the current day, so adding one day gives the coming
  // midnight, when a limit restored by day begins anew.
  EXPECT_EQ(Handler()->rewardTimer->targetTime, foundation::DateTime::Today().AddDays(1));
  EXPECT_EQ(Handler()->rewardTimer->label->text,
            StopWatch::Text(foundation::DateTime::Today().AddDays(1) - foundation::DateTime::Now()));
}

TEST_F(ButtonsTest, FirstRunOffersTheRewardOnlyBelowTwentyCoinsAndShowsNoCountdown) {
  StartWithCoins(20);
  VideosReady();
  // Initialized on the fresh preferences of the test's own folder, hence a first run, and before
  // Enter so that the level start already sees it.
  PlatformContext context;
  context.Initialize();
  ASSERT_TRUE(context.isFirstRun);
  Enter(1, 0, "LevelScene");
  EXPECT_EQ(RewardSprite(), "btn_small_gray");
  // From 20 to 19, just under the bound: a first-run player who can pay for a hint isn't offered
  // the video.
  Wallet::Use("coin", 1, std::string("test"));
  Handler()->RefreshRewardBtn();
  EXPECT_EQ(RewardSprite(), "btn_small_blue");
  for (int i = 0; i < 5; ++i) RewardManager::AddLimitCount("DailyHint5");
  Handler()->RefreshRewardBtn();
  EXPECT_EQ(RewardSprite(), "btn_small_gray");
  EXPECT_FALSE(Handler()->rewardTimer->gameObject()->activeSelf()) << "no countdown on the first run";
}

TEST(StopWatchText, HoursWithinTheDay) {
  struct Case {
    double seconds;
    const char* text;
  } cases[] = {{25 * 3600, "01:00:00"}, {3661, "01:01:01"}, {59.5, "00:00:59"}, {0, "00:00:00"}, {-3, "00:00:00"}};
  for (const auto& c : cases)
    EXPECT_EQ(StopWatch::Text(foundation::TimeSpan::FromSeconds(c.seconds)), c.text) << c.seconds;
}

// --- emphasis --------------------------------------------------------------------

struct ResetCase {
  // The coins decide whether a hint can be paid for, and `video` decides whether the reward button
  // is blue; the last two fields are the buttons expected to pulse.
  int coins;
  bool video;
  bool hintPulses, rewardPulses;
};

class FifthResetTest : public ButtonsTest, public ::testing::WithParamInterface<ResetCase> {};

TEST_P(FifthResetTest, PulsesTheHintWithTwentyCoinsElseABlueRewardButton) {
  const ResetCase& c = GetParam();
  {
    StartWithCoins(c.coins);
    if (c.video) VideosReady();
    Enter(1, 3, "LevelScene");
    // A pulsing button is scaled up a quarter of a second into its pulse.
    auto pulsing = [](ScaleUpDown* s) { return s->transform().localScale.x > 1.01f; };
    // Four presses stay below the threshold. The 15 frames that follow are the quarter second
    // after which a pulse would be visible.
    for (int i = 0; i < 4; ++i) Click("Reset");
    Run(15);
    EXPECT_FALSE(pulsing(Handler()->hintBtnZoomCatcher));
    EXPECT_FALSE(pulsing(Handler()->rewardBtnZoomCatcher));
    Click("Reset");
    // Presses six to eight must neither cancel the pulse nor move it to the other button; they
    // still count, giving 4 + 1 + 3 = 8.
    for (int i = 0; i < 3; ++i) Click("Reset");
    Run(15);
    EXPECT_EQ(pulsing(Handler()->hintBtnZoomCatcher), c.hintPulses);
    EXPECT_EQ(pulsing(Handler()->rewardBtnZoomCatcher), c.rewardPulses);
    EXPECT_EQ(Handler()->isEmphasizedHint, c.hintPulses);
    EXPECT_EQ(Handler()->isEmphasizedReward, c.rewardPulses);
    EXPECT_EQ(Handler()->usedResetCountInLevel, 8);
  }
}

// The first case has both buttons available and shows that the hint wins. With 19 coins the reward
// button takes over, and without a video neither pulses.
INSTANTIATE_TEST_SUITE_P(Reset, FifthResetTest,
                         ::testing::Values(ResetCase{20, true, true, false}, ResetCase{19, true, false, true},
                                           ResetCase{19, false, false, false}));

TEST_F(ButtonsTest, EightySecondsOfPlayPulseOnTheNextFingerLiftOncePerLevelStart) {
  StartWithCoins(20);
  Enter(1, 3, "LevelScene");
  // Stroke lifts the finger first and runs its second of frames afterwards, so this lift comes
  // before the 80 seconds are up. That second and the two below take play to about 82 before the
  // next lift.
  Seconds(79);
  Stroke({15, 16});
  EXPECT_FALSE(Handler()->isEmphasizedHint);
  Seconds(2);
  Stroke({15, 16, 17});
  // A further lift after the pulse has begun must leave the flag as it is.
  Stroke({0, 1});
  EXPECT_TRUE(Handler()->isEmphasizedHint);
  EXPECT_FALSE(Handler()->isEmphasizedReward) << "a grey reward button is not pulsed";
  Click("Next");
  EXPECT_EQ(PlaySceneHandler::levelIdx(), 4);
  EXPECT_FALSE(Handler()->isEmphasizedHint) << "cleared by the level start";
}

// --- Prev, Next, the other buttons -----------------------------------------------

TEST_F(ButtonsTest, PrevAndNextAtTheEnds) {
  StartWithCoins(0);
  PlayedClips clips;
  Enter(1, 0, "LevelScene");
  sent.clear();
  Click("Prev");
  EXPECT_EQ(PlaySceneHandler::levelIdx(), 0);
  EXPECT_NE(Last("LevelQuality"), nullptr) << "the stage end is sent even on the first level";
  EXPECT_EQ(clips.started.back(), "button_click");

  Enter(1, 29, "LevelScene");
  // Cleared after Enter, because entering a level may itself send events and play clips that would
  // be mistaken for the effect of Next.
  sent.clear();
  clips.started.clear();
  Click("Next");
  EXPECT_EQ(PlaySceneHandler::levelIdx(), 29);
  EXPECT_EQ(Last("LevelQuality"), nullptr) << "no stage end on the last level";
  EXPECT_EQ(clips.started, std::vector<std::string>{"button_click"});

  Enter(1, 4, "LevelScene");
  Click("Next");
  EXPECT_EQ(PlaySceneHandler::levelIdx(), 5);
  Click("Prev");
  EXPECT_EQ(PlaySceneHandler::levelIdx(), 4);
}

// Levels are zero-based, so 4 is the fifth. `popupFrom` is the number handed to the lock pop-up,
// and `answer` is the text it closes with, unused when no pop-up is expected.
struct TrialCase {
  const char* what;
  int level;
  bool watchedTrialVideo;
  int popupFrom;  // -1: no pop-up
  const char* answer;
  int levelAfter;
  PLAYSCENE_STATUS statusAfter;
};

class TrialTest : public ButtonsTest, public ::testing::WithParamInterface<TrialCase> {};

TEST_P(TrialTest, NextStopsAtTheFifthAndTenthLevels) {
  const TrialCase& c = GetParam();
  {
    SCOPED_TRACE(c.what);
    StartWithCoins(0);
    // Stored before the level is entered, as it would be if the video had been watched in an
    // earlier session.
    if (c.watchedTrialVideo) engine::PlayerPrefs::SetInt("saleShowTrial1Reward", 1);
    Enter(3, c.level, "PackageScene");
    // Pack 3 is closed but on sale, and that combination puts the scene in trial play.
    ASSERT_EQ(PlaySceneHandler::status(), PLAYSCENE_STATUS::TRIAL);
    scenetest::Trace().clear();
    Click("Next");
    Run(30);
    if (c.popupFrom >= 0) {
      ASSERT_EQ(Opened(), std::vector<std::string>{"PackageLockPopup"});
      // The value form of any_cast throws on a wrong type, so a changed parameter layout fails the
      // test here.
      auto param = std::any_cast<std::vector<std::any>>(PopupParam("PackageLockPopup"));
      EXPECT_EQ(std::any_cast<std::shared_ptr<Data::Package>>(param[0]), PackAt(3));
      EXPECT_EQ(std::any_cast<int>(param[1]), c.popupFrom);
      EXPECT_EQ(PlaySceneHandler::levelIdx(), c.level) << "waits for the answer";
      // The pop-up's result travels as a std::string. The frames after it let the scene act on the
      // answer before the level is read.
      ASSERT_TRUE(Scene::ClosePopup("PackageLockPopup", std::string(c.answer)));
      Run(30);
    } else {
      EXPECT_TRUE(Opened().empty());
    }
    EXPECT_EQ(PlaySceneHandler::levelIdx(), c.levelAfter);
    EXPECT_EQ(PlaySceneHandler::status(), c.statusAfter);
  }
}

// The fifth level asks with 2 and the tenth with 3. A watched video lifts the first gate only: at
// 9 the pop-up still appears and "trial2" leaves the level unchanged. Only "buy" moves the status
// to DEFAULT, and levels between the gates pass freely.
INSTANTIATE_TEST_SUITE_P(
    Trial, TrialTest,
    ::testing::Values(TrialCase{"bought at 4", 4, false, 2, "buy", 5, PLAYSCENE_STATUS::DEFAULT},
                      TrialCase{"video at 4", 4, false, 2, "trial2", 5, PLAYSCENE_STATUS::TRIAL},
                      TrialCase{"closed at 4", 4, false, 2, "x", 4, PLAYSCENE_STATUS::TRIAL},
                      TrialCase{"video already watched", 4, true, -1, "", 5, PLAYSCENE_STATUS::TRIAL},
                      TrialCase{"video at 9", 9, true, 3, "trial2", 9, PLAYSCENE_STATUS::TRIAL},
                      TrialCase{"bought at 9", 9, false, 3, "buy", 10, PLAYSCENE_STATUS::DEFAULT},
                      TrialCase{"between", 6, false, -1, "", 7, PLAYSCENE_STATUS::TRIAL}));

TEST_F(ButtonsTest, UndoSettingBackAndTheGate) {
  StartWithCoins(0);
  PlayedClips clips;
  Enter(1, 2, "LevelScene");
  // On a board five cells wide these cells begin row 2 and the next stroke begins row 3, so the
  // two are separate moves and Undo should remove just the second.
  Stroke({10, 11, 12});
  const int before = Handler()->CurrentPercent();
  Stroke({15, 16, 17});
  ASSERT_GT(Handler()->CurrentPercent(), before);
  Click("Undo");
  EXPECT_EQ(Handler()->CurrentPercent(), before) << "the last move is taken back";
  EXPECT_EQ(clips.started.back(), "button_back");

  clips.started.clear();
  Click("Setting");
  EXPECT_TRUE(SettingInGameUI::active());
  EXPECT_EQ(clips.started, (std::vector<std::string>{"popup", "button_click"}));
  Run(30);
  Click("Setting");
  EXPECT_FALSE(SettingInGameUI::active());
  Run(30);

  // The flag is static, so it outlives this level and has to be switched on again before Back can
  // work below.
  PlaySceneHandler::enableBtn() = false;
  Click("Back");
  Click("Reset");
  EXPECT_EQ(Handler()->usedResetCountInLevel, 0) << "nothing while the buttons are off";
  PlaySceneHandler::enableBtn() = true;
  Click("Back");
  Run(60);
  EXPECT_EQ(Scene::CurrentScene()->name(), "MainScene");
}

// --- touch hooks -----------------------------------------------------------------

TEST_F(ButtonsTest, ThePressedHoleGrowsACircleAndRingsItsEmptyPartner) {
  StartWithCoins(0);
  Enter(1, 0, "LevelScene");
  // This also creates finger_, which Stroke makes on first use and the direct Play calls below
  // need. Its line over cells 0 and 1 stays on the board for the last check.
  Stroke({0, 1});  // the finger is ready
  Circle* circle = Handler()->circle.Get();
  Highlighting* ring = Handler()->highlighting.Get();
  EXPECT_TRUE(Pool::IsOccupied(circle->gameObject()));
  EXPECT_TRUE(Pool::IsOccupied(ring->gameObject()));
  ASSERT_NE(circle->sprite, nullptr) << "the pooled circle has its sprite";
  // Down without Up keeps the finger pressed while frames run. Cell 15 is the left end of row 3,
  // so its partner is 3 * 5 + 4 = 19 and its colour index is 3.
  finger_->Play({TouchToken::Kind::Down, 15});
  Run(2);
  EXPECT_TRUE(ring->isShowing) << "cell 19, the other end of the touched colour, is empty";
  Run(30);
  EXPECT_FLOAT_EQ(circle->transform().localScale.x, 1) << "held at full size while pressed";
  EXPECT_EQ(circle->colorIdx, 3);
  EXPECT_FLOAT_EQ(circle->sprite->color.a, 0.3f) << "in the touched colour, see-through";
  finger_->Play({TouchToken::Kind::Up});
  Run(30);
  EXPECT_FLOAT_EQ(circle->transform().localScale.x, 0) << "shrunk after the lift";

  Stroke({15, 16, 17, 18, 19});
  Run(60);
  // Cell 4 is the right end of row 0; its partner, cell 0, was covered by the first stroke, so
  // there is no empty end to ring.
  finger_->Play({TouchToken::Kind::Down, 4});
  Run(2);
  EXPECT_FALSE(ring->isShowing) << "cell 0 already lies in a line";
  finger_->Play({TouchToken::Kind::Up});
}

// --- tutorial --------------------------------------------------------------------

class TutorialTest : public ButtonsTest {
 protected:
  GuideFinger* Finger() { return Handler()->tutorial->guideFinger; }
  // Builds the world for each tutorial test, which therefore starts directly with Enter. The
  // overlay's pieces are attached before any board begins, because the tutorial is reached through
  // the loaded scene's handler.
  void SetUp() override {
    StartWithCoins(0);
    // The overlay's pieces as the scene lays them out.
    auto& world = *world_;
    Tutorial* t = Handler()->tutorial;
    t->desc = world.CreateGameObject("desc", t->gameObject())->AddComponent<engine::TextMesh>();
    // One dotted line per tutorial board: the entry at the board's index is shown and the other
    // hidden.
    for (int i = 0; i < 2; ++i) t->dotLines.push_back(world.CreateGameObject("dotLine", t->gameObject()));
    t->guideFinger = world.CreateGameObject("GuideFinger", t->gameObject())->AddComponent<GuideFinger>();
  }
};

TEST_F(TutorialTest, FingerStopsOnceTheDemonstratedCellsAreCovered) {
  Enter(0, 0, "MainScene");
  Tutorial* t = Handler()->tutorial;
  EXPECT_TRUE(t->gameObject()->activeSelf());
  EXPECT_TRUE(t->dotLines[0]->activeSelf());
  EXPECT_FALSE(t->dotLines[1]->activeSelf());
  EXPECT_EQ(t->desc->text, "Connect pipes of the same color");
  ASSERT_TRUE(Finger()->showing);
  Stroke({15, 16, 17});
  EXPECT_TRUE(Finger()->showing) << "cell 18 still open";
  Stroke({15, 16, 17, 18});
  EXPECT_FALSE(Finger()->showing) << "16, 17, 18 covered before the board is cleared";
  // Cell 19 and the other rows are still open, so the finger stopped because of the demonstrated
  // cells and not because the board was solved.
  EXPECT_FALSE(Board::IsAllFloorColored());
  Click("Undo");
  Click("Reset");
  Run(10);
  EXPECT_FALSE(Finger()->showing) << "neither undo nor reset brings it back";
  Enter(0, 0, "MainScene");
  EXPECT_TRUE(Finger()->showing) << "a new first board shows it again";
}

TEST_F(TutorialTest, SecondBoardFollowsOneAndAHalfSecondsAfterTheBand) {
  Enter(0, 0, "MainScene");
  Band* band = Handler()->band;
  SolveBars(5, 5);  // the last stroke's second of frames runs past the clear
  EXPECT_EQ(band->text(), "CRAZY GOOD!") << "the praise band of the first board";
  EXPECT_NE(Last("tutorial"), nullptr);
  EXPECT_TRUE(PlaySceneHandler::enableBtn());
  EXPECT_EQ(PlaySceneHandler::levelIdx(), 0) << "one second after the band";
  // Counted from the last lift, 61 frames of the stroke plus 25 here make 86, about 1.43 seconds;
  // the 13 frames of the next wait bring it to 99, about 1.65, past the one and a half seconds.
  Seconds(0.4f);
  EXPECT_EQ(PlaySceneHandler::levelIdx(), 0);
  Seconds(0.2f);
  EXPECT_EQ(PlaySceneHandler::levelIdx(), 1);
  Tutorial* t = Handler()->tutorial;
  EXPECT_EQ(t->index, 1);
  EXPECT_EQ(t->desc->text, "Fill up all the blanks!");
  EXPECT_TRUE(t->dotLines[1]->activeSelf());
  EXPECT_FALSE(t->dotLines[0]->activeSelf());
  EXPECT_FALSE(Finger()->gameObject()->activeSelf());
}

TEST_F(TutorialTest, TheEndGoesToThePackSelectionOrTheRememberedLevel) {
  Enter(0, 0, "MainScene");
  SolveBars(5, 5);
  // Together with the last stroke's own second this exceeds the delay, so the second board is up
  // before it is solved.
  Seconds(1);
  SolveBars(5, 5);
  Seconds(2);
  EXPECT_EQ(Scene::CurrentScene()->name(), "MainScene");
  auto param = std::any_cast<std::vector<std::any>>(SceneParam("MainScene"));
  ASSERT_EQ(param.size(), 3u);
  EXPECT_TRUE(IsText(param[0], "Package"));
  // The selection opens on the pack after the tutorial, the first one to be played.
  EXPECT_EQ(std::any_cast<std::shared_ptr<Data::Package>>(param[1]), PackAt(1));
  EXPECT_TRUE(IsText(param[2], "PlayScene"));

  Enter(2, 7, "LevelScene");
  // Remembers pack 2, level 7 with the scene it was entered from; that scene name comes back below
  // as lastSceneName.
  PlaySceneHandler::SaveLastLevel();
  Enter(0, 0, "PlayScene");
  SolveBars(5, 5);
  Seconds(1);
  SolveBars(5, 5);
  Seconds(2);
  EXPECT_EQ(Scene::CurrentScene()->name(), "PlayScene");
  EXPECT_EQ(PlaySceneHandler::packIdx(), 2);
  EXPECT_EQ(PlaySceneHandler::levelIdx(), 7);
  EXPECT_EQ(PlaySceneHandler::lastSceneName(), "LevelScene");
  // The remembered level is used once: returning to it clears both the flag and the stored
  // position.
  EXPECT_FALSE(PlaySceneHandler::isLastLevelSaved());
  EXPECT_EQ(PlaySceneHandler::lastLevel(), (engine::Vector2{0, 0}));
}

TEST_F(TutorialTest, TheOverlayIsHiddenOutsideTheTutorialAndHidesHudItems) {
  Enter(0, 0, "MainScene");
  engine::GameObject* prev = Handler()->ui->prevBtn;
  Handler()->tutorial->thingsToHide = {prev};
  // The list was filled after the board had started, so the tutorial has to begin again for the
  // button to be hidden.
  Handler()->tutorial->Begin(0);
  EXPECT_FALSE(prev->activeSelf());
  Enter(1, 0, "LevelScene");
  EXPECT_FALSE(Handler()->tutorial->gameObject()->activeSelf());
  EXPECT_FALSE(Handler()->tutorial->desc->gameObject()->activeSelf());
  // Entering an ordinary pack must give back what the tutorial hid, or the player would be left
  // without the button.
  EXPECT_TRUE(prev->activeSelf());
}

}  // namespace
