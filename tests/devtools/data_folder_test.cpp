// The level sources' data folder: path checks, the reader of the "MASTER" layout and the
// committed sources.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "devtools/editor/data_path.h"
#include "devtools/editor/level_sources.h"
#include "tests/fixtures/temp_files.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;
using ::testing::HasSubstr;

TEST(DataPath, PlainNames) {
  for (const char* ok : {"classic", "walls_package", "a.b", "MASTER", "pack 1"}) EXPECT_TRUE(DataPath::IsPlainName(ok)) << ok;
  // Two dots are refused even inside a name, as in "x..y", where they lead nowhere. The last entry
  // gives its length because a plain literal would end at the zero byte and leave "a", which is a
  // good name.
  for (const std::string& bad : {std::string(""), std::string("."), std::string(".."), std::string("a/b"),
                                std::string("a\\b"), std::string("x..y"), std::string("a\0b", 3)})
    EXPECT_FALSE(DataPath::IsPlainName(bad)) << bad;
}

class DataFolderTest : public ::testing::Test {
 protected:
  // Clears the folder first, so files left by a run that broke off cannot reach this one.
  void SetUp() override {
    dir_ = fixtures::TestPath("pp_data_folder");
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "data/MASTER");
  }
  void TearDown() override { fs::remove_all(dir_); }
  // Makes the parent folders as needed, so a case can write into a folder it has just removed. The
  // path is relative to the data folder, and binary mode keeps the text byte for byte.
  fs::path Write(const std::string& relative, const std::string& text) {
    fs::create_directories((dir_ / "data" / relative).parent_path());
    std::ofstream(dir_ / "data" / relative, std::ios::binary) << text;
    return dir_ / "data" / relative;
  }
  // A folder with one pack "p" of one 3x1 level, and no wall sets.
  void Minimal() {
    Write("MASTER/packs.txt", R"([{"key":"packs.packs.0","num":0,"name":"p","levels":"p_package"}])");
    Write("MASTER/p_package.txt",
          R"([{"key":"p.0","author":"a","num":0,"width":3,"height":1,"flows":[[0,2]],"walls":null}])");
    // The wall sets lie beside the MASTER folder, not in it: the postfix is joined to the file
    // name with no separator.
    Write("MASTERwalls.txt", "[]");
  }
  // The content checks run only when reading gave no error, so the list holds problems of one
  // stage, not follow-ups from a half-filled root. An empty list means that both stages passed.
  std::vector<std::string> Load(pb::Data::Root& root) {
    std::vector<std::string> errors;
    LevelSources::LoadDataFolder(dir_ / "data", "MASTER", "data", root, errors);
    if (errors.empty()) LevelSources::Check(root, errors);
    return errors;
  }

  fs::path dir_;
};

TEST_F(DataFolderTest, InsideResolvesLinksAndDotDot) {
  fs::create_directories(dir_ / "outside");
  // A link whose own path is inside while its target is not. Comparing path texts alone would
  // accept it.
  fs::create_directory_symlink(dir_ / "outside", dir_ / "data/link");
  EXPECT_TRUE(DataPath::Inside(dir_ / "data", "MASTER/packs.txt"));
  EXPECT_TRUE(DataPath::Inside(dir_ / "data", "new/file.txt"));  // need not exist yet
  EXPECT_FALSE(DataPath::Inside(dir_ / "data", "../outside/x.txt"));
  EXPECT_FALSE(DataPath::Inside(dir_ / "data", "link/x.txt"));
  // Refused although it names a folder inside, because the second argument has to be relative.
  EXPECT_FALSE(DataPath::Inside(dir_ / "data", dir_ / "data/MASTER"));  // absolute
  // The sibling's name starts with "data", so a bare comparison of text prefixes would take it for
  // the data folder. Whole path parts have to be compared.
  fs::create_directories(dir_ / "data-other");
  EXPECT_FALSE(DataPath::Inside(dir_ / "data", "../data-other/x"));
}

