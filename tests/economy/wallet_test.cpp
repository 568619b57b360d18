/*
 * Runs the store module on a temporary folder with a small catalogue and a preference file, then
 * checks balances, shop look-ups, store links and the analytics they send. The fixture builds a
 * world and hooks its recorders but leaves the store unstarted, so a test can seed preferences
 * before Start() loads them. Gains and uses change the current wallet in memory and reach the
 * preferences only through a save. NewWorld() acts as a restart: it drops the store and the world,
 * keeps the files, and needs another Start() before the wallet works again.
 */
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "analytics/analytics_helper.h"
#include "analytics/milestones/action_event_manager.h"
#include "analytics/milestones/milestone_events.h"
#include "economy/store/tollivan.h"
#include "economy/store/tollivan_instance.h"
#include "engine/core/application.h"
#include "economy/store/wallet.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs_store.h"
#include "foundation/startup/application_event_helper.h"
#include "tests/analytics/recording_sender.h"
#include "tests/foundation/log_capture.h"

namespace {

using ZarnPlatform::Store::InventoryItem;
using ZarnPlatform::Store::ShopItem;
using ZarnPlatform::Store::TollivanContext;
using ZarnPlatform::Store::TollivanInstance;
using ZarnPlatform::Store::Wallet;
using ZarnPlatform::Store::WalletInstance;

// A count of -1 means an unlimited amount. Consumable items enter a new wallet at once, the others
// only when gained. The two nonzero unit prices have more than four decimals, so that rounding in
// the reports is visible.
constexpr const char* kCatalogue = R"({
  "inventoryItems": [
    {"id": "coin", "name": "Coin", "count": 0, "consumable": true, "hidden": false, "unitPrice": 0.123456},
    {"id": "hint", "name": "Hint", "count": 3, "consumable": true, "hidden": false, "unitPrice": 0.00025},
    {"id": "gem", "name": "Gem", "count": -1, "consumable": true, "hidden": true, "unitPrice": 0},
    {"id": "adfree", "name": "Ad free", "count": 0, "consumable": false, "hidden": true, "unitPrice": 0},
    {"id": "5x5pack", "name": "5x5", "count": 0, "consumable": false, "hidden": true, "unitPrice": 0}
  ],
  "shopItems": [
    {"id": "adfree_forever", "type": "Cash2Item", "rewards": [{"itemId": "adfree", "count": -1}], "price": "2.99"},
    {"id": "starter", "rewards": [{"itemId": "coin", "count": 100}, {"itemId": "hint", "count": 2}]}
  ]
})";

// One call of the item-changed callback: the count after the change and the signed amount passed
// along. That amount is the one asked for and may be larger than the real difference.
struct Change {
  std::string id;
  int32_t count;
  int32_t delta;
  friend bool operator==(const Change&, const Change&) = default;
};

// A world on a preference file with the catalogue above; Start() runs the store module's start-up.
class WalletTest : public ::testing::Test {
 protected:
  WalletTest() {
    // The process id and the test name keep the folders of tests running side by side apart.
    const std::string tag = std::to_string(::getpid()) + "_" +
                            ::testing::UnitTest::GetInstance()->current_test_info()->name();
    root = std::filesystem::temp_directory_path() / ("wallet_test_" + tag);
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    std::ofstream(root / "TollivanScriptable.json") << kCatalogue;
    NewWorld();
  }
  // Takes things down from the inside out: the store, the world it ran in, then the folder with
  // the world's preference file.
  ~WalletTest() override {
    store.reset();
    world.reset();
    std::filesystem::remove_all(root);
  }
  // Replaces the world on the same files and hooks the recorders again. Only loadingDone starts
  // over; sent and changes keep what earlier worlds recorded, so tests clear them where a later
  // count matters.
  void NewWorld() {
    store.reset();
    world.reset();
    engine::World::Options o;
    o.resourcesRoot = root;
    o.prefsPath = root / "prefs.db";
    world = std::make_unique<engine::World>(o);
    ZarnPlatform::Diagnostics::Debugger::OnRuntimeMethodLoad();
    loadingDone = 0;
    AnalyticsHelper::AddSender(std::make_shared<testutil::RecordingSender>(ANALYTICS_TYPE::QUASK, &sent));
    Wallet::itemChangedCallback().Add({this, "changes"}, [this](const InventoryItem& item, int32_t delta) {
      changes.push_back({item.id, item.count, delta});
    });
    Wallet::loadingDoneCallback().Add({this, "done"}, [this] { ++loadingDone; });
  }
  // Loads the catalogue and then the stored wallet, so whatever a test wants found there must be
  // written before this call.
  void Start() {
    store = std::make_shared<TollivanInstance>();
    store->Initialize();
  }
  std::vector<testutil::SentEvent> Reports(const std::string& name) const {
    std::vector<testutil::SentEvent> out;
    for (auto& e : sent)
      if (e.name == name) out.push_back(e);
    return out;
  }

