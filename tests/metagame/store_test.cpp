// The store screens: the offer list by weekday and its layout, the buttons' look, the free coins
// once a day, the wallet sync after changes in the open pop-up, and the network notice.
#include <gmock/gmock.h>

#include <algorithm>

#include "economy/store/tollivan_instance.h"
#include "economy/store/wallet.h"
#include "engine/input/input.h"
#include "engine/net/web_request.h"
#include "engine/render/renderers.h"
#include "foundation/network/firebase_initializer.h"
#include "foundation/util/format.h"
#include "metagame/helpers/selection_helpers.h"
#include "metagame/coins/coin_popups.h"
#include "metagame/rewards/reward_video.h"
#include "metagame/store/store_screens.h"
#include "playerdata/sync/data_sync_controller.h"
#include "presentation/director/scene.h"
#include "tests/metagame/startup_fixture.h"

namespace startuptest {
namespace {

using ::testing::ElementsAre;
using ZarnPlatform::Store::Wallet;

// Keeps one entry for each slot of btnList, with "(gone)" for a destroyed button, so an index in
// the result is also a valid index in btnList. The layout test relies on that when it walks both
// together.
std::vector<std::string> Names(const StoreScreen& s) {
  std::vector<std::string> out;
  for (auto& b : s.btnList) out.push_back(b ? b->gameObject()->name() : "(gone)");
  return out;
}

// Returns nullptr when no live button carries the id. Some callers dereference the result at once,
// so they must ask for an offer of that day: "coinweekend", for one, is listed only at weekends.
ShopCoinButton* Button(const StoreScreen& s, const std::string& id) {
  for (auto& b : s.btnList)
    if (b && b->iapId == id) return b.Get();
  return nullptr;
}

// A missing renderer reads as "(none)", and in Shown a missing object counts as hidden, so a wrong
// button fails its expectation with a readable value instead of crashing the test.
std::string Sprite(engine::SpriteRenderer* s) { return s ? s->spriteName : "(none)"; }
bool Shown(engine::GameObject* go) { return go && go->activeSelf(); }

class StoreTest : public StartupTest {
 protected:
  // A fresh game (world and preferences) at that local time.
  void Start(const std::string& now, bool videos = true, std::function<void(engine::PrefsStore&)> more = {}) {
    // The old world goes first, so its preferences file is no longer in use when it is deleted.
    // Tests that call Start in a loop depend on this to begin each pass without the coins and
    // dates of the one before.
    world_.reset();
    std::filesystem::remove(dir_ / "prefs.db");
    // The reward key writes its date with slashes: "2026-03-11 12:00:00" is cut to "2026-03-11"
    // and becomes "2026/03/11", giving the key "getDailyReward_2026/03/11".
    std::string today = now.substr(0, 10);  // today's daily reward taken
    std::replace(today.begin(), today.end(), '-', '/');
    startuptest::Start s = Prefs([more, today](engine::PrefsStore& p) {
      p.SetString("lastPlayed", "2026-03-10 10:00:00");
      p.SetInt("TutoDone", 1);
      p.SetInt("getDailyReward_" + today, 1);
      // Runs after the defaults above, so a test can override them.
      if (more) more(p);
    });
    s.now = now;
    BootToHub(s);
    // Drops pop-ups still queued from the boot, which could otherwise open over the store and be
    // taken for it by CurrentPopup.
    Scene::ClearQueuePopup();
    auto& v = RewardVideo::Current();
    v.isPossibleToShowVideo = [videos](const std::string&) { return videos; };
    // The fake video calls close before it returns, so everything that follows a fully watched
    // video starts inside the click itself. The zones list records who asked, and its size tells
    // how many videos were shown.
    v.showVideo = [this](const std::string& zone, RewardVideo::OnClose close, int) {
      zones.push_back(zone);
      close(RewardVideo::Result::COMPLETE_SHOW);
    };
  }
  // The handler is read from the current pop-up, so nothing else may be open on top. Sixty frames
  // are one second, enough for the slide to end and the positions to settle.
  StorePopupHandler& OpenStore() {
    Scene::ShowPopup("StorePopup");
    Run(60);  // the pop-up slides in for 0.7 s
    return *Scene::CurrentPopup()->GetComponent<StorePopupHandler>();
  }
  StoreSceneHandler& StorePage() {
    Hub().SetChangePage(0);
    Run(30);
    return *Hub().storeSceneHandler;
  }
  // Moves the clock of the running world without a new boot, so the screens keep their state
  // across the change of date. The parsed value is used unchecked: the text must have the full
  // date and time form.
  void SetNow(const std::string& now) {
    const auto at = foundation::ParseExactInvariant(now, foundation::kDateTimeFormat, foundation::DateTimeKind::Utc);
    world_->clock().SetUtcNow(at->ToWallTime());
  }
  std::vector<std::string> zones;
};

// The same checks run on the pop-up and on the hub page, which differ only in their start height
// and padding. The last case, a minute before midnight, shows that Sunday counts as weekend to its
// end.
TEST_F(StoreTest, WeekdaysListNineOffersAndWeekendsTenWithTheBundlesSpacedApart) {
  const struct {
    const char* now;
    size_t count;
    bool weekend;
  } cases[] = {{"2026-03-11 12:00:00", 9, false},  // Wednesday
               {"2026-03-14 12:00:00", 10, true},  // Saturday
               {"2026-03-15 23:59:00", 10, true}};  // Sunday
  for (const auto& c : cases) {
    SCOPED_TRACE(c.now);
    Start(c.now);
    auto& popup = OpenStore();
    EXPECT_FLOAT_EQ(popup.btnStartY, 2.12f);
    StoreScreen* popupScreen = &popup;
    StoreScreen* pageScreen = &StorePage();
    EXPECT_FLOAT_EQ(pageScreen->btnStartY, 0.12f);
    EXPECT_FLOAT_EQ(pageScreen->padding, 10);
    for (StoreScreen* screen : {popupScreen, pageScreen}) {
      const auto names = Names(*screen);
      ASSERT_EQ(names.size(), c.count);
      // On weekdays one offer is taken out of the full ten, which leaves nine; at weekends nothing
      // is taken out.
      EXPECT_EQ(screen->reduces, c.weekend ? 0 : 1);
      EXPECT_EQ(names.front(), "coinbeginner");
      EXPECT_EQ(names.back(), "reward");
      // Compares two truth values, so it fails both when the weekend bundle is missing at a
      // weekend and when it turns up on a weekday.
      EXPECT_EQ(names[1] == "coinweekend", c.weekend);
      for (size_t i = 0; i < names.size(); ++i) {
        // At weekends every button after the first moves down by 1.47. In the pop-up the first
        // stays at 2.12 and the second lands at 2.12 - 2.1 - 1.47 = -1.45, a gap of 3.57 instead
        // of 2.1.
        const float shift = c.weekend && i >= 1 ? -0.7f * 2.1f : 0;
        EXPECT_NEAR(screen->btnList[i]->transform().localPosition.y,
                    shift + screen->btnStartY - 2.1f * static_cast<float>(i), 1e-4)
            << names[i];
      }
      // The length allows for five more rows than there are offers and leaves the weekend shift
      // out. The page on a weekday gives 10 + 0.12 + 2.1 * 14 = 39.52.
      EXPECT_NEAR(screen->contentLength, screen->padding + screen->btnStartY + 2.1f * static_cast<float>(c.count + 5), 1e-4);
    }
  }
}

// Both lists carry a scroll bar at the screen's right edge: faded out at rest, shown while a finger
// drags the list, its thumb running down as the list moves up, faded again after the release.
TEST_F(StoreTest, AScrollBarShowsWhileTheListIsDragged) {
  Start("2026-03-11 12:00:00");
  // Moves the finger in ten equal steps, one frame each, so the list sees a steady drag rather
  // than one jump: from 600 to 1200 it passes 660, 720 and so on. The finger stays down, so the
  // bar can be checked while it is shown.
  auto drag = [this](float from, float to) {
    engine::Input::Feed({{engine::InputEvent::TouchAt(0, engine::TouchPhase::Began, {540, from})}});
    Run(1);
    for (int i = 1; i <= 10; ++i) {
      engine::Input::Feed({{engine::InputEvent::TouchAt(0, engine::TouchPhase::Moved, {540, from + (to - from) * i / 10})}});
      Run(1);
    }
  };
  // Ends the touch where the drag stopped, so the release adds no movement, then waits a second
  // for the fade.
  auto lift = [this](float at) {
    engine::Input::Feed({{engine::InputEvent::TouchAt(0, engine::TouchPhase::Ended, {540, at})}});
    Run(60);
  };
  const bool popups[] = {true, false};
  for (bool popup : popups) {
    SCOPED_TRACE(popup ? "pop-up" : "page");
    StoreScreen* screen = nullptr;
    if (popup) screen = &OpenStore();
    else screen = &StorePage();
    ScrollbarExt* bar = screen->ScrollBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->thumb.Get(), nullptr);
    EXPECT_TRUE(bar->gameObject()->activeInHierarchy()) << "the list is longer than its view";
    EXPECT_FLOAT_EQ(bar->matColor.a, 0) << "hidden at rest";
    // The pop-up and the hub are looked up with their own cameras. Viewport x runs from 0 to 1
    // across the screen, so above 0.95 means the last twentieth of its width.
    const engine::Camera* cam = Scene::GetCamera(popup ? Scene::CurrentPopup() : Hub().gameObject());
    ASSERT_NE(cam, nullptr);
    EXPECT_GT(cam->WorldToViewportPoint(bar->transform().position()).x, 0.95f) << "at the right edge";
    // Taken before the drag, because the thumb is only compared with its own resting place.
    const float rest = bar->thumb->transform().localPosition.y;
    drag(600, 1200);
    EXPECT_GT(bar->matColor.a, 0) << "shown while dragged";
    EXPECT_GT(bar->scrollFraction, 0);
    EXPECT_LT(bar->thumb->transform().localPosition.y, rest) << "the thumb runs down as the list moves up";
    lift(1200);
    EXPECT_FLOAT_EQ(bar->matColor.a, 0) << "faded after the release";
    if (popup) {
      // The pop-up must be gone before the next pass, or it would still lie over the page and
      // receive the touches meant for it.
      Scene::ClosePopup("StorePopup");
      Run(60);
    }
  }
}

// The date is a Saturday because the weekend bundle has to be in the list; on a weekday its lookup
// would return nullptr.
TEST_F(StoreTest, ButtonsShowTheirOfferKind) {
  Start("2026-03-14 12:00:00");
  auto& store = OpenStore();
  Run(61);  // a second of frames: the free-coin countdown or price is written
  const struct {
    const char* id;
    const char* icon;
    const char* bg;
    // Index of the one background object out of six that is shown. A value above 0 also marks the
    // offer as a bigger one, which isBigger must report.
    int bgIndex;
    bool count, adfree, free, price;
  } cases[] = {{"coinbeginner", "coin", "btn_small_white", 1, true, false, false, true},
               {"coinweekend", "coin", "btn_small_white", 2, true, false, false, true},
               {"adfree", "icon_ad", "btn_small_white", 0, false, true, false, true},
               {"coin350", "coin350", "btn_small_white", 0, true, false, false, true},
               {"reward", "freecoin_gift", "btn_small_yellow", 0, false, false, true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    auto* b = Button(store, c.id);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(Sprite(b->spriteIcon), c.icon);
    EXPECT_EQ(Sprite(b->bgSpr), c.bg);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(Shown(b->objBgs[static_cast<size_t>(i)]), i == c.bgIndex) << i;
    EXPECT_EQ(Shown(b->txtCoinCountObj), c.count);
    EXPECT_EQ(Shown(b->txtAdreeTextObj), c.adfree);
    EXPECT_EQ(Shown(b->txtFreeCoinObj), c.free);
    EXPECT_EQ(Shown(b->priceAreaObj), c.price);
    // The price and the reward area exclude each other: an offer is either paid for or earned by a
    // video.
    EXPECT_EQ(Shown(b->rewardAreaObj), !c.price);
    EXPECT_EQ(b->isBigger(), c.bgIndex > 0);
  }
  // A coin offer shows its count; a bundle its catalogue coins, never the rest of its id.
  for (const auto& [id, count] : {std::pair{"coin350", "350"}, {"coinbeginner", "300"}, {"coinweekend", "1200"}})
    EXPECT_EQ(Button(store, id)->txtCoinCountObj->GetComponent<engine::TextMesh>()->text, count) << id;
  EXPECT_EQ(Button(store, "coin350")->txtPrice->text, "$ 4.99");
  // The expected text is built from the same localized format and coin number that the game uses,
  // so the check holds in any language and for any amount.
  EXPECT_EQ(Button(store, "reward")->txtFreeCoinObj->GetComponent<engine::TextMesh>()->text,
            foundation::Format(selection::Localized("free_coins_fmt"), MainSceneHandler::numFreeCoins()));
  EXPECT_TRUE(Button(store, "reward")->isRewardAvailable);
}

// Follows one day's reward from the pop-up to the page. The order matters: the coin pop-up has to
// be collected before the day counts as used, and the sync pop-up that follows has to be closed
// before the store can be left.
TEST_F(StoreTest, FreeCoinsOnceADayFromThePopupAndThePage) {
  Start("2026-03-11 12:00:00");
  auto& store = OpenStore();
  store.OnClickBuyItem(Button(store, "reward")->gameObject());
  EXPECT_THAT(zones, ElementsAre("StorePopup"));
  Run(10);
  ASSERT_TRUE(Scene::IsPopupOpen("OpenCoinPopup")) << "opened at once over the store";
  auto* coins = Scene::CurrentPopup()->GetComponent<OpenCoinPopupHandler>();
  EXPECT_EQ(coins->amount, MainSceneHandler::numFreeCoins());
  // Watching the video does not use up the day. The mark is found only after the GetBtn click
  // below, together with the coins in the wallet.
  EXPECT_FALSE(ShopCoinButton::IsReceiveToday());
  coins->OnClick(selection::Child(coins->gameObject(), "GetBtn"));
  Run(60 * 6);
  EXPECT_FALSE(Scene::IsPopupOpen("OpenCoinPopup"));
  EXPECT_TRUE(ShopCoinButton::IsReceiveToday());
  EXPECT_EQ(Wallet::GetItemCount("coin"), MainSceneHandler::numFreeCoins());
  auto* reward = Button(store, "reward");
  EXPECT_FALSE(reward->isRewardAvailable);
  EXPECT_EQ(Sprite(reward->sprBtnLabel), "btn_long_grey");
  Run(61);
  // From noon to 23:59:59 there are 11:59:59 left. The pattern fixes just the hour, as the frames
  // run so far take some seconds off.
  EXPECT_THAT(reward->txtRemainTime->text, ::testing::MatchesRegex("11:[0-5][0-9]:[0-5][0-9]")) << "left until 23:59:59";
  store.OnClickBuyItem(reward->gameObject());
  EXPECT_EQ(zones.size(), 1u) << "a second click the same day does nothing";
  Run(60 * 3);
  ASSERT_TRUE(Scene::IsPopupOpen("DataSyncPopup")) << "the coins changed the wallet";
  Scene::ClosePopup("DataSyncPopup");
  Run(30);
  store.OnEscape();
  Run(30);

  auto& page = StorePage();
  EXPECT_FALSE(Button(page, "reward")->isRewardAvailable) << "grey on the hub page too";
  // Five seconds into the next date. ActiveStoreTap then makes the page look at the day again, and
  // the button that was grey a moment ago is available.
  SetNow("2026-03-12 00:00:05");
  page.ActiveStoreTap();
  EXPECT_TRUE(Button(page, "reward")->isRewardAvailable) << "a new local date";
  page.OnClickBuyItem(Button(page, "reward")->gameObject());
  // The page asks for its video under another zone name than the pop-up, so the two entries tell
  // which screen each click came from.
  EXPECT_THAT(zones, ElementsAre("StorePopup", "StoreCoinButton"));
  EXPECT_THAT(Events("Reward"), ::testing::Contains(ElementsAre("impression", "StorePopup")));
  Run(30);
  EXPECT_TRUE(Scene::IsPopupOpen("OpenCoinPopup")) << "queued by the page, shown when nothing else is";
}

// Without the leading zeros 11 January and 1 November would share the digits 2027111, and a reward
// taken in January would block the one in November. The last check shows that the mark holds until
// the final second of its day.
TEST_F(StoreTest, TheDayKeyKeepsTwoDigitMonthsAndDays) {
  Start("2027-01-11 12:00:00");
  EXPECT_EQ(ShopCoinButton::ReceiveTodayKey(), "receivebannertoday20270111");
  ShopCoinButton::SetReceiveToday();
  SetNow("2027-11-01 12:00:00");
  EXPECT_FALSE(ShopCoinButton::IsReceiveToday());
  SetNow("2027-01-11 23:59:59");
  EXPECT_TRUE(ShopCoinButton::IsReceiveToday());
}

// Two separate refusals: the free coins when no video can be shown, and a purchase when the
// network is down. The first never reaches showVideo, so zones stays empty.
TEST_F(StoreTest, NoVideoOrNoInternetPaysNothing) {
  Start("2026-03-11 12:00:00", false);
  auto& store = OpenStore();
  auto* reward = Button(store, "reward");
  EXPECT_FALSE(reward->isRewardAvailable);
  EXPECT_EQ(Sprite(reward->sprBtnLabel), "btn_long_grey");
  store.OnClickBuyItem(reward->gameObject());
  EXPECT_TRUE(zones.empty());

  engine::NetworkSettings::Current().internetReachability = engine::NetworkReachability::NotReachable;
  // Counted before the click, so exactly one new pop-up can be asserted whatever was opened during
  // the start.
  const size_t before = ScreenLog::Get().opened.size();
  store.OnClickBuyItem(Button(store, "coin60")->gameObject());
  Run(30);
  ASSERT_EQ(ScreenLog::Get().opened.size(), before + 1);
  EXPECT_EQ(ScreenLog::Get().opened.back().name, "DataSyncNotiPopup");
  // The value has to be a std::string: any_cast throws on another stored type, even on a plain
  // string literal.
  EXPECT_EQ(std::any_cast<std::string>(ScreenLog::Get().opened.back().value), "network");
}

TEST_F(StoreTest, OpenPopupSyncsTheWalletThreeSecondsAfterTheLastChange) {
  for (const bool supported : {true, false}) {
    SCOPED_TRACE(supported);
    // Leaves the preferences alone; the hook serves to switch the implementation type during the
    // start.
    Start("2026-03-11 12:00:00", true, [supported](engine::PrefsStore&) {
      if (!supported) ZarnPlatform::FirebaseHelper::ImplementationType() = "mock";
    });
    auto& store = OpenStore();
    EXPECT_TRUE(StorePopupHandler::iShow());
    Wallet::Gain("coin", 5, std::nullopt);
    Run(60 * 2);
    Wallet::Gain("coin", 5, std::nullopt);  // restarts the wait
    // This is 2.9 s after the second gain but 4.9 s after the first, so a wait that had not been
    // restarted would have ended by now. The ten frames that follow bring it to about 3.07 s.
    Run(60 * 3 - 6);
    EXPECT_TRUE(DataSyncController::syncOption().empty());
    EXPECT_EQ(Scene::CurrentPopup(), store.gameObject());
    Run(10);
    // With support the sync pop-up opens and no option is left pending. With the mock the request
    // remains as "wallet" and the store stays on top.
    if (supported) {
      EXPECT_TRUE(Scene::IsPopupOpen("DataSyncPopup"));
      EXPECT_TRUE(DataSyncController::syncOption().empty());
    } else {
      EXPECT_EQ(DataSyncController::syncOption(), "wallet");
      EXPECT_EQ(Scene::CurrentPopup(), store.gameObject());
    }
    Scene::ClearQueuePopup();
  }
}

TEST_F(StoreTest, ClosingEndsTheShownFlagAndReopeningRefillsInPlace) {
  Start("2026-03-11 12:00:00");
  auto& store = OpenStore();
  // The number of buttons in use with the list filled once. An equal number after two more
  // openings proves that the old buttons were reused, both after the back key and after the close
  // button.
  const size_t pooled = OmbPool::GetUsingItems(ShopCoinButton::kTemplate).size();
  store.OnEscape();
  Run(30);
  EXPECT_FALSE(StorePopupHandler::iShow());
  EXPECT_FALSE(Scene::IsPopupOpen("StorePopup"));
  OpenStore().OnClickClose(nullptr);
  Run(30);
  OpenStore();
  EXPECT_EQ(OmbPool::GetUsingItems(ShopCoinButton::kTemplate).size(), pooled) << "no new copies on re-entry";
}

TEST_F(StoreTest, HintItemButtonsShowTheirItemAndOneBadgeAtATime) {
  Start("2026-03-11 12:00:00");
  auto* store = ZarnPlatform::Store::TollivanInstance::Instance();
  ASSERT_NE(store, nullptr);
  // The spaces and the decimal comma are deliberate: the label must show the cached text trimmed
  // but otherwise unchanged, not the catalogue price.
  engine::PlayerPrefs::SetString("ZARN_SISP_coin60", "  1,50 EUR ");
  // The button is put together by hand, so each label and badge has to be assigned before Refresh
  // writes to it.
  auto* go = world_->CreateGameObject("hintItem");
  auto* b = go->AddComponent<ShopHintButton>();
  auto label = [&](const char* n) { return world_->CreateGameObject(n, go)->AddComponent<engine::TextMesh>(); };
  b->name = label("name");
  b->rewardCount = label("count");
  b->price = label("price");
  b->hotBadge = world_->CreateGameObject("hot", go);
  b->bestBadge = world_->CreateGameObject("best", go);
  b->item = store->GetShopItemByID("coin60");
  b->Refresh();
  EXPECT_EQ(b->id, "coin60");
  EXPECT_EQ(b->name->text, "60 coins");
  EXPECT_EQ(b->rewardCount->text, "60");
  EXPECT_EQ(b->price->text, "1,50 EUR") << "the cached store price, trimmed";
  // Turning on the second badge has to turn off the first, so the later call wins.
  b->ActivateHotBadge(true);
  b->ActivateBestBadge(true);
  EXPECT_FALSE(b->hotBadge->activeSelf());
  EXPECT_TRUE(b->bestBadge->activeSelf());
  // A click on it reads its id, not the object's name.
  auto& page = StorePage();
  zones.clear();
  // The object is still called "hintItem" and its item is still coin60. Only the id says "reward",
  // so a video request proves which of them the click reads.
  b->id = "reward";
  page.OnClickBuyItem(go);
  EXPECT_THAT(zones, ElementsAre("StoreCoinButton"));
}

}  // namespace
}  // namespace startuptest
