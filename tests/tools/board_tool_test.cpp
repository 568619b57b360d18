/*
 * Runs the tools program as a child process and searches its printed text for the expected parts
 * of a board. The fixture writes a small level file with two levels through the protobuf classes,
 * and the tests print it plain, turned for a day, or with bad arguments. Stdout and stderr arrive
 * as one string, so results and error messages are checked the same way. The last test parses the
 * starter level file in this process to learn its pack and level counts, then has the tool print
 * each level with and without a date.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "foundation/data/context_holder.h"
#include "puzzle/data/data_builder.h"
#include "puzzle/data/level_data.pb.h"
#include "tests/fixtures/temp_files.h"

namespace {

// The code is -1 when the child did not exit by itself, for instance after a signal; out holds
// stdout and stderr together.
struct ToolRun {
  int code;
  std::string out;
};

// The arguments reach the shell as they are, so a path with a space in it would be split into two
// words.
ToolRun Tool(const std::string& args) {
  const std::string cmd = PP_TOOLS_BIN " " + args + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  std::string out;
  char buf[512];
  while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  // pclose returns a wait status, not the exit code: on Linux exit 2 arrives as 512. It has to be
  // unpacked before it is compared.
  const int status = pclose(p);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

// Packs cell numbers into a string, one byte a cell: {0, 2, 8} becomes the bytes 00 02 08. The
// bytes are pushed one at a time because cell 0 is a zero byte, which would end a C string.
std::string Cells(std::initializer_list<int> cells) {
  std::string s;
  for (int c : cells) s.push_back(static_cast<char>(c));
  return s;
}

class BoardTool : public ::testing::Test {
 protected:
  std::filesystem::path dir = fixtures::TestPath("board_tool");
  std::filesystem::path file = dir / "levels.bin";

  // Starts from an empty folder, so a file left by an earlier run cannot change the result. Cells
  // count from the bottom left along the rows: cell = y * width + x, so in the 3 x 3 level cell 8
  // is x 2, y 2, the top right.
  void SetUp() override {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    pb::Data::Root root;
    auto* pack = root.add_packs();
    pack->set_num(0);
    pack->set_name("test");
    // 3 x 3 full: colour 0 along the bottom and up the right, colour 1 the rest; walls on 3 and 4.
    auto* a = pack->add_levels();
    a->set_num(0);
    a->set_width(3);
    a->set_height(3);
    a->set_key("test.0");
    // A flow names its ends and turning points: 0, 2, 8 also fills cells 1 and 5. The ends 0 and 8
    // get the holes, and cell 2 is the bend.
    a->add_flows(Cells({0, 2, 8}));
    a->add_flows(Cells({3, 4}));
    // A flow's colour is its position in the list, so this third one prints as 2.
    a->add_flows(Cells({6, 7}));
    // A wall names the two cells it parts: 3 and 4 are side by side and print "|" between them, 4
    // and 7 lie one above the other and print "_" between their rows.
    a->add_walls(Cells({3, 4}));
    a->add_walls(Cells({4, 7}));
    // 3 x 2 art level with a gap and a block.
    auto* b = pack->add_levels();
    b->set_num(1);
    b->set_width(3);
    b->set_height(2);
    b->set_key("test.1");
    b->set_isartlevel(true);
    b->add_flows(Cells({0, 2}));
    // A flow of a single cell gives a hole without a pipe.
    b->add_flows(Cells({3}));
    // Cell 4 is a block and prints as #. Cell 5 is in no flow and no block, so it is the gap and
    // prints as a dot.
    b->add_blocks(4);
    std::ofstream(file, std::ios::binary) << root.SerializeAsString();
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
};

TEST_F(BoardTool, PrintsGridPositionsScaleAndPieces) {
  const ToolRun r = Tool("board print " + file.string() + " 0 0");
  ASSERT_EQ(r.code, 0) << r.out;
  // The top row prints first and a cell takes two characters, itself and a separator. "+" is a
  // piped cell without a hole. A wall line stands between the upper two rows; the lower two have
  // no wall between them and so no such line.
  EXPECT_NE(r.out.find("level test.0 pack 0 level 0 3x3 full\n"
                       "2 2 0 \n"
                       "  _   \n"
                       "1|1 + \n"
                       "0 + + \n"
                       "root scale (1.66667, 1.66667, 1)\n"),
            std::string::npos)
      << r.out;
  // Tiles lie 2 apart around the origin. With three columns cell 0 has x = (0 - 1) * 2 = -2, and y
  // likewise; with two rows, as in the next test, y is -1 or 1.
  EXPECT_NE(
      r.out.find(
          "tile 0 at (-2, -2, -1) hole 0 pipe end pipe_start_red rot 90 scale 1,-1 ring in box 2x1 frame -"),
      std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("tile 2 at (2, -2, -1) hole - pipe bent pipe_round-60_red"), std::string::npos)
      << r.out;
}

TEST_F(BoardTool, PrintsBlocksGapsAndFrames) {
  const ToolRun r = Tool("board print " + file.string() + " 0 1");
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("3x2 art gaps\n1 # . \n0 + 0 \n"), std::string::npos) << r.out;
  // Tile 3 has the board's edge to the left and above and the block to the right, so those three
  // sides are framed. Tile 0 below it leaves the bottom open.
  EXPECT_NE(r.out.find("tile 3 at (-2, 1, -1) hole 1 pipe none box 2x2 frame frameR frameL frameT frameRT "
                       "frameLT frameRBR"),
            std::string::npos)
      << r.out;
  // The block is no neighbour: tile 3 closes its right side, and the bottom row's middle tile its top.
  EXPECT_NE(
      r.out.find(
          "tile 1 at (0, -1, -1) hole - pipe straight pipe_red rot 90 scale 1,1 box 2x1 frame frameT frameB"),
      std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("block 4 at (0, 1, -1)"), std::string::npos) << r.out;
}

TEST_F(BoardTool, DailyTurnsTheFlows) {
  // 2024-03-05 and level 0: s = 2032, a left-right mirror of the flows; the walls stay.
  const ToolRun r = Tool("board print " + file.string() + " 0 0 --daily 2024-03-05");
  ASSERT_EQ(r.code, 0) << r.out;
  // The mirror takes x to 2 - x, so the flow 0, 2, 8 becomes 2, 0, 6 and its holes land at the
  // bottom right and top left. The "|" is still between cells 3 and 4.
  EXPECT_NE(r.out.find("daily 2024-03-05 transform 4\n0 2 2 \n  _   \n+|1 1 \n+ + 0 \n"), std::string::npos)
      << r.out;
}

TEST_F(BoardTool, HoleColoursAboveNineAreHexDigits) {
  // 16 x 2: sixteen colours, each a column.
  pb::Data::Root root;
  auto* pack = root.add_packs();
  pack->set_name("wide");
  auto* lv = pack->add_levels();
  lv->set_width(16);
  lv->set_height(2);
  lv->set_key("wide.0");
  // Cell x + 16 is the one right above x, so both cells of a column are holes of one colour and
  // the two printed rows are equal.
  for (int x = 0; x < 16; ++x) lv->add_flows(Cells({x, x + 16}));
  const auto wide = dir / "wide.bin";
  std::ofstream(wide, std::ios::binary) << root.SerializeAsString();
  const ToolRun r = Tool("board print " + wide.string() + " 0 0");
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("16x2 full\n"
                       "0 1 2 3 4 5 6 7 8 9 a b c d e f \n"
                       "0 1 2 3 4 5 6 7 8 9 a b c d e f \n"
                       "root scale"),
            std::string::npos)
      << r.out;
}

TEST_F(BoardTool, BadInputExitsWithTwo) {
  struct Case {
    std::string args, message;
  };
  // Pack and level numbers start at 0, so pack 1 of one pack and level 2 of two levels are the
  // first ones out of range.
  const Case cases[] = {
      {"board print " + file.string() + " 1 0", "has no pack 1 (1 packs)"},
      {"board print " + file.string() + " 0 2", "pack 0 (test) has no level 2 (2 levels)"},
      {"board print " + file.string() + " x 0", "PACK: 'x' is not a whole number"},
      {"board print " + file.string() + " 0 0 --daily 2024-02-30", "--daily: '2024-02-30' is not a day"},
      {"board print " + (dir / "missing.bin").string() + " 0 0", "no file " + (dir / "missing.bin").string()},
      {"board print", "FILE is required"},
      {"board show", "unknown command 'show'"},
  };
  for (const auto& c : cases) {
    const ToolRun r = Tool(c.args);
    EXPECT_EQ(r.code, 2) << c.args;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << c.args << ": " << r.out;
  }
  // The byte 08 announces a varint as field 1, and the file ends before its value, so parsing
  // fails. This overwrites the fixture's file and has to follow the cases that need it whole.
  std::ofstream(file, std::ios::binary) << std::string("\x08", 1);  // a truncated varint
  const ToolRun bad = Tool("board print " + file.string() + " 0 0");
  EXPECT_EQ(bad.code, 2) << bad.out;
}

TEST(BoardToolStarterSet, PrintsEveryLevel) {
  const std::filesystem::path res = PP_STARTER_LEVELS;
  std::ifstream in(res, std::ios::binary);
  ASSERT_TRUE(in) << res;
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto root = Data::DataBuilder::Deserialize<Data::Root>(bytes);
  ASSERT_TRUE(root);
  ASSERT_FALSE(root->packs.empty());
  int levels = 0;
  for (size_t p = 0; p < root->packs.size(); ++p)
    for (size_t l = 0; l < root->packs[p]->levels.size(); ++l, ++levels) {
      // PACK and LEVEL are positions in the lists, not the num fields stored in the data.
      const std::string at = std::to_string(p) + " " + std::to_string(l);
      for (const std::string extra : {"", " --daily 2026-12-27"}) {
        const ToolRun r = Tool("board print " + res.string() + " " + at + extra);
        EXPECT_EQ(r.code, 0) << at << extra << ": " << r.out;
        EXPECT_NE(r.out.find("root scale"), std::string::npos) << at;
      }
    }
  // Packs without levels would skip the loop body and pass unseen.
  EXPECT_GT(levels, 0);
}

}  // namespace