  std::filesystem::path root;
  testutil::LogCapture log;
  std::unique_ptr<engine::World> world;
  std::shared_ptr<TollivanInstance> store;
  std::vector<testutil::SentEvent> sent;
  std::vector<Change> changes;
  int loadingDone = 0;
};

// The catalogue's -1 for gem turns into INT_MAX in the wallet. The items adfree and 5x5pack are
// not consumable and so are missing from a fresh wallet.
TEST_F(WalletTest, FirstLaunchHoldsTheConsumableItemsAndStoresNothing) {
  Start();
  EXPECT_EQ(TollivanInstance::Instance(), store.get());
  EXPECT_EQ(TollivanContext::Instance(), store.get());
  ASSERT_TRUE(Wallet::IsValid());
  std::vector<std::pair<std::string, int32_t>> held;
  for (auto& item : *Wallet::inventory()) held.emplace_back(item.id, item.count);
  EXPECT_EQ(held, (std::vector<std::pair<std::string, int32_t>>{{"coin", 0}, {"hint", 3}, {"gem", INT_MAX}}));
  // Having nothing stored is logged as a load error, yet loading still finishes with the catalogue
  // defaults, and these are not written back.
  EXPECT_EQ(log.From("Error loading wallet_inventory").size(), 1u);
  EXPECT_EQ(loadingDone, 1);
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("wallet_inventory"));
  // An item that is not held counts as 0, while Get() tells it apart by returning null.
  EXPECT_EQ(Wallet::GetItemCount("adfree"), 0);
  EXPECT_EQ(Wallet::Get("adfree"), nullptr);
}

TEST_F(WalletTest, GainUseSaveAndRestore) {
  Start();
  Wallet::Gain("coin", 120, std::string("attend"));
  Wallet::Gain("adfree", 1, std::nullopt);
  EXPECT_TRUE(Wallet::Use("hint", 1, std::nullopt));
  ASSERT_TRUE(Wallet::Save());
  // The stored form is one flat array in which ids and counts alternate, in wallet order. The
  // adfree entry comes last because it was created by the gain.
  EXPECT_EQ(engine::PlayerPrefs::GetString("wallet_inventory"), R"(["coin",120,"hint",2,"gem",2147483647,"adfree",1])");

  NewWorld();  // a restart on the same preference file
  Start();
  EXPECT_EQ(Wallet::GetItemCount("coin"), 120);
  EXPECT_EQ(Wallet::GetItemCount("hint"), 2);
  EXPECT_EQ(Wallet::GetItemCount("adfree"), 1);
  // The INT_MAX written by the save is read back as unlimited, so that state survives a restart.
  EXPECT_TRUE(Wallet::Get("gem")->IsInfinite());
  EXPECT_EQ(loadingDone, 1);
}

