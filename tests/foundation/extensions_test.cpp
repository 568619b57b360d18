/*
 * Checks the list and tile helpers of Extensions and the direction, object-tree, run-once and
 * level-progress helpers of AccessOpt. The list tests concentrate on empty input, ties and
 * overflow, where each helper has its own convention. The tile tests first lay a board through
 * their fixture, because neighbour lookup depends on shared board state. The next-level tests
 * write a serialized Root into a temporary resources folder, and one runs with no data at all.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/prefs/prefs_store.h"
#include "foundation/data/context_holder.h"
#include "foundation/data/data_container.h"
#include "foundation/data/json_file_system.h"
#include "puzzle/data/level_data.pb.h"
#include "puzzle/util/access_opt.h"
#include "puzzle/util/extensions.h"
#include "tests/foundation/log_capture.h"
#include "tests/puzzle/board_fixture.h"

namespace {

// The id tells apart elements with equal keys, which makes stable order and the choice among ties
// visible.
struct Keyed {
  std::string id;
  int key;
  bool operator==(const Keyed&) const = default;
};

std::string Ids(const std::vector<Keyed>& l) {
  std::string s;
  for (auto& k : l) s += k.id;
  return s;
}

TEST(ExtensionsTest, OrderByIsStableAndMinKeepsTheFirst) {
  std::vector<Keyed> l{{"a", 3}, {"b", 1}, {"c", 2}, {"d", 1}};
  auto key = [](const Keyed& k) { return k.key; };
  // b and d share key 1 and keep their input order, giving b, d, c, a. Min settles the same tie by
  // returning b.
  EXPECT_EQ(Ids(Extensions::OrderBy(l, key)), "bdca");
  EXPECT_EQ(Extensions::Min(l, key).id, "b");
  // A list of objects has no neutral value to return, so Min throws when it is empty. The integer
  // forms return one instead: the largest int for Min and the smallest for Max.
  EXPECT_THROW(Extensions::Min(std::vector<Keyed>{}, key), std::out_of_range);
  EXPECT_EQ(Extensions::Min(std::vector<int32_t>{}), 2147483647);
  EXPECT_EQ(Extensions::Max(std::vector<int32_t>{}), -2147483647 - 1);
  // The sum wraps at 32 bits: 2147483649 less 4294967296 is -2147483647.
  EXPECT_EQ(Extensions::Sum(std::vector<int32_t>{2147483647, 2}), -2147483647);
  EXPECT_EQ(Extensions::Sum(l, key), 7);
}

TEST(ExtensionsTest, PerfectShuffleInterleavesTheHalves) {
  std::vector<std::string> five{"a", "b", "c", "d", "e"};
  // Half of five rounds down to two, so a, b interleave with c, d and e is dropped. By the same
  // rule a single element gives an empty list.
  EXPECT_EQ(Extensions::PerfectShuffle(five), (std::vector<std::string>{"a", "c", "b", "d"}));
  EXPECT_EQ(Extensions::PerfectShuffle(std::vector<int>{1, 2, 3, 4, 5, 6}), (std::vector<int>{1, 4, 2, 5, 3, 6}));
  EXPECT_TRUE(Extensions::PerfectShuffle(std::vector<int>{}).empty());
  EXPECT_TRUE(Extensions::PerfectShuffle(std::vector<int>{1}).empty());
}

TEST(ExtensionsTest, ListOperationsReturnNewLists) {
  std::vector<int> l{1, 2, 2, 3};
  EXPECT_EQ(Extensions::Distinct(l), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(Extensions::Except(l, std::vector<int>{2}), (std::vector<int>{1, 3}));
  EXPECT_EQ(Extensions::Where(l, [](int v) { return v > 1; }), (std::vector<int>{2, 2, 3}));
  EXPECT_EQ(Extensions::Select(l, [](int v) { return static_cast<uint8_t>(v * 2); }), (std::vector<uint8_t>{2, 4, 4, 6}));
  EXPECT_EQ(Extensions::First(l, [](int v) { return v > 1; }), 2);
  EXPECT_EQ(Extensions::Last(l, [](int v) { return v < 3; }), 2);
  // When nothing matches, First returns the element type's default, which for a pointer is null.
  EXPECT_EQ(Extensions::First(std::vector<Tile*>{}, [](Tile*) { return true; }), nullptr);
  EXPECT_TRUE(Extensions::All(std::vector<bool>{}, [](bool b) { return b; }));
  EXPECT_FALSE(Extensions::Any(std::vector<uint8_t>{}));
  EXPECT_TRUE(Extensions::Any(l, [](int v) { return v == 3; }));
  // Order and repeats do not count, so the two lists are compared as sets.
  EXPECT_TRUE(Extensions::IsSame(std::vector<int>{1, 1, 2}, std::vector<int>{2, 1}));
  EXPECT_EQ(Extensions::SelectMany({{1, 2}, {}, {3}}), (std::vector<uint8_t>{1, 2, 3}));
}

// The returned reference is to one shared list that the next call overwrites, so a caller that
// needs the values for longer must copy them.
TEST(ExtensionsTest, ByteToIntReusesOneList) {
  engine::World world;
  auto& first = Extensions::ByteToInt({1, 2});
  auto& second = Extensions::ByteToInt({7});
  EXPECT_EQ(&first, &second);
  EXPECT_EQ(first, (std::vector<int32_t>{7}));
}

TEST(ExtensionsTest, MemoizeCallsOncePerArgument) {
  int calls = 0;
  auto once = Extensions::Memoize([&] { return ++calls; });
  EXPECT_EQ(once(), 1);
  EXPECT_EQ(once(), 1);
  auto square = Extensions::Memoize<int>([&](const int& v) { return ++calls, v * v; });
  EXPECT_EQ(square(3), 9);
  EXPECT_EQ(square(3), 9);
  EXPECT_EQ(square(4), 16);
  // Both functions add to the same counter: one call for the function without arguments, then one
  // each for 3 and 4. The repeats are answered from the cache.
  EXPECT_EQ(calls, 3);
}

TEST(ExtensionsTest, DirectionBetweenCells) {
  struct Case {
    int prev, next;
    DIR dir;
  };
  // Only the difference counts: less than the width of 5 is sideways, exactly 5 is up or down.
  // Rows are not checked, so 4 is left of 5 although it ends the row below.
  for (auto [prev, next, dir] : {Case{5, 5, DIR::NULL_}, {5, 6, DIR::RIGHT}, {5, 9, DIR::RIGHT}, {5, 10, DIR::UP},
                                 {5, 4, DIR::LEFT}, {5, 1, DIR::LEFT}, {5, 0, DIR::DOWN}}) {
    SCOPED_TRACE(next);
    EXPECT_EQ(AccessOpt::GetDirTo(prev, next, 5), dir);
  }
}

TEST(ExtensionsTest, CopiesAndPrints) {
  std::vector<std::vector<uint8_t>> rows{{1, 2}, {3}};
  auto copy = AccessOpt::CopyJagged(rows);
  // Writes into an inner row, since a copy that shared its rows with the source would pass a check
  // of the outer list alone.
  copy[0][0] = 9;
  EXPECT_EQ(rows[0][0], 1);
  testutil::LogCapture log;
  AccessOpt::Print(rows);
  AccessOpt::Print(std::vector<std::vector<engine::Vector2>>{{{1, 2.5f}}});
  Extensions::Print(std::vector<int>{4, 5}, "p");
  // Each Print call is a single log entry with its line breaks inside, and a space follows every
  // value, the last included.
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"1 2 \n3 \n", " /1 2.5/ \n", "p\n4 5 "}));
}

class TileHelpersTest : public testutil::BoardTest {};

TEST_F(TileHelpersTest, TakeNeverHoldsTheLastTileAndSkipFromPosition) {
  Lay(5, 1);
  const auto& line = Board::tileList();
  struct Case {
    int n;
    size_t take, skip;
  };
  // Take is capped at one less than the length, so 9 of five tiles gives 4, and a list of one
  // gives none. Skip starts at position n, so 3 leaves positions 3 and 4. Zero and negative counts
  // take nothing and skip nothing.
  for (auto [n, take, skip] : {Case{3, 3, 2}, {4, 4, 1}, {9, 4, 0}, {-1, 0, 5}, {-3, 0, 5}, {0, 0, 5}}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(Extensions::Take(line, n).size(), take);
    EXPECT_EQ(Extensions::Skip(line, n).size(), skip);
  }
  EXPECT_EQ(Extensions::Take(line, 2)[1], line[1]);
  EXPECT_EQ(Extensions::Skip(line, 3)[0], line[3]);
  EXPECT_TRUE(Extensions::Take({line[0]}, 1).empty());
  testutil::LogCapture log;
  Extensions::Print(Extensions::Take(line, 2), "line");
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0], "line\ntile (Tile) tile (Tile) ");
}

TEST_F(TileHelpersTest, NeighboursAndBlocksStopAtTheBoardEdges) {
  Lay(3, 3);
  // Cells run 0 to 8, row by row from the bottom, so up adds 3 and down subtracts 3. The centre
  // tile, 4, is the only block.
  Board::blockList() = {T(4)};
  EXPECT_EQ(Extensions::GetNear(T(3), DIR::LEFT), nullptr) << "first column, though cell 2 exists";
  EXPECT_EQ(Extensions::GetNear(T(2), DIR::RIGHT), nullptr);
  EXPECT_EQ(Extensions::GetNear(T(4), DIR::UP), T(7));
  EXPECT_EQ(Extensions::GetNear(T(4), DIR::DOWN), T(1));
  EXPECT_EQ(Extensions::GetNear(T(7), DIR::UP), nullptr);
  EXPECT_EQ(Extensions::GetNear(T(1), DIR::DOWN), nullptr);
  EXPECT_EQ(Extensions::GetNear(T(4), DIR::NULL_), nullptr);
  // IsBlock asks about the tile next door, which is the centre in these two calls. In the two
  // below, the neighbour lies off the board, and that counts as not blocked.
  EXPECT_TRUE(Extensions::IsBlock(T(3), DIR::RIGHT));
  EXPECT_TRUE(Extensions::IsBlock(T(1), DIR::UP));
  EXPECT_FALSE(Extensions::IsBlock(T(5), DIR::RIGHT));
  EXPECT_FALSE(Extensions::IsBlock(T(6), DIR::LEFT));
}

TEST_F(TileHelpersTest, ChildLookupIncludesInactiveObjects) {
  auto* root = world.CreateGameObject("root");
  auto* a = world.CreateGameObject("a", root);
  auto* b = world.CreateGameObject("target", a);
  b->AddComponent<Tile>();
  // Turning off the parent makes target inactive in the hierarchy too, and the lookup must still
  // find it.
  a->SetActive(false);
  EXPECT_EQ(AccessOpt::GetChildOrNull(root, "target"), b);
  EXPECT_EQ(AccessOpt::GetChildOrNull(root, "root"), root);
  EXPECT_NE(AccessOpt::GetChildComponentOrDefault<Tile>(root, "target"), nullptr);
  // The object exists but has no Tile, which gives null just as a missing object would.
  EXPECT_EQ(AccessOpt::GetChildComponentOrDefault<Tile>(root, "a"), nullptr);
  EXPECT_EQ(AccessOpt::GetChildOrNull(root, "none"), nullptr);
  EXPECT_TRUE(AccessOpt::IsSameList(std::vector<uint8_t>{1, 2, 2}, std::vector<uint8_t>{2, 1}));
  EXPECT_FALSE(AccessOpt::IsSameList(std::vector<uint8_t>{1}, std::vector<uint8_t>{1, 3}));
}

TEST_F(TileHelpersTest, OnlyOnceAnswersTrueOnce) {
  EXPECT_TRUE(AccessOpt::OnlyOnce("tutorial"));
  EXPECT_FALSE(AccessOpt::OnlyOnce("tutorial"));
  // The first call stores 1 under the caller's own key, so the key must not clash with another
  // preference.
  EXPECT_EQ(engine::PlayerPrefs::GetInt("tutorial"), 1);
}

class NextLevelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps parallel runs apart, and the removal below clears what an earlier run
    // with the same id left behind.
    root_ = std::filesystem::temp_directory_path() / ("pp_next_level_" + std::to_string(::getpid()));
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
    engine::World::Options o;
    o.resourcesRoot = root_;
    world_ = std::make_unique<engine::World>(o);
  }
  void TearDown() override {
    // The world goes first, so its resources folder is not deleted while it is still alive.
    world_.reset();
    std::filesystem::remove_all(root_);
  }
  // Packs with the given level counts.
  void WriteData(const std::vector<int>& counts) {
    pb::Data::Root r;
    for (size_t p = 0; p < counts.size(); ++p) {
      auto* pack = r.add_packs();
      pack->set_num(static_cast<int>(p));
      pack->set_key("pack" + std::to_string(p));
      for (int i = 0; i < counts[p]; ++i) {
        auto* l = pack->add_levels();
        l->set_num(i);
        l->set_width(2);
        l->set_height(1);
        // The length must be given because the first byte is zero; read as a C string, the flow
        // would be empty.
        l->add_flows(std::string("\x00\x01", 2));
      }
    }
    std::ofstream(root_ / "Data.Root.bin", std::ios::binary) << r.SerializeAsString();
  }
  // The answer carries the pack in x and the level in y; whole numbers make it easy to compare as
  // a pair.
  static std::pair<int, int> Next(int pack, int level) {
    auto v = AccessOpt::GetSafeNextLevel(pack, level);
    return {static_cast<int>(v.x), static_cast<int>(v.y)};
  }
  std::filesystem::path root_;
  std::unique_ptr<engine::World> world_;
};

TEST_F(NextLevelTest, RollsOverToTheNextPackAfterTheLastLevel) {
  WriteData({3, 0, 2});
  using P = std::pair<int, int>;
  EXPECT_EQ(Next(0, 0), P(0, 1));
  EXPECT_EQ(Next(0, 1), P(0, 2));
  EXPECT_EQ(Next(0, 2), P(2, 0)) << "the last level; the empty pack is passed over";
  // A level past the end counts as finished, just like the last one, while -1 steps forward to
  // level 0.
  EXPECT_EQ(Next(0, 5), P(2, 0));
  EXPECT_EQ(Next(0, -1), P(0, 0));
  EXPECT_EQ(Next(2, 1), P(0, 0)) << "after the last pack, the first";
  testutil::LogCapture log;
  // Pack 7 does not exist, so the answer is the very first level and the log must say something.
  EXPECT_EQ(Next(7, 0), P(0, 0));
  EXPECT_FALSE(log.lines().empty());
}

TEST_F(NextLevelTest, WithoutDataTheInputComesBackWithAnErrorLine) {
  testutil::LogCapture log;
  // WriteData is not called here, so the resources folder is empty.
  auto v = AccessOpt::GetSafeNextLevel(1, 4);
  EXPECT_EQ(v.x, 1);
  EXPECT_EQ(v.y, 4);
  bool named = false;
  for (auto& t : log.lines()) named = named || t.find("GetSafeNextLevel") != std::string::npos;
  EXPECT_TRUE(named);
}

}  // namespace
