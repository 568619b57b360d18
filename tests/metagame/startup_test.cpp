// The road from the loading scene through the start-up director to the hub.
#include <gmock/gmock.h>

#include "economy/ads/ad_manager.h"
#include "economy/store/wallet.h"
#include "engine/render/screen.h"
#include "foundation/startup/module.h"
#include "foundation/network/firebase_initializer.h"
#include "live/daily/daily_reward.h"
#include "metagame/director/app_types.h"
#include "metagame/helpers/banner_anchor2.h"
#include "metagame/packs/package_manager.h"
#include "puzzle/data/data_builder.h"
#include "puzzle/data/level_data.h"
#include "sdk/cloud/cloud_sdk.h"
#include "sdk/cloud/cloud_services.h"
#include "foundation/runtime/debugger.h"
#include "tests/metagame/startup_fixture.h"

namespace startuptest {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ZarnPlatform::Store::Wallet;
using PlayerPrefs = engine::PlayerPrefs;

// Not the first run: the platform context saw a last-played time.
void Returning(engine::PrefsStore& p) { p.SetString("lastPlayed", "2026-03-09 10:00:00"); }

// Boots with no preference but the agreed terms, so the lack of a last-played time makes it a
// first run.
TEST_F(StartupTest, FirstRunGoesThroughEveryStepToTheHub) {
  BootToHub();
  // ElementsAre compares the whole log in order, so a step that is added, dropped or moved fails
  // here and the list must be updated with it.
  EXPECT_THAT(Director::StartupLog(),
              ElementsAre("consent", "load play", "postfix", "InitAsync", "migrations", "theme", "clearedCount",
                          "latestDate", "ads run", "firstRunSkip", "MainScene"));
  // The engine's active scene is "play" although the game's current scene is MainScene: the hub is
  // the game's own scene inside it.
  EXPECT_EQ(engine::SceneManager::Get().GetActiveScene().name(), "play");
  EXPECT_EQ(*DataContainer<Data::Root>::GetPostfix(), "MASTER");
  EXPECT_EQ(DataContainer<Data::Root>::Data()->savedata->record().theme, Data::THEME::BASIC);
  // First run: interstitials wait 180 s and the daily reward schedule starts.
  ASSERT_NE(AdManager::Instance(), nullptr);
  EXPECT_TRUE(AdManager::Instance()->Running());
  // The limit is a point on the real-time clock, so the current time is subtracted. The tolerance
  // of 1 s covers the frames that ran since it was set.
  EXPECT_NEAR(AdManager::Instance()->SkipInterstitialUntil() - world_->clock().realtimeSinceStartup(), 180, 1);
  // The date comes from the fixture's manual clock, which starts on 10 March 2026.
  EXPECT_EQ(PlayerPrefs::GetString(DailyReward::StartDateKey), "2026/03/10");
  EXPECT_EQ(PlayerPrefs::GetInt("SaveBestClear"), 1) << "the record repair ran with the hub";
}

// A stored last-played time is the sole difference from the first run. No interstitial wait is
// logged, and no reward start date is written, since that would restart the player's schedule.
TEST_F(StartupTest, ReturningPlayerSkipsNothingAndKeepsTheRewardStart) {
  BootToHub(Prefs(Returning));
  EXPECT_EQ(Director::StartupLog().back(), "MainScene");
  EXPECT_THAT(Director::StartupLog(), ::testing::Not(::testing::Contains("firstRunSkip")));
  EXPECT_FALSE(PlayerPrefs::HasKey(DailyReward::StartDateKey));
}

TEST_F(StartupTest, TheRemoteConfigCopyStoresTheActiveValueAfterTheTokenThenFetches) {
  // Each pass boots a world of its own, because the token has to be present or missing before
  // start-up asks for it.
  for (const bool token : {true, false}) {
    SCOPED_TRACE(token ? "a token" : "no token");
    // Through the remote-log hook, which hears the lines below the local level too.
    auto heard = std::make_shared<std::vector<std::string>>();
    // The hook runs after the world exists but before the scenes are registered, early enough to
    // prepare the cloud and to hear the first log lines. It holds the list by shared pointer, as
    // the log callback outlives the hook.
    BootToHub(Prefs([token, heard](engine::PrefsStore&) {
      auto& cloud = sdk::cloud::CloudSdk::Current();
      if (!token) cloud.token.reset();
      // Values holds what is active now and Published what a fetch will bring. With 7 and 9 the
      // test can tell whether the copy was made before or after the fetch.
      sdk::cloud::RemoteConfig::Values()["reward_cap"] = 7;
      sdk::cloud::RemoteConfig::Published()["reward_cap"] = "9";
      ZarnPlatform::Diagnostics::Debugger::OnSendAllowedLog().Add(
          {nullptr, "test"}, [heard](ZarnPlatform::Diagnostics::LogLevel, std::string line) { heard->push_back(line); });
    }));
    Run(30);
    std::vector<std::string> lines;
    // Each line is cut to start at the phrase searched for, which drops any prefix the logger
    // adds, and lines without such a phrase are ignored.
    for (const auto& l : *heard)
      for (const char* what : {"push token arrived", "push token request failed", "FBRemoteConfig<reward_cap>",
                               "Fetched...", "remote config fetch"})
        if (auto at = l.find(what); at != std::string::npos) lines.push_back(l.substr(at));
    if (token) {
      EXPECT_THAT(lines, ElementsAre("push token arrived", "FBRemoteConfig<reward_cap> :  7", "Fetched..."));
      EXPECT_EQ(PlayerPrefs::GetInt("FIRB_REMOTE_CONFIG_reward_cap", -1), 7) << "the value active before the fetch";
      EXPECT_EQ(sdk::cloud::RemoteConfig::GetString("reward_cap"), "9") << "fetched and activated";
    } else {
      // Without a token neither the copy nor the fetch starts, so the failure is the one line
      // heard.
      EXPECT_THAT(lines, ElementsAre("push token request failed: token request failed"));
      EXPECT_FALSE(PlayerPrefs::HasKey("FIRB_REMOTE_CONFIG_reward_cap"));
    }
    // The world is destroyed before its preferences file is deleted. Without this the second pass
    // would find the value stored by the first, and its HasKey check would fail.
    world_.reset();
    std::filesystem::remove(dir_ / "prefs.db");
  }
}

// The timing event carries a decimal point whatever the device's culture.
class LoadTimeCulture : public StartupTest, public ::testing::WithParamInterface<const char*> {};
TEST_P(LoadTimeCulture, LoadCompleteTimeIsInvariantText) {
  Start s;
  s.culture = GetParam();
  Boot(s);
  // Real time moves on between the load phases and the first frame, so there is a loading time to
  // report.
  world_->clock().AdvanceRealTime(1.25);
  Run(2);
  const auto events = Events("LoadCompleteTime");
  ASSERT_EQ(events.size(), 1u);
  ASSERT_EQ(events[0].size(), 2u);
  EXPECT_EQ(events[0][1], "IN");
  // The whole text must match, so the comma that German culture would write, as in 1,25, fails.
  EXPECT_THAT(events[0][0], ::testing::MatchesRegex("[0-9]+\\.[0-9]+"));
}
INSTANTIATE_TEST_SUITE_P(Cultures, LoadTimeCulture, ::testing::Values("en-US", "de-DE"));

// Stands for any module that fails to initialise; the exception has to come out of the start-up
// step that runs the modules.
struct Throwing : ZarnPlatform::Core::IModuleContext {
  void Initialize() override { throw std::runtime_error("module failed"); }
};

TEST_F(StartupTest, AThrowingStepEndsStartUpBeforeTheHub) {
  Boot();
  // Added after the load phases but before the first frame, so the director still finds it when it
  // reaches its module step.
  Ombrix::Module::AddModuleContext(std::make_shared<Throwing>());
  // The wait runs through all 1200 frames before giving up, so false means that the hub didn't
  // come within 20 s of game time.
  EXPECT_FALSE(RunUntilHub());
  // InitAsync is missing because a step that throws isn't logged, and nothing after it runs.
  EXPECT_THAT(Director::StartupLog(), ElementsAre("consent", "load play", "postfix"));
}

// A new calendar day resets the rewarded-video count; the same day leaves it.
struct DayCase {
  // The day stored before start-up, as year, month and day without separators.
  std::string latest;
  // The count expected after start-up; 4 is stored in both cases.
  int count;
  std::string wantDate;
};
class LatestDate : public StartupTest, public ::testing::WithParamInterface<DayCase> {};
TEST_P(LatestDate, ResetsTheVideoCountOnANewDay) {
  const DayCase c = GetParam();
  BootToHub(Prefs([&](engine::PrefsStore& p) {
    p.SetString("LATEST_DATE", c.latest);
    p.SetInt("FIRB_REWARD_AD_COUNT", 4);
  }));
  EXPECT_EQ(PlayerPrefs::GetString("LATEST_DATE"), c.wantDate);
  EXPECT_EQ(PlayerPrefs::GetInt("FIRB_REWARD_AD_COUNT"), c.count);
}
// The fixture's clock says 10 March 2026. A stored 9 March is an earlier day, so 4 becomes 0; a
// stored 10 March is the same day, so 4 stays.
INSTANTIATE_TEST_SUITE_P(Days, LatestDate,
                         ::testing::Values(DayCase{"20260309", 0, "20260310"}, DayCase{"20260310", 4, "20260310"}));

// Old players (installed 1.2.2 or earlier) run both migrations once, before the recount.
struct MigrationCase {
  std::string installed;
  bool runs;
};
class Migrations : public StartupTest, public ::testing::WithParamInterface<MigrationCase> {};
TEST_P(Migrations, RunOnlyForOldInstallsAndOnlyOnce) {
  const MigrationCase c = GetParam();
  BootToHub(Prefs([&](engine::PrefsStore& p) {
    Returning(p);
    p.SetString("InstallVersion", c.installed);
  }));
  const auto& log = Director::StartupLog();
  // A step that isn't in the log gets the log's length, which is past every real position, so a
  // missing LocalDataRestoration fails the first comparison.
  const auto at = [&](const char* step) { return std::find(log.begin(), log.end(), step) - log.begin(); };
  if (c.runs) {
    EXPECT_LT(at("LocalDataRestoration"), at("RestDataRestoration"));
    EXPECT_LT(at("RestDataRestoration"), at("clearedCount"));
    // These keys mark each migration as done, and they are what keeps it from running at the next
    // start.
    EXPECT_EQ(PlayerPrefs::GetInt("validateLevelKeys"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("restoreTheRest"), 1);
  } else {
    EXPECT_THAT(log, ::testing::Not(::testing::Contains("LocalDataRestoration")));
    EXPECT_FALSE(PlayerPrefs::HasKey("validateLevelKeys"));
    EXPECT_FALSE(PlayerPrefs::HasKey("restoreTheRest"));
  }
}

// The install version is still old enough for both migrations, so the stored marks alone must hold
// them back.
TEST_F(StartupTest, MigrationsThatRanBeforeDoNotRunAgain) {
  BootToHub(Prefs([](engine::PrefsStore& p) {
    Returning(p);
    p.SetString("InstallVersion", "1.2.2");
    p.SetInt("validateLevelKeys", 1);
    p.SetInt("restoreTheRest", 1);
  }));
  EXPECT_THAT(Director::StartupLog(), ::testing::Not(::testing::Contains("LocalDataRestoration")));
  EXPECT_THAT(Director::StartupLog(), ::testing::Not(::testing::Contains("RestDataRestoration")));
}
// The limit includes 1.2.2, and 1.2.3 is the first version tested that skips the migrations.
INSTANTIATE_TEST_SUITE_P(Installs, Migrations,
                         ::testing::Values(MigrationCase{"1.2.2", true}, MigrationCase{"1.2.3", false},
                                           MigrationCase{"1.3.0", false}));

TEST_F(StartupTest, PlayTimeMilestonesOncePerDay) {
  BootToHub(Prefs(Returning));
  auto count = [&](const char* name) { return Events(name).size(); };
  // One-second frames keep the loop short: 960 ticks make 16 minutes, past the first milestone but
  // not the second.
  Run(16 * 60, 1);  // 16 minutes in 1 s frames
  EXPECT_EQ(count("playtime_15min"), 1u);
  // The mark's key is made of the date and the minutes, so a new date starts with no milestone
  // sent.
  EXPECT_EQ(PlayerPrefs::GetInt("2026/03/10/15"), 1);
  EXPECT_THAT(Events("playtime_15min")[0], ElementsAre("success"));
  // Another 19 minutes make 35 in total. The second milestone is sent, and the first must not be
  // repeated.
  Run(19 * 60, 1);  // 35 minutes
  EXPECT_EQ(count("playtime_15min"), 1u);
  EXPECT_EQ(count("playtime_34min"), 1u);
  // The next day both can be sent again, one minute change apart.
  world_->clock().SetUtcNow(world_->clock().UtcNow() + std::chrono::hours(24));
  // Two minutes are needed because each minute change sends one milestone, and both are due again.
  Run(2 * 60, 1);
  EXPECT_EQ(count("playtime_15min"), 2u);
  EXPECT_EQ(count("playtime_34min"), 2u);
}

TEST_F(StartupTest, AdFreeWalletRunsNoAdsAndShowsNoBanner) {
  BootToHub(Prefs([](engine::PrefsStore& p) {
    Returning(p);
    // The inventory is a flat list of an item followed by its count. It is stored before start-up,
    // so the ad step already finds the item.
    p.SetString("wallet_inventory", R"(["adfree", 1])");
  }));
  ASSERT_EQ(Wallet::GetItemCount("adfree"), 1);
  // The ad step still takes its turn but logs "ads adfree" where a paying player's absence would
  // give "ads run".
  EXPECT_THAT(Director::StartupLog(), ::testing::Contains("ads adfree"));
  EXPECT_FALSE(AdManager::Instance()->Running());
  EXPECT_FALSE(BannerAnchor2::BannerActive());
}

TEST_F(StartupTest, BuyingAdFreeStopsRunningAds) {
  BootToHub(Prefs(Returning));
  ASSERT_TRUE(AdManager::Instance()->Running());
  // Coins are gained first as a control, so the stop below is tied to the item and not to just any
  // change in the wallet.
  Wallet::Gain("coin", 5, "test");
  EXPECT_TRUE(AdManager::Instance()->Running()) << "other items leave the ads";
  Wallet::Gain("adfree", 1, "test");
  EXPECT_FALSE(AdManager::Instance()->Running());
  EXPECT_FALSE(BannerAnchor2::BannerActive());
}

// A small catalogue with one gift of consumables and one that gives a pack, so the expected
// amounts don't depend on the shipped shop.
constexpr const char* kGiftCatalogue = R"({
  "inventoryItems": [
    {"id": "coin", "name": "Coin", "count": 0, "consumable": true},
    {"id": "hint", "name": "Hint", "count": 0, "consumable": true},
    {"id": "regularpack", "name": "regular pack", "count": 0, "consumable": false}],
  "shopItems": [
    {"id": "gift_box", "name": "Gift", "enabled": true,
     "rewards": [{"itemId": "coin", "count": 100}, {"itemId": "hint", "count": 3}]},
    {"id": "gift_pack", "name": "Pack", "enabled": true, "rewards": [{"itemId": "regularpack", "count": 1}]}]
})";

