// The sync controller's documents: the daily keys' eight parts both ways and the game-data
// restore onto the level data's records.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/world.h"
#include "engine/prefs/prefs_store.h"
#include "foundation/data/data_container.h"
#include "foundation/util/date_time.h"
#include "metagame/packs/package_manager.h"
#include "playerdata/sync/data_sync_controller.h"
#include "playerdata/sync/data_sync_helper.h"
#include "puzzle/data/data_builder.h"
#include "puzzle/data/level_data.h"
#include "puzzle/data/level_data.pb.h"
#include "tests/fixtures/temp_files.h"
#include "tests/foundation/log_capture.h"

namespace {

using engine::PlayerPrefs;
using json = nlohmann::json;

// Builds a small game on disk and starts a world on it. The data file has to be complete before
// the world is made, since the world takes its resources from that folder.
class SyncDocumentsTest : public ::testing::Test {
 protected:
  std::filesystem::path root = fixtures::FreshTestDir("sync_documents");
  testutil::LogCapture log;
  std::unique_ptr<engine::World> world;

  // Two packs of 3 and 2 levels, today 2026-03-15.
  SyncDocumentsTest() {
    pb::Data::Root r;
    for (int p = 0; p < 2; ++p) {
      auto* pack = r.add_packs();
      pack->set_num(p);
      pack->set_name("p" + std::to_string(p));
      pack->set_key("pack.p" + std::to_string(p));
      // The first pack gets 3 - 0 = 3 levels and the second 3 - 1 = 2. The unequal sizes let the
      // tests tell a level missing from one pack from a pack that is missing altogether.
      for (int n = 0; n < 3 - p; ++n) {
        auto* level = pack->add_levels();
        level->set_num(n);
        level->set_width(5);
        level->set_height(5);
        // Records are saved under these keys, so "p0.1" in a later check is the second level of
        // the first pack.
        level->set_key("p" + std::to_string(p) + "." + std::to_string(n));
      }
    }
    // The stream is a temporary and closes at the end of this statement, which writes the file out
    // before the world is created.
    std::ofstream(root / "Data.Root.bin", std::ios::binary) << r.SerializeAsString();
    engine::World::Options o;
    o.resourcesRoot = root;
    o.prefsPath = root / "prefs.db";
    world = std::make_unique<engine::World>(o);
    world->clock().SetUtcNow(
        foundation::ParseExactInvariant("2026-03-15 10:00:00", foundation::kDateTimeFormat, foundation::DateTimeKind::Utc)
            ->ToWallTime());
  }
  ~SyncDocumentsTest() override {
    // The preferences file lies inside the folder, so the world has to let go of it before the
    // folder is removed.
    world.reset();
    std::filesystem::remove_all(root);
  }
  // Gives access to the loaded data itself, so SetRecord on the result changes what the controller
  // reads. An index out of range throws.
  static Data::Level& LevelAt(size_t pack, size_t level) {
    return *DataContainer<Data::Root>::Data()->packs.at(pack)->levels.at(level);
  }
  static Data::Package& PackAt(size_t pack) { return *DataContainer<Data::Root>::Data()->packs.at(pack); }
  // Puts a document where CoSyncDataRoot looks for it, as text under the DataRoot key.
  void Stage(const json& doc) { PlayerPrefs::SetString("DataRoot", doc.dump()); }
};

TEST_F(SyncDocumentsTest, DailyKeysMakeEightPartsThatRestoreIntoTheCurrentMonth) {
  PlayerPrefs::SetInt("startYear", 2026);
  PlayerPrefs::SetInt("startMonth", 1);
  PlayerPrefs::SetString("dailyRewardStartDate", "2026/03/02");
  PlayerPrefs::SetString("isClearedDPLv202603", "0300000000000009");
  PlayerPrefs::SetString("isClearedDPLv202602", "1");  // another month: not written
  PlayerPrefs::SetString("HAS_UPDATED_DAILYREWARDCOUNTKEY", "TRUE");
  // This key holds month and year, "3|2026", without a leading zero, while the cleared days above
  // use "202603". Both have to match the world's clock to appear in the document.
  PlayerPrefs::SetInt("dailyPuzzleRewardCount3|2026", 2);
  PlayerPrefs::SetString("datasrewards", "0,0,1,0,2,0,0");
  // The sixth part is 0 because the test sets no value for it; an absent number still takes its
  // place, so the parts after it do not move.
  EXPECT_EQ(DataSyncController::GetStringDailyPuzzle(), "2026#1#2026/03/02#0300000000000009#TRUE#0#2#0,0,1,0,2,0,0");
  const std::string doc = DataSyncController::DailyPuzzleToString();
  EXPECT_EQ(doc, R"({"data":"2026#1#2026/03/02#0300000000000009#TRUE#0#2#0,0,1,0,2,0,0"})");

  PlayerPrefs::DeleteAll();
  // Seven separators still make eight parts: 0, 0, three empty texts, 0, 0 and an empty text.
  EXPECT_EQ(DataSyncController::GetStringDailyPuzzle(), "0#0####0#0#") << "absent texts empty, numbers 0";
  // The number of parts is checked before anything is written, so a short document cannot leave
  // half of its values behind.
  DataSyncController::DailyPuzzleRecoveryFromString(R"({"data":"1#2#3#4#5#6#7"})");
  EXPECT_EQ(DataSyncController::GetStringDailyPuzzle(), "0#0####0#0#") << "seven parts change nothing";
  EXPECT_FALSE(log.From("7 parts, 8 expected").empty());
  DataSyncController::DailyPuzzleRecoveryFromString(doc);
  EXPECT_EQ(DataSyncController::GetStringDailyPuzzle(), "2026#1#2026/03/02#0300000000000009#TRUE#0#2#0,0,1,0,2,0,0");
  EXPECT_FALSE(DataSyncController::SyncDailyPuzzle("s")) << "nothing staged";
}

TEST_F(SyncDocumentsTest, GameDataListsEveryPackAndLevelRecordWithTheRewardDays) {
  LevelAt(0, 1).SetRecord({true, false, 9});
  PackAt(1).SetRecord({true, true, 1});
  PlayerPrefs::SetString("dailyRewardStartDate", "2026/03/14");
  PlayerPrefs::SetInt("getDailyReward_2026/03/14", 1);
  // An ordered parse keeps the members as they were written; the plain json type would sort them
  // by name and hide a change of order.
  const auto doc = nlohmann::ordered_json::parse(DataSyncController::DataRootToString());
  std::vector<std::string> members;
  for (auto& [k, v] : doc.items()) members.push_back(k);
  EXPECT_EQ(members, (std::vector<std::string>{"packs", "records", "lastSyncTime", "lastRewardDateInfo", "receiveDatas"}));
  // The packs and records are strings that hold JSON of their own, so they are parsed a second
  // time. Comparing parsed values makes spacing and member order irrelevant here.
  EXPECT_EQ(json::parse(doc["packs"].get<std::string>()),
            json::parse(R"([{"isOpen":false,"isShownOpenPopup":false,"lastPlayedLevelIdx":0},
                            {"isOpen":true,"isShownOpenPopup":true,"lastPlayedLevelIdx":1}])"));
  const auto records = json::parse(doc["records"].get<std::string>());
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].size(), 3u);
  EXPECT_EQ(records[0][1], json::parse(R"({"isClear":true,"isPerfectClear":false,"bestMoveCount":9})"));
  EXPECT_EQ(doc["lastSyncTime"], "2026-03-15");
  EXPECT_EQ(doc["lastRewardDateInfo"], "2026/03/14");
  // Unlike the packs, this is a real array inside the document, and it carries the names of the
  // preference keys rather than dates.
  EXPECT_EQ(doc["receiveDatas"], json::parse(R"(["getDailyReward_2026/03/14"])"));
  PlayerPrefs::DeleteKey("dailyRewardStartDate");
  EXPECT_EQ(json::parse(DataSyncController::DataRootToString())["lastRewardDateInfo"], "2026/03/15") << "today when empty";
}

TEST_F(SyncDocumentsTest, RestoreAppliesPacksAndClearedLevelsOnlyThenRecountsAndAdoptsTheId) {
  int raised = 0;
  DataSyncController::starChangedCallback() = [&] { ++raised; };
  LevelAt(0, 2).SetRecord({true, true, 3});  // a local clear that the server lacks
  PlayerPrefs::SetString("dailyRewardStartDate", "2026/03/01");
  // The document is uneven on purpose: one pack of two, an uncleared level, a null, and a record
  // with just isClear. None of these gaps stops the restore.
  Stage({{"packs", R"([{"isOpen":true,"isShownOpenPopup":false,"lastPlayedLevelIdx":2}])"},
         {"records", R"([[{"isClear":true,"isPerfectClear":true,"bestMoveCount":4},
                          {"isClear":false,"isPerfectClear":false,"bestMoveCount":0}, null], [{"isClear":true}]])"},
         {"lastSyncTime", "2026-03-10"},
         {"lastRewardDateInfo", ""},
         {"receiveDatas", {"getDailyReward_2026/03/05", "ACCOUNT_DELETED", "getDailyReward_nope"}}});
  // Set beforehand so that the check near the end can show a successful restore clearing it.
  DataSyncController::fromConflict() = true;
  ASSERT_TRUE(DataSyncController::CoSyncDataRoot("SERVER_ID"));
  EXPECT_TRUE(PackAt(0).record().isOpen);
  EXPECT_EQ(PlayerPrefs::GetString("pack.p0", ""), R"({"isOpen":true,"isShownOpenPopup":false,"lastPlayedLevelIdx":2})");
  EXPECT_EQ(LevelAt(0, 0).record(), (Data::Level::Record{true, true, 4}));
  EXPECT_FALSE(PlayerPrefs::HasKey("p0.1")) << "an uncleared record is not saved";
  EXPECT_EQ(LevelAt(0, 2).record(), (Data::Level::Record{true, true, 3})) << "a missing record leaves the local one";
  EXPECT_TRUE(LevelAt(1, 0).record().isClear);
  // Two clears come from the document, the first level of each pack, and one is the local clear in
  // the first pack: 3 in total. The callback fires once for the whole restore, not once for each
  // level.
  EXPECT_EQ(PackageManager::ClearedLevelCount(), 3);
  EXPECT_EQ(raised, 1);
  EXPECT_EQ(PlayerPrefs::GetInt("getDailyReward_2026/03/05", 0), 1);
  EXPECT_FALSE(PlayerPrefs::HasKey("ACCOUNT_DELETED"));
  EXPECT_FALSE(log.From("skipped the received-day key 'ACCOUNT_DELETED'").empty());
  EXPECT_EQ(PlayerPrefs::GetString("dailyRewardStartDate", ""), "2026/03/01") << "an empty reward start keeps the local one";
  // The fallback "x" would come back if the key were gone, so the empty result shows that the
  // staged text was blanked and the key kept.
  EXPECT_EQ(PlayerPrefs::GetString("DataRoot", "x"), "");
  EXPECT_EQ(DataSyncHelper::SyncId(), "SERVER_ID");
  EXPECT_FALSE(DataSyncController::fromConflict());
  EXPECT_FALSE(DataSyncController::CoSyncDataRoot("SERVER_ID")) << "nothing staged any more";
}