TEST_F(DataFolderTest, ReadsPacksInEntryOrderWithTheirPackageFilesAndWallSets) {
  // The entries run b, a, against the alphabet, so an order taken from file names or a folder
  // listing would show.
  Write("MASTER/packs.txt",
        R"([{"num":0,"name":"b","levels":"b_package"},{"num":1,"name":"a","color":"red","levels":"a_package"}])");
  Write("MASTER/a_package.txt", R"([{"num":0,"width":2,"height":1,"flows":[[0,1]]}])");
  Write("MASTER/b_package.txt", R"([{"num":0,"width":3,"height":1,"flows":[[0,2]]},{"num":1,"width":2,"height":1,"flows":[[1,0]]}])");
  Write("MASTERwalls.txt", R"([{"key":"w","num":0,"width":4,"walls":[[0,1]],"blocks":[3]}])");
  pb::Data::Root root;
  ASSERT_THAT(Load(root), ::testing::IsEmpty());
  // None of the files written here gives this key; the reader supplies it.
  EXPECT_EQ(root.savedata().key(), "savedata");
  ASSERT_EQ(root.packs_size(), 2);
  EXPECT_EQ(root.packs(0).name(), "b");
  EXPECT_EQ(root.packs(0).levels_size(), 2);
  EXPECT_EQ(root.packs(1).color(), "red");
  EXPECT_EQ(root.packs(1).levels(0).width(), 2);
  ASSERT_EQ(root.walls_size(), 1);
  EXPECT_EQ(root.walls(0).blocks(0), 3);
}