// Dropping the store does not save. Of the application events tried here, a pause and a quit write
// the wallet, while a resume and a loss of focus leave the preferences untouched.
TEST_F(WalletTest, UnsavedChangesAreLostAndPauseOrQuitSave) {
  Start();
  Wallet::Gain("coin", 10, std::nullopt);
  NewWorld();
  Start();
  EXPECT_EQ(Wallet::GetItemCount("coin"), 0);

  // The engine's application events reach the store module through the event carrier.
  ZarnPlatform::Base::ApplicationEventHelper::Initialize();
  Wallet::Gain("coin", 7, std::nullopt);
  world->SendApplicationPause(false);
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("wallet_inventory"));
  world->SendApplicationFocus(false);
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("wallet_inventory"));
  world->SendApplicationPause(true);
  NewWorld();
  Start();
  EXPECT_EQ(Wallet::GetItemCount("coin"), 7);

  // The event carrier has to be started again because NewWorld() replaced the world it served.
  ZarnPlatform::Base::ApplicationEventHelper::Initialize();
  Wallet::Gain("coin", 1, std::nullopt);
  world->SendApplicationQuit();
  NewWorld();
  Start();
  // The 7 coins restored after the pause plus the 1 saved on quit.
  EXPECT_EQ(Wallet::GetItemCount("coin"), 8);
}

// The unknown id is dropped together with its count, and reading goes on with the next pair.
// Catalogue items that the stored list leaves out keep their defaults, here 3 hints and unlimited
// gems.
TEST_F(WalletTest, StoredIdUnknownToTheCatalogueIsDropped) {
  engine::PlayerPrefs::SetString("wallet_inventory", R"(["coin",50,"ruby",3,"5x5pack",1])");
  Start();
  EXPECT_EQ(Wallet::GetItemCount("coin"), 50);
  EXPECT_EQ(Wallet::GetItemCount("5x5pack"), 1);
  EXPECT_EQ(Wallet::Get("ruby"), nullptr);
  EXPECT_EQ(log.From("Wallet.Load ItemID Not Found : ruby").size(), 1u);
  EXPECT_EQ(*Wallet::ToJson(), R"(["coin",50,"hint",3,"gem",2147483647,"5x5pack",1])");
  // Only entries that came from the stored text raise a change event; hint and gem, filled from
  // the catalogue, do not.
  EXPECT_EQ(changes, (std::vector<Change>{{"coin", 50, 50}, {"5x5pack", 1, 1}}));
}

TEST_F(WalletTest, LoadingRules) {
  Start();
  struct Case {
    const char* json;
    int32_t coin;
    int32_t hint;
    bool warned;
    bool skipped = false;  // a count that does not convert, with its warning
  };
  // Items without a usable count fall back to the catalogue, coin 0 and hint 3. Where the whole
  // text fails, as with 1e400, the good hint count of 1 is lost too and 3 comes back. Where a
  // single count fails, as with 4294967296, only that pair is skipped and hint becomes 1.
  const std::vector<Case> cases = {
      {R"(["coin",5,"hint"])", 5, 3, false},          // a trailing id without a count is ignored
      {R"(["coin",2.5,"hint",3.5])", 2, 4, false},     // halves to even
      {R"({"coin":5})", 0, 3, true},                   // not an array
      {"not json", 0, 3, true},
      {R"(["coin",1e400,"hint",1])", 0, 3, true},       // a number beyond the double range
      {"", 0, 3, true},
      {R"(["coin",-4])", -4, 3, false},                // a stored negative count stays infinite
      {R"(["coin",4294967296,"hint",1])", 0, 1, false, true}, // a count beyond 32 bits is skipped
      {R"(["coin"," 12 ","hint",true])", 12, 1, false},  // a numeric text and a bool convert
      {R"(["coin",false,"hint","-2"])", 0, -2, false},
      {R"(["coin","1.5","hint",null])", 0, 3, false, true},    // anything else is skipped with the warning
      {R"(["coin",[1],"hint",{"n":1}])", 0, 3, false, true},
      {R"(["coin","99999999999"])", 0, 3, false, true},
  };
  for (const auto& c : cases) {
    // Puts both items in a known state first. The log, the changes and the loading count are taken
    // after this call, so it leaves no trace in the checks.
    Wallet::LoadFromJson(R"(["coin",0,"hint",3])", true);
    log.Clear();
    changes.clear();
    const int before = loadingDone;
    // Even unreadable text returns true, because falling back to the catalogue counts as a
    // finished load.
    EXPECT_TRUE(Wallet::LoadFromJson(c.json, true)) << c.json;
    EXPECT_EQ(Wallet::GetItemCount("coin"), c.coin) << c.json;
    EXPECT_EQ(Wallet::GetItemCount("hint"), c.hint) << c.json;
    EXPECT_EQ(!log.From("Error loading wallet_inventory").empty(), c.warned) << c.json;
    EXPECT_EQ(!log.From("Wallet.Load count is not a 32-bit number").empty(), c.skipped) << c.json;
    EXPECT_TRUE(changes.empty()) << c.json;  // ignoreChangedEvent
    EXPECT_EQ(loadingDone, before + 1) << c.json;
  }
  // With events on, the delta is the whole stored count of 9, not the difference from an earlier
  // or default count.
  Wallet::LoadFromJson(R"(["hint",9])", false);
  EXPECT_EQ(changes, (std::vector<Change>{{"hint", 9, 9}}));
}

