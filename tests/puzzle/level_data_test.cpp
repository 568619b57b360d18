/*
 * Checks the progress, name, default records and pool membership of level data built in memory.
 * Pack sets each level's record directly, so a test decides which levels are cleared and then asks
 * the package for the figures it derives from them. A new fixture object, and with it a new world,
 * is made for each test.
 */
#include "puzzle/data/level_data.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/world.h"

namespace {

class LevelDataTest : public ::testing::Test {
 protected:
  engine::World world;

  // A pack of `count` levels numbered 0..count-1; the first `cleared` are cleared.
  static std::shared_ptr<Data::Package> Pack(int count, int cleared, bool perfect = false) {
    auto p = std::make_shared<Data::Package>();
    for (int i = 0; i < count; ++i) {
      auto l = std::make_shared<Data::Level>();
      l->num = i;
      l->record().isClear = i < cleared;
      l->record().isPerfectClear = perfect && i < cleared;
      p->levels.push_back(l);
    }
    return p;
  }
};

TEST_F(LevelDataTest, PackProgress) {
  struct Case {
    int count, cleared;
    // lastCleared is the num of the first uncleared level minus one, so 10 levels with 3 cleared
    // give 3 - 1 = 2. An empty pack gives -1 yet counts as perfect, as no level in it is
    // uncleared.
    int lastCleared, stars;
    bool perfect;
  } cases[] = {
      {5, 0, -1, 0, false},    // first level not cleared
      {10, 3, 2, 3, false},    // fourth level (num 3) not cleared
      {30, 30, 29, 30, true},  // all cleared
      {0, 0, -1, 0, true},
  };
  for (auto& c : cases) {
    // The perfect argument is left out, so no record has isPerfectClear set, and 30 of 30 must
    // still be perfect.
    auto p = Pack(c.count, c.cleared);
    EXPECT_EQ(p->LastClearedLevelIdx(), c.lastCleared) << c.count << "/" << c.cleared;
    EXPECT_EQ(p->StarCount(), c.stars) << c.count << "/" << c.cleared;
    EXPECT_EQ(p->MaxStarCount(), c.count);
    EXPECT_EQ(p->IsPerfectClear(), c.perfect) << c.count << "/" << c.cleared;
  }
}

TEST_F(LevelDataTest, LastClearedLevelIdxUsesTheLevelsNumber) {
  auto p = Pack(4, 1);
  p->levels[1]->num = 7;  // the first uncleared level decides, by its num
  EXPECT_EQ(p->LastClearedLevelIdx(), 6);
  // Level 0 is now the first uncleared one, so the result is 0 - 1 = -1 although level 2 is
  // cleared.
  p->levels[0]->record().isClear = false;
  p->levels[2]->record().isClear = true;
  EXPECT_EQ(p->LastClearedLevelIdx(), -1);
  EXPECT_EQ(p->StarCount(), 1);  // gaps count too
}

TEST_F(LevelDataTest, PerfectClearNeedsOnlyClearedLevels) {
  EXPECT_TRUE(Pack(3, 3, false)->IsPerfectClear());
  EXPECT_FALSE(Pack(3, 2, true)->IsPerfectClear());
}

TEST_F(LevelDataTest, GetRecordsInLevelOrder) {
  auto p = Pack(3, 2);
  auto records = p->GetRecords();
  ASSERT_EQ(records.size(), 3u);
  EXPECT_TRUE(records[0]->isClear);
  EXPECT_FALSE(records[2]->isClear);
  records[2]->bestMoveCount = 4;  // records are the holders' own, not copies
  EXPECT_EQ(p->levels[2]->record().bestMoveCount, 4);
}

TEST_F(LevelDataTest, MinMoveCountCountsNonEmptyFlows) {
  Data::Level l;
  // Two of the seven flows are empty, which leaves 7 - 2 = 5.
  l.flows = {{0, 1}, {}, {2, 3}, {4, 5}, {6, 7}, {}, {8, 9}};
  EXPECT_EQ(l.MinMoveCount(), 5);
}

TEST_F(LevelDataTest, PackName) {
  Data::Package p;
  p.name = "classic";
  // The number is padded to three digits without counting the minus sign, and longer numbers keep
  // all their digits.
  struct Case {
    int num;
    const char* want;
  } cases[] = {{0, "000_classic"},
               {7, "007_classic"},
               {42, "042_classic"},
               {1234, "1234_classic"},
               {-5, "-005_classic"}};
  for (auto& c : cases) {
    p.num = c.num;
    EXPECT_EQ(p.GetPackName(), c.want);
  }
  // With no name at all the number and the underscore still remain.
  p.name.reset();
  p.num = 1;
  EXPECT_EQ(p.GetPackName(), "001_");
}

TEST_F(LevelDataTest, FreshRecordsHaveTheirDefaults) {
  Data::GameData g;
  EXPECT_EQ(g.record(), Data::SaveData{});
  EXPECT_TRUE(g.record().enableBGM);
  EXPECT_TRUE(g.record().enableSFX);
  EXPECT_EQ(g.record().theme, Data::THEME::XMAS);
  Data::Level l;
  EXPECT_EQ(l.record(), (Data::LevelRecord{false, false, 0}));
  Data::Package p;
  EXPECT_EQ(p.record(), (Data::PackageRecord{false, false, 0}));
}

TEST_F(LevelDataTest, HoldersJoinThePoolAndLeaveItWhenDestroyed) {
  {
    Data::Level a;
    Data::Package b;
    EXPECT_THAT(ContextPool::list(), ::testing::ElementsAre(&a, &b));
    // Reset drops a and b while both are alive, so only c, made afterwards, is listed; the list
    // must also end up empty once all three are destroyed.
    ContextPool::Reset();
    Data::GameData c;
    EXPECT_THAT(ContextPool::list(), ::testing::ElementsAre(&c));
  }
  EXPECT_TRUE(ContextPool::list().empty());
}

}  // namespace
