/*
 * Checks how the game's data tree is found, loaded, cached and replaced. A postfix selects the
 * file and an optional folder replaces the resources as its source. The first request for the data
 * reads the file and keeps the tree, and later changes of file or postfix show only after a
 * reload. Loaded objects are also registered in a shared context pool, and their records are read
 * from and saved to the player preferences under each object's key. The tests write serialized
 * files and follow the results through the tree, the pool and the log.
 */
#include "foundation/data/data_container.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/prefs/prefs_store.h"
#include "foundation/data/json_file_system.h"
#include "foundation/startup/profile.h"
#include "puzzle/data/data_builder.h"
#include "puzzle/data/level_data.pb.h"
#include "tests/foundation/log_capture.h"
#include "tests/fixtures/temp_files.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;
using Container = DataContainer<Data::Root>;

// Gives each test an empty resource folder and a world of its own, so that no tree, postfix or
// folder setting carries over from another test.
class DataContainerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fixtures::FreshTestDir("pp_data_container");
    engine::World::Options o;
    o.resourcesRoot = root_;
    world_ = std::make_unique<engine::World>(o);
  }
  void TearDown() override {
    // The world goes before the folder it was set up on.
    world_.reset();
    std::filesystem::remove_all(root_);
  }

  // Binary mode keeps the serialized bytes as they are; text mode could change line-end bytes on
  // some platforms.
  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(root_ / name, std::ios::binary) << bytes;
  }
  // A root of one pack "<name>" with `levels` levels keyed "<name>.<i>".
  static std::string Resource(const std::string& name, int levels) {
    pb::Data::Root r;
    r.mutable_savedata()->set_key("savedata");
    auto* p = r.add_packs();
    p->set_name(name);
    p->set_key("packs.packs.0");
    for (int i = 0; i < levels; ++i) {
      auto* l = p->add_levels();
      l->set_num(i);
      l->set_width(2);
      l->set_height(1);
      // The length is given explicitly because the first byte is zero, and a plain C string would
      // end there as empty.
      l->add_flows(std::string("\x00\x01", 2));
      l->set_key(name + "." + std::to_string(i));
    }
    return r.SerializeAsString();
  }
  // Unpacked blocks directly followed by packed ones: the read fails.
  static std::string Malformed() { return std::string("\x12\x06\x62\x04\x30\x01\x32\x00", 8); }

  std::filesystem::path root_;
  std::unique_ptr<engine::World> world_;
  testutil::LogCapture log_;
};

TEST_F(DataContainerTest, ResourceNameFollowsThePostfix) {
  EXPECT_EQ(Container::GetPostfix(), std::nullopt);
  EXPECT_EQ(Container::ResourceName(), "Data.Root.bin");
  // Setting the postfix also changes the sub path of the resource file system and the prefix of
  // the profile, not just the file name.
  Container::SetPostfix("MASTER");
  EXPECT_EQ(Container::GetPostfix(), "MASTER");
  EXPECT_EQ(Container::ResourceName(), "Data.Root.MASTER.bin");
  EXPECT_THAT(log_.From("DataContainer.SetPostfix"), ElementsAre("DataContainer.SetPostfix : MASTER"));
  EXPECT_EQ(ResourceFileSystem::subPath(), "MASTER");
  EXPECT_EQ(Ombrix::Profile::Prefix(), ".MASTER");
}

TEST_F(DataContainerTest, LoadsOnceAndKeepsTheTree) {
  // Both files exist with different pack names, so the name in the tree shows which one was read.
  Write("Data.Root.bin", Resource("plain", 1));
  Write("Data.Root.MASTER.bin", Resource("classic", 3));
  Container::SetPostfix("MASTER");
  auto data = Container::Data();
  ASSERT_TRUE(data);
  ASSERT_EQ(data->packs.size(), 1u);
  EXPECT_EQ(data->packs[0]->name, "classic");
  EXPECT_EQ(data->savedata->key, "savedata");
  EXPECT_TRUE(JsonFileSystem::HasVaileFileSystem());
  EXPECT_THAT(log_.From("Data.Root."), ElementsAre(StartsWith("Data.Root.MASTER Binary Loading done - ")));

  // With the file gone, a second read would fail, so the same pointer proves that the tree was
  // cached.
  std::filesystem::remove(root_ / "Data.Root.MASTER.bin");
  EXPECT_EQ(Container::Data(), data);  // cached: no second read
  EXPECT_EQ(log_.From("Binary Loading done").size(), 1u);
}