// Using more than is held succeeds and stops at zero: 20 out of 5 leaves 0. The callback and the
// report both carry the requested 20, not the 5 that were really taken.
TEST_F(WalletTest, UseRules) {
  Start();
  Wallet::Gain("coin", 5, std::nullopt);
  changes.clear();
  sent.clear();

  EXPECT_TRUE(Wallet::Use("coin", 20, std::nullopt));
  EXPECT_EQ(Wallet::GetItemCount("coin"), 0);
  EXPECT_EQ(changes, (std::vector<Change>{{"coin", 0, -20}}));
  const auto use = Reports("Tollivan_Use");
  ASSERT_EQ(use.size(), 1u);
  // Here v2 carries the amount asked for and v3 the count that is left.
  EXPECT_EQ(use[0].Get("v2"), "20");
  EXPECT_EQ(use[0].Get("v3"), "0");

  changes.clear();
  // An entry at zero refuses quietly, while an item the wallet does not hold also logs an error.
  // Neither raises a change or adds a report.
  EXPECT_FALSE(Wallet::Use("coin", 1, std::nullopt));  // none held
  EXPECT_FALSE(Wallet::Use("adfree", 1, std::nullopt));
  EXPECT_EQ(log.From("Wallet Error : Use of non-existing item [adfree]").size(), 1u);
  EXPECT_TRUE(changes.empty());
  EXPECT_EQ(Reports("Tollivan_Use").size(), 1u);
}

// There are two unlimited forms: a negative count, here coin at -1 from storage, and INT_MAX, here
// gem. A use succeeds without an event. A gain leaves the count alone but still announces its 7,
// so coin stays at -1 and does not become 6.
TEST_F(WalletTest, InfiniteEntriesStayInfinite) {
  engine::PlayerPrefs::SetString("wallet_inventory", R"(["coin",-1])");
  Start();
  for (const char* id : {"coin", "gem"}) {
    const int32_t held = Wallet::GetItemCount(id);
    changes.clear();
    EXPECT_TRUE(Wallet::Use(id, 5, std::nullopt));
    EXPECT_TRUE(changes.empty());
    Wallet::Gain(id, 7, std::nullopt);
    EXPECT_EQ(Wallet::GetItemCount(id), held) << id;
    EXPECT_EQ(changes, (std::vector<Change>{{id, held, 7}}));
  }
}

// INT_MAX and negative counts both mean unlimited, so a normal count has to stay between 0 and
// 2147483646. A gain of 100 on 2147483640 stops at that ceiling, and a gain of -30 on 5 stops at
// 0.
TEST_F(WalletTest, GainsNeverOverflowIntoInfinite) {
  Start();
  struct Case {
    int32_t held;
    int32_t gain;
    int32_t after;
  };
  const std::vector<Case> cases = {
      {2147483640, 100, 2147483646}, {10, INT_MAX, 2147483646}, {2147483646, 1, 2147483646},
      {100, -30, 70},                {5, -30, 0},               {0, INT_MIN, 0},
  };
  for (const auto& c : cases) {
    Wallet::LoadFromJson("[\"coin\"," + std::to_string(c.held) + "]", true);
    Wallet::Gain("coin", c.gain, std::nullopt);
    EXPECT_EQ(Wallet::GetItemCount("coin"), c.after) << c.held << " + " << c.gain;
    EXPECT_FALSE(Wallet::Get("coin")->IsInfinite());
  }
  Wallet::LoadFromJson(R"(["coin",3])", true);
  // A negative use adds. Taking INT_MIN from 3 gives 2147483651, which is beyond 32 bits, so the
  // result is held at the ceiling.
  EXPECT_TRUE(Wallet::Use("coin", INT_MIN, std::nullopt));
  EXPECT_EQ(Wallet::GetItemCount("coin"), 2147483646);
}

