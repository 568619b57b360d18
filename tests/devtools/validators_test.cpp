// Validators and level sorting on loaded level data: what they change, say and write.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "devtools/validators/level_validator.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs_store.h"
#include "foundation/data/data_container.h"
#include "foundation/runtime/debugger.h"
#include "puzzle/data/data_builder.h"
#include "puzzle/data/level_data.h"
#include "puzzle/data/level_data.pb.h"
#include "tests/fixtures/temp_files.h"

namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Json = nlohmann::json;

// Each inner list becomes one flow, a byte string. A level given only a number and a key gets the
// single flow 0, 1, which the flow check leaves alone.
struct LevelSpec {
  int num;
  std::string key;
  std::vector<std::vector<int>> flows = {{0, 1}};
};

// Gives each test its own temp tree, with res for the packed level data the world reads and data
// for the text files the validators write. Log texts gather in lines_, in the order they were
// logged, so tests can check both wording and sequence.
class ValidatorsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fixtures::TestPath("pp_validators");
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "res");
    fs::create_directories(dir_ / "data");
    // The callback captures this, so TearDown has to remove it by this key before the fixture
    // object goes away.
    logKey_ = engine::Log::AddCallback([this](const std::string& text, const std::string&, engine::LogType) {
      lines_.push_back(text);
    });
  }
  void TearDown() override {
    engine::Log::RemoveCallback(logKey_);
    // The world goes before the folder that its resources root points into is deleted.
    world_.reset();
    fs::remove_all(dir_);
  }

  // A world whose level data is the packs given, each a name and its levels.
  void Load(const std::vector<std::pair<std::string, std::vector<LevelSpec>>>& packs) {
    pb::Data::Root root;
    for (size_t p = 0; p < packs.size(); ++p) {
      auto* pack = root.add_packs();
      pack->set_num(static_cast<int>(p));
      // Keys come out distinct by position, packs.packs.0, packs.packs.1 and so on.
      // PackKeysAreCheckedForOverlaps relies on that form to build a duplicate.
      pack->set_key("packs.packs." + std::to_string(p));
      pack->set_name(packs[p].first);
      for (const auto& spec : packs[p].second) {
        auto* l = pack->add_levels();
        l->set_num(spec.num);
        l->set_key(spec.key);
        l->set_width(5);
        l->set_height(5);
        // Every number is narrowed to one char, so {3, 7} turns into a two-byte string and {} into
        // an empty flow. Values must fit in a char.
        for (const auto& f : spec.flows) l->add_flows(std::string(f.begin(), f.end()));
      }
    }
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the world below can read it.
    std::ofstream(dir_ / "res" / "Data.Root.bin", std::ios::binary) << root.SerializeAsString();
    engine::World::Options o;
    o.resourcesRoot = dir_ / "res";
    world_ = std::make_unique<engine::World>(o);
    ZarnPlatform::Diagnostics::Debugger::SetCurrentLogLevel(ZarnPlatform::Diagnostics::LogLevel::Verbose);
    // Assigned at every Load, so the reset() in WritesStayInsideTheDataFolder does not carry over
    // into a later test that loads.
    ValidatorFiles::DataFolder() = dir_ / "data";
    ASSERT_TRUE(DataContainer<Data::Root>::Data());  // its loading lines go before the checks'
    lines_.clear();
  }
  // A reference into the live container, so changes made by a validator show here at once. Load
  // must have run, and at() throws for an index past the last pack.
  Data::Package& Pack(int i) { return *DataContainer<Data::Root>::Data()->packs.at(i); }
  std::vector<int> Nums(int pack) {
    std::vector<int> out;
    for (const auto& l : Pack(pack).levels) out.push_back(l->num);
    return out;
  }
  // Counts log lines that hold the text anywhere. A line with the text twice still counts once.
  int LinesWith(const std::string& part) const {
    return static_cast<int>(std::count_if(lines_.begin(), lines_.end(),
                                          [&](const std::string& l) { return l.find(part) != std::string::npos; }));
  }

  fs::path dir_;
  std::unique_ptr<engine::World> world_;
  std::vector<std::string> lines_;
  int logKey_ = 0;
};