// Builds a message for one unit of a shop item. The idx identifies the message, so a test for
// repeated delivery must send the same one again.
Ombrix::ControlCenter::Msg Gift(const char* idx, const char* title, const char* desc, const char* item) {
  Ombrix::ControlCenter::Msg m;
  m.idx = idx;
  m.title = title;
  m.desc = desc;
  m.item = item;
  m.source = "shop";
  m.amount = "1";
  return m;
}

TEST_F(StartupTest, AServerGiftIsGrantedOnceAndShownWithItsLines) {
  Start s = Prefs(Returning);
  s.catalogue = kGiftCatalogue;
  BootToHub(s);
  const auto msg = Gift("m1", "A%20gift", "Thanks", "gift_box");
  // No frames run between this call and the checks, so the grant, the alert and the save must all
  // happen inside the callback, before the player answers.
  Ombrix::ControlCenter::InvokeMessageCallback(msg);
  EXPECT_EQ(Wallet::GetItemCount("coin"), 100);
  EXPECT_EQ(Wallet::GetItemCount("hint"), 3);
  ASSERT_EQ(alerts_->alerts.size(), 1u);
  // The title is sent percent-encoded and must be decoded for the alert.
  EXPECT_EQ(alerts_->alerts[0].title, "A gift");
  // The text is the description, the shop item in brackets and one line for each consumable
  // reward: 100 coins and 3 hints.
  EXPECT_EQ(alerts_->alerts[0].message, "Thanks\n[gift_box]\ncoin x 100\nhint x 3\n");
  EXPECT_THAT(PlayerPrefs::GetString("wallet_inventory"), ::testing::HasSubstr("coin"));
  // Closing the alert and a second arrival of the same message grant nothing more.
  alerts_->alerts[0].answer(true);
  Ombrix::ControlCenter::InvokeMessageCallback(msg);
  EXPECT_EQ(Wallet::GetItemCount("coin"), 100);
  EXPECT_EQ(Wallet::GetItemCount("hint"), 3);
}