TEST_F(WalletTest, ShopItemRewards) {
  Start();
  const ShopItem* adfree = store->GetShopItemByID("adfree_forever");
  ASSERT_NE(adfree, nullptr);
  EXPECT_EQ(adfree->price, "2.99");
  Wallet::Gain(*adfree, std::string("ControlCenter_0"));
  // The reward's -1 becomes the count as it is, which marks the entry as unlimited.
  EXPECT_EQ(Wallet::GetItemCount("adfree"), -1);
  EXPECT_TRUE(Wallet::Get("adfree")->IsInfinite());
  // A reward resolves to the wallet's own entry, not to a copy of the catalogue item.
  EXPECT_EQ(adfree->rewards[0].GetItem(), Wallet::Get("adfree"));

  changes.clear();
  Wallet::Gain(*store->GetShopItemByID("starter"), std::nullopt);
  // Rewards are granted one by one in list order, each with its own event: hints go from 3 to 5
  // with a delta of 2.
  EXPECT_EQ(changes, (std::vector<Change>{{"coin", 100, 100}, {"hint", 5, 2}}));
  // One report for the single adfree reward and two for the starter pack.
  EXPECT_EQ(Reports("Tollivan_Earn").size(), 3u);
  EXPECT_EQ(store->GetShopItemByID("missing"), nullptr);
}

// Checks rounding on both sides: 0.123456 goes up to 0.1235, while 0.00025 lies halfway and goes
// to the even digit, which gives 0.0002.
TEST_F(WalletTest, UnitPricesAreReportedToFourPlaces) {
  Start();
  Wallet::Gain("coin", 1, std::nullopt);
  Wallet::Gain("hint", 1, std::nullopt);
  const auto earn = Reports("Tollivan_Earn");
  ASSERT_EQ(earn.size(), 2u);
  EXPECT_EQ(earn[0].Get("v6"), "0.1235");
  EXPECT_EQ(earn[1].Get("v6"), "0.0002");
}

// A gain creates an entry for an unknown id, with a logged assertion and a price of 0. Loading
// drops unknown ids instead, so such an entry would not come back after a restart with the same
// catalogue.
TEST_F(WalletTest, ItemsTheCatalogueLacks) {
  Start();
  Wallet::Gain("ruby", 4, std::nullopt);
  EXPECT_EQ(log.From("[ASSERT]_Inventory_Item_Not_Found_:_ruby").size(), 1u);
  ASSERT_NE(Wallet::Get("ruby"), nullptr);
  EXPECT_EQ(Wallet::GetItemCount("ruby"), 4);
  EXPECT_EQ(Wallet::Get("ruby")->unitPrice, 0);
}

TEST_F(WalletTest, MissingCatalogueStartsAnEmptyWallet) {
  // The fixture has already written the catalogue, so it has to be removed before Start() reads
  // it.
  std::filesystem::remove(root / "TollivanScriptable.json");
  Start();
  EXPECT_FALSE(log.From("[ASSERT]_TollivanScriptable").empty());
  // The wallet is present and usable, only empty, and gains still create entries in it.
  EXPECT_TRUE(Wallet::inventory()->empty());
  Wallet::Gain("coin", 5, std::nullopt);
  EXPECT_EQ(Wallet::GetItemCount("coin"), 5);
}