TEST_F(ValidatorsTest, SortIndexRenumbersByPositionWithOneLinePerPack) {
  // Pack a has the numbers 0, 1, 1, 3, and the third level takes its position 2. Pack b already
  // matches its positions, so it gets no log line.
  Load({{"a", {{0, "a.0"}, {1, "a.1"}, {1, "a.1"}, {3, "a.3"}}}, {"b", {{0, "b.0"}, {1, "b.1"}}}});
  LevelValidator::SortIndex();
  EXPECT_EQ(Nums(0), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_THAT(lines_, ElementsAre("a's index is sorted."));
  EXPECT_TRUE(fs::is_empty(dir_ / "data"));  // nothing written
}

TEST_F(ValidatorsTest, CheckKeyReportsOverlappedAndInvalidKeysWithoutChanges) {
  // The key p.2 at index 1 causes both errors: it repeats the key of index 2, and it differs from
  // p.1, the pack name with its index.
  Load({{"p", {{0, "p.0"}, {1, "p.2"}, {2, "p.2"}}}});
  LevelValidator::CheckKey();
  EXPECT_EQ(lines_.front(), "Check level keys.");
  EXPECT_EQ(LinesWith("p_pack has overlapped level keys."), 1);
  EXPECT_EQ(LinesWith("p_pack has invalid level keys.(not packName.index)"), 1);
  // The wrong key and the expected one precede the error.
  EXPECT_THAT(lines_, ::testing::Contains("p.1"));
  EXPECT_EQ(Pack(0).levels[1]->key, "p.2");
}

TEST_F(ValidatorsTest, CheckFlowDropsDummyLinesAndWritesThePackUnderItsDataSet) {
  // The empty flow in the middle is the dummy. Pack q has none, so it is neither logged nor named
  // in a saved file.
  Load({{"p", {{0, "p.0", {{3, 7}, {}, {12, 14}}}, {1, "p.1"}}}, {"q", {{0, "q.0"}}}});
  // The data set becomes a folder level, so the file lands in data/A. The log line names the
  // Assets path instead of the real temp path.
  engine::PlayerPrefs::SetString("DataSet", "A");
  LevelValidator::CheckFlow();
  EXPECT_EQ(Pack(0).levels[0]->flows, (std::vector<Data::Bytes>{{3, 7}, {12, 14}}));
  EXPECT_EQ(LinesWith("p_pack has dummy flows."), 1);
  EXPECT_EQ(LinesWith("q_pack"), 0);
  EXPECT_EQ(LinesWith("File saved in Assets/Data/text/A/p_package.txt"), 1);
  const Json written = Json::parse(fixtures::ReadFile(dir_ / "data" / "A" / "p_package.txt"));
  ASSERT_EQ(written.size(), 2u);
  EXPECT_EQ(written[0]["flows"], Json::parse("[[3, 7], [12, 14]]"));
  EXPECT_FALSE(fs::exists(dir_ / "data" / "q_package.txt"));
}

TEST_F(ValidatorsTest, ValidateKeyRenewsKeysAndWritesWithoutADataSet) {
  // Only x is wrong here. It becomes p.0 from the pack name and its position, and the whole pack
  // is then written straight into the data folder, with no data set level in between.
  Load({{"p", {{0, "x"}, {1, "p.1"}}}});
  LevelValidator::ValidateKey(Pack(0));
  EXPECT_EQ(Pack(0).levels[0]->key, "p.0");
  const Json written = Json::parse(fixtures::ReadFile(dir_ / "data" / "p_package.txt"));
  EXPECT_EQ(written[0]["key"], "p.0");
  EXPECT_EQ(LinesWith("File saved in Assets/Data/text/p_package.txt"), 1);
}

TEST_F(ValidatorsTest, SortingWritesTheLevelsInNumberOrder) {
  Load({{"p", {{4, "p.4"}, {2, "p.2"}, {0, "p.0"}, {3, "p.3"}, {1, "p.1"}}}});
  // Sorting works on a copy and writes it to the fixed name new_package.txt, not to a file named
  // after the pack.
  SortLevel::SortByNum(Pack(0));
  const Json sorted = Json::parse(fixtures::ReadFile(dir_ / "data" / "new_package.txt"));
  ASSERT_EQ(sorted.size(), 5u);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(sorted[i]["num"], i);
  EXPECT_EQ(Nums(0), (std::vector<int>{4, 2, 0, 3, 1}));  // the pack itself is unchanged

  // This one changes the pack itself. Each number drops by one with no stop at zero, so 4, 2, 0,
  // 3, 1 becomes 3, 1, -1, 2, 0, and the file carries the pack's name.
  SortLevel::MinusMinusNum(Pack(0));
  EXPECT_EQ(Nums(0), (std::vector<int>{3, 1, -1, 2, 0}));
  EXPECT_TRUE(fs::exists(dir_ / "data" / "p_package.txt"));
}

TEST_F(ValidatorsTest, PackKeysAreCheckedForOverlaps) {
  Load({{"a", {}}, {"b", {}}});
  PackValidator::CheckKey();
  EXPECT_EQ(LinesWith("Keys of packs are valid"), 1);
  // Pack 1 now repeats the key Load gave to pack 0. Neither pack has levels, so only the pack keys
  // matter.
  DataContainer<Data::Root>::Data()->packs[1]->key = "packs.packs.0";
  PackValidator::CheckKey();
  EXPECT_EQ(LinesWith("Packs have overlapped keys"), 1);
}

TEST_F(ValidatorsTest, WritesStayInsideTheDataFolder) {
  Load({{"../escape", {{0, "x"}}}, {"ok", {{0, "x"}}}});
  LevelValidator::ValidateKey(Pack(0));
  // From the data folder, ../escape would resolve to this path, which is still inside the test's
  // own temp tree and is removed with it.
  EXPECT_FALSE(fs::exists(dir_ / "escape_package.txt"));
  EXPECT_EQ(LinesWith("Not saved: ../escape_package.txt"), 1);
  EXPECT_EQ(LinesWith("File saved in"), 0);
  // A data set that is no plain name is refused too.
  engine::PlayerPrefs::SetString("DataSet", "..");
  // Pack ok has a harmless name, so the refusal comes from the data set alone.
  LevelValidator::ValidateKey(Pack(1));
  EXPECT_EQ(LinesWith("Not saved: ../ok_package.txt"), 1);
  // Without a data folder nothing is written and nothing claims it was.
  engine::PlayerPrefs::SetString("DataSet", "");
  ValidatorFiles::DataFolder().reset();
  LevelValidator::ValidateKey(Pack(1));
  EXPECT_FALSE(fs::exists(dir_ / "data" / "ok_package.txt"));
  // lines_ is cleared only in Load, so this zero covers all three attempts of the test.
  EXPECT_EQ(LinesWith("File saved in"), 0);
}

}  // namespace
