// The editor's pack and level files: opening, saving, merging, new and deleted packs, the packs
// file helpers, the wall sets, and the binary resource; with the data folder's path checks.
#include <gmock/gmock.h>

#include "puzzle/data/level_data.pb.h"
#include "devtools/editor/package_handler.h"
#include "tests/devtools/editor_fixture.h"

namespace editortest {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;

class EditorFilesTest : public EditorTest {
 protected:
  // Type and text must match in the same line; an error and a log line that each meet one half do
  // not count.
  bool Logged(engine::LogType type, const std::string& part) {
    for (auto& [t, text] : log_)
      if (t == type && text.find(part) != std::string::npos) return true;
    return false;
  }
  // Reads the packs file anew on each call, so it shows what was saved and not what the editor
  // holds in memory.
  std::vector<std::string> Names() {
    std::vector<std::string> out;
    for (auto& e : ReadJson("MASTER/packs.txt")) out.push_back(e["name"]);
    return out;
  }
};

TEST_F(EditorFilesTest, LevelFilesAreCompactInTheirKeyOrder) {
  Start();
  Ed().GoToLevel(0);
  Level().walls = {{0, 1}};
  // Level index 0 goes to 1.txt: files count from 1, keys and numbers from 0. The expected text
  // pins the key order, the nulls for fields without content and the newline at the end.
  Ed().SaveOneLevel(0);
  EXPECT_EQ(ReadFile(Data() / "MASTER/000_NORMAL/000_alpha/1.txt"),
            R"([{"key":"alpha.0","author":"t","num":0,"width":3,"height":3,"flows":[[0,2],[3,5],[6,8]],)"
            R"("walls":[[0,1]],"blocks":null,"isArtLevel":false,"artWalls":null,"artColors":null}])"
            "\n");
  EXPECT_EQ(Ed().message->Visible(), "Saved this level!");
}

TEST_F(EditorFilesTest, PacksWrapAround) {
  Start();
  // With two packs, one step before the first leads to index 1 and one step past the last leads to
  // index 0. The button goes through the same wrap.
  Ed().GoToPack(-1);
  EXPECT_EQ(Ed().packIdx, 1);
  Ed().GoToPack(2);
  EXPECT_EQ(Ed().packIdx, 0);
  Ed().OnClick("PrevPack");
  EXPECT_EQ(Ed().packIdx, 1);
  EXPECT_EQ(Ed().levels.size(), 1u);
}

TEST_F(EditorFilesTest, AMissingLevelFileEndsTheOpenAndThePackIsNotSaved) {
  // Turns files 1 and 2 into 1, 2 and 4. The count is three, so the editor looks for 3.txt and
  // does not find it.
  fs::rename(Data() / "MASTER/000_NORMAL/000_alpha/2.txt", Data() / "MASTER/000_NORMAL/000_alpha/4.txt");
  fs::copy_file(Data() / "MASTER/000_NORMAL/000_alpha/1.txt", Data() / "MASTER/000_NORMAL/000_alpha/2.txt");
  const std::string before = ReadFile(Data() / "MASTER/000_NORMAL/000_alpha/1.txt");
  Start();  // files 1, 2, 4: three counted, 3.txt missing
  EXPECT_TRUE(Logged(engine::LogType::Error, "assets/levels/MASTER/000_NORMAL/000_alpha/3.txt: cannot be read"));
  EXPECT_FALSE(Ed().packOpenedWhole);
  // A change in memory, so that a save that went ahead would alter 1.txt and be noticed.
  Level().flows.clear();
  EXPECT_FALSE(Ed().SaveAllLevel());
  EXPECT_EQ(ReadFile(Data() / "MASTER/000_NORMAL/000_alpha/1.txt"), before);
  // Saving a pack removes files beyond its level count. For a pack opened only in part that would
  // delete levels that were never read, which is why the save is refused as a whole.
  EXPECT_TRUE(fs::exists(Data() / "MASTER/000_NORMAL/000_alpha/4.txt"));
}

TEST_F(EditorFilesTest, SavingAllAfterDeletingTwoOfFiveRemovesTheLeftOverFiles) {
  Start();
  // Two levels and three new ones make five, so the first save writes up to 5.txt. After two
  // deletions the second save must also clear away 4.txt and 5.txt, or the next opening would
  // count them as levels.
  for (int i = 0; i < 3; ++i) Ed().AddNewLevel();
  ASSERT_TRUE(Ed().SaveAllLevel());
  ASSERT_TRUE(fs::exists(Data() / "MASTER/000_NORMAL/000_alpha/5.txt"));
  Ed().DeleteLevel();
  Ed().DeleteLevel();
  ASSERT_TRUE(Ed().SaveAllLevel());
  EXPECT_FALSE(Ed().hasMadeChanges);
  EXPECT_TRUE(fs::exists(Data() / "MASTER/000_NORMAL/000_alpha/3.txt"));
  EXPECT_FALSE(fs::exists(Data() / "MASTER/000_NORMAL/000_alpha/4.txt"));
  EXPECT_FALSE(fs::exists(Data() / "MASTER/000_NORMAL/000_alpha/5.txt"));
  // The third level is file 3.txt but has the key "alpha.2", since keys count from 0.
  EXPECT_EQ(ReadJson("MASTER/000_NORMAL/000_alpha/3.txt")[0]["key"], "alpha.2");
}

TEST_F(EditorFilesTest, SavingThePackMergesWritesItsEntryAndBuildsTheResource) {
  Start();
  // Cells are numbered row by row, so on the 3x3 board 0 and 6 are the top and bottom of the first
  // column, a valid straight flow. It is not saved on its own: saving the pack has to pick it up
  // from memory.
  Level().flows = {{0, 6}};
  auto& h = *EditorHelper::Instance();
  EXPECT_EQ(h.name, "alpha");
  // Premium is written in reverse, as "isOpen": true gives false here, and the second merge below
  // gives true.
  h.isPremium = true;
  h.title = "T";
  ASSERT_TRUE(h.SaveThisPack());
  const Json package = ReadJson("MASTER/alpha_package.txt");
  ASSERT_EQ(package.size(), 2u);
  EXPECT_EQ(package[0]["flows"], Json::parse("[[0,6]]"));
  const Json entry = ReadJson("MASTER/packs.txt")[0];
  EXPECT_EQ(entry.dump(),
            R"({"key":"packs.packs.0","num":0,"name":"alpha","color":"blue","levels":"alpha_package","title":"T",)"
            R"("onSale":true,"onLive":false,"isOpen":false,"unlockLevelNumber":0})");
  pb::Data::Root root;
  ASSERT_TRUE(root.ParseFromString(ReadFile(project_ / "assets/Resources/Data.Root.MASTER.bin")));
  // A flow is stored as one byte for each cell. The length is given because the first byte is zero
  // and would otherwise end the string at once.
  EXPECT_EQ(root.packs(0).levels(0).flows(0), std::string("\x00\x06", 2));
  // The save must also reload the data in memory, not just write the file.
  EXPECT_EQ(DataContainer<Data::Root>::Data()->packs[0]->levels.size(), 2u);
  EXPECT_EQ(Ed().message->Visible(), "Saved this pack!");

  h.isPremium = false;
  ASSERT_TRUE(h.MergePackInPacksFile());
  EXPECT_EQ(ReadJson("MASTER/packs.txt")[0]["isOpen"], true);
}

TEST_F(EditorFilesTest, TheResourceIsKeptWhenTheSourcesAreRefused) {
  Start();
  // Builds a good resource first, so there is something to lose when the next build is refused.
  ASSERT_TRUE(EditorHelper::Json2Binary());
  const std::string good = ReadFile(project_ / "assets/Resources/Data.Root.MASTER.bin");
  // On the 3x3 board cell 0 is row 0, column 0 and cell 4 is row 1, column 1.
  Level().flows = {{0, 4}};  // not one row or column
  EXPECT_FALSE(EditorHelper::Instance()->SaveThisPack());
  EXPECT_EQ(ReadFile(project_ / "assets/Resources/Data.Root.MASTER.bin"), good);
  EXPECT_TRUE(Logged(engine::LogType::Error, "do not share a row or a column"));
}

TEST_F(EditorFilesTest, NewPacksAreAppendedWithAFolderAndOneLevel) {
  Start();
  auto& h = *EditorHelper::Instance();
  h.newPackName = "gamma";
  // The new pack goes to the end, takes its position as folder number (002) and becomes the open
  // pack. The input is emptied, so a second click does not ask for the same name again.
  h.CreateNewPack();
  EXPECT_EQ(Names(), (std::vector<std::string>{"alpha", "beta", "gamma"}));
  EXPECT_EQ(Ed().packIdx, 2);
  EXPECT_TRUE(fs::exists(Data() / "MASTER/000_NORMAL/002_gamma/1.txt"));
  EXPECT_EQ(ReadJson("MASTER/packs.txt")[2]["levels"], "gamma_package");
  EXPECT_EQ(h.packNameList.size(), 3u);
  EXPECT_TRUE(h.newPackName.empty());
}

TEST_F(EditorFilesTest, NamesThatArePathsAreRefused) {
  Start();
  auto& h = *EditorHelper::Instance();
  for (const char* bad : {"../x", "a/b", "a\\b", ".."}) {
    SCOPED_TRACE(bad);
    // Cleared for each name, so that each one has to bring its own error and cannot pass on an
    // earlier one.
    log_.clear();
    h.newPackName = bad;
    h.CreateNewPack();
    EXPECT_EQ(Names().size(), 2u);
    EXPECT_TRUE(Logged(engine::LogType::Error, "no pack made"));
  }
  EXPECT_FALSE(fs::exists(project_ / "assets/x"));

  // A packs file naming a pack with a path: nothing is read or made outside.
  Json packs = ReadJson("MASTER/packs.txt");
  // Names from the packs file get the same check as typed ones, since they become part of a folder
  // path too. The editor opens nothing, and it refuses to save as well.
  packs[1]["name"] = "../../../outside";
  Write("MASTER/packs.txt", packs.dump());
  log_.clear();
  Ed().GoToPack(1);
  EXPECT_TRUE(Logged(engine::LogType::Error, "The pack name \"../../../outside\" holds"));
  EXPECT_FALSE(Ed().packOpenedWhole);
  EXPECT_FALSE(fs::exists(project_ / "outside"));
  EXPECT_FALSE(Ed().SaveAllLevel());
}

TEST_F(EditorFilesTest, ALinkedPackFolderLeadingOutsideIsNotFollowed) {
  fs::create_directories(project_ / "elsewhere");
  // The real folder moves out and a link takes its place, so the pack's name and path still look
  // right.
  fs::rename(Data() / "MASTER/000_NORMAL/001_beta", project_ / "elsewhere/001_beta");
  fs::create_directory_symlink(project_ / "elsewhere/001_beta", Data() / "MASTER/000_NORMAL/001_beta");
  Start();
  log_.clear();
  Ed().GoToPack(1);
  EXPECT_TRUE(Logged(engine::LogType::Error, "lies outside the data folder"));
  EXPECT_FALSE(Ed().packOpenedWhole);
  // Deleting removes the pack's folder, so it has to resolve the link too; otherwise it could
  // reach levels outside the data folder.
  EXPECT_FALSE(Ed().DeletePack());
  EXPECT_TRUE(fs::exists(project_ / "elsewhere/001_beta/1.txt"));
}

TEST_F(EditorFilesTest, DeletingAPackMovesTheLaterPacksFoldersAndNumbers) {
  // A third pack after the one to be deleted, so there is something to move: gamma goes from
  // position 2 to 1.
  WritePack(2, "gamma", {BarLevel("gamma", 0, 3, 1)});
  Start();
  Ed().GoToPack(1);
  EditorHelper::Instance()->DeleteThisPack();
  const Json packs = ReadJson("MASTER/packs.txt");
  ASSERT_EQ(packs.size(), 2u);
  EXPECT_EQ(packs[1]["name"], "gamma");
  EXPECT_EQ(packs[1]["num"], 1);
  EXPECT_EQ(packs[1]["key"], "packs.packs.2");  // the saved records' key stays
  EXPECT_FALSE(fs::exists(Data() / "MASTER/000_NORMAL/001_beta"));
  EXPECT_FALSE(fs::exists(Data() / "MASTER/beta_package.txt"));
  // Folder names hold the position, so 002_gamma has to become 001_gamma together with the entry's
  // number. If just one of them changed, the editor would look in the wrong folder.
  EXPECT_TRUE(fs::exists(Data() / "MASTER/000_NORMAL/001_gamma/1.txt"));
  EXPECT_FALSE(fs::exists(Data() / "MASTER/000_NORMAL/002_gamma"));
  EXPECT_EQ(Ed().packIdx, 0);
  // The data in memory is rebuilt as well, so it no longer holds the deleted pack.
  EXPECT_EQ(DataContainer<Data::Root>::Data()->packs.size(), 2u);
}

TEST_F(EditorFilesTest, PackSaveHelperInsertsBeforeTheLastAndRenumbers) {
  WritePack(2, "c", {BarLevel("c", 0, 3, 1)});
  WritePack(3, "d", {BarLevel("d", 0, 3, 1)});
  WritePack(4, "e", {BarLevel("e", 0, 3, 1)});
  Start();
  auto* save = Ed().gameObject()->GetComponentInChildren<PackSaveHelper>(true);
  // The number does not choose the place. With five packs the new one still lands at position 4,
  // just before the last, and "e" moves on to 5.
  save->num = 99;
  save->name = "new";
  save->color = PACK_COLOR::red;
  ASSERT_TRUE(save->Save());
  const Json packs = ReadJson("MASTER/packs.txt");
  EXPECT_EQ(Names(), (std::vector<std::string>{"alpha", "beta", "c", "d", "new", "e"}));
  for (std::size_t i = 0; i < packs.size(); ++i) {
    // Here the keys are renumbered along with the positions, unlike after a deletion, where a
    // moved pack keeps its old key.
    EXPECT_EQ(packs[i]["key"], "packs.packs." + std::to_string(i));
    EXPECT_EQ(packs[i]["num"], static_cast<int>(i));
  }
  EXPECT_EQ(packs[4].dump(),
            R"({"key":"packs.packs.4","num":4,"name":"new","title":"","levelSceneTitle":[],"description":"",)"
            R"("unlockDescription":"","releaseVersion":"","packCategory":"","onSale":false,"onLive":false,)"
            R"("color":"red","isOpen":false,"unlockLevelNumber":0,"levels":"new_package","author":""})");
  // The pack that moved takes its folder along.
  EXPECT_TRUE(fs::exists(Data() / "MASTER/000_NORMAL/005_e/1.txt"));
  EXPECT_FALSE(fs::exists(Data() / "MASTER/000_NORMAL/004_e"));
  EXPECT_TRUE(Logged(engine::LogType::Log, "packs.txt saved in assets/levels/MASTER/packs.txt"));
}

TEST_F(EditorFilesTest, KeyFromOriginRekeysPackagesAndReadsTimePackagesByTheirName) {
  // A name ending in "_time" has its package in a file with the ending moved behind "package":
  // daily_time is read from daily_package_time.txt.
  WritePack(2, "daily_time", {});
  Write("MASTER/daily_package_time.txt", Json::array({BarLevel("x", 7, 3, 1)}).dump());
  // Removes the file under the ordinary name, so the test can pass only by way of the time name.
  fs::remove(Data() / "MASTER/daily_time_package.txt");
  Start();
  EditorHelper::Instance()->KeyFromOrigin();
  const Json time = ReadJson("MASTER/daily_package_time.txt");
  // Keyed by the reserved pack keys in order, up to the first position the packs file lacks.
  EXPECT_EQ(time[0]["key"], "art.0");
  // The level was written with num 7 and gets its position in the package instead.
  EXPECT_EQ(time[0]["num"], 0);
  // Position 0 gets "tutorial" and position 1 "regular", whatever the packs' own names are; the
  // part after the dot is the level's index.
  EXPECT_EQ(ReadJson("MASTER/alpha_package.txt")[1]["key"], "tutorial.1");
  EXPECT_EQ(ReadJson("MASTER/beta_package.txt")[0]["key"], "regular.0");
  EXPECT_TRUE(Logged(engine::LogType::Error, "not include regular2at packs.txt"));
}

TEST_F(EditorFilesTest, WallSetsLiveInTheWallFileWithNoSeparator) {
  Start();
  Level().walls = {{0, 3}};
  Level().blocks = {4};
  auto* garage = Ed().gameObject()->GetComponentInChildren<EditorWallGarage>(true);
  // Set 1 becomes the second entry of the file. The message asks for a rebuild, since this writes
  // the text source.
  ASSERT_TRUE(garage->Save(1));
  const Json walls = ReadJson("MASTERwalls.txt");
  ASSERT_EQ(walls.size(), 2u);
  EXPECT_EQ(walls[1]["num"], 1);
  EXPECT_EQ(walls[1]["walls"], Json::parse("[[0,3]]"));
  EXPECT_EQ(Ed().message->Visible(), "Plz do\nJson->Binary");
  // Moves to another level first, so that the walls and blocks found there come from the file and
  // not from what was just edited.
  Ed().GoToLevel(1);
  ASSERT_TRUE(garage->Load(1));
  EXPECT_EQ(Level().width, 3);
  EXPECT_EQ(Level().blocks, (std::vector<std::int32_t>{4}));
  // The file has two sets, so index 5 is beyond its end and the load reports failure.
  EXPECT_FALSE(garage->Load(5));
}

TEST_F(EditorFilesTest, PackageHandlerRebuildsThePackListFromItsInfos) {
  Start();
  ASSERT_TRUE(EditorHelper::Json2Binary());
  auto* handler = Ed().gameObject()->GetComponentInChildren<PackageHandler>(true);
  handler->Refresh();
  ASSERT_EQ(handler->basicPacks.size(), 2u);  // no category is basic
  EXPECT_EQ(handler->basicPacks[1].name, "beta");
  EXPECT_EQ(handler->basicPacks[1].order, 1);

  // Two infos of order 1 and none of order 0: a warning, nothing written.
  handler->basicPacks[0].order = 1;
  // Both infos now have order 1. The log is cleared so that the warning comes from this attempt.
  log_.clear();
  EXPECT_FALSE(handler->Apply());
  EXPECT_TRUE(Logged(engine::LogType::Warning, "The orders are overlapped!"));
  EXPECT_FALSE(fs::exists(Data() / "packs.txt"));
  // Distinct orders that skip a position lose no pack either.
  handler->basicPacks[0].order = 2;
  // The orders are now 2 and 1. They differ, yet position 0 has no pack, so the list is refused as
  // well: the orders must fill 0 up to the count less one.
  EXPECT_FALSE(handler->Apply());
  EXPECT_FALSE(fs::exists(Data() / "packs.txt"));

  // Swapped: beta first, now live and red.
  handler->basicPacks[0].order = 1;
  // Completes the swap to orders 1 and 0. The list is written by order and the keys follow the new
  // positions, so beta gets "packs.packs.0".
  handler->basicPacks[1].order = 0;
  handler->basicPacks[1].isLive = true;
  handler->basicPacks[1].color = PACK_COLOR::red;
  ASSERT_TRUE(handler->Apply());
  // This list lies directly in the data folder, not in MASTER. It also differs in form: "levels"
  // holds the levels themselves and not the name of a package file.
  const Json list = ReadJson("packs.txt");
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0]["name"], "beta");
  EXPECT_EQ(list[0]["key"], "packs.packs.0");
  EXPECT_EQ(list[0]["onLive"], true);
  EXPECT_EQ(list[0]["color"], "red");
  EXPECT_EQ(list[0]["levels"][0]["key"], "beta.0");
  EXPECT_EQ(ReadJson("alpha_package.txt").size(), 2u);
  EXPECT_TRUE(Logged(engine::LogType::Log, "packs.txt saved"));
}

}  // namespace
}  // namespace editortest