// Start() is left out on purpose, so there is no current wallet. Each operation then gives its
// neutral answer: null, 0, false or nothing.
TEST_F(WalletTest, WithoutACurrentWalletEveryOperationIsNeutral) {
  EXPECT_EQ(Wallet::current(), nullptr);
  EXPECT_FALSE(Wallet::IsValid());
  EXPECT_EQ(Wallet::Get("coin"), nullptr);
  EXPECT_EQ(Wallet::GetItemCount("coin"), 0);
  Wallet::Gain("coin", 1, std::nullopt);
  EXPECT_FALSE(Wallet::Use("coin", 1, std::nullopt));
  EXPECT_FALSE(Wallet::Save());
  EXPECT_FALSE(Wallet::ToJson().has_value());
  EXPECT_FALSE(Wallet::LoadFromJson("[]", false));
  EXPECT_EQ(Wallet::inventory(), nullptr);
  // The nine calls from IsValid() to inventory() match nine log entries, while asking for
  // current() adds none.
  EXPECT_EQ(log.From("Wallet.current is null").size(), 9u);
  EXPECT_FALSE(TollivanInstance::SaveWallet());
  EXPECT_TRUE(changes.empty());
}

// A wallet that was never loaded must not be saved, or its empty list would replace the stored
// balances.
TEST_F(WalletTest, UnloadedWalletRefusesToSave) {
  Start();
  auto fresh = std::make_shared<WalletInstance>(store.get());
  EXPECT_FALSE(fresh->Save());
  EXPECT_EQ(log.From("Can't Save non initialized Wallet").size(), 1u);
  fresh->GetItemCount("coin");
  EXPECT_EQ(log.From("Accessing Unloaded Wallet").size(), 1u);

  // Replacing the current wallet saves the outgoing one when it is loaded.
  Wallet::Gain("coin", 9, std::nullopt);
  // Nothing has called Save() since the 9 coins were gained, so the text found in the preferences
  // comes from the replacement itself.
  Wallet::SetCurrent(fresh);
  EXPECT_EQ(engine::PlayerPrefs::GetString("wallet_inventory"), R"(["coin",9,"hint",3,"gem",2147483647])");
  // The new current wallet is still unloaded, so it is not valid and the store's own save refuses
  // as well.
  EXPECT_FALSE(Wallet::IsValid());
  EXPECT_FALSE(TollivanInstance::SaveWallet());
}

// The old balance is copied only into an entry that stands at 0. Its key stays in the preferences,
// so the nonzero count is what stops a second call from adding another 250.
TEST_F(WalletTest, LegacyBalanceMovesIntoAnEmptyEntry) {
  engine::PlayerPrefs::SetInt("wallet_balance", 250);
  Start();
  Wallet::MigrationFromBalanceToInventory("coin");
  EXPECT_EQ(Wallet::GetItemCount("coin"), 250);
  Wallet::MigrationFromBalanceToInventory("coin");  // already holds coins: nothing more
  EXPECT_EQ(Wallet::GetItemCount("coin"), 250);
  EXPECT_TRUE(engine::PlayerPrefs::HasKey("wallet_balance"));
  // The target entry must already be in the wallet. As adfree is not, the call logs an assertion
  // and creates nothing.
  Wallet::MigrationFromBalanceToInventory("adfree");
  EXPECT_FALSE(log.From("[ASSERT]_MigrationFromBalanceToInventory_:_you_must_prepare").empty());
  // The migration changes the count without raising a change event.
  EXPECT_TRUE(changes.empty());
}

