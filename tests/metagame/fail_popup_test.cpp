// The fail and pause pop-ups of the shipped scenes, and a time-attack level of the real play
// scene played to a run-out, a paid continue and a clear.
#include <gmock/gmock.h>

#include "economy/store/wallet.h"
#include "engine/render/camera.h"
#include "engine/render/renderers.h"
#include "metagame/helpers/selection_helpers.h"
#include "metagame/hub/hub_button.h"
#include "puzzle/board/board.h"
#include "puzzle/board/tile.h"
#include "puzzle/effects/band.h"
#include "puzzle/logic/touch_script.h"
#include "puzzle/play/play_scene_handler.h"
#include "puzzle/play/timer_controller.h"
#include "puzzle/popups/fail_popup_handler.h"
#include "tests/fixtures/played_clips.h"
#include "tests/metagame/startup_fixture.h"

namespace startuptest {
namespace {

using PlayerPrefs = engine::PlayerPrefs;
using ZarnPlatform::Store::Wallet;
using ::testing::ElementsAre;

// Brings the balance to exactly n through the wallet's own calls by moving the difference: with 15
// held and n at 14 it uses 1, with 0 held and n at 5 it gains 5. An equal balance makes no
// transaction.
void SetCoins(int n) {
  const int have = Wallet::GetItemCount("coin");
  if (have < n) Wallet::Gain("coin", n - have, std::nullopt);
  if (have > n) Wallet::Use("coin", have - n, std::nullopt);
}

// Boots a player past the tutorial to the hub, with an extra time-attack pack, and offers helpers
// to open a pop-up, press its buttons and read its answer.
class ResultPopupTest : public StartupTest {
 protected:
  void SetUp() override {
    Start s = Prefs([](engine::PrefsStore& p) {
      p.SetString("lastPlayed", "2026-03-10 10:00:00");
      p.SetInt("TutoDone", 1);
    });
    // The added pack has to land at index 4, because editRoot gives that index the TIME category
    // and the time-attack test opens pack 4. Adding another pack before it would shift both.
    s.packs.push_back({"timed", 2, true, false, 0, 5, 5});
    s.editRoot = [](pb::Data::Root& r) { r.mutable_packs(4)->set_packcategory("TIME"); };
    // The clips, so that the sounds are played and heard.
    std::filesystem::copy_file(std::filesystem::path(PP_SOURCE_DIR) / "assets/Resources/OmbSoundSettings.json",
                               dir_ / "OmbSoundSettings.json");
    BootToHub(s);
  }
  // Opens the pop-up and keeps its close result in `result`.
  template <class H>
  H& Open(const std::string& popup, std::any param = {}) {
    // The flag and the value are kept apart because a pop-up may close with an empty std::any.
    // Both are reset here so that an earlier pop-up's answer can't satisfy the next check.
    closed = false;
    result.reset();
    Scene::ShowPopup(popup, std::move(param), [this](std::any r) {
      closed = true;
      result = std::move(r);
    });
    Run(60);  // the pop-up slides in for 0.7 s
    return *Scene::CurrentPopup()->GetComponent<H>();
  }
  // Calls the handler directly with the named child, past the input system, so a press reaches
  // OnClick even while the pop-up is waiting. Ignoring it is then up to the handler.
  template <class H>
  void Press(H& h, const char* name) {
    h.OnClick(selection::Child(h.gameObject(), name));
  }
  std::string Result() const {
    const auto* s = std::any_cast<std::string>(&result);
    return s ? *s : "<none>";
  }
  bool closed = false;
  std::any result;
};

// The price is 5 coins times the retry count and the added time is 6 seconds more per retry,
// starting at 12: retry 3 costs 15 and adds 24. The button is green when the balance reaches the
// price, so 15 coins are enough for it and 14 turn it grey.
TEST_F(ResultPopupTest, PriceTimeAndContinueButtonFollowTheRetryCountAndTheCoins) {
  const struct {
    int retry, coins;
    const char *price, *time, *sprite;
  } cases[] = {{1, 5, "5", "+12", "btn_long_green"},
               {2, 9, "10", "+18", "btn_long_grey"},
               {3, 15, "15", "+24", "btn_long_green"},
               {3, 14, "15", "+24", "btn_long_grey"}};
  for (const auto& c : cases) {
    SetCoins(c.coins);
    auto& h = Open<FailPopupHandler>("FailPopup", c.retry);
    EXPECT_EQ(FailPopupHandler::retryCount(), c.retry);
    EXPECT_EQ(h.priceRetry, std::stoi(c.price));
    EXPECT_EQ(h.txtPriceCoin->text, c.price) << c.retry;
    EXPECT_EQ(h.txtAppendTime->text, c.time) << c.retry;
    EXPECT_EQ(h.spContinueBg->spriteName, c.sprite) << c.retry << " with " << c.coins;
    h.OnEscape();
    Run(30);
    EXPECT_TRUE(closed);
    EXPECT_EQ(Result(), "x");
  }
  // The three buttons are pressable items of the scene.
  auto& h = Open<FailPopupHandler>("FailPopup", 1);
  for (const char* b : {"btn_x", "btn_continue", "btn_retry"}) {
    auto* go = selection::Child(h.gameObject(), b);
    ASSERT_NE(go, nullptr) << b;
    EXPECT_NE(go->GetComponent<HubButton>(), nullptr) << b;
  }
}

TEST_F(ResultPopupTest, AContinueWithJustEnoughCoinsPaysSavesAndClosesOnlyAfterTheWait) {
  // Ten coins are exactly the price of the second retry, so the payment empties the wallet.
  SetCoins(10);
  auto& h = Open<FailPopupHandler>("FailPopup", 2);
  PlayedClips clips;
  // Cleared after the pop-up has opened, so that the events counted below come from the press. The
  // clip recorder is likewise created after the opening.
  sent.clear();
  Press(h, "btn_continue");
  EXPECT_EQ(Wallet::GetItemCount("coin"), 0);
  EXPECT_EQ(PlayerPrefs::GetString("wallet_inventory"), Wallet::ToJson().value_or("?")) << "saved at once";
  const auto logs = Events("Tollivan");
  ASSERT_EQ(logs.size(), 1u) << "the wallet log of the payment";
  ASSERT_EQ(logs[0].size(), 9u);
  EXPECT_EQ(logs[0][1], "Use");
  EXPECT_EQ(logs[0][2], "continue_popup");
  EXPECT_EQ(logs[0][4], "coin");
  EXPECT_EQ(logs[0][5], "10");
  EXPECT_EQ(logs[0][6], "1.980");
  EXPECT_EQ(logs[0][7], "0");
  EXPECT_THAT(clips.started, ElementsAre("coin_spend"));
  EXPECT_TRUE(h.onCoroutine);
  // At 60 frames a second the presses fall 0.5 s into the wait, and the check after 50 more frames
  // is at about 1.33 s, still short of 1.5 s. The last 40 frames bring it to 2 s, enough for the
  // wait and the slide out.
  Run(30);
  for (const char* b : {"btn_x", "btn_retry", "btn_continue"}) Press(h, b);
  h.OnEscape();
  Run(50);
  EXPECT_FALSE(closed) << "the buttons and the back key are dead for 1.5 s";
  EXPECT_EQ(Wallet::GetItemCount("coin"), 0) << "paid once";
  Run(40);
  EXPECT_TRUE(closed);
  EXPECT_EQ(Result(), "continue");
  EXPECT_FALSE(h.onCoroutine);
}

TEST_F(ResultPopupTest, WithoutEnoughCoinsTheContinueDoesNothingAndRetryStaysOpen) {
  SetCoins(4);
  auto& h = Open<FailPopupHandler>("FailPopup", 1);
  Press(h, "btn_continue");
  // Two seconds outlast the wait of a paid continue, so a close that was merely delayed would show
  // up here.
  Run(120);
  EXPECT_FALSE(closed);
  EXPECT_EQ(Wallet::GetItemCount("coin"), 4);
  Press(h, "btn_retry");
  Run(30);
  EXPECT_EQ(Result(), "retry");
}

// Ratios 0.6 and 0.75 share one place, while narrower screens move the overlay right and up. A top
// inset lowers it by exactly 1 at the same ratio, as from 1.4664 to 0.4664, and leaves x alone.
TEST(FailPopupPlace, CoinOverlayByScreenRatioAndTopInset) {
  const struct {
    float ratio;
    bool inset;
    float x, y;
  } cases[] = {{0.75f, false, -1.88f, -0.81f}, {0.6f, false, -1.88f, -0.81f}, {0.5f, false, -0.8157f, 1.4664f},
               {0.5f, true, -0.8157f, 0.4664f}, {0.4f, false, -0.66f, 1.82f}, {0.75f, true, -1.88f, -1.81f}};
  for (const auto& c : cases) {
    const auto at = FailPopupHandler::CoinOverlayPlace(c.ratio, c.inset);
    EXPECT_NEAR(at.x, c.x, 1e-3) << c.ratio << " " << c.inset;
    EXPECT_NEAR(at.y, c.y, 1e-3) << c.ratio << " " << c.inset;
    EXPECT_FLOAT_EQ(at.z, -10);
  }
}

TEST_F(ResultPopupTest, PauseClosesWithNoValueOnEveryButtonAndOpensTheSettingsAfterwards) {
  const struct {
    const char* button;
    std::vector<std::string> sounds;
  } cases[] = {{"ResumeBtn", {"button_click"}}, {"btn_x", {"button_back"}}, {"SettingBtn", {"popup", "button_click"}}};
  for (const auto& c : cases) {
    auto& h = Open<PausePopupHandler>("PausePopup");
    // Cleared after the pause pop-up is up, so that the log holds just what the button opens.
    ScreenLog::Get().opened.clear();
    PlayedClips clips;
    Press(h, c.button);
    EXPECT_EQ(clips.started, c.sounds) << c.button;
    Run(30);
    EXPECT_TRUE(closed) << c.button;
    // Open has reset the value and closed is true, so an empty value here is the answer the pop-up
    // really gave.
    EXPECT_FALSE(result.has_value()) << c.button;
    if (std::string(c.button) == "SettingBtn") {
      EXPECT_THAT(Opened(), ElementsAre("SettingPopup"));
      EXPECT_EQ(Scene::CurrentPopup()->name(), "SettingPopup");
      // The settings pop-up has to be gone before the pause pop-up is opened again, or it would
      // still be on the screen.
      Scene::ClosePopup("SettingPopup", std::string("x"));
      Run(30);
    }
  }
  auto& h = Open<PausePopupHandler>("PausePopup");
  h.OnEscape();
  Run(30);
  EXPECT_TRUE(closed);
}

// A time-attack level of the shipped play scene: countdown, run-out, a paid continue with 12 s,
// then a clear.
TEST_F(ResultPopupTest, TimeAttackLevelRunsOutContinuesAndClears) {
  // Five coins pay for one continue at retry 1 and leave none.
  SetCoins(5);
  // The parameters are the pack index, the level index and the scene the player came from. The
  // name is built as std::string because std::any keeps the exact type it is given, and a bare
  // literal would be held as a const char*.
  Scene::ChangeTo("PlayScene", std::vector<std::any>{4, 0, std::string("LevelScene")});
  Run(60);
  auto* play = PlaySceneHandler::Instance();
  ASSERT_NE(play, nullptr);
  TimerController& timer = *play->timerController;
  EXPECT_EQ(timer.text(), "00:45") << "a 5-wide board";
  EXPECT_TRUE(play->band2->showing());
  Run(200);
  ASSERT_TRUE(timer.IsRunning());
  // Just over one frame of 1/60 s is left, so the clock runs out within two frames instead of
  // after 45 s.
  timer.Timer = 0.02f;
  Run(30);
  ASSERT_NE(Scene::CurrentPopup(), nullptr);
  auto* fail = Scene::CurrentPopup()->GetComponent<FailPopupHandler>();
  ASSERT_NE(fail, nullptr);
  EXPECT_EQ(fail->txtAppendTime->text, "+12");
  Press(*fail, "btn_continue");
  // Covers the 1.5 s wait after the payment and the close, after which the clock shows the bought
  // 12 s and the countdown band is back.
  Run(120);
  EXPECT_EQ(Scene::CurrentPopup(), nullptr);
  EXPECT_EQ(Wallet::GetItemCount("coin"), 0);
  EXPECT_EQ(timer.text(), "00:12");
  EXPECT_TRUE(play->band2->showing());

  // A tap on the countdown band (over the board's middle) starts the clock at once.
  auto* camera = selection::ChildComponent<engine::Camera>(play->gameObject(), "cam");
  ASSERT_NE(camera, nullptr);
  TouchPlayer finger(camera);
  // Cells are numbered row by row, y * 5 + x, so 12 is x 2, y 2, the middle of the 5-wide board.
  finger.Play({TouchToken::Kind::Down, 12});
  EXPECT_TRUE(timer.IsRunning());
  EXPECT_FALSE(play->band2->showing());
  // The finger is lifted before the solving strokes, so that each of them begins with its own
  // press.
  finger.Play({TouchToken::Kind::Up});
  Run(10);
  // Solves the level with one straight stroke along each row: row 1 goes down on cell 5 and drags
  // through 6, 7, 8 and 9. The fifth row completes the board and stops the clock.
  for (int y = 0; y < 5; ++y) {
    finger.Play({TouchToken::Kind::Down, y * 5});
    for (int x = 1; x < 5; ++x) finger.Play({TouchToken::Kind::Drag, y * 5 + x});
    finger.Play({TouchToken::Kind::Up});
    Run(10);
  }
  EXPECT_FALSE(timer.IsRunning()) << "cleared";
  EXPECT_FALSE(play->hasPlayTimeAttack && play->isPlaying);
  // The clear pop-up doesn't come at once, so the test gives it 1.5 s.
  Run(90);
  ASSERT_NE(Scene::CurrentPopup(), nullptr);
  EXPECT_EQ(Scene::CurrentPopup()->name(), "ClearPopup");
  EXPECT_EQ(play->band->text(), "CRAZY GOOD!");
}

}  // namespace
}  // namespace startuptest