TEST_F(DataContainerTest, NoPostfixLogsAnEmptyOne) {
  Write("Data.Root.bin", Resource("plain", 1));
  ASSERT_TRUE(Container::Data());
  // The log line keeps the dot in front of the empty postfix, unlike the file name Data.Root.bin.
  EXPECT_THAT(log_.From("Data.Root."), ElementsAre(StartsWith("Data.Root. Binary Loading done - ")));
}

TEST_F(DataContainerTest, PostfixTakesEffectOnReload) {
  Write("Data.Root.MASTER.bin", Resource("classic", 3));
  Write("Data.Root.A.bin", Resource("variant", 2));
  Container::SetPostfix("MASTER");
  auto before = Container::Data();
  // A new postfix alone leaves the cached tree in use; the next Reload applies it.
  Container::SetPostfix("A");
  EXPECT_EQ(Container::Data(), before);
  EXPECT_EQ(Container::Data()->packs[0]->name, "classic");

  // The old tree has to leave the pool here. It registered five objects (savedata, the pack and
  // three levels), so without that the count below would be nine instead of four.
  Container::Reload();
  auto after = Container::Data();
  EXPECT_NE(after, before);
  EXPECT_EQ(after->packs[0]->name, "variant");
  // The pool holds the new tree only: savedata, the pack and its two levels.
  EXPECT_EQ(ContextPool::list().size(), 4u);
}

TEST_F(DataContainerTest, EmptyResourceIsAnEmptyRoot) {
  // Zero bytes are a valid protobuf message with no field set, so this counts as a successful load
  // and not as a missing file.
  Write("Data.Root.bin", "");
  auto data = Container::Data();
  ASSERT_TRUE(data);
  EXPECT_FALSE(data->savedata);
  EXPECT_TRUE(data->packs.empty());
  EXPECT_TRUE(data->walls.empty());
}

