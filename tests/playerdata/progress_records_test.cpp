/*
 * Checks how cleared levels, opened packs and settings are written to the preferences, and how
 * records under old keys are moved to the current ones. WriteData builds a small level data file
 * from PackSpecs; the tests then go through the game's own loading, so it has to be written before
 * the level data is first asked for. Records are compared as exact JSON text in the store or read
 * back through the loaded tree. The migration tests start from a set of old records whose move
 * counts are all different, which shows from which old key a new record was filled.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs_store.h"
#include "foundation/data/context_holder.h"
#include "foundation/data/data_container.h"
#include "foundation/data/json_file_system.h"
#include "foundation/startup/profile.h"
#include "metagame/versions/version_manager.h"
#include "playerdata/records/data_restoration.h"
#include "playerdata/records/preference_helper.h"
#include "playerdata/records/save_data_handler.h"
#include "puzzle/board/data_util.h"
#include "puzzle/data/data_builder.h"
#include "puzzle/data/level_data.h"
#include "puzzle/data/level_data.pb.h"
#include "puzzle/logic/logic.h"
#include "puzzle/play/play_scene_handler.h"
#include "tests/foundation/log_capture.h"
#include "tests/fixtures/temp_files.h"

namespace {

struct PackSpec {
  // Five flows by default, so in most tests a clear in five moves or fewer is a perfect one.
  PackSpec(std::string n, std::vector<int> levelNums, int flowCount = 5, std::map<int, std::string> keys = {})
      : name(std::move(n)), nums(std::move(levelNums)), flows(flowCount), levelKeys(std::move(keys)) {}
  std::string name;
  // The levels' own numbers, which may have gaps; a level's position in its pack can differ from
  // its number.
  std::vector<int> nums;
  int flows;                             // flow entries of every level
  std::map<int, std::string> levelKeys;  // keys the data gives other than "<name>.<num>"
};

// Field order and the lack of spaces matter, since the result is compared with the stored text
// character by character.
std::string Record(bool clear, bool perfect, int best) {
  return std::string("{\"isClear\":") + (clear ? "true" : "false") + ",\"isPerfectClear\":" +
         (perfect ? "true" : "false") + ",\"bestMoveCount\":" + std::to_string(best) + "}";
}

// A world whose resources hold a level data resource built from PackSpecs.
class ProgressRecordsTest : public ::testing::Test {
 protected:
  ProgressRecordsTest() {
    root = fixtures::FreshTestDir("records_test");
    engine::World::Options o;
    o.resourcesRoot = root;
    o.prefsPath = root / "prefs.db";
    world = std::make_unique<engine::World>(o);
  }
  ~ProgressRecordsTest() override {
    // The world has its preferences file in this folder, so it is closed before the folder goes.
    world.reset();
    std::filesystem::remove_all(root);
  }

  void WriteData(const std::vector<PackSpec>& packs) {
    pb::Data::Root r;
    r.mutable_savedata()->set_key("savedata");
    for (size_t p = 0; p < packs.size(); ++p) {
      auto* pack = r.add_packs();
      // A pack's number is its position in the list, counted from 0.
      pack->set_num(static_cast<int>(p));
      pack->set_name(packs[p].name);
      pack->set_key("pack." + packs[p].name);
      for (int n : packs[p].nums) {
        auto* level = pack->add_levels();
        level->set_num(n);
        level->set_width(5);
        level->set_height(5);
        // Each flow is a single byte holding its index. Even flow 0 is a text of length one, not
        // an empty one, so it counts as present.
        for (int f = 0; f < packs[p].flows; ++f) level->add_flows(std::string(1, static_cast<char>(f)));
        auto key = packs[p].levelKeys.find(n);
        // Without a key of its own a level gets the current form, pack name, dot, number: 5x5.12.
        level->set_key(key != packs[p].levelKeys.end() ? key->second : LevelRecordKey(packs[p].name, n));
      }
    }
    // The stream is a temporary, so the file is complete and closed at the end of this statement.
    std::ofstream(root / "Data.Root.bin", std::ios::binary) << r.SerializeAsString();
  }
  // Takes the pack by position but the level by number. An unknown number gives null; a pack
  // position out of range throws.
  std::shared_ptr<Data::Level> LevelOf(size_t pack, int num) {
    for (auto& l : DataContainer<Data::Root>::Data()->packs.at(pack)->levels)
      if (l->num == num) return l;
    return nullptr;
  }
  // The marker keeps an absent key apart from one that holds an empty text.
  static std::string Stored(const std::string& key) { return engine::PlayerPrefs::GetString(key, "<none>"); }

  std::filesystem::path root;
  testutil::LogCapture log;
  std::unique_ptr<engine::World> world;
};

TEST_F(ProgressRecordsTest, ClearsKeepTheBestMoveCount) {
  WriteData({{"5x5", {0, 12}}});
  auto level = LevelOf(0, 12);
  ASSERT_NE(level, nullptr);
  struct Step {
    int moves;
    std::string stored;
  };
  // The pack has five flows: 7 moves are not perfect, 5 are, and 9 afterwards change neither the
  // best count nor the perfect mark.
  const std::vector<Step> steps = {{7, Record(true, false, 7)}, {5, Record(true, true, 5)}, {9, Record(true, true, 5)}};
  for (const auto& step : steps) {
    // SaveClearInfo is not given the moves; it takes them from Logic, so they have to be set
    // first.
    Logic::SetMoveCount(step.moves);
    DataUtil::SaveClearInfo(*level);
    EXPECT_EQ(Stored("5x5.12"), step.stored) << step.moves << " moves";
  }
  EXPECT_TRUE(level->record().isClear);

  // The pack and game records change in memory only.
  auto data = DataContainer<Data::Root>::Data();
  // The index holds the level's number, 12, although the level is at position 1 in its pack.
  EXPECT_EQ(data->packs[0]->record().lastPlayedLevelIdx, 12);
  EXPECT_EQ(data->savedata->record().lastPlayedLevelIdx, 12);
  EXPECT_EQ(data->savedata->record().lastPlayedPackIdx, 0);
  EXPECT_EQ(Stored("pack.5x5"), "<none>");
  EXPECT_EQ(Stored("savedata"), "<none>");
  // The other level of the pack gets no record.
  EXPECT_EQ(Stored("5x5.0"), "<none>");
}

TEST_F(ProgressRecordsTest, PerfectCountsEveryFlowEntry) {
  WriteData({{"6x6", {3}, 4}});
  auto level = LevelOf(0, 3);
  // Changes the loaded tree and not the file. Two of four flows are left, so the least move count
  // is 2, yet 4 moves still save as perfect.
  level->flows[1].clear();  // an absent colour still counts for the saved perfect mark
  level->flows[2].clear();
  ASSERT_EQ(level->MinMoveCount(), 2);
  Logic::SetMoveCount(4);
  DataUtil::SaveClearInfo(*level);
  EXPECT_EQ(Stored("6x6.3"), Record(true, true, 4));
}

TEST_F(ProgressRecordsTest, RecordsSurviveARestart) {
  WriteData({{"5x5", {1}}, {"6x6", {2}}});
  Logic::SetMoveCount(6);
  DataUtil::SaveClearInfo(*LevelOf(1, 2));
  // Opening writes the pack record, and with it the last level that the clear above had set in
  // memory.
  DataUtil::Open(*DataContainer<Data::Root>::Data()->packs[1]);
  // Commits to the file by hand, because the world is about to be dropped.
  ASSERT_TRUE(engine::PlayerPrefs::Save());

  // The old world goes before the new one opens the same file.
  world.reset();
  engine::World::Options o;
  o.resourcesRoot = root;
  o.prefsPath = root / "prefs.db";
  world = std::make_unique<engine::World>(o);
  auto data = DataContainer<Data::Root>::Data();
  // Six moves with five flows: cleared, but not perfect.
  EXPECT_EQ(data->packs[1]->levels[0]->record(), (Data::LevelRecord{true, false, 6}));
  EXPECT_TRUE(data->packs[1]->record().isOpen);
  EXPECT_FALSE(data->packs[0]->record().isOpen);
  // The pack record was saved with its in-memory last level.
  EXPECT_EQ(data->packs[1]->record().lastPlayedLevelIdx, 2);
}

TEST_F(ProgressRecordsTest, OpenSavesThePackRecordEveryTime) {
  WriteData({{"5x5", {1}}});
  auto pack = DataContainer<Data::Root>::Data()->packs[0];
  DataUtil::Open(*pack);
  EXPECT_EQ(Stored("pack.5x5"), R"({"isOpen":true,"isShownOpenPopup":false,"lastPlayedLevelIdx":0})");
  // The pack is already open in memory; removing the key shows that a second Open writes the
  // record again.
  engine::PlayerPrefs::DeleteKey("pack.5x5");
  DataUtil::Open(*pack);
  EXPECT_EQ(Stored("pack.5x5"), R"({"isOpen":true,"isShownOpenPopup":false,"lastPlayedLevelIdx":0})");
}

TEST_F(ProgressRecordsTest, PackOfALevel) {
  WriteData({{"5x5", {0, 1}}, {"6x6", {0}}});
  auto data = DataContainer<Data::Root>::Data();
  EXPECT_EQ(DataUtil::GetPack(*LevelOf(1, 0)), data->packs[1]);
  EXPECT_EQ(DataUtil::GetPack(*LevelOf(1, 0)), data->packs[1]);  // cached
  EXPECT_EQ(DataUtil::GetPack(*LevelOf(0, 1)), data->packs[0]);
  // A level that is in no pack of the loaded tree gives null.
  Data::Level stray;
  EXPECT_EQ(DataUtil::GetPack(stray), nullptr);
  // A reloaded tree answers with its own packs.
  DataContainer<Data::Root>::Reload();
  // Both sides come from the new tree, so a result remembered from the old one would fail here.
  EXPECT_EQ(DataUtil::GetPack(*LevelOf(1, 0)), DataContainer<Data::Root>::Data()->packs[1]);
}

TEST_F(ProgressRecordsTest, OlderClearRecordByPositions) {
  WriteData({{"5x5", {0, 1}}, {"6x6", {0}}});
  // With nothing saved, play starts at the first level of the first pack.
  EXPECT_EQ(SaveDataHandler::LoadLastSaved(), (std::pair<int, int>{0, 0}));
  PlaySceneHandler::packIdx() = 0;
  Logic::SetMoveCount(4);
  // Takes positions, pack 0 and level 1. Four moves are below the five flows, which also counts as
  // perfect.
  SaveDataHandler::SaveCleared(0, 1);
  EXPECT_EQ(Stored("5x5.1"), Record(true, true, 4));
  // Unlike SaveClearInfo above, this path also writes the game record to the store.
  EXPECT_EQ(Stored("savedata"),
            R"({"lastPlayedPackIdx":0,"lastPlayedLevelIdx":1,"rated":false,"enableBGM":true,"enableSFX":true,"theme":"XMAS"})");
  EXPECT_EQ(DataContainer<Data::Root>::Data()->packs[0]->record().lastPlayedLevelIdx, 1);
  // The answer is the level to play next. The one just cleared was the last of pack 0, so it moves
  // on to the start of pack 1.
  EXPECT_EQ(SaveDataHandler::LoadLastSaved(), (std::pair<int, int>{1, 0}));

  // There are two packs, so position 2 does not exist, and pack 1 has a single level, so neither
  // does position 5. Both calls log a line and save nothing.
  SaveDataHandler::SaveCleared(2, 0);
  SaveDataHandler::SaveCleared(1, 5);
  EXPECT_EQ(log.From("SaveDataHandler.SaveCleared: no level at").size(), 2u);
  EXPECT_EQ(Stored("6x6.0"), "<none>");
}

TEST_F(ProgressRecordsTest, PreferenceHelperWritesAtOnce) {
  EXPECT_TRUE(PreferenceHelper::intValue.IsDefault(PreferenceHelper::Keys::EARN_HINT_COUNT));
  // An absent whole number reads as this fixed value, which a caller has to expect, unless
  // GetValue is given a default as in the next line.
  EXPECT_EQ(PreferenceHelper::intValue[PreferenceHelper::Keys::EARN_HINT_COUNT], -1544551);
  EXPECT_EQ(PreferenceHelper::intValue.GetValue(PreferenceHelper::Keys::EARN_HINT_COUNT, 3), 3);
  EXPECT_TRUE(PreferenceHelper::strValue.IsDefault("name"));
  PreferenceHelper::intValue.Set(PreferenceHelper::Keys::EARN_HINT_COUNT, 2);
  PreferenceHelper::strValue.Set("name", "x");
  PreferenceHelper::floatValue.Set("ratio", 0.5f);

  world.reset();  // no save: the helper already committed
  engine::World::Options o;
  // No resources are set, since the rest of the test reads preferences alone.
  o.prefsPath = root / "prefs.db";
  world = std::make_unique<engine::World>(o);
  EXPECT_EQ(PreferenceHelper::intValue[PreferenceHelper::Keys::EARN_HINT_COUNT], 2);
  EXPECT_FALSE(PreferenceHelper::strValue.IsDefault("name"));
  EXPECT_EQ(PreferenceHelper::floatValue["ratio"], 0.5f);
  // An absent fraction reads as zero.
  EXPECT_EQ(PreferenceHelper::floatValue["none"], 0.0f);
}

TEST(VersionNumbers, DottedTexts) {
  // Each of the first three parts takes two digits: 1.2.2 is 1 * 10000 + 2 * 100 + 2. So 1.10.0
  // sorts after 1.9.9, as text would not. Missing parts and parts that are not numbers count as 0,
  // and a fourth part is ignored.
  const std::vector<std::pair<std::string, int>> cases = {
      {"1.2.2", 10202}, {"1.2.3.9", 10203}, {"1.10.0", 11000}, {"1.9.9", 10909}, {"2", 20000}, {"", 0}, {"x.1", 100},
  };
  for (auto& [text, number] : cases) EXPECT_EQ(VersionManager::VersionStr2Int(text), number) << text;
}

TEST(OldLevelKeys, FirstMigrationLayout) {
  struct Case {
    std::string pack;
    int n;
    std::string key;
  };
  // The old layout depended on pack and level number, so the rows sit on both sides of the
  // borders: 5x5 changes between 89 and 90, 6x6 also between 146 and 147, and 9x9 between 103 and
  // 104. Level 111 of 5x5 was stored under another number, 160. For art the key from the data is
  // used as it is.
  const std::vector<Case> cases = {
      {"10x10", 4, "packs.packs.10.levels.packageTables.packages.10x10_free.levelTables.levels.4"},
      {"11x11", 4, "packs.packs.11.levels.packageTables.packages.11x11_free.levelTables.levels.4"},
      {"regular2", 4, "packs.packs.3.levels.packageTables.packages.regular2_package.levelTables.levels.4"},
      {"art", 4, "as.given"},
      {"5x5", 111, "packageTables.trialPackages.5x5.levelTables.levels.160"},
      {"5x5", 90, "packageTables.trialPackages.5x5.levelTables.levels.90"},
      {"5x5", 89, "packageTables.packages.5x5_package.levelTables.levels.89"},
      {"6x6", 120, "packs.packs.6.levels.6x6.120"},
      {"6x6", 147, "packageTables.packages.6x6_free.levelTables.levels.147"},
      {"6x6", 146, "packageTables.trialPackages.6x6.levelTables.levels.146"},
      {"6x6", 90, "packageTables.trialPackages.6x6.levelTables.levels.90"},
      {"6x6", 89, "packageTables.packages.6x6_package.levelTables.levels.89"},
      {"7x7", 66, "packs.packs.7.levels.packageTables.packages.7x7_package.levelTables.levels.66"},
      {"7x7", 138, "packageTables.trialPackages.7x7.levelTables.levels.138"},
      {"8x8", 110, "packageTables.trialPackages.8x8.levelTables.levels.110"},
      {"8x8", 119, "packageTables.trialPackages.8x8.levelTables.levels.119"},
      {"7x7", 90, "packageTables.packages.7x7_free.levelTables.levels.90"},
      {"8x8", 89, "packageTables.packages.8x8_package.levelTables.levels.89"},
      {"9x9", 103, "packs.packs.9.levels.packageTables.packages.9x9_free.levelTables.levels.103"},
      {"9x9", 104, "packageTables.packages.9x9_package.levelTables.levels.104"},
      {"Wall", 2, "packageTables.packages.Wall_package.levelTables.levels.2"},
  };
  for (auto& c : cases) EXPECT_EQ(LocalDataRestoration::OldKey(c.pack, c.n, "as.given"), c.key) << c.pack << " " << c.n;
}

// The packs at the positions both migrations expect, with the levels the tests look at.
class MigrationTest : public ProgressRecordsTest {
 protected:
  void SetUp() override {
    // The order counts, because the migrations look for packs by position: 5x5 has to be at 5 and
    // 6x6 at 6. Level 4 of art carries a legacy key from the data.
    WriteData({{"10x10", {1}},
               {"11x11", {2}},
               {"regular2", {3}},
               {"art", {4}, 5, {{4, "art.legacy.4"}}},
               {"wall", {5}},
               {"5x5", {12, 90, 111}},
               {"6x6", {0, 92, 97, 120, 147}},
               {"7x7", {66, 100, 138}},
               {"8x8", {50, 110}},
               {"9x9", {54, 60}}});
    // Old records, each with its own best count so the test can follow where it went.
    int best = 1;
    // The move count of a record is its place in this list, starting at 1, so the entry for
    // 6x6_free level 92 has 12.
    for (const char* key : {
             "packs.packs.10.levels.packageTables.packages.10x10_free.levelTables.levels.1",
             "packs.packs.11.levels.packageTables.packages.11x11_free.levelTables.levels.2",
             "packs.packs.3.levels.packageTables.packages.regular2_package.levelTables.levels.3",
             "art.legacy.4",
             "packageTables.packages.wall_package.levelTables.levels.5",
             "packageTables.packages.5x5_package.levelTables.levels.12",
             "packageTables.trialPackages.5x5.levelTables.levels.90",   // 7: first migration
             "packageTables.trialPackages.5x5.levelTables.levels.150",  // 8: second migration
             "packageTables.trialPackages.5x5.levelTables.levels.160",
             "packageTables.packages.6x6_package.levelTables.levels.0",
             "packageTables.trialPackages.6x6.levelTables.levels.92",  // 11: replaced by 12
             "packageTables.packages.6x6_free.levelTables.levels.92",
             "packageTables.trialPackages.6x6.levelTables.levels.97",
             "packs.packs.6.levels.packageTables.packages.6x6_free.levelTables.levels.120",
             "packageTables.packages.6x6_free.levelTables.levels.147",
             "packs.packs.7.levels.packageTables.packages.7x7_package.levelTables.levels.66",
             "packageTables.packages.7x7_free.levelTables.levels.100",
             "packageTables.packages.8x8_package.levelTables.levels.50",
             "packs.packs.9.levels.packageTables.packages.9x9_free.levelTables.levels.54",
             "packageTables.packages.9x9_package.levelTables.levels.60",  // 20: replaced by nothing
         })
      engine::PlayerPrefs::SetString(key, Record(true, false, best++));
    engine::PlayerPrefs::SetString("7x7.138", Record(true, true, 99));  // overwritten by a fresh record
    // The running version has to differ from the installed one, or no migration takes place.
    engine::Application::Settings().version = "1.3.0";
  }
  // Loads a record through a level that belongs to no pack and has just a key. -1 means that
  // nothing is stored, which is different from 0, the count of a fresh record.
  int Best(const std::string& key) {
    auto holder = Data::Level();
    holder.key = key;
    return holder.LoadContext() ? holder.record().bestMoveCount : -1;
  }
};

TEST_F(MigrationTest, BothRunForAnInstallOf122) {
  Ombrix::Profile::SetInstallVersion("1.2.2");
  DataContainer<Data::Root>::Data();
  game::RestoreOldPlayerData();
  // Each migration leaves its own mark, so one can be done while the other is not.
  EXPECT_EQ(engine::PlayerPrefs::GetInt("validateLevelKeys"), 1);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("restoreTheRest"), 1);
  // The counts tell the path. 5x5.90 first gets 7 from its old key and then 8 from old number 150
  // in the second migration; 6x6.92 goes from 11 to 12 in the same way. A 0 is a level for which
  // no old record was taken over, saved as a fresh one.
  const std::vector<std::pair<std::string, int>> expected = {
      {"10x10.1", 1}, {"11x11.2", 2}, {"regular2.3", 3}, {"art.4", 4},  {"wall.5", 5},   {"5x5.12", 6},
      {"5x5.90", 8},  {"5x5.111", 9}, {"6x6.0", 10},     {"6x6.92", 12}, {"6x6.97", 13}, {"6x6.120", 14},
      {"6x6.147", 15}, {"7x7.66", 16}, {"7x7.100", 17},   {"7x7.138", 0}, {"8x8.50", 18}, {"8x8.110", 0},
      {"9x9.54", 19},  {"9x9.60", 0},
  };
  for (auto& [key, best] : expected) EXPECT_EQ(Best(key), best) << key;
  // The record with 99 moves that was already under the current key is replaced, so running a
  // migration twice would cost the player newer results.
  EXPECT_EQ(Stored("7x7.138"), Record(false, false, 0));
  // Old keys stay where they were; the levels now carry their current keys.
  EXPECT_TRUE(engine::PlayerPrefs::HasKey("art.legacy.4"));
  EXPECT_EQ(LevelOf(3, 4)->GetKey(), "art.4");
  EXPECT_EQ(LevelOf(5, 90)->GetKey(), "5x5.90");
  EXPECT_FALSE(log.From("Restore local data.").empty());

  // Never again on this device.
  engine::PlayerPrefs::SetString("packageTables.packages.5x5_package.levelTables.levels.12", Record(true, false, 77));
  game::RestoreOldPlayerData();
  EXPECT_EQ(Best("5x5.12"), 6);
}

TEST_F(MigrationTest, NoneRunsForLaterOrSameInstalls) {
  struct Case {
    std::string installed, running;
  };
  // The first row was installed after 1.2.2, too late for old keys. In the other two the game
  // still runs the version it was installed with.
  for (const Case& c : {Case{"1.2.3", "1.3.0"}, Case{"1.2.2", "1.2.2"}, Case{"1.0.0", "1.0.0"}}) {
    // Clears the marks, so that a row is judged by its versions and not by what an earlier one
    // left.
    engine::PlayerPrefs::DeleteKey("validateLevelKeys");
    engine::PlayerPrefs::DeleteKey("restoreTheRest");
    engine::Application::Settings().version = c.running;
    Ombrix::Profile::SetInstallVersion(c.installed);
    DataContainer<Data::Root>::Data();
    game::RestoreOldPlayerData();
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("validateLevelKeys")) << c.installed << " -> " << c.running;
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("restoreTheRest")) << c.installed << " -> " << c.running;
    // Not even a fresh record is written when nothing runs.
    EXPECT_EQ(Stored("5x5.12"), "<none>");
  }
}

TEST_F(MigrationTest, FirstMigrationDoneStillRunsTheSecond) {
  Ombrix::Profile::SetInstallVersion("1.1.0");
  // Sets the first migration's mark by hand, as if it had been done on an earlier start.
  engine::PlayerPrefs::SetInt("validateLevelKeys", 1);
  DataContainer<Data::Root>::Data();
  game::RestoreOldPlayerData();
  EXPECT_EQ(engine::PlayerPrefs::GetInt("restoreTheRest"), 1);
  // The 8 comes from old number 150, which is the second migration's source.
  EXPECT_EQ(Best("5x5.90"), 8);
  // The first migration did not run again; the second saved every record, fresh ones too.
  EXPECT_EQ(Stored("5x5.12"), Record(false, false, 0));
}

TEST_F(ProgressRecordsTest, SecondMigrationLeavesAnUnexpectedPackListAlone) {
  // 5x5 is at the position the second migration expects, but position 6 holds another pack.
  WriteData({{"a", {1}}, {"b", {1}}, {"c", {1}}, {"d", {1}}, {"e", {1}}, {"5x5", {90}}, {"other", {92}}});
  // An old 6x6 record is there to be moved, so a migration that trusted the position alone would
  // put its 3 moves into the wrong pack.
  engine::PlayerPrefs::SetString("packageTables.packages.6x6_free.levelTables.levels.92", Record(true, false, 3));
  engine::PlayerPrefs::SetString("other.92", Record(true, true, 2));
  DataContainer<Data::Root>::Data();
  // Called directly, past the check of versions and marks.
  RestDataRestoration::Restore();
  // The record of the pack found at position 6 keeps its own 2 moves.
  EXPECT_EQ(Stored("other.92"), Record(true, true, 2));
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("6x6.92"));
  // The pack that does match is still handled, and its level is saved as a fresh record because no
  // old one exists.
  EXPECT_EQ(Stored("5x5.90"), Record(false, false, 0));
  EXPECT_FALSE(log.From("RestDataRestoration: no pack 6x6 at position 6").empty());
}

}  // namespace
