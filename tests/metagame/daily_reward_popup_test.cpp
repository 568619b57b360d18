// The daily reward pop-up on a started game: its layouts, the seven boxes, the grant in order
// and time with the coins saved at the press, the doubling after a video, and the skip.
#include <gmock/gmock.h>

#include <cmath>
#include <filesystem>

#include "economy/store/wallet.h"
#include "engine/anim/animator.h"
#include "engine/core/prefabs.h"
#include "engine/net/web_request.h"
#include "engine/render/screen.h"
#include "live/daily/daily_reward.h"
#include "live/daily/daily_reward_icon.h"
#include "live/daily/daily_reward_popup_handler.h"
#include "metagame/coins/coin_popups.h"
#include "metagame/coins/coin_ui_control.h"
#include "metagame/helpers/selection_helpers.h"
#include "metagame/rewards/reward_limit.h"
#include "metagame/rewards/reward_manager.h"
#include "metagame/rewards/reward_video.h"
#include "tests/fixtures/played_clips.h"
#include "tests/metagame/startup_fixture.h"

namespace startuptest {
namespace {

using nlohmann::json;
using ::testing::ElementsAre;
using ZarnPlatform::Store::Wallet;
using PlayerPrefs = engine::PlayerPrefs;

// The tests share one path: Start boots the hub and swaps the video hooks, Open shows the pop-up,
// Press clicks by object name, and Run moves time at 60 frames a second. The cycle starts on
// 2026/03/08 and the tests read the taken mark of 2026/03/10, so 08 is day 1, 09 is day 2 and
// today is day 3, at index 2 of the icons.
class DailyRewardPopupTest : public StartupTest {
 protected:
  // A returning player on day 3 of the cycle (started 2026/03/08) with days 1 and 2 missed.
  void Start(bool videos = true, int tutoDone = 1, std::function<void(engine::PrefsStore&)> more = {}) {
    // copy_file without options fails when the target exists, so Start can run once per test
    // directory.
    std::filesystem::copy_file(std::filesystem::path(PP_SOURCE_DIR) / "assets/Resources/OmbSoundSettings.json",
                               dir_ / "OmbSoundSettings.json");
    // The extra setter runs after the defaults, so a test can overwrite a value set here as well
    // as add its own.
    BootToHub(Prefs([=](engine::PrefsStore& p) {
      p.SetString("lastPlayed", "2026-03-09 10:00:00");
      p.SetInt("TutoDone", tutoDone);
      p.SetString(DailyReward::StartDateKey, "2026/03/08");
      p.SetString(DailyReward::RewardsKey, "0,1,2,0,0,0,0");
      if (more) more(p);
    }));
    // Pop-ups queued during the boot are dropped here, so they don't open among those a test shows
    // itself.
    Scene::ClearQueuePopup();
    auto& v = RewardVideo::Current();
    v.isPossibleToShowVideo = [videos](const std::string&) { return videos; };
    // The fake video reports a complete view before it returns. Whatever the pop-up does on that
    // answer has therefore begun by the time Press comes back, with no frames run. The hooks
    // capture the fixture and must not be called after it is gone.
    v.showVideo = [this](const std::string& zone, RewardVideo::OnClose close, int) {
      zones.push_back(zone);
      close(RewardVideo::Result::COMPLETE_SHOW);
    };
    v.bannerReload = [this] { ++bannerReloads; };
  }
  DailyRewardPopupHandler& Open() {
    // Pop-ups still open are closed one by one, with half a second after each close, so the
    // handler returned belongs to a freshly shown pop-up. Tests that call Open again read the new
    // handler, because texts and layout are checked on that one.
    while (Scene::CurrentPopup()) {
      Scene::ClosePopup(Scene::CurrentPopup()->name());
      Run(30);
    }
    Scene::ShowPopup("DailyRewardPopup", {});
    Run(30);
    return *Scene::CurrentPopup()->GetComponent<DailyRewardPopupHandler>();
  }
  // Frames run until the condition holds (at most 10 s).
  int FramesUntil(const std::function<bool()>& done) {
    // A frame runs before the first check, so the result is at least 1 even if the condition
    // already holds. After 600 frames the answer is -1, which is far enough from the expected
    // counts to fail the EXPECT_NEAR checks.
    for (int n = 1; n <= 600; ++n) {
      Run(1);
      if (done()) return n;
    }
    return -1;
  }
  // The click goes straight to OnClick and not through a collider, so it also reaches the handler
  // while a button is hidden or disabled. The tests use this to show that the handler itself
  // refuses.
  void Press(DailyRewardPopupHandler& h, const char* name) { h.OnClick(selection::Child(h.gameObject(), name)); }
  // What the store file holds (its last save).
  engine::PrefsStore Saved() { return engine::PrefsStore(dir_ / "prefs.db", engine::PrefsStore::Mode::ReadOnly); }
  // Zones of the videos started, in order; an empty list proves that no video was asked for.
  std::vector<std::string> zones;
  int bannerReloads = 0;
};

TEST_F(DailyRewardPopupTest, DayThreeShowsMissedDaysTodayAndClosedBoxes) {
  Start();
  auto& h = Open();
  const json r = h.Report();
  // ASSERT stops the test here, since the loop below indexes seven entries.
  ASSERT_EQ(r["icons"].size(), 7u);
  for (int i = 0; i < 7; ++i) {
    const auto& icon = r["icons"][i];
    SCOPED_TRACE(i);
    EXPECT_EQ(icon["day"], i + 1);
    const auto at = DailyRewardPopupHandler::DRIconsPos[i];
    // Positions are compared as exact JSON numbers, so the float coordinates are widened to double
    // and rounded to thousandths first.
    auto r3 = [](float v) { return std::round(static_cast<double>(v) * 1000) / 1000; };
    EXPECT_EQ(icon["pos"], json::array({r3(at.x), r3(at.y), r3(at.z)}));
    EXPECT_FLOAT_EQ(h.DRIcons[static_cast<size_t>(i)]->transform().localScale.x, 1.1f);
    EXPECT_EQ(icon["amount"], "5");
    EXPECT_FALSE(icon["opened"]);
    if (i < 2) {  // missed
      EXPECT_EQ(icon["title"], "Day " + std::to_string(i + 1));
      EXPECT_EQ(icon["titleColor"], json::parse("[255,255,255,255]"));
      EXPECT_TRUE(icon["shadow"]);
      EXPECT_TRUE(icon["x"]);
      EXPECT_TRUE(icon["label"]);
      EXPECT_FALSE(icon["check"]);
      EXPECT_FALSE(icon["closed"]);
    } else if (i == 2) {  // today
      EXPECT_EQ(icon["title"], "Today");
      EXPECT_EQ(icon["titleColor"], json::parse("[255,217,5,255]"));
      EXPECT_TRUE(icon["closed"]);
      EXPECT_FALSE(icon["shadow"]);
      EXPECT_FALSE(icon["x"]);
      EXPECT_FALSE(icon["check"]);
      EXPECT_FALSE(icon["label"]);
    } else {  // to come
      // The x flag is on for coming days as well as for missed ones. The closed box, with no
      // shadow and no label, is what sets a coming day apart.
      EXPECT_TRUE(icon["closed"]);
      EXPECT_TRUE(icon["x"]);
      EXPECT_FALSE(icon["shadow"]);
      EXPECT_FALSE(icon["label"]);
    }
  }
  EXPECT_TRUE(r["get"]);
  EXPECT_TRUE(r["video"]);
  EXPECT_EQ(r["boxes"], json::parse("[0,0.5,-1]"));
  EXPECT_EQ(r["description"], json::parse("[0,4.3,-1]"));
  EXPECT_EQ(r["getPos"], json::parse("[0,-3.65,-3]"));
  EXPECT_FALSE(r["running"]);
  EXPECT_FALSE(r["confetti"]);
  // 1080 x 1920: a = 0.5625, t = (a - 0.462) / 0.288.
  const float t = (0.5625f - 0.462f) / 0.288f;
  const auto coin = h.coinUIControl->transform().localPosition;
  // Here t is about 0.349, which puts the counter near x -1.072 and y -0.860.
  EXPECT_NEAR(coin.x, t * -1.18f - 0.66f, 1e-4);
  EXPECT_NEAR(coin.y, t * -7.68f + 1.82f, 1e-4);
  EXPECT_FLOAT_EQ(coin.z, -10);
  EXPECT_EQ(ScreenLog::Get().opened.back().name, "DailyRewardPopup");
}

// Without a video the boxes, the description and the get button all sit lower than in the layout
// with two buttons: 0 against 0.5, 4 against 4.3 and -4.5 against -3.65.
TEST_F(DailyRewardPopupTest, LayoutsFollowTheVideoTheTutorialAndTheScreen) {
  Start(false);
  {
    auto& h = Open();
    const json r = h.Report();
    EXPECT_TRUE(r["get"]);
    EXPECT_FALSE(r["video"]);
    EXPECT_EQ(r["boxes"], json::parse("[0,0,-1]"));
    EXPECT_EQ(r["description"], json::parse("[0,4,-1]"));
    EXPECT_EQ(r["getPos"], json::parse("[0,-4.5,-3]"));
  }
  // The "Daily5" limit used up hides the video too.
  RewardVideo::Current().isPossibleToShowVideo = [](const std::string&) { return true; };
  // The loop counts views until the limit refuses, with a bound of ten so that it ends even if the
  // limit is larger. The ASSERT then makes sure the limit was really reached before the layout is
  // read.
  for (int i = 0; i < 10 && RewardManager::Check("Daily5"); ++i) RewardManager::AddLimitCount("Daily5");
  ASSERT_FALSE(RewardManager::Check("Daily5"));
  EXPECT_FALSE(Open().Report()["video"]);

  // A wide screen with a top inset: the counter's place of the wide form, one lower.
  engine::Screen::SetResolution(1536, 2048);
  // 1536 by 2048 is an aspect of 0.75, for which t would be 1 and the narrow formula would give x
  // -1.84 and y -5.86. The values expected below differ, so they show that the wide form has its
  // own place. The safe area leaves 100 pixels off the height.
  engine::Screen::Settings().hasSafeArea = true;
  engine::Screen::Settings().safeArea = {0, 0, 1536, 1948};
  auto& h = Open();
  const auto coin = h.coinUIControl->transform().localPosition;
  EXPECT_NEAR(coin.x, -1.88f, 1e-4);
  EXPECT_NEAR(coin.y, -1.81f, 1e-4);
}

TEST_F(DailyRewardPopupTest, BeforeTheTutorialOrOnceTakenTheBoxesShowWithoutButtons) {
  Start(true, 0);
  auto r = Open().Report();
  EXPECT_FALSE(r["get"]);
  EXPECT_FALSE(r["video"]);
  EXPECT_EQ(r["icons"].size(), 7u);
  // Both gates are tested in one boot: first the tutorial flag at 0, then the flag at 1 with
  // today's mark set. The second Open closes the old pop-up, so the new one reads the changed
  // values.
  PlayerPrefs::SetInt("TutoDone", 1);
  PlayerPrefs::SetInt("getDailyReward_2026/03/10", 1);
  r = Open().Report();
  EXPECT_FALSE(r["get"]);
  EXPECT_TRUE(r["icons"][2]["check"]);
  EXPECT_TRUE(r["icons"][2]["label"]);
  EXPECT_FALSE(r["icons"][2]["closed"]);
}

TEST_F(DailyRewardPopupTest, TheGrantSavesAtThePressThenPlaysInOrderAndCloses) {
  Start();
  auto& h = Open();
  // Records from the boot and the opening are dropped, because the event lists below are compared
  // whole. The clip recorder is created at this point for the same reason: the click must be its
  // first sound.
  sent.clear();
  PlayedClips clips;
  Press(h, "getBtn");
  // At the press: the mark and the coins together, saved; the economy record.
  EXPECT_EQ(PlayerPrefs::GetInt("getDailyReward_2026/03/10"), 1);
  EXPECT_EQ(Wallet::GetItemCount("coin"), 5);
  {
    // A second store reads the file itself, so this proves the save and not just the values in
    // memory. Mark and wallet have to be on disk together: a mark without coins would lose the
    // reward, coins without a mark would allow it twice.
    auto saved = Saved();
    EXPECT_EQ(saved.GetInt("getDailyReward_2026/03/10"), 1);
    EXPECT_EQ(saved.GetString("wallet_inventory"), Wallet::ToJson().value_or("?"));
  }
  // The gain is recorded with a negative sign: five coins received appear as -5.
  EXPECT_THAT(Events("Economy"), ElementsAre(ElementsAre("DAILY_REWARD", "coin", "0", "-5")));
  EXPECT_EQ(h.coinUIControl->txtCoinCount->text, "0") << "the counter waits for the coins";
  EXPECT_TRUE(h.Report()["running"]);
  EXPECT_THAT(clips.started, ElementsAre("button_click"));
  auto* icon = h.DRIcons[2];
  // The press does not change the animator at once; the box starts its show state on the next
  // frame.
  EXPECT_EQ(icon->animator->currentState(), "idle");
  Run(1);
  EXPECT_EQ(icon->animator->currentState(), "show");
  // Closing and the buttons wait meanwhile.
  h.OnEscape();
  // These presses are judged further down: the pop-up is still open at the coin step and the
  // wallet still holds 5 at the end.
  Press(h, "btn_x");
  Press(h, "getBtn");
  // 2 s after the press: the coin step.
  const int coinStep = 1 + FramesUntil([&] { return !Events("Tollivan").empty(); });
  // The 1 added to the count is the frame already run for the animator check, so 2 s come to 120
  // frames in total.
  EXPECT_NEAR(coinStep, 120, 1);
  EXPECT_EQ(clips.started.back(), "coin_spend");
  const auto logs = Events("Tollivan");
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_EQ((std::vector<std::string>{logs[0][1], logs[0][2], logs[0][4], logs[0][5], logs[0][6]}),
            (std::vector<std::string>{"Earn", "daily_attendance", "coin", "5", "0.990"}));
  EXPECT_NE(selection::Child(icon->gameObject(), "CoinThrow"), nullptr) << "coins thrown from the icon";
  // The box is open by the clip's end.
  const json shown = h.Report()["icons"][2];
  EXPECT_FALSE(shown["closed"]);
  EXPECT_TRUE(shown["opened"]);
  EXPECT_TRUE(shown["label"]);
  EXPECT_TRUE(shown["shadow"]);
  EXPECT_TRUE(shown["check"]);
  EXPECT_THAT(clips.started, ::testing::Contains("giftbox_open"));
  EXPECT_TRUE(Scene::IsPopupOpen("DailyRewardPopup"));
  // 1.5 s later: the grant is over, the confetti falls.
  EXPECT_NEAR(FramesUntil([&] { return !h.onCoroutine; }), 90, 1);
  EXPECT_EQ(clips.started.back(), "giftbox_reward");
  EXPECT_TRUE(h.Report()["confetti"]);
  // The counter showed 0 at the press, although the wallet already held 5. It catches up during
  // the animation, without a second grant.
  EXPECT_EQ(h.coinUIControl->txtCoinCount->text, "5");
  EXPECT_EQ(Wallet::GetItemCount("coin"), 5) << "granted once";
  // closeSpeed (1 s) later, the close.
  EXPECT_NEAR(FramesUntil([&] { return !Scene::IsPopupOpen("DailyRewardPopup"); }), 60, 2);
  EXPECT_EQ(ScreenLog::Get().closed.back().name, "DailyRewardPopup");
}

TEST_F(DailyRewardPopupTest, TheVideoDoublesTheCoinsAndCountsTheView) {
  Start();
  auto& h = Open();
  sent.clear();
  Press(h, "rewardBtn");
  EXPECT_THAT(zones, ElementsAre("MainScene"));
  EXPECT_TRUE(h.onTwice);
  // The collider is switched off so that a second tap can't start another video while the first
  // grant runs.
  EXPECT_FALSE(h.rewardBtn->GetComponent<engine::BoxCollider>()->enabled());
  EXPECT_EQ(Wallet::GetItemCount("coin"), 10) << "twice, at the press";
  EXPECT_EQ(Saved().GetInt("IsReceivedDailyReward3"), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("FIRB_REWARD_AD_COUNT", 0), 1);
  EXPECT_EQ(bannerReloads, 2) << "the gate's reload and the pop-up's";
  // Wallet and economy record differ on purpose here: the wallet rises by 10, while the record
  // keeps the undoubled 5. The doubled sum appears in the Earn_ad event below.
  EXPECT_THAT(Events("Economy"), ElementsAre(ElementsAre("DAILY_REWARD", "coin", "0", "-5"))) << "the plain amount";
  // The coin step falls at 3 s instead of 2, which is 180 frames; two more leave room for
  // rounding.
  Run(60 * 3 + 2);  // the doubled coin step comes a second later
  const auto logs = Events("Tollivan");
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_EQ((std::vector<std::string>{logs[0][1], logs[0][2], logs[0][5]}),
            (std::vector<std::string>{"Earn_ad", "daily_attendance", "10"}));
  EXPECT_EQ(h.Report()["icons"][2]["amount"], "10");
  // After the coin step, 1.5 s of grant and 1 s of waiting remain, about 150 frames, so 180 are
  // enough for the close.
  Run(60 * 3);
  EXPECT_FALSE(Scene::IsPopupOpen("DailyRewardPopup"));
  EXPECT_EQ(Wallet::GetItemCount("coin"), 10);
  // Reopened the same day: nothing more to take, the doubling is not carried over.
  auto& again = Open();
  EXPECT_FALSE(again.onTwice);
  EXPECT_FALSE(again.Report()["get"]);
  // Both handlers are called directly, past the hidden buttons. The wallet and the zone count stay
  // as they were, so the day's mark is respected by the methods and not just by the layout.
  again.OnClickGet();
  again.OnClickRewardBtn();
  EXPECT_EQ(Wallet::GetItemCount("coin"), 10);
  EXPECT_EQ(zones.size(), 1u);
}

TEST_F(DailyRewardPopupTest, OfflineTheVideoShowsTheNoticeAndGrantsNothing) {
  Start();
  auto& h = Open();
  // The network goes down after the pop-up is open, so the video button is still shown and the
  // check has to happen at the press.
  engine::NetworkSettings::Current().internetReachability = engine::NetworkReachability::NotReachable;
  Press(h, "rewardBtn");
  Run(30);
  EXPECT_TRUE(zones.empty());
  // Neither coins nor mark may change here, so the player can still take the reward once back
  // online.
  EXPECT_EQ(Wallet::GetItemCount("coin"), 0);
  EXPECT_EQ(PlayerPrefs::GetInt("getDailyReward_2026/03/10"), 0);
  EXPECT_THAT(Opened(), ::testing::Contains("NoticePopup"));
}

TEST_F(DailyRewardPopupTest, SkipShowsTheBoxTakenAndClosesAfterItsDelay) {
  Start();
  auto& h = Open();
  // With no grant running, Skip must leave the pop-up open, or it would close before the reward is
  // taken.
  h.Skip();
  EXPECT_TRUE(Scene::IsPopupOpen("DailyRewardPopup")) << "nothing runs: nothing to skip";
  Press(h, "getBtn");
  // Half a second is well before the coin step at 2 s, which is why the Tollivan list must be
  // empty at the end.
  Run(30);
  h.Skip();
  // No frame runs between Skip and these checks, so the box and the counter must reach their final
  // state inside the call.
  EXPECT_FALSE(h.onCoroutine);
  const json icon = h.Report()["icons"][2];
  EXPECT_TRUE(icon["opened"]);
  EXPECT_FALSE(icon["closed"]);
  EXPECT_TRUE(icon["check"]);
  EXPECT_TRUE(icon["label"]);
  EXPECT_EQ(h.coinUIControl->txtCoinCount->text, "5");
  // The delay of 1.25 s is 75 frames: after 74 the pop-up is still open, after 76 it is closed.
  Run(74);
  EXPECT_TRUE(Scene::IsPopupOpen("DailyRewardPopup"));
  Run(2);  // 1.25 s
  EXPECT_FALSE(Scene::IsPopupOpen("DailyRewardPopup"));
  // Four more seconds outlast the whole 3.5 s grant, so a coroutine that had survived the skip
  // would show up as extra coins or an event.
  Run(60 * 4);
  EXPECT_EQ(Wallet::GetItemCount("coin"), 5) << "the stopped grant pays nothing twice";
  EXPECT_TRUE(Events("Tollivan").empty()) << "stopped before its coin step";
}

TEST_F(DailyRewardPopupTest, TheCoinGiftIconPlaysItsBoxState) {
  Start();
  Scene::ShowPopup("CoinEarnPopup", {});
  Run(30);
  auto* h = Scene::CurrentPopup()->GetComponent<CoinEarnPopupHandler>();
  ASSERT_NE(h->icon, nullptr);
  EXPECT_TRUE(h->icon->isCoinRewardAction);
  h->OnClick(selection::Child(h->gameObject(), "GetBtn"));
  // No frame runs after the click: this box enters its state at once, unlike the daily icon, which
  // stays idle until the next frame.
  EXPECT_EQ(h->icon->animator->currentState(), "dailyRewardBox");
}

}  // namespace
}  // namespace startuptest
