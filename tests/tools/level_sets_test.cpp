// The level sets: the starter fixture the tests play (tests/fixtures/levels) and the shipped set
// (assets/Resources/Data.Root.MASTER.bin), whose packs stand where the pack screens, daily
// puzzle, art gauge and tutorial look for them. Every board is full: each cell on one line or a
// block, each line a chain of neighbouring cells between its holes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "foundation/data/context_holder.h"
#include "metagame/director/director.h"
#include "puzzle/data/data_builder.h"

namespace {

namespace fs = std::filesystem;

// These tests load whole level data files and check each pack and board in them. Load reads a file
// and deserializes it, FullLines expands the stored corner points of each line into all its cells,
// and ExpectFullBoard counts how often each cell is covered by a line or a block. The starter set
// is checked against general limits. The shipped set is compared pack by pack with a table of
// positions, flags and board sizes, so a change to that data needs the same change in the table.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A failed load is recorded here without stopping the test, and the root returned may be null.
// Callers must assert on it before use.
std::shared_ptr<Data::Root> Load(const fs::path& file) {
  auto root = Data::DataBuilder::Deserialize<Data::Root>(ReadFile(file));
  EXPECT_TRUE(root && root->savedata) << file;
  return root;
}

// The full cell lists of a level's lines; fails on a step that is not along a row or a column.
std::vector<std::vector<int>> FullLines(const Data::Level& l) {
  std::vector<std::vector<int>> lines;
  for (const auto& flow : l.flows) {
    std::vector<int> cells;
    // An empty flow gives an empty line, which ExpectFullBoard then rejects as shorter than two
    // cells.
    if (!flow.empty()) cells.push_back(flow[0]);
    for (std::size_t k = 1; k < flow.size(); ++k) {
      int cur = cells.back();
      const int to = flow[k];
      // Exactly one of the two must hold. On a board five wide, 4 to 5 shares neither row nor
      // column although the numbers are neighbours, and a repeated cell shares both.
      const bool sameRow = cur / l.width == to / l.width, sameCol = cur % l.width == to % l.width;
      EXPECT_TRUE(sameRow != sameCol) << cur << " -> " << to;
      // Needed for the loop below to end: stepping by whole rows never reaches a target in another
      // column.
      if (sameRow == sameCol) break;
      // On a board five wide, 16 to 18 steps by 1 and adds 17 and 18, while 16 to 6 steps by -5
      // and adds 11 and 6.
      const int step = sameRow ? (to > cur ? 1 : -1) : (to > cur ? l.width : -l.width);
      while (cur != to) cells.push_back(cur += step);
    }
    lines.push_back(cells);
  }
  return lines;
}

void ExpectFullBoard(const Data::Level& l) {
  std::vector<int> cover(static_cast<std::size_t>(l.width * l.height), 0);
  for (const auto& line : FullLines(l)) {
    EXPECT_GE(line.size(), 2u);
    // The checked access throws on a cell outside the board, including a negative one, which
    // becomes a huge index in the cast.
    for (int c : line) ++cover.at(static_cast<std::size_t>(c));
  }
  for (int c : l.blocks) ++cover.at(static_cast<std::size_t>(c));
  // A count of 0 is a cell left open. A count of 2 or more means that lines cross or that a line
  // runs over a block.
  for (std::size_t c = 0; c < cover.size(); ++c) EXPECT_EQ(cover[c], 1) << "cell " << c;
}

TEST(StarterLevels, FullSolvedBoards) {
  auto root = Load(PP_STARTER_LEVELS);
  ASSERT_TRUE(root);
  ASSERT_GE(root->packs.size(), 2u);
  int levels = 0;
  std::set<int> sizes;
  for (std::size_t p = 0; p < root->packs.size(); ++p) {
    const auto& pack = *root->packs[p];
    EXPECT_EQ(pack.num, static_cast<int>(p));
    ASSERT_TRUE(pack.name);
    // The level index starts again in each pack, while the total runs on across the packs for the
    // minimum of 20.
    for (std::size_t i = 0; i < pack.levels.size(); ++i, ++levels) {
      const auto& l = *pack.levels[i];
      SCOPED_TRACE(*pack.name + "." + std::to_string(i));
      EXPECT_EQ(l.num, static_cast<int>(i));
      EXPECT_EQ(l.key, *pack.name + "." + std::to_string(i));
      EXPECT_GE(l.width, 5);
      EXPECT_LE(l.width, 8);
      EXPECT_GE(l.height, 5);
      EXPECT_LE(l.height, 8);
      // Packs both sides into one number: 5x5 gives 505 and 8x8 gives 808. Heights stay far below
      // 100, so two sizes cannot collide.
      sizes.insert(l.width * 100 + l.height);
      ExpectFullBoard(l);
      EXPECT_GE(l.MinMoveCount(), 3);
    }
  }
  EXPECT_GE(levels, 20);
  EXPECT_TRUE(sizes.count(505) && sizes.count(808));
  root.reset();
}

struct SizeRun {
  int count, width, height;  // `count` levels of one board size, in level order
};

// One row of the table, whose index is the pack's expected position in the data. The runs in
// boards follow each other in level order, and their counts add up to the size of the pack.
struct ShippedPack {
  const char* name;
  const char* category;
  bool open, onSale, onLive;
  int unlock;
  std::vector<SizeRun> boards;
};

// Gives the same number of levels to each size, in the order listed. Sizes 5 to 9 with 30 each
// make 150 levels, the first 30 of them 5x5.
std::vector<SizeRun> Square(std::initializer_list<int> sizes, int each) {
  std::vector<SizeRun> runs;
  for (int s : sizes) runs.push_back({each, s, s});
  return runs;
}

TEST(ShippedLevels, PacksStandWhereTheGameReadsThemAndEveryBoardIsFull) {
  const std::vector<ShippedPack> want = {
      {"tutorial", "BASIC", true, false, false, 0, {{2, 5, 5}}},
      {"regular", "BASIC", true, false, true, 0, Square({5, 6, 7, 8, 9}, 30)},
      {"art", "BASIC", false, false, true, 30, {{20, 7, 9}}},
      {"regular2", "BASIC", false, false, true, 60, Square({5, 6, 7, 8, 9}, 30)},
      {"wall", "BONUS", false, false, true, 20, Square({6, 7, 8, 9}, 15)},
      {"5x5", "PREMIUM", false, true, true, 0, Square({5}, 100)},
      {"6x6", "PREMIUM", false, true, true, 0, Square({6}, 100)},
      {"7x7", "PREMIUM", false, true, true, 0, Square({7}, 100)},
      {"8x8", "PREMIUM", false, true, true, 0, Square({8}, 100)},
      {"9x9", "PREMIUM", false, true, true, 0, Square({9}, 100)},
      {"10x10", "PREMIUM", false, true, true, 0, Square({10}, 30)},
      {"11x11", "PREMIUM", false, true, true, 0, Square({11}, 30)},
      {"12x12", "PREMIUM", false, true, true, 0, Square({12}, 30)},
      {"regular_package_time", "TIME", false, false, true, 50, Square({5, 6, 7, 8, 9}, 6)},
      {"5x5_package_time", "TIME", false, false, true, 50, Square({5}, 30)},
  };
  auto root = Load(fs::path(PP_SOURCE_DIR) / "assets/Resources/Data.Root.MASTER.bin");
  ASSERT_TRUE(root);
  // Fatal, because the loop uses one index for both lists.
  ASSERT_EQ(root->packs.size(), want.size());
  for (std::size_t p = 0; p < want.size(); ++p) {
    const auto& pack = *root->packs[p];
    const auto& w = want[p];
    SCOPED_TRACE(w.name);
    EXPECT_EQ(pack.num, static_cast<int>(p));
    EXPECT_EQ(pack.key, "packs.packs." + std::to_string(p));
    EXPECT_EQ(pack.name, w.name);
    // Only the first 13 packs are compared with the level keys. The two TIME packs stand after
    // them at 13 and 14.
    if (p < 13) {
      EXPECT_EQ(Director::LEVEL_KEYS[p], w.name) << "the position the level keys give the pack";
    }
    EXPECT_EQ(pack.packCategory, w.category);
    EXPECT_EQ(pack.isOpen, w.open);
    EXPECT_EQ(pack.onSale, w.onSale);
    EXPECT_EQ(pack.onLive, w.onLive);
    EXPECT_EQ(pack.unlockLevelNumber, w.unlock);
    // Runs on from one size to the next: in the regular pack, index 30 is the first 6x6 board.
    // Keys and numbers use this same index.
    std::size_t i = 0;
    for (const SizeRun& run : w.boards)
      for (int k = 0; k < run.count && i < pack.levels.size(); ++k, ++i) {
        const auto& l = *pack.levels[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(l.num, static_cast<int>(i));
        EXPECT_EQ(l.key, std::string(w.name) + "." + std::to_string(i));
        EXPECT_EQ(l.width, run.width);
        EXPECT_EQ(l.height, run.height);
        ExpectFullBoard(l);
        EXPECT_GE(l.MinMoveCount(), 3);
        // Checked both ways: a level in the art pack must have the flag and a level elsewhere must
        // not.
        EXPECT_EQ(l.isArtLevel, pack.name == "art");
        if (l.isArtLevel) {
          EXPECT_FALSE(l.artColors.empty());
        }
        if (pack.name == "wall") {
          EXPECT_FALSE(l.walls.empty());
          // The wall pack has 15 levels of each size, so blocks begin with the 7x7 boards. The
          // equality also fails if an earlier level has a block.
          EXPECT_EQ(!l.blocks.empty(), i >= 15) << "blocks from the 16th wall level on";
        }
      }
    EXPECT_EQ(pack.levels.size(), i);
  }
  // The tutorial's first line, which its guide finger traces.
  ASSERT_FALSE(root->packs[0]->levels.empty());
  const auto first = FullLines(*root->packs[0]->levels[0]);
  ASSERT_FALSE(first.empty());
  // On the 5x5 board these cells are row 3, columns 1 to 3, counted from 0. Changing the first
  // tutorial level means checking the guide finger as well.
  EXPECT_EQ(first[0], (std::vector<int>{16, 17, 18}));
  root.reset();
}

}  // namespace