TEST_F(StartupTest, AGiftOfAPackOpensThatLivePack) {
  Start s = Prefs(Returning);
  s.catalogue = kGiftCatalogue;
  // The regular pack is put on sale here, so it doesn't start out open and the gift has something
  // to change.
  s.packs = {{"tutorial", 1}, {"regular", 2, false, true, 0}};
  BootToHub(s);
  Ombrix::ControlCenter::InvokeMessageCallback(Gift("m2", "Pack", "For you", "gift_pack"));
  // Index 0 is the tutorial, so index 1 is the regular pack.
  EXPECT_TRUE(DataContainer<Data::Root>::Data()->packs[1]->record().isOpen);
  ASSERT_EQ(alerts_->alerts.size(), 1u);
  // Unlike coins and hints, the pack adds no line of its own after the bracketed name.
  EXPECT_EQ(alerts_->alerts[0].message, "For you\n[gift_pack]\n");
}

TEST_F(StartupTest, SyncWalletAdoptsTheServerCopyAndTurnsHintsIntoCoins) {
  BootToHub(Prefs(Returning));
  // The server copy is read from the "Wallet" preference, which isn't there yet, so nothing is
  // adopted.
  EXPECT_FALSE(Director::SyncWallet("id", false)) << "no stored copy";
  PlayerPrefs::SetString("Wallet", R"({"itemStatus":{"coin":50,"hint":5}})");
  EXPECT_TRUE(Director::SyncWallet("id", false));
  EXPECT_EQ(Wallet::GetItemCount("hint"), 0);
  // Each hint is turned into 20 coins, so 50 + 5 * 20 = 150.
  EXPECT_EQ(Wallet::GetItemCount("coin"), 150);
}