TEST_F(DataFolderTest, ProblemsNameTheFile) {
  // A null pointer means that the file is not written at all, which differs from a file with wrong
  // content.
  struct Case {
    const char* what;
    const char* packs;   // MASTER/packs.txt, or none
    const char* walls;   // MASTERwalls.txt, or none
    const char* error;
  };
  const Case cases[] = {
      {"no packs file", nullptr, "[]", "data/MASTER/packs.txt: cannot be read"},
      {"packs file no JSON", "[{", "[]", "data/MASTER/packs.txt: "},
      {"packs file no array", "{}", "[]", "data/MASTER/packs.txt: expected an array of pack entries"},
      {"no levels", R"([{"num":0,"name":"p"}])", "[]", "[0].levels: expected the name of the package file"},
      {"levels climbs", R"([{"num":0,"name":"p","levels":"../p_package"}])", "[]", "\"../p_package\" holds"},
      {"levels has a folder", R"([{"num":0,"name":"p","levels":"x/p_package"}])", "[]", "holds a path separator"},
      {"levels empty", R"([{"num":0,"name":"p","levels":""}])", "[]", "\"\" is empty"},
      {"missing package", R"([{"num":0,"name":"p","levels":"q_package"}])", "[]",
       "data/MASTER/q_package.txt: cannot be read"},
      {"unknown pack field", R"([{"num":0,"nam":"p","levels":"p_package"}])", "[]", "[0] nam: unknown field"},
      {"no wall sets", R"([{"num":0,"name":"p","levels":"p_package"}])", nullptr, "data/MASTERwalls.txt: cannot be read"},
      {"wall sets no array", R"([{"num":0,"name":"p","levels":"p_package"}])", "3", "expected an array of wall sets"},
      {"pack num off", R"([{"num":1,"name":"p","levels":"p_package"}])", "[]", "num 1 is not its position"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts each case from an empty data folder, so the files of the case before cannot stand in
    // for one that is meant to be missing. The package "p_package" is present each time, which
    // leaves the case's own fault as the first one met.
    fs::remove_all(dir_ / "data");
    Write("MASTER/p_package.txt", R"([{"num":0,"width":3,"height":1,"flows":[[0,2]]}])");
    if (c.packs) Write("MASTER/packs.txt", c.packs);
    if (c.walls) Write("MASTERwalls.txt", c.walls);
    pb::Data::Root root;
    const auto errors = Load(root);
    ASSERT_FALSE(errors.empty());
    // Looks at the first error only and for a part of it, so wording from the JSON parser and
    // later errors stay open.
    EXPECT_THAT(errors[0], HasSubstr(c.error));
  }
}

TEST_F(DataFolderTest, APackageFileLinkedOutsideIsNotRead) {
  Minimal();
  fs::create_directories(dir_ / "outside");
  // The file is moved out and a link of the same name put in its place. The name passes as a plain
  // one, so the refusal has to come from resolving the link.
  fs::rename(dir_ / "data/MASTER/p_package.txt", dir_ / "outside/p_package.txt");
  fs::create_symlink(dir_ / "outside/p_package.txt", dir_ / "data/MASTER/p_package.txt");
  pb::Data::Root root;
  const auto errors = Load(root);
  // Exactly one error: the refused file brings no second complaint from the content checks, which
  // Load skips after a reading error.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "data/MASTER/p_package.txt: lies outside the data folder");
}

TEST_F(DataFolderTest, BuildWritesOnlyWhatPassesAndKeepsTheOldFile) {
  Minimal();
  const fs::path out = dir_ / "out.bin";
  std::vector<std::string> errors;
  // The text after the check is evaluated only on failure, so the empty list is not indexed when
  // the build succeeds.
  ASSERT_TRUE(LevelSources::Build(dir_ / "data", "MASTER", "data", out, errors)) << errors[0];
  const std::string first = fixtures::ReadFile(out);
  pb::Data::Root root;
  ASSERT_TRUE(root.ParseFromString(first));
  EXPECT_EQ(root.packs(0).levels(0).key(), "p.0");

  // A flow off the board: refused by the checks, the old resource stays.
  Write("MASTER/p_package.txt", R"([{"num":0,"width":3,"height":1,"flows":[[0,7]]}])");
  // Emptied so that the first entry below belongs to the second build. Its board has the cells 0
  // to 2, which puts the flow's end at 7 outside.
  errors.clear();
  EXPECT_FALSE(LevelSources::Build(dir_ / "data", "MASTER", "data", out, errors));
  EXPECT_THAT(errors[0], HasSubstr("off the board"));
  EXPECT_EQ(fixtures::ReadFile(out), first);
  // A refused build must leave no temporary file next to the output either.
  for (const auto& e : fs::directory_iterator(dir_)) EXPECT_THAT(e.path().filename().string(), ::testing::Not(HasSubstr(".tmp")));
}

// Each pack folder of the committed sources holds the levels of its package file, one a file.
TEST(CommittedSources, EachPackFolderMergesToItsPackageFile) {
  // Works on the sources in the project tree and just reads them, so it fails when a pack folder
  // and its package file were not updated together.
  const fs::path data = fs::path(PP_SOURCE_DIR) / "assets/levels";
  ASSERT_TRUE(LevelSources::IsDataFolder(data));
  const Json packs = Json::parse(fixtures::ReadFile(data / "MASTER/packs.txt"));
  ASSERT_FALSE(packs.empty());
  for (std::size_t p = 0; p < packs.size(); ++p) {
    const std::string name = packs[p]["name"];
    SCOPED_TRACE(name);
    std::string number = std::to_string(p);
    // Pads the position to three digits: 0 gives "000" and 12 gives "012". The min keeps the
    // unsigned subtraction from wrapping at four digits or more, where nothing is added.
    number.insert(0, 3 - std::min<std::size_t>(3, number.size()), '0');
    const fs::path dir = data / "MASTER/000_NORMAL" / (number + "_" + name);
    ASSERT_TRUE(fs::is_directory(dir));
    const Json package = Json::parse(fixtures::ReadFile(data / "MASTER" / (packs[p]["levels"].get<std::string>() + ".txt")));
    std::size_t files = 0;
    for (const auto& e : fs::directory_iterator(dir)) files += e.path().extension() == ".txt";
    // With equal counts, and the loop below opening 1.txt up to that count, a gap in the numbering
    // makes a read fail and an extra file makes this line fail.
    ASSERT_EQ(files, package.size());
    Json merged = Json::array();
    // File names count from 1, while the levels in the package count from 0.
    for (std::size_t k = 1; k <= files; ++k) {
      const Json one = Json::parse(fixtures::ReadFile(dir / (std::to_string(k) + ".txt")));
      ASSERT_EQ(one.size(), 1u);
      merged.push_back(one[0]);
    }
    // The dumps of ordered JSON are compared, so the order of the keys has to agree as well as the
    // values.
    EXPECT_EQ(merged.dump(), package.dump());
  }
}

}  // namespace
