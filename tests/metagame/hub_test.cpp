// The hub: its entry, pages, pop-up order, navigation, buttons and back key.
#include <gmock/gmock.h>

#include "economy/store/wallet.h"
#include "engine/input/input.h"
#include "engine/tween/ease.h"
#include "foundation/network/firebase_initializer.h"
#include "sdk/cloud/cloud_services.h"
#include "live/daily/daily_puzzle_button.h"
#include "live/daily/daily_reward.h"
#include "metagame/director/app_types.h"
#include "metagame/hub/stand_ins.h"
#include "metagame/packs/package_manager.h"
#include "presentation/director/popup_animation.h"
#include "puzzle/data/data_builder.h"
#include "puzzle/data/level_data.h"
#include "puzzle/play/play_scene_handler.h"
#include "tests/metagame/startup_fixture.h"

namespace startuptest {
namespace {

using ::testing::ElementsAre;
using ZarnPlatform::Store::Wallet;
using PlayerPrefs = engine::PlayerPrefs;

// The saved state of a returning player who has finished the tutorial; most tests here start from
// it, some with keys of their own added.
void Done(engine::PrefsStore& p) {
  p.SetString("lastPlayed", "2026-03-09 10:00:00");
  p.SetInt("TutoDone", 1);
}


TEST_F(StartupTest, BeforeTheTutorialOnlyTheTutorialButtonShows) {
  // TutoDone is left out of the store on purpose, as it decides between the tutorial button and
  // the normal hub.
  BootToHub(Prefs([](engine::PrefsStore& p) { p.SetString("lastPlayed", "2026-03-09 10:00:00"); }));
  EXPECT_TRUE(Hub().tutoBtn->activeSelf());
  EXPECT_FALSE(Hub().btns[0]->activeSelf());
  EXPECT_FALSE(Hub().dailyPuzzleBtn->gameObject()->activeSelf());
  EXPECT_EQ(Events("tutorial").size(), 1u);
  EXPECT_THAT(Events("tutorial")[0], ElementsAre("open"));
  Hub().OnEnterScene({});
  EXPECT_EQ(Events("tutorial").size(), 2u) << "sent at each entry";

  // The tutorial click both marks the tutorial as done and opens the first level of the first
  // pack, with the hub noted as the scene the player came from.
  Hub().OnClickTutorial();
  Run(120);
  EXPECT_EQ(PlayerPrefs::GetInt("TutoDone"), 1);
  ASSERT_NE(Scene::CurrentScene(), nullptr);
  EXPECT_EQ(Scene::CurrentScene()->name(), "PlayScene");
  EXPECT_EQ(PlaySceneHandler::packIdx(), 0);
  EXPECT_EQ(PlaySceneHandler::levelIdx(), 0);
  EXPECT_EQ(PlaySceneHandler::lastSceneName(), "MainScene");
}

TEST_F(StartupTest, TheDailyRewardWaitsForTheSecondViewOfTheMainPage) {
  BootToHub(Prefs([](engine::PrefsStore& p) {
    Done(p);
    p.SetString(DailyReward::StartDateKey, "2026/03/09");
  }));
  EXPECT_THAT(Opened(), ::testing::Not(::testing::Contains("DailyRewardPopup")));
  // Page 1 is the main page. The boot has shown it once, so leaving for page 0 and coming back
  // makes the second view.
  Hub().SetChangePage(0);
  Hub().SetChangePage(1);
  Run(30);
  EXPECT_THAT(Opened(), ::testing::Contains("DailyRewardPopup"));
}

TEST_F(StartupTest, HeldHintsQueueTheCoinNotice) {
  BootToHub(Prefs([](engine::PrefsStore& p) {
    Done(p);
    // The wallet is saved as a flat JSON list in which each item name is followed by its count,
    // here two hints.
    p.SetString("wallet_inventory", R"(["hint", 2])");
  }));
  EXPECT_THAT(Opened(), ::testing::Contains("NoticeCoinSystemPopup"));
}

TEST_F(StartupTest, LockedModesShowTheirNotices) {
  BootToHub(Prefs(Done));
  ASSERT_TRUE(Hub().timeAttackBtn->IsLocked());
  Hub().OnClickTimeAttackBtn();
  Run(30);
  // The logged value is a std::any, so the pointer cast gives null for another type and the
  // assertion stops the test before the elements are read.
  auto* p = std::any_cast<std::vector<std::any>>(&ScreenLog::Get().opened.back().value);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(ScreenLog::Get().opened.back().name, "UnlockEventPopup");
  EXPECT_EQ(std::any_cast<std::string>((*p)[0]), "Time Attack");
  EXPECT_EQ(std::any_cast<std::string>((*p)[1]), "Collect 50 stars\nto play Time Attack Mode");
  Scene::ClosePopup("UnlockEventPopup", std::string("x"));
  Run(30);
  Hub().OnClickDailyPuzzleBtn();
  Run(30);
  EXPECT_EQ(ScreenLog::Get().opened.back().name, "NoticePopup");
  EXPECT_EQ(std::any_cast<std::string>(ScreenLog::Get().opened.back().value), "DailyPuzzleLock");
}

TEST_F(StartupTest, TheDayThreeRetentionEventIsSentOnce) {
  BootToHub(Prefs([](engine::PrefsStore& p) {
    Done(p);
    p.SetString("InstallTime", "2026-03-07 08:00:00 GMT");
  }));
  // Enters the hub a second time after the boot. The saved RE_D3 mark is what keeps the event from
  // going out again.
  Hub().OnEnterScene({});
  Run(120);
  EXPECT_EQ(PlayerPrefs::GetInt("RE_D3"), 1);
  // Asserted first, so that a Firebase check that hasn't finished isn't mistaken for a missing
  // event.
  ASSERT_TRUE(ZarnPlatform::FirebaseInitializer::FinishedCheckFirebase());
  const auto& cloud = sdk::cloud::Analytics::Events();
  EXPECT_EQ(std::count(cloud.begin(), cloud.end(), "fb_d3"), 1);
}

TEST_F(StartupTest, BackOnTheHubAsksAndYesQuits) {
  BootToHub(Prefs(Done));
  Hub().OnEscape();
  Run(60);
  EXPECT_EQ(ScreenLog::Get().opened.back().name, "NoticePopup");
  EXPECT_EQ(std::any_cast<std::string>(ScreenLog::Get().opened.back().value), "Escape");
  // The back key merely asks; the quit request follows from the "yes" with which the pop-up
  // closes.
  EXPECT_FALSE(world_->IsQuitRequested());
  Scene::ClosePopup("NoticePopup", std::string("yes"));
  Run(30);
  EXPECT_TRUE(world_->IsQuitRequested());
}

TEST_F(StartupTest, BackOnASubSceneLeavesItInsteadOfAskingToQuit) {
  BootToHub(Prefs(Done));
  Hub().OnClickPlay();
  ASSERT_EQ(MainSceneHandler::currentScene()->name(), "PackageScene");
  Run(70);  // the director takes one back key a second
  // Queued as real input instead of calling OnEscape on the hub, because the director's choice of
  // who gets the key is what is tested.
  engine::Input::QueueBackKey();
  Run(90);
  EXPECT_THAT(Opened(), ::testing::Not(::testing::Contains("NoticePopup")));
  EXPECT_EQ(MainSceneHandler::currentScene(), Hub().gameObject());
  EXPECT_TRUE(Hub().Scenes[0]->activeSelf());
}

TEST_F(StartupTest, LandingOnTimeAttackGoesToThePacks) {
  BootToHub(Prefs(Done));
  // The flag has to be up before the scene change, since the hub acts on it while entering.
  Director::isTimeAttackRedirection() = true;
  Scene::ChangeTo("MainScene", std::vector<std::any>{std::string("MainScene"), std::string("SetPlayTimeAttack")});
  Run(150);
  ASSERT_EQ(MainSceneHandler::currentScene()->name(), "PackageScene");
  auto& entered = ScreenLog::Get().entered.back();
  EXPECT_EQ(entered.name, "PackageScene");
  auto* pack = std::any_cast<std::shared_ptr<Data::Package>>(&entered.value);
  ASSERT_NE(pack, nullptr);
  EXPECT_EQ((*pack)->num, 1);
}

// Without the cheat flag the three developer actions have to leave no trace, so the test looks for
// the keys and the flag they would set.
TEST_F(StartupTest, DeveloperButtonsNeedTheCheatFlag) {
  BootToHub(Prefs(Done));
  Hub().OnClickABTest();
  Hub().OnClickOnCheat();
  Hub().MigDailyTest();
  EXPECT_FALSE(PlayerPrefs::HasKey("DataSet"));
  EXPECT_FALSE(Player::EnableCheat());
  EXPECT_FALSE(PlayerPrefs::HasKey("datasrewards"));
}

// The factor rises from 0 on a tall screen of aspect 0.4615 to 1 at 0.75; a 9:16 screen lies about
// a third of the way.
TEST(HubLayout, FittingFactorByAspect) {
  EXPECT_NEAR(MainSceneHandler::LayoutFactor(0.5625f), 0.3488f, 1e-3);
  EXPECT_FLOAT_EQ(MainSceneHandler::LayoutFactor(0.75f), 1);
  EXPECT_FLOAT_EQ(MainSceneHandler::LayoutFactor(0.4615f), 0);
}

// --- packs -------------------------------------------------------------------------------------

TEST_F(StartupTest, HeldPackItemsOpenOnePackOfThatNameACallInDataOrder) {
  Start s = Prefs([](engine::PrefsStore& p) {
    Done(p);
    p.SetString("wallet_inventory", R"(["regularpack", 1])");
  });
  // The held item's name is the pack's name followed by "pack", so "regularpack" matches packs 1
  // and 3. "other" sits between them to show that the match goes by name and not by position.
  s.packs = {{"tutorial", 1}, {"regular", 1, false, true}, {"other", 1, false, true}, {"regular", 1, false, true}};
  BootToHub(s);
  auto packs = DataContainer<Data::Root>::Data()->packs;
  PackageManager::OpenUnlocked();
  EXPECT_TRUE(packs[1]->record().isOpen);
  EXPECT_FALSE(packs[3]->record().isOpen);
  EXPECT_FALSE(packs[2]->record().isOpen) << "on sale: never by count, no item held";
  // The second call passes over the pack that is already open and takes the next one of that name.
  PackageManager::OpenUnlocked();
  EXPECT_TRUE(packs[3]->record().isOpen);
}

// The pass is a saved count that goes 2, 1, 0 and then stays at 0 however often it is lowered. A
// negative count in the store is treated as no pass.
TEST_F(StartupTest, TheTrialPassCountsDownToNone) {
  BootToHub(Prefs(Done));
  PlayerPrefs::SetInt("pakage_free", 2);
  EXPECT_TRUE(PackageManager::HasTrialPass());
  PackageManager::LowerTrialPass();
  EXPECT_EQ(PlayerPrefs::GetInt("pakage_free"), 1);
  PackageManager::LowerTrialPass();
  PackageManager::LowerTrialPass();
  EXPECT_EQ(PlayerPrefs::GetInt("pakage_free"), 0);
  EXPECT_FALSE(PackageManager::HasTrialPass());
  PlayerPrefs::SetInt("pakage_free", -3);
  EXPECT_FALSE(PackageManager::HasTrialPass());
}

// Every pop-up's body slides up from a view height below on the elastic curve of its animation,
// sampled at three times of the 0.7 s on the manual clock, and rests; its close slides it a view
// height down in 0.3 s and only then answers.
TEST_F(StartupTest, EveryPopupSlidesInAndOutOnItsCurve) {
  BootToHub(Prefs(Done));
  // Six seconds let the hub's own delayed pop-ups and waits pass, so that they don't mix with the
  // ones opened here.
  Run(360);
  for (const char* name : {"NoticePopup", "SettingPopup", "StorePopup", "ThemePopup", "PausePopup", "PackageOpenPopup"}) {
    // The callback holds a reference to this local, so the pop-up has to answer before the loop
    // turn ends; the frames run after the close see to that.
    bool answered = false;
    // The notice pop-up gets a key to choose its texts, while the others open without a parameter.
    ASSERT_TRUE(Scene::ShowPopup(name, name == std::string("NoticePopup") ? std::any(std::string("Escape")) : std::any{},
                                 [&](std::any) { answered = true; }))
        << name;
    auto* anim = Scene::CurrentPopup()->GetComponent<PopupAnimation>();
    ASSERT_NE(anim, nullptr) << name;
    ASSERT_NE(anim->Target(), nullptr) << name;
    EXPECT_EQ(anim->Target()->name(), "body");
    auto& body = anim->Target()->transform();
    const float h = anim->screenSize.second;
    EXPECT_NEAR(h, 10, 1e-3) << "the pop-up camera's view height";
    // One height per frame, so ys[i] is the place after i + 1 frames. Fifty frames are about 0.83
    // s, enough for the 0.7 s slide and a late start.
    std::vector<float> ys;
    for (int i = 0; i < 50; ++i) {
      Run(1);
      ys.push_back(body.localPosition.y);
    }
    // The tween starts within the first frames; its samples at 0.1, 0.35 and 0.6 s lie on
    // start + (rest - start) x OutElastic(t) for one of those starts.
    const float rest = anim->originalPos.y;
    bool onCurve = false;
    // Tries a start delay of 0, 1 or 2 frames, and all three samples have to fit the same one.
    // Frame k after the start is at index start + k - 1: with a start of 2, the sample at 0.6 s (k
    // 36) is ys[37].
    for (int start = 0; start < 3 && !onCurve; ++start) {
      onCurve = true;
      for (int k : {6, 21, 36}) {
        const float t = static_cast<float>(k) / 60;
        // The curve's value scales the way from -h to rest: 0 is a full view height down, 1 is the
        // resting place, and a value above 1 overshoots it.
        const float want = -h + (rest + h) * engine::Evaluate(engine::Ease::OutElastic, t, 0.7f, 0.8f, 0.7f * 0.625f);
        onCurve = onCurve && std::abs(ys[static_cast<size_t>(start + k - 1)] - want) < 1e-3f;
      }
    }
    EXPECT_TRUE(onCurve) << name << ": " << ys[5] << " " << ys[20] << " " << ys[35];
    EXPECT_FLOAT_EQ(ys.back(), rest) << name;
    Scene::ClosePopup(name, std::string("x"));
    // Six frames are 0.1 s of the 0.3 s slide out, so the body has to be moving and the answer
    // still outstanding. Thirty more frames finish both.
    Run(6);
    EXPECT_FALSE(answered) << name << " answers after its close";
    EXPECT_NE(body.localPosition.y, rest) << name << " is on its way";
    Run(30);
    EXPECT_TRUE(answered) << name;
    EXPECT_FLOAT_EQ(body.localPosition.y, -h) << name << " rests a view height down";
  }
}

}  // namespace
}  // namespace startuptest