// Both key orders are tried because the hints may be read before or after the coins. With 30 coins
// and 3 hints held locally, keeping the coins would give 180, and converting the local hints as
// well would add 60 more.
TEST_F(StartupTest, SyncWalletEndsWithTheServerCopyWhateverItsOrderOrTheLocalHints) {
  struct Case {
    const char* stored;
    int localCoins, localHints;
  };
  const Case cases[] = {
      {R"({"itemStatus":{"coin":50,"hint":5}})", 0, 0},
      {R"({"itemStatus":{"hint":5,"coin":50}})", 0, 0},
      {R"({"itemStatus":{"coin":50,"hint":5}})", 30, 3},
      {R"({"itemStatus":{"hint":5,"coin":50}})", 30, 3},
  };
  BootToHub(Prefs(Returning));
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.stored) + " over " + std::to_string(c.localCoins) + " coins, " +
                 std::to_string(c.localHints) + " hints");
    // All rows share one boot, so the coins left by the row before are spent first.
    Wallet::Use("coin", Wallet::GetItemCount("coin"), "test");
    Wallet::Use("hint", Wallet::GetItemCount("hint"), "test");
    Wallet::Gain("coin", c.localCoins, "test");
    Wallet::Gain("hint", c.localHints, "test");
    PlayerPrefs::SetString("Wallet", c.stored);
    EXPECT_TRUE(Director::SyncWallet("id", false));
    EXPECT_EQ(Wallet::GetItemCount("hint"), 0);
    EXPECT_EQ(Wallet::GetItemCount("coin"), 150) << "50 coins and 5 hints of 20 coins";
  }
}