TEST_F(DataContainerTest, FailedLoadsYieldNoDataAndRetry) {
  struct Case {
    const char* name;
    bool writeMalformed;
    const char* error;
  } cases[] = {
      {"malformed", true,
       "DataContainer: Data.Root.MASTER.bin could not be read: Data.Level: blocks (field 6)"},
      {"missing", false, "DataContainer: the resource Data.Root.MASTER.bin was not found"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The new world is built from the old one's options before the assignment destroys the old
    // one, so the reference is still valid.
    world_ = std::make_unique<engine::World>(world_->options());  // nothing loaded yet
    log_.Clear();
    std::filesystem::remove(root_ / "Data.Root.MASTER.bin");
    if (c.writeMalformed) Write("Data.Root.MASTER.bin", Malformed());
    Container::SetPostfix("MASTER");

    EXPECT_EQ(Container::Data(), nullptr);
    EXPECT_TRUE(ContextPool::list().empty());  // no partial tree left registered
    auto lines = log_.lines();
    auto types = log_.types();
    // The three lines are the postfix message, the error and the closing time line, which is
    // written even when the load failed.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(types[1], engine::LogType::Error);
    EXPECT_THAT(lines[1], HasSubstr(c.error));
    EXPECT_THAT(lines[2], StartsWith("Data.Root.MASTER Binary Loading done - "));

    EXPECT_EQ(Container::Data(), nullptr);  // nothing cached: read again
    EXPECT_EQ(log_.From("Binary Loading done").size(), 2u);

    // A failed load leaves nothing cached, so a good file is picked up by the next request without
    // a Reload.
    Write("Data.Root.MASTER.bin", Resource("classic", 1));
    ASSERT_TRUE(Container::Data());
    EXPECT_EQ(Container::Data()->packs[0]->name, "classic");
  }
}

TEST_F(DataContainerTest, AFolderTakesThePlaceOfTheResourcesForTheDataFileOnly) {
  const auto project = root_ / "project";
  std::filesystem::create_directories(project);
  Write("Data.Root.MASTER.bin", Resource("game", 1));
  // The same file name in both places with different packs shows which source was used.
  std::ofstream(project / "Data.Root.MASTER.bin", std::ios::binary) << Resource("designer", 2);
  Container::SetPostfix("MASTER");
  Container::SetFolder(project);
  ASSERT_TRUE(Container::Data());
  EXPECT_EQ(Container::Data()->packs[0]->name, "designer");

  // The game's own file still exists, so the missing data proves that the folder replaces the
  // resources completely.
  std::filesystem::remove(project / "Data.Root.MASTER.bin");  // no fallback to the resources
  Container::Reload();
  EXPECT_EQ(Container::Data(), nullptr);
  EXPECT_THAT(log_.From("DataContainer: the data file"),
              Contains("DataContainer: the data file " + (project / "Data.Root.MASTER.bin").string() + " was not found"));

  // The name becomes Data.Root.../MASTER.bin. It contains a path separator, so it is refused
  // before a file is looked up.
  Container::SetPostfix("../MASTER");  // a postfix never leads out of the folder
  Container::Reload();
  EXPECT_EQ(Container::Data(), nullptr);
  EXPECT_THAT(log_.From("DataContainer: the data file name"),
              Contains("DataContainer: the data file name Data.Root.../MASTER.bin is no plain file name"));

  Container::SetPostfix("MASTER");
  // Without a folder the resources are the source again.
  Container::SetFolder(std::nullopt);
  Container::Reload();
  ASSERT_TRUE(Container::Data());
  EXPECT_EQ(Container::Data()->packs[0]->name, "game");
}

TEST_F(DataContainerTest, ReloadFailureDropsTheTree) {
  Write("Data.Root.bin", Resource("classic", 1));
  ASSERT_TRUE(Container::Data());
  // The file turns bad after a good load. Reload does not fall back to the tree it had: both the
  // pool and the data are empty afterwards.
  Write("Data.Root.bin", Malformed());
  Container::Reload();
  EXPECT_TRUE(ContextPool::list().empty());
  EXPECT_EQ(Container::Data(), nullptr);
}

TEST_F(DataContainerTest, RecordsComeFromTheStoreUnderTheLevelKeys) {
  // The stored keys match the level keys that Resource builds from the pack name and the index.
  // The third level has no stored record and counts as not cleared.
  engine::PlayerPrefs::SetString("classic.0", R"({"isClear":true,"isPerfectClear":true,"bestMoveCount":1})");
  engine::PlayerPrefs::SetString("classic.1", R"({"isClear":true})");
  Write("Data.Root.bin", Resource("classic", 3));
  auto pack = Container::Data()->packs[0];
  EXPECT_EQ(pack->StarCount(), 2);
  EXPECT_EQ(pack->LastClearedLevelIdx(), 1);
  EXPECT_FALSE(pack->IsPerfectClear());

  // Taken by reference, so the changes reach the level's own record, which SaveContext then
  // writes. The field that was not touched is saved as well, with its default of false.
  auto& rec = pack->levels[2]->record();
  rec.isClear = true;
  rec.bestMoveCount = 7;
  pack->levels[2]->SaveContext();
  EXPECT_EQ(engine::PlayerPrefs::GetString("classic.2"),
            R"({"isClear":true,"isPerfectClear":false,"bestMoveCount":7})");
  // Nothing was stored for savedata, so saving it writes the default values of its record.
  Container::Data()->savedata->record();
  Container::Data()->savedata->SaveContext();
  EXPECT_EQ(
      engine::PlayerPrefs::GetString("savedata"),
      R"({"lastPlayedPackIdx":0,"lastPlayedLevelIdx":0,"rated":false,"enableBGM":true,"enableSFX":true,"theme":"XMAS"})");
}

}  // namespace