// Reads the catalogue the game ships with, without starting a store or a wallet.
TEST(WalletCatalogueTest, ShippedCatalogueHasTheItemsTheGameNeeds) {
  engine::World::Options o;
  o.resourcesRoot = std::filesystem::path(PP_SOURCE_DIR) / "assets/Resources";
  engine::World world(o);
  auto catalogue = ZarnPlatform::Store::TollivanScriptable::Load();
  ASSERT_TRUE(catalogue.has_value());
  // The returned pointer leads into the loaded catalogue, so it is good only while that object
  // lives.
  auto find = [&](const std::string& id) -> const InventoryItem* {
    for (auto& item : catalogue->inventoryItems)
      if (item.id == id) return &item;
    return nullptr;
  };
  ASSERT_NE(find("coin"), nullptr);
  EXPECT_TRUE(find("coin")->consumable);
  EXPECT_GT(find("coin")->unitPrice, 0);
  ASSERT_NE(find("hint"), nullptr);
  EXPECT_TRUE(find("hint")->consumable);
  EXPECT_NE(find("adfree"), nullptr);
  // Package items are named by the package id followed by "pack", so "5x5" is looked up as
  // "5x5pack".
  for (const char* pack : {"tutorial", "5x5", "EXCELLENT 2", "flex2", "dynamic4_package_time"})
    EXPECT_NE(find(std::string(pack) + "pack"), nullptr) << pack;
  // An exact count, which has to be changed together with the shipped catalogue.
  EXPECT_EQ(catalogue->inventoryItems.size(), 136u);
}

TEST_F(WalletTest, ShopItemPricesActionsAndSellability) {
  Start();
  ShopItem item;
  item.id = "coins_100";
  item.price = "0.99";
  EXPECT_EQ(item.GetPriceString(), "$ 0.99");
  // A store price made only of blanks is treated as missing, so the catalogue price with its
  // dollar sign is shown.
  item.serverPrice = "  ";
  EXPECT_EQ(item.GetPriceString(), "$ 0.99") << "a blank store price falls back";
  item.SetServerPrice("1,09 EUR");
  // The copy has the same id but no store price of its own, so it finds the one that
  // SetServerPrice() kept in the preferences. The cached price comes before the catalogue's 0.99.
  ShopItem later = item;
  later.serverPrice.clear();
  EXPECT_EQ(later.GetPriceString(), "1,09 EUR") << "cached under " << item.ServerPriceKey();
  EXPECT_EQ(engine::PlayerPrefs::GetString("ZARN_SISP_coins_100"), "1,09 EUR");

  const struct {
    ShopItem::ItemType type;
    const char* productId;
    const char* button;
    const char* target;
    const char* method;
  } actions[] = {{ShopItem::ItemType::Cash2Item, "com.x.coins", "buy", "buy", "buy"},
                 {ShopItem::ItemType::Action2Item, "VideoBtn@StorePopup.OnClickVideo", "VideoBtn", "StorePopup", "OnClickVideo"},
                 {ShopItem::ItemType::Action2Item, "VideoBtn.StorePopup", "", "", "StorePopup"},
                 {ShopItem::ItemType::Action2Item, "a@b@c.d", "", "", "d"}};
  for (auto& a : actions) {
    ShopItem s;
    s.type = a.type;
    s.productId = a.productId;
    EXPECT_EQ(s.GetBuyButtonName(), a.button) << a.productId;
    EXPECT_EQ(s.GetActionTarget(), a.target) << a.productId;
    EXPECT_EQ(s.GetActionMethod(), a.method) << a.productId;
  }

  auto* adfree = store->GetShopItemByID("adfree_forever");
  ASSERT_NE(adfree, nullptr);
  EXPECT_TRUE(adfree->IsInfinite());
  // The item's only reward is a non-consumable that is not in the wallet yet. Holding one is
  // enough to end the offer, even though that gain was 1 and not unlimited.
  EXPECT_TRUE(adfree->IsSellable()) << "not held yet";
  Wallet::Gain("adfree", 1, std::nullopt);
  EXPECT_FALSE(adfree->IsSellable()) << "a held non-consumable is not offered again";
  // Works on a copy, so switching it off and emptying its rewards leaves the store's catalogue as
  // it was.
  ShopItem coins = *store->GetShopItemByID("starter");
  EXPECT_TRUE(coins.IsSellable());
  coins.enabled = false;
  EXPECT_FALSE(coins.IsSellable());
  coins.rewards.clear();
  EXPECT_FALSE(coins.IsInfinite());
}