// Needs no fixture, because these readers work on the text they are given.
TEST(DirectorReaders, CloudCopies) {
  EXPECT_EQ(Director::GetSyncTime(""), "unknown");
  EXPECT_EQ(Director::GetSyncTime(R"({"lastSyncTime":""})"), "unknown");
  EXPECT_EQ(Director::GetSyncTime(R"({"lastSyncTime":"2026-01-01"})"), "2026-01-01");
  // A missing or unreadable copy gives -1, which keeps it apart from a valid copy with nothing
  // cleared.
  EXPECT_EQ(Director::GetLevel(std::nullopt), -1);
  EXPECT_EQ(Director::GetLevel("not json"), -1);
  // The records are JSON held as a string inside JSON, one list per pack. Cleared levels are
  // counted over all packs: one in the first and one in the second make 2.
  EXPECT_EQ(Director::GetLevel(R"({"records":"[[{\"isClear\":true},{\"isClear\":false}],[{\"isClear\":true}]]"})"), 2);
  EXPECT_EQ(Director::GetCoin(std::nullopt), -1);
  // A readable wallet without coins is 0, not -1.
  EXPECT_EQ(Director::GetCoin(R"({"itemStatus":{"hint":2}})"), 0);
  EXPECT_EQ(Director::GetCoin(R"({"itemStatus":{"coin":7}})"), 7);
}

TEST_F(StartupTest, BannerAnchorsKeepFiftyPixelsAboveTheBottomWithOrWithoutABanner) {
  BootToHub(Prefs(Returning));
  auto* go = world_->CreateGameObject("anchored", Hub().gameObject());
  auto* anchor = go->AddComponent<BannerAnchor2>();
  // Ten units centred on 0 put the bottom edge at -5. Fifty pixels are 50 * 10 / 1920, about 0.26
  // units, so the anchor belongs near -4.74.
  const float want = -5 + 50 * 10.0f / 1920;  // the hub camera shows 10 units over 1920 pixels
  anchor->Reposition();
  EXPECT_NEAR(go->transform().position().y, want, 1e-4);
  // The object is moved away after this call, so the anchor has to come back during the next
  // frames and not within the call itself.
  BannerAnchor2::SetBannerActive(false);
  go->transform().SetPosition({0, 3, 0});
  Run(2);
  EXPECT_NEAR(go->transform().position().y, want, 1e-4) << "every enabled anchor moves again";
}

TEST_F(StartupTest, PopupWindowsShrinkOnTallScreens) {
  BootToHub(Prefs(Returning));
  auto* director = Director::Instance();
  auto* popups = world_->Find("PopupWnd");
  ASSERT_NE(popups, nullptr);
  // The parent is set by hand, so the resize below acts on the object whose children are checked.
  director->PopupWndParent = popups;
  // The height is twice the width here, which shrinks the windows to 0.8; 1920 over 1080 is about
  // 1.78 and keeps the full size.
  engine::Screen::SetResolution(1080, 2160);
  director->AdjustPopupSize();
  EXPECT_FLOAT_EQ(popups->transform().children()[0]->localScale.x, 0.8f);
  engine::Screen::SetResolution(1080, 1920);
  // Going back must restore 1.0, so the scale is set outright and not multiplied onto the earlier
  // 0.8.
  director->AdjustPopupSize();
  EXPECT_FLOAT_EQ(popups->transform().children()[0]->localScale.x, 1.0f);
}

}  // namespace
}  // namespace startuptest