TEST_F(SyncDocumentsTest, ADocumentLargerThanTheLevelDataStopsWhereItDoesNotFit) {
  const struct {
    const char* packs;
    const char* records;
    // Three packs against two are refused before the first is applied. In the other cases the
    // packs fit and are already in place when the records fail, for instance at three levels for a
    // pack of two.
    bool pack0Open;  // applied before the stop
  } cases[] = {
      {R"([{"isOpen":true}, {}, {}])", "[]", false},
      {R"([{"isOpen":true}])", R"([[], [], []])", true},
      {R"([{"isOpen":true}])", R"([[], [{"isClear":true}, {"isClear":true}, {"isClear":true}]])", true},
      {R"([{"isOpen":true}])", R"({"not": "an array"})", true},
  };
  for (const auto& c : cases) {
    // Closes the pack again, since a case that applied its packs would leave it open and spoil the
    // check of the next one.
    PackAt(0).SetRecord({});
    Stage({{"packs", c.packs}, {"records", c.records}, {"lastRewardDateInfo", ""}, {"receiveDatas", json::array()}});
    EXPECT_FALSE(DataSyncController::CoSyncDataRoot("S")) << c.packs << c.records;
    EXPECT_EQ(PackAt(0).record().isOpen, c.pack0Open) << c.packs << c.records;
    EXPECT_FALSE(PlayerPrefs::GetString("DataRoot", "").empty()) << "a failed restore keeps the staged copy";
  }
  // Text that is not JSON ends in a plain false as well, with no exception reaching the caller.
  PlayerPrefs::SetString("DataRoot", "not json");
  EXPECT_FALSE(DataSyncController::CoSyncDataRoot("S"));
}

}  // namespace
