// The starter level set the tests play (built from tests/fixtures/levels): full, solved boards.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "foundation/data/context_holder.h"
#include "puzzle/data/data_builder.h"

namespace {

namespace fs = std::filesystem;

// Reads in binary mode so the deserializer gets the bytes unchanged. A file that cannot be opened
// gives an empty string instead of an exception.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

const fs::path kResource = fs::path(PP_STARTER_LEVELS);

TEST(StarterLevels, FullSolvedBoards) {
  auto root = Data::DataBuilder::Deserialize<Data::Root>(ReadFile(kResource));
  ASSERT_TRUE(root->savedata);
  // A fatal check, because the loop below would pass without testing anything on an empty pack
  // list.
  ASSERT_GE(root->packs.size(), 2u);
  int levels = 0;
  std::set<int> sizes;
  for (std::size_t p = 0; p < root->packs.size(); ++p) {
    const auto& pack = *root->packs[p];
    EXPECT_EQ(pack.num, static_cast<int>(p));
    // Fatal because the name is dereferenced for the trace and for the expected key of each level.
    ASSERT_TRUE(pack.name);
    for (std::size_t i = 0; i < pack.levels.size(); ++i, ++levels) {
      const auto& l = *pack.levels[i];
      SCOPED_TRACE(*pack.name + "." + std::to_string(i));
      EXPECT_EQ(l.num, static_cast<int>(i));
      EXPECT_EQ(l.key, *pack.name + "." + std::to_string(i));
      EXPECT_GE(l.width, 5);
      EXPECT_LE(l.width, 8);
      EXPECT_GE(l.height, 5);
      EXPECT_LE(l.height, 8);
      // Packs both sides into one number, so 5 wide by 8 high is 508 and 8 by 5 is 805.
      sizes.insert(l.width * 100 + l.height);
      // Every cell on exactly one flow; each flow a chain of neighbouring cells between its holes.
      std::vector<int> cover(static_cast<std::size_t>(l.width * l.height), 0);
      for (const auto& flow : l.flows) {
        ASSERT_GE(flow.size(), 2u);
        int cur = flow[0];
        // The first cell is counted here and the walk counts only cells it steps onto, so a bend
        // shared by two stretches counts once.
        ++cover[cur];
        for (std::size_t k = 1; k < flow.size(); ++k) {
          const int to = flow[k];
          const bool sameRow = cur / l.width == to / l.width, sameCol = cur % l.width == to % l.width;
          // Exactly one must hold: neither means a diagonal, both a repeated cell. It also
          // guarantees that the walk below ends on `to`: at width 5, from 2 to 12 the step is 5,
          // through 7.
          ASSERT_TRUE(sameRow != sameCol) << cur << " -> " << to;
          const int step = sameRow ? (to > cur ? 1 : -1) : (to > cur ? l.width : -l.width);
          while (cur != to) {
            cur += step;
            ++cover[cur];
          }
        }
      }
      // A 0 here is an uncovered cell, a 2 a crossing or overlap.
      for (std::size_t c = 0; c < cover.size(); ++c) EXPECT_EQ(cover[c], 1) << "cell " << c;
      EXPECT_GE(l.MinMoveCount(), 3);
    }
  }
  EXPECT_GE(levels, 20);
  EXPECT_TRUE(sizes.count(505) && sizes.count(808));
  root.reset();
}

}  // namespace