// The parent is given by product id, but children name it by item id. So "com.x.group" is first
// resolved to "group", which then matches a and c in list order; b belongs to "other" and is left
// out.
TEST(ShopCatalogue, LookupsByProductAndChildren) {
  engine::World world;
  TollivanInstance t;
  std::vector<ShopItem> items(4);
  const char* ids[][3] = {{"group", "com.x.group", ""}, {"a", "com.x.a", "group"}, {"b", "com.x.b", "other"},
                          {"c", "com.x.c", "group"}};
  for (size_t i = 0; i < items.size(); ++i) {
    items[i].id = ids[i][0];
    items[i].productId = ids[i][1];
    items[i].parentId = ids[i][2];
  }
  // Sets the list directly, so the look-ups need neither a catalogue file nor a loaded wallet.
  t.SetShopItems(items);
  EXPECT_EQ(t.GetShopItemByProductID("com.x.b")->id, "b");
  // These items set no separate price id, and the look-up finds them by their product id.
  EXPECT_EQ(t.GetShopItemByPriceID("com.x.c")->id, "c");
  EXPECT_EQ(t.GetShopItemByProductID("none"), nullptr);
  EXPECT_EQ(t.GetChildProductIDs("com.x.group"), (std::vector<std::string>{"com.x.a", "com.x.c"}));
  EXPECT_TRUE(t.GetChildProductIDs("com.x.none").empty());
}

}  // namespace

namespace {

// Letters and the signs - . _ ~ pass unchanged. Encoding "&" and "=" keeps the whole keyword
// inside the q value; left as they are, "a&id=evil" would add a second parameter to the link.
TEST(StoreLinks, SearchEncodesTheKeywordAndTheGamePageFollowsTheStore) {
  engine::World::Options o;
  o.resourcesRoot = std::filesystem::path(PP_SOURCE_DIR) / "assets/Resources";  // the shipped Google store set-up
  engine::World world(o);
  using ZarnPlatform::Store::Tollivan;
  const std::pair<const char*, const char*> encoded[] = {
      {"pipe puzzle", "pipe%20puzzle"}, {"a&id=evil#x", "a%26id%3Devil%23x"}, {"safe-._~", "safe-._~"}};
  for (auto [in, out] : encoded) EXPECT_EQ(Tollivan::PercentEncode(in), out) << in;
  // A reference to the world's record of opened links, so it grows with each call below.
  auto& opened = engine::Application::Settings().openedURLs;
  Tollivan::SearchStore("a&id=evil");
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened.back(), "market://search?c=apps&q=a%26id%3Devil");
  Tollivan::SearchStore("");
  EXPECT_EQ(opened.size(), 1u) << "an empty keyword opens nothing";
  // Without an id the call opens the page of the running application itself.
  Tollivan::OpenStore(std::nullopt, true);
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened.back(), "market://details?id=" + engine::Application::identifier());
}

}  // namespace

namespace {

// The first 10 coins come before the milestones are registered and are not counted later. After
// that, 10 coins at the reported 0.1235 make 1.235, not the 1.23456 of the full price. The hint
// gain adds nothing to the coin total.
TEST_F(WalletTest, CoinGainsAndUsesFeedTheCoinWorthMilestones) {
  using namespace ZarnPlatform::AnalyticsBase;
  Start();
  Wallet::Gain("coin", 10, std::nullopt);
  EXPECT_TRUE(log.From("not contains ActionEvent Key").empty()) << "nothing is added without the milestones";
  ActionEventManager::SetActionEvent(std::make_shared<GainCoinPriceEvent>());
  ActionEventManager::SetActionEvent(std::make_shared<UseCoinPriceEvent>());
  Wallet::Gain("coin", 10, std::nullopt);
  Wallet::Gain("hint", 10, std::nullopt);
  Wallet::Use("coin", 4, std::nullopt);
  EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat("AEO_GETC_TotalPrice"), 1.235f) << "the reported unit price";
  // The value is the total times 100 with the fraction cut off: 123.5 gives 123, and below, 4
  // coins at 0.1235 make 0.494, which gives 49.
  EXPECT_EQ(ActionEventManager::GetActionEvent("AEO_GETC")->Value(), 123);
  EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat("AEO_USEC_TotalPrice"), 0.494f);
  EXPECT_EQ(ActionEventManager::GetActionEvent("AEO_USEC")->Value(), 49);
}

}  // namespace
