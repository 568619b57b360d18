// Coin rewards: the coin tables, the gift box with its flying coins and video double, and the
// hint conversion, with early closes that credit what is still in flight.
#include <gmock/gmock.h>

#include "economy/store/wallet.h"
#include "engine/render/renderers.h"
#include "metagame/coins/coin_popups.h"
#include "metagame/coins/coin_ui_control.h"
#include "live/daily/daily_reward_icon.h"
#include "metagame/coins/percentage_coin_table.h"
#include "metagame/helpers/selection_helpers.h"
#include "metagame/rewards/reward_video.h"
#include "tests/metagame/startup_fixture.h"

namespace startuptest {
namespace {

using ZarnPlatform::Store::Wallet;
using PlayerPrefs = engine::PlayerPrefs;

// A draw is matched against the running sum of the weights: 0 to 64 falls in row 0, 65 to 84 in
// row 1. The valid draws end at 99, and 100, past the sum, falls back to row 0.
TEST(CoinTables, RowsByWeightAndTheFallback) {
  engine::World world;  // the draws use the world's random source
  const PercentageCoinTable main("clear"), other("store");
  EXPECT_EQ(main.SumPercent(), 100);
  EXPECT_EQ(main.percentageTable.size(), 4u);
  EXPECT_EQ(other.percentageTable.size(), 3u);
  const std::pair<int, int> draws[] = {{0, 0}, {64, 0}, {65, 1}, {84, 1}, {85, 2}, {95, 3}, {99, 3}, {100, 0}};
  for (auto [draw, row] : draws) EXPECT_EQ(main.GetIndex(draw), row) << draw;
  EXPECT_EQ(main.GetCoin(), 5);
  // An empty table has no first row to fall back to, so a fixed 10 is paid.
  EXPECT_EQ(PercentageCoinTable(PercentageCoinTable::Table{}).GetCoin(), 10) << "no rows";
}

// The position depends on the width to height ratio. The inset lowers y by exactly 1, from 1.82 to
// 0.82, and leaves x alone; z is -10 in all three cases.
TEST(CoinOverlay, PlaceByScreenRatio) {
  const struct {
    float ratio;
    bool inset;
    float x, y;
  } cases[] = {{0.75f, false, -1.88f, -0.81f}, {0.462f, false, -0.66f, 1.82f}, {0.462f, true, -0.66f, 0.82f}};
  for (auto& c : cases) {
    const auto at = CoinOverlayPlace(c.ratio, c.inset);
    EXPECT_NEAR(at.x, c.x, 1e-4) << c.ratio;
    EXPECT_NEAR(at.y, c.y, 1e-4) << c.ratio;
    EXPECT_FLOAT_EQ(at.z, -10);
  }
}

// Boots to the hub with prepared preferences and a video service that answers at once, so that the
// pop-up tests depend on frames and not on a real ad.
class CoinPopupTest : public StartupTest {
 protected:
  void SetUp() override {
    BootToHub(Prefs([](engine::PrefsStore& p) {
      p.SetString("lastPlayed", "2026-03-10 10:00:00");
      p.SetInt("TutoDone", 1);
      p.SetInt("getDailyReward_2026/03/10", 1);  // today's daily reward taken
    }));
    // The close callback runs inside showVideo, so a video counts as watched in full before the
    // press returns. The zones are recorded to show which placement was asked for.
    auto& v = RewardVideo::Current();
    v.isPossibleToShowVideo = [](const std::string&) { return true; };
    v.showVideo = [this](const std::string& zone, RewardVideo::OnClose close, int) {
      zones.push_back(zone);
      close(RewardVideo::Result::COMPLETE_SHOW);
    };
  }
  // Thirty frames, half a second, let the pop-up finish opening. The current pop-up has to carry a
  // component of type H, as the result is dereferenced unchecked.
  template <class H>
  H& Open(const std::string& popup, std::any param = {}) {
    Scene::ShowPopup(popup, std::move(param));
    Run(30);
    return *Scene::CurrentPopup()->GetComponent<H>();
  }
  // Hands the named child straight to OnClick, so no touch position or hit test is involved.
  template <class H>
  void Press(H& h, const char* name) {
    h.OnClick(selection::Child(h.gameObject(), name));
  }
  std::vector<std::string> zones;
};

// Plays both ways of taking the same gift of 5, one after the other on one wallet.
TEST_F(CoinPopupTest, TheGiftPaysOneCoinOfFiveOrTwoAfterAVideo) {
  auto& h = Open<OpenCoinPopupHandler>("OpenCoinPopup", std::string("clear:5"));
  EXPECT_EQ(h.amount, 5);
  EXPECT_EQ(h.adzone, "ClearCoinPopup");
  EXPECT_TRUE(h.btns[1]->activeSelf());
  Press(h, "GetBtn");
  Run(60 * 2);
  EXPECT_EQ(Wallet::GetItemCount("coin"), 0) << "credited on arrival";
  // The credit falls between frame 120 and frame 195 after the press, when the coin lands. The
  // pop-up then closes by itself.
  Run(75);
  EXPECT_EQ(Wallet::GetItemCount("coin"), 5);
  Run(60 * 2);
  EXPECT_FALSE(Scene::IsPopupOpen("OpenCoinPopup"));

  auto& again = Open<OpenCoinPopupHandler>("OpenCoinPopup", std::string("clear:5"));
  // The video doubles 5 to 10, which joins the 5 from the first gift to make 15.
  Press(again, "VideoBtn");
  Run(60 * 8);
  EXPECT_EQ(again.amount, 10);
  EXPECT_EQ(Wallet::GetItemCount("coin"), 15);
  EXPECT_EQ(zones, std::vector<std::string>{"ClearCoinPopup"});
  EXPECT_EQ(PlayerPrefs::GetInt("FIRB_REWARD_AD_COUNT", 0), 1);
}

// The Get button shares the row with the video offer, and stands in the middle without it.
TEST_F(CoinPopupTest, TheGetButtonIsCentredWhenNoVideoIsOffered) {
  // The third pass offers the video again, to show that the centred button moves back and does not
  // keep its place from the opening before.
  for (bool video : {true, false, true}) {
    SCOPED_TRACE(video);
    // Set before the pop-up opens, as the button's place is checked right after the opening.
    RewardVideo::Current().isPossibleToShowVideo = [video](const std::string&) { return video; };
    auto& h = Open<OpenCoinPopupHandler>("OpenCoinPopup", std::string("clear:5"));
    EXPECT_EQ(h.btns[1]->activeSelf(), video);
    const float get = h.btns[0]->transform().localPosition.x, other = h.btns[1]->transform().localPosition.x;
    if (video) {
      EXPECT_NEAR(get, -other, 1e-4) << "the two buttons stand either side of the middle";
    } else {
      EXPECT_FLOAT_EQ(get, 0);
    }
    h.Skip();
    Run(30);
  }
}

// The part of the parameter before the colon picks the place that is logged. Special shares the
// place of clear, play becomes playscene, and store logs nothing.
TEST_F(CoinPopupTest, EachGiftSourceLogsItsPlaceAndTheVideoDoubleLogsTheBox) {
  struct Case {
    const char* param;
    std::vector<std::vector<std::string>> logs;  // status, place, item, count of each "Tollivan"
  } cases[] = {
      {"daily:5", {{"Earn", "daily_reward", "coin", "5"}}},
      {"clear:10", {{"Earn", "clear", "coin", "10"}}},
      {"special:5", {{"Earn", "clear", "coin", "5"}}},
      {"play:15", {{"Earn", "playscene", "coin", "15"}}},
      {"time:5", {{"Earn", "time", "coin", "5"}}},
      {"star:5", {{"Earn", "star", "coin", "5"}}},
      {"pipe:5", {{"Earn", "pipe", "coin", "5"}}},
      {"store:5", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.param);
    // Emptied so that the events read below belong to this opening alone.
    sent.clear();
    auto& h = Open<OpenCoinPopupHandler>("OpenCoinPopup", std::string(c.param));
    std::vector<std::vector<std::string>> logs;
    // Field 0 is the transaction and is compared further down. The log is read before the gift is
    // taken, so the earning is reported at the opening and not at the credit.
    for (const auto& v : Events("Tollivan")) logs.push_back({v[1], v[2], v[4], v[5]});
    EXPECT_EQ(logs, c.logs);
    h.Skip();
    Run(30);
  }
  sent.clear();
  auto& h = Open<OpenCoinPopupHandler>("OpenCoinPopup", std::string("clear:5"));
  Press(h, "VideoBtn");
  Run(60 * 8);
  const auto logs = Events("Tollivan");
  ASSERT_EQ(logs.size(), 2u);
  // The gift itself is the first event, the video the second. The second reports 5, the part the
  // video adds, although the pop-up then holds 10.
  EXPECT_EQ((std::vector<std::string>{logs[1][1], logs[1][2], logs[1][5], logs[1][6]}),
            (std::vector<std::string>{"Earn_ad", "coinboxad", "5", "0.990"}))
      << "the double logs the amount before it doubles";
  EXPECT_NE(logs[1][0], logs[0][0]) << "a new transaction";
}

// A store opening sets no zone of its own, so the field keeps what it had: CoinBoxPopup at first,
// and TimeAttackDoublePopup after a time gift.
TEST_F(CoinPopupTest, StoreKeepsTheZoneOfThePreviousOpening) {
  auto& h = Open<OpenCoinPopupHandler>("OpenCoinPopup", std::string("store:5"));
  EXPECT_EQ(h.adzone, "CoinBoxPopup");
  h.Skip();
  Run(30);
  // The result is not taken because the pop-up object is reused: h still refers to the live
  // handler, and that is why old values can carry over. Without a colon there is no amount, so one
  // is drawn.
  Open<OpenCoinPopupHandler>("OpenCoinPopup", std::string("time"));
  EXPECT_EQ(h.amount, 5) << "drawn from the default table";
  h.Skip();
  Run(30);
  Open<OpenCoinPopupHandler>("OpenCoinPopup", std::string("store:x"));
  EXPECT_EQ(h.adzone, "TimeAttackDoublePopup");
  EXPECT_EQ(h.amount, 0) << "an amount that does not parse pays nothing";
}

// Covers closing both before the gift is taken and in mid-flight. In either case the full amount
// has to be in the wallet at once, with no further frame.
TEST_F(CoinPopupTest, SkippingTheGiftCreditsTheCoinsInFlightAndSaves) {
  auto& untaken = Open<OpenCoinPopupHandler>("OpenCoinPopup", std::string("store:10"));
  untaken.Skip();
  EXPECT_EQ(Wallet::GetItemCount("coin"), 10) << "closed before the gift was taken";
  // A position of 0 means that the saved text begins with the coin entry, so the credit has
  // reached the preferences and not just memory.
  EXPECT_EQ(PlayerPrefs::GetString("wallet_inventory").find("[\"coin\",10"), 0u);
  Run(30);
  // Spends the first gift so that the second half counts from zero.
  Wallet::Use("coin", 10, std::nullopt);

  auto& h = Open<OpenCoinPopupHandler>("OpenCoinPopup", std::string("play:20"));
  Press(h, "GetBtn");
  Run(60 * 2 + 10);  // the first coins are in the air
  EXPECT_LT(Wallet::GetItemCount("coin"), 20);
  // Kept to show that Skip saves again; comparing the wallet alone would miss a credit that was
  // not stored.
  const std::string before = PlayerPrefs::GetString("wallet_inventory");
  h.Skip();
  EXPECT_EQ(Wallet::GetItemCount("coin"), 20);
  EXPECT_NE(PlayerPrefs::GetString("wallet_inventory"), before);
  // Gives the coins already thrown time to land. Their arrival must not add to the 20 that Skip
  // has paid.
  Run(60 * 3);
  EXPECT_EQ(Wallet::GetItemCount("coin"), 20) << "coins still flying credit nothing more";
}

// Three hints at 20 each make 60 coins.
TEST_F(CoinPopupTest, HintsBecomeTwentyCoinsEach) {
  Scene::ClosePopup("NoticeCoinSystemPopup");
  Wallet::Gain("hint", 3, std::nullopt);
  auto& h = Open<NoticeCoinSystemPopupHandler>("NoticeCoinSystemPopup");
  EXPECT_EQ(h.txtCoin->text, "60");
  Press(h, "GetBtn");
  // The hints go at the press and the coins come on landing, so for a moment the wallet shows
  // neither. An early close therefore has to pay what is still owed.
  EXPECT_EQ(Wallet::GetItemCount("hint"), 0);
  Run(20);  // the coins (half a second each) are in the air
  EXPECT_EQ(Wallet::GetItemCount("coin"), 0);
  Run(60);
  EXPECT_EQ(Wallet::GetItemCount("coin"), 60);
  EXPECT_FALSE(Scene::IsPopupOpen("NoticeCoinSystemPopup"));
}

// The coin label groups its thousands while the hint label does not.
TEST_F(CoinPopupTest, EarlyCloseOfTheConversionCreditsEverythingAndLabelsUseSeparators) {
  Wallet::Gain("hint", 1000, std::nullopt);
  auto& h = Open<NoticeCoinSystemPopupHandler>("NoticeCoinSystemPopup");
  EXPECT_EQ(h.txtHint->text, "1000");
  EXPECT_EQ(h.txtCoin->text, "20,000");
  Press(h, "GetBtn");
  // Ten frames are a sixth of a second, less than one coin's flight, so the whole 20,000 is still
  // owed when the pop-up is closed. It has to be credited before OnEscape returns.
  Run(10);
  h.OnEscape();
  EXPECT_EQ(Wallet::GetItemCount("coin"), 20000);
  EXPECT_EQ(Wallet::GetItemCount("hint"), 0);
}

TEST_F(CoinPopupTest, TheGiftBoxWobblesFiveTimesThenRestsForTheNextOpening) {
  auto& h = Open<OpenCoinPopupHandler>("OpenCoinPopup", std::string("clear:5"));
  auto& box = h.box_close->transform();
  Press(h, "GetBtn");
  const struct {
    int frames;  // since the press, at 60 frames a second
    float x, y;
  } cases[] = {{3, 0.4625f, 0.5375f}, {6, 0.5f, 0.5f}, {15, 0.4625f, 0.5375f}, {21, 0.5375f, 0.4625f}};
  // The table counts frames from the press, so the loop runs only the difference: 3, 3, 9 and 6.
  // Frame 15 repeats frame 3, which fits a wobble of 12 frames, and frame 21 shows the opposite
  // lean.
  int ran = 0;
  for (const auto& c : cases) {
    Run(c.frames - ran);
    ran = c.frames;
    EXPECT_NEAR(box.localScale.x, c.x, 2e-3) << c.frames;
    EXPECT_NEAR(box.localScale.y, c.y, 2e-3) << c.frames;
  }
  Run(60 * 5);
  EXPECT_FALSE(Scene::IsPopupOpen("OpenCoinPopup"));
  // Read after the close, because a later opening starts from whatever scale the box was left
  // with.
  EXPECT_FLOAT_EQ(box.localScale.x, 0.5f);
  EXPECT_FLOAT_EQ(box.localScale.z, 0.1f);
}

// The counter's shop button depends on the current scene: on the hub it turns to the store page,
// elsewhere it opens a pop-up.
TEST_F(CoinPopupTest, TheCounterFollowsTheWalletAndLeadsToTheStore) {
  auto* overlay = Hub().coinUIControl;
  ASSERT_NE(overlay, nullptr);
  ASSERT_NE(overlay->txtCoinCount, nullptr);
  Wallet::Gain("coin", 42, std::nullopt);
  // No frame runs after the gain, so the label is updated within the call and not by a later
  // update.
  EXPECT_EQ(overlay->txtCoinCount->text, "42") << "refreshed by the wallet's event";
  // Hiding works through the scale, 0 for hidden and 1 for shown.
  overlay->Hide();
  EXPECT_FLOAT_EQ(overlay->transform().localScale.x, 0);
  overlay->Show();
  EXPECT_FLOAT_EQ(overlay->transform().localScale.x, 1);

  overlay->OnClickShop();
  EXPECT_EQ(MainSceneHandler::currentPackageIndex(), 0) << "on the hub: its store page";
  EXPECT_FALSE(Scene::IsPopupOpen("StorePopup"));
  Hub().SetChangePage(1);
  Hub().OnClickPlay();
  Run(30);
  // Makes sure that the hub has really been left; otherwise the next click would test the first
  // case again.
  ASSERT_NE(MainSceneHandler::currentScene(), Hub().gameObject());
  overlay->OnClickShop();
  Run(30);
  EXPECT_TRUE(Scene::IsPopupOpen("StorePopup")) << "over a selection: the store pop-up";

  auto& gift = Open<OpenCoinPopupHandler>("OpenCoinPopup", std::string("clear:5"));
  ASSERT_NE(gift.coinUI, nullptr);
  EXPECT_FALSE(gift.coinUI->btnCloseObj->activeSelf()) << "no way to the store from the gift box";
}

// A copy starts with no delay of its own, so a caller that wants staggered coins sets it before
// the throw.
TEST_F(CoinPopupTest, FlyingCoinsComeFromTheirTemplateAndLandAfterTheirDelay) {
  auto* coin = CoinThrowObject::GetCopy(Hub().gameObject(), {0, 0, 0});
  ASSERT_NE(coin, nullptr);
  EXPECT_FLOAT_EQ(coin->delay, 0);
  coin->delay = 0.5f;
  int arrived = 0;
  coin->ThrowCoin({0, 0, -50}, {2, 4, -50}, 2, [&] { ++arrived; });
  // The delay takes 30 frames and the flight 30 more, so landing is due at frame 60. At 59 nothing
  // has arrived, and at 62 the callback has run exactly once.
  Run(30 + 29);  // the delay, then most of the half-second flight
  EXPECT_EQ(arrived, 0);
  Run(3);
  EXPECT_EQ(arrived, 1);
}

// Pressing the button plays the icon and leaves the pop-up open; it is the escape that closes it.
TEST_F(CoinPopupTest, TheEarnPopupAnimatesItsIconAndClosesOnEscape) {
  auto& h = Open<CoinEarnPopupHandler>("CoinEarnPopup");
  ASSERT_NE(h.icon, nullptr);
  // Measured before the press, so the test does not depend on the icon's size in the layout. The
  // icon is larger after 9 frames and back to this value by frame 29.
  const float rest = h.icon->transform().localScale.x;
  Press(h, "GetBtn");
  Run(9);
  EXPECT_GT(h.icon->transform().localScale.x, rest);
  Run(20);
  EXPECT_NEAR(h.icon->transform().localScale.x, rest, 1e-4);
  h.OnEscape();
  Run(30);
  EXPECT_FALSE(Scene::IsPopupOpen("CoinEarnPopup"));
}

}  // namespace
}  // namespace startuptest
