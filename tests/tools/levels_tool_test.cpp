// pipepuzzle-tools levels dump / build, run as the built program.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "puzzle/data/level_data.pb.h"
#include "tests/fixtures/temp_files.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;
using ::testing::AllOf;
using ::testing::HasSubstr;

#if defined(__SANITIZE_ADDRESS__)
// GCC defines __SANITIZE_ADDRESS__, while Clang answers through __has_feature. The feature test
// needs its own nested #if, because a preprocessor without __has_feature could not parse the call
// even behind a defined() check on the same line.
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

// Outcome of one run of the tool. Both streams are held as strings, so a Result stays valid after
// the next Run overwrites the files they were read from.
struct Result {
  // Exit code, or -1 when the shell did not exit normally. The tests expect 0 for success and 2
  // for refused input or arguments.
  int rc;
  std::string out, err;
};

// Write and LevelSource put inputs into dir_, Run starts the built tool through a shell and
// captures its output in the same directory, and TearDown deletes everything. Tests pass paths
// below dir_ to the tool, so nothing is left behind for the next test.
class LevelsToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fixtures::FreshTestDir("pp_levels_tool");
  }
  void TearDown() override { fs::remove_all(dir_); }

  // `shell` runs first in the same shell (a resource limit, say).
  Result Run(const std::string& args, const std::string& shell = "") {
    // The two names are reused, so each run replaces the previous capture. args is pasted in
    // unquoted because it holds several words, which leaves the quoting of paths to the caller;
    // shell must bring its own separator at the end.
    const auto out = dir_ / "stdout", err = dir_ / "stderr";
    const std::string cmd = shell + "'" + PP_TOOLS_BIN + "' " + args + " >'" + out.string() + "' 2>'" +
                            err.string() + "'";
    const int status = std::system(cmd.c_str());
    // system() returns a wait status, so the exit code has to be extracted before it can be
    // compared with 2. Exit codes lie between 0 and 255, so -1 cannot be mistaken for one.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, fixtures::ReadFile(out), fixtures::ReadFile(err)};
  }
  fs::path Write(const std::string& name, const std::string& bytes) {
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the tool is started on it. Binary mode and the string's own length keep zero
    // bytes intact.
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
    return dir_ / name;
  }
  // A source holding one pack "p" whose only level is `level` (num, key and author added).
  fs::path LevelSource(Json level) {
    // level is a copy, so the caller's object is unchanged and can still be compared with a later
    // dump. The number must be 0 because build refuses a num that differs from the level's
    // position.
    level["num"] = 0;
    // Json::array states that a list is meant; a bare {level} can be read as a copy of the level
    // itself.
    Json pack = {{"num", 0}, {"name", "p"}, {"levels", Json::array({level})}};
    return Write("src.json", pack.dump());
  }

  fs::path dir_;
};

// Absent strings, lists and messages print as null, while absent numbers and flags print as 0 and
// false. The level bytes are given with an explicit length of 14 because they contain a zero byte,
// at which a plain C string would end.
TEST_F(LevelsToolTest, DumpPrintsEveryFieldWithNullsForAbsentData) {
  pb::Data::Root r;
  auto* p = r.add_packs();
  p->set_name("classic");
  p->set_onlive(true);
  // The level message 10 03 18 03 22 04 00 02 05 03 22 02 06 08.
  p->add_levels()->ParseFromString(
      std::string("\x10\x03\x18\x03\x22\x04\x00\x02\x05\x03\x22\x02\x06\x08", 14));
  // Height and walls are left unset here, so the expected wall entry has height 0 and walls null
  // next to the width and the one block.
  auto* w = r.add_walls();
  w->set_width(3);
  w->add_blocks(4);
  auto res = Run("levels dump '" + Write("in.bin", r.SerializeAsString()).string() + "'");
  ASSERT_EQ(res.rc, 0) << res.err;
  const Json want = Json::parse(R"({"savedata": null,
    "packs": [{"key": null, "un": null, "num": 0, "name": "classic", "title": null, "levelSceneTitle": null,
      "description": null, "unlockDescription": null, "releaseVersion": null, "packCategory": null,
      "onSale": false, "onLive": true, "color": null, "isOpen": false, "unlockLevelNumber": 0, "prevOrder": 0,
      "author": null,
      "levels": [{"key": null, "author": null, "num": 0, "width": 3, "height": 3, "flows": [[0, 2, 5, 3], [6, 8]],
        "walls": null, "blocks": null, "isArtLevel": false, "artWalls": null, "artColors": null}]}],
    "walls": [{"key": null, "num": 0, "width": 3, "height": 0, "walls": null, "blocks": [4]}]})");
  EXPECT_EQ(Json::parse(res.out), want);
  EXPECT_EQ(Json::parse(res.out).dump(), want.dump());  // field order too

  // Zero bytes are a valid protobuf message with no fields set, so an empty file is a success with
  // three nulls and not a read error.
  res = Run("levels dump '" + Write("empty.bin", "").string() + "'");
  ASSERT_EQ(res.rc, 0);
  EXPECT_EQ(Json::parse(res.out).dump(), R"({"savedata":null,"packs":null,"walls":null})");

  r.Clear();
  // Calling the mutable accessor marks the submessage as present without setting anything in it.
  // Dump has to tell that apart from an absent one: {"key":null} here, plain null in the case
  // above.
  r.mutable_savedata();
  res = Run("levels dump '" + Write("save.bin", r.SerializeAsString()).string() + "'");
  EXPECT_EQ(Json::parse(res.out).dump(), R"({"savedata":{"key":null},"packs":null,"walls":null})");
}

TEST_F(LevelsToolTest, DumpOfMalformedDataFailsWithTheReadersError) {
  // A level with unpacked blocks directly followed by packed ones.
  auto res = Run("levels dump '" +
                 Write("bad.bin", std::string("\x12\x06\x62\x04\x30\x01\x32\x00", 8)).string() + "'");
  EXPECT_EQ(res.rc, 2);
  // Empty standard output shows that a failure deep inside the data leaves no half-printed JSON
  // for a caller to pick up.
  EXPECT_EQ(res.out, "");
  EXPECT_THAT(res.err,
              HasSubstr("Data.Level: blocks (field 6): wire type 2 inside a run of unpacked values"));

  // A directory is tried as well as a missing file because Linux lets a directory be opened for
  // reading and fails only at the read, so both stages have to end in the FILE error.
  for (const auto& path : {dir_ / "missing.bin", dir_}) {
    res = Run("levels dump '" + path.string() + "'");
    EXPECT_EQ(res.rc, 2);
    EXPECT_THAT(res.err, AllOf(HasSubstr("FILE: "), HasSubstr(path.string())));
  }
  EXPECT_EQ(Run("levels dump").rc, 2);
  EXPECT_EQ(Run("levels frobnicate a b").rc, 2);
}

TEST_F(LevelsToolTest, DumpOfADeclaredLengthPastTheDataFailsUnderAMemoryLimit) {
  if (kAddressSanitizer) GTEST_SKIP() << "the address sanitizer's reservations exceed any address-space limit";
  // Ten bytes whose innermost flows value claims 2 GiB; 200 MB of address space is plenty.
  const auto file = Write("big.bin", std::string("\x12\x08\x62\x06\x22\xff\xff\xff\xff\x07", 10));
  // ulimit -v counts in KiB and binds the shell that system() starts and its children, so the test
  // process keeps its own limit. A reader that reserved the claimed 2147483647 bytes before
  // comparing them with the data left would run out of memory and never reach the expected
  // message.
  auto res = Run("levels dump '" + file.string() + "'", "ulimit -v 200000; ");
  EXPECT_EQ(res.rc, 2);
  EXPECT_EQ(res.out, "");
  EXPECT_THAT(res.err, HasSubstr("Data.Level: flows (field 4): truncated value (length 2147483647)"));
}

// Covers a source folder that mixes a single pack object, a root object and a file that is no
// source. The second level of pack "a" has an empty flow between two real ones, which must survive
// as an entry so that later flows keep their index.
TEST_F(LevelsToolTest, BuildThenDumpGivesTheSources) {
  fs::create_directories(dir_ / "src");
  Json pack0 = Json::parse(R"({"key": "packs.packs.0", "num": 0, "name": "a", "levelSceneTitle": ["t1", "t2"],
    "onLive": true, "unlockLevelNumber": 3, "levels": [
      {"key": "a.0", "num": 0, "width": 3, "height": 3, "flows": [[0, 2, 5, 3], [6, 8]], "walls": [[3, 6]]},
      {"key": "a.1", "num": 1, "width": 3, "height": 2, "flows": [[0, 2], [], [3, 4]], "blocks": [5],
       "isArtLevel": true, "artWalls": [[1, 4]], "artColors": [[0, 1, 2], [3, 4, 5]]}]})");
  // Save data and walls come from the second file while the packs are spread over both, so build
  // has to merge the files into one root. Pack "b" has num 1, its position after "a".
  Json rest = Json::parse(R"({"savedata": {"key": "save"}, "packs": [{"num": 1, "name": "b", "author": "x",
    "levels": [{"num": 0, "width": 2, "height": 1, "flows": [[0, 1]]}]}],
    "walls": [{"num": 0, "width": 4, "height": 4, "walls": [[0, 1]], "blocks": [3, 5]}]})");
  std::ofstream(dir_ / "src" / "0_a.json") << pack0.dump();
  std::ofstream(dir_ / "src" / "1_rest.json") << rest.dump();
  std::ofstream(dir_ / "src" / "notes.txt") << "not a source";

  const auto bin = dir_ / "out.bin";
  auto res = Run("levels build '" + (dir_ / "src").string() + "' '" + bin.string() + "'");
  ASSERT_EQ(res.rc, 0) << res.err;
  // Two levels from "a" and one from "b"; notes.txt adds nothing and causes no error.
  EXPECT_THAT(res.out, HasSubstr("2 packs, 3 levels"));

  res = Run("levels dump '" + bin.string() + "'");
  ASSERT_EQ(res.rc, 0) << res.err;
  const Json dump = Json::parse(res.out);
  EXPECT_EQ(dump["savedata"]["key"], "save");
  // Stops the test on a wrong size, since indexing a const JSON array past its end is undefined.
  ASSERT_EQ(dump["packs"].size(), 2u);
  EXPECT_EQ(dump["packs"][0]["levelSceneTitle"], Json::parse(R"(["t1", "t2"])"));
  EXPECT_EQ(dump["packs"][0]["unlockLevelNumber"], 3);
  EXPECT_EQ(dump["packs"][1]["author"], "x");
  // Walks the keys of the source, not of the dump, so the nulls that dump prints for absent fields
  // do not count as differences.
  for (auto& [k, v] : pack0["levels"][1].items()) EXPECT_EQ(dump["packs"][0]["levels"][1][k], v) << k;
  EXPECT_EQ(dump["packs"][0]["levels"][0]["walls"], Json::parse("[[3, 6]]"));
  EXPECT_EQ(dump["walls"][0]["blocks"], Json::parse("[3, 5]"));

  // What dump prints builds back to the same bytes.
  const auto again = dir_ / "again.bin";
  // The dump is a root object with nulls for absent fields, so build must read null as "not set".
  // If it stored an empty value instead, the two files could differ.
  ASSERT_EQ(Run("levels build '" + Write("dump.json", res.out).string() + "' '" + again.string() + "'").rc,
            0);
  EXPECT_EQ(fixtures::ReadFile(again), fixtures::ReadFile(bin));
}

TEST_F(LevelsToolTest, BuildRefusesInconsistentLevels) {
  // Each level breaks one rule. Cells are numbered row by row: at width 3, cells 2 and 3 are
  // consecutive but lie in different rows. Rules apply to the filled-in path, not just the
  // corners: [0, 6] covers 0, 3, 6 and so meets [3, 5] at cell 3, and [0, 2, 8, 6, 3, 4, 1] runs
  // 0, 1, 2, 5, 8, 7, 6, 3, 4 and back to 1.
  struct Case {
    const char* name;
    const char* level;  // JSON of the level (num added)
    // Text expected right after the pack and level prefix. It is matched as a substring, so "board
    // 17x16" (272 cells, above the limit of 256) need not quote the rest of the message.
    const char* reason;
  } cases[] = {
      {"corners off one line", R"({"width": 3, "height": 3, "flows": [[0, 4]]})",
       "flow 0 [0, 4]: cells 0 and 4 do not share a row or a column"},
      {"wrap across rows", R"({"width": 3, "height": 3, "flows": [[2, 3]]})",
       "flow 0 [2, 3]: cells 2 and 3 do not share a row or a column"},
      {"repeated corner", R"({"width": 3, "height": 1, "flows": [[0, 0, 2]]})",
       "flow 0 [0, 0, 2]: cells 0 and 0 repeat a corner"},
      {"overlapping flows", R"({"width": 3, "height": 3, "flows": [[0, 6], [3, 5]]})",
       "flow 1 [3, 5]: cell 3 is also on flow 0"},
      {"path crosses itself", R"({"width": 3, "height": 3, "flows": [[0, 2, 8, 6, 3, 4, 1]]})",
       "flow 0 [0, 2, 8, 6, 3, 4, 1]: the path crosses itself at cell 1"},
      {"off the board", R"({"width": 2, "height": 2, "flows": [[0, 8]]})",
       "flow 0 [0, 8]: cell 8 is off the board"},
      {"one end only", R"({"width": 2, "height": 2, "flows": [[1]]})", "flow 0 [1] needs two end cells"},
      {"no flows", R"({"width": 2, "height": 2, "flows": [[], []]})", "no flows"},
      {"absent flows", R"({"width": 2, "height": 2})", "no flows"},
      {"no board", R"({"width": 0, "height": 2, "flows": [[0, 1]]})", "board 0x2 must have 1 to 256 cells"},
      {"too many cells", R"({"width": 17, "height": 16, "flows": [[0, 1]]})", "board 17x16"},
      {"block on a flow", R"({"width": 3, "height": 1, "flows": [[0, 2]], "blocks": [1]})",
       "block 1 is on flow 0"},
      {"wall across a step", R"({"width": 3, "height": 2, "flows": [[0, 2]], "walls": [[1, 2]]})",
       "wall [1, 2] cuts the path of flow 0"},
      {"art wall across a step", R"({"width": 2, "height": 2, "flows": [[0, 2]], "artWalls": [[0, 2]]})",
       "art wall [0, 2] cuts the path of flow 0"},
      {"too many colours",
       R"({"width": 17, "height": 2, "flows": [[0,17],[1,18],[2,19],[3,20],[4,21],[5,22],[6,23],[7,24],[8,25],
           [9,26],[10,27],[11,28],[12,29],[13,30],[14,31],[15,32],[16,33]]})",
       "more than 16 flows"},
      {"art colour off the board", R"({"width": 2, "height": 1, "flows": [[0, 1]], "artColors": [[2]]})",
       "art colour 0: cell 2 is off the board"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases share this path. None may create it, so a file left by one wrong build would also
    // fail the cases that follow.
    const auto out = dir_ / "out.bin";
    auto res =
        Run("levels build '" + LevelSource(Json::parse(c.level)).string() + "' '" + out.string() + "'");
    EXPECT_EQ(res.rc, 2);
    EXPECT_THAT(res.err, HasSubstr(std::string("pack 0 \"p\" level 0: ") + c.reason));
    EXPECT_FALSE(fs::exists(out));
  }
}

// A cell that no flow covers is accepted, and the length of a straight run is not tied to the
// board's width.
TEST_F(LevelsToolTest, BuildAcceptsGapsAndRunsTallerThanTheWidth) {
  // Cells 11 and 13 are gaps; on the 2x7 board flow 1 runs up 4 rows (more than width + 1) in
  // one piece.
  const Json level = Json::parse(R"({"width": 2, "height": 7, "flows": [[0, 4, 12], [1, 9]]})");
  const auto bin = dir_ / "out.bin";
  auto res = Run("levels build '" + LevelSource(level).string() + "' '" + bin.string() + "'");
  ASSERT_EQ(res.rc, 0) << res.err;
  res = Run("levels dump '" + bin.string() + "'");
  ASSERT_EQ(res.rc, 0) << res.err;
  // Cell 4 lies on the straight line from 0 to 12, so it is no real turn. The comparison requires
  // that build keeps it as written and does not shorten the flow to [0, 12].
  EXPECT_EQ(Json::parse(res.out)["packs"][0]["levels"][0]["flows"], level["flows"]);
}

TEST_F(LevelsToolTest, ATallBoardsFullColumnsPlayToAPerfectClear) {
  // 3 x 8: each flow is one run up a whole column, 7 steps where the width allows 4.
  const auto bin = dir_ / "tall.bin";
  auto res = Run("levels build '" +
                 LevelSource(Json::parse(R"({"width": 3, "height": 8, "flows": [[0, 21], [1, 22], [2, 23]]})"))
                     .string() +
                 "' '" + bin.string() + "'");
  ASSERT_EQ(res.rc, 0) << res.err;
  std::string script;
  // Draws the columns one after another, one cell per step. For c = 0 the script reads "d0 m3 m6
  // m9 m12 m15 m18 m21 u w1", which ends on the flow's second end cell.
  for (int c = 0; c < 3; ++c) {
    script += (c ? " d" : "d") + std::to_string(c);
    for (int y = 1; y < 8; ++y) script += " m" + std::to_string(c + 3 * y);
    script += " u w1";
  }
  res = Run("play '" + bin.string() + "' 0 0 --json --script '" + script + "'");
  ASSERT_EQ(res.rc, 0) << res.err;
  // Play prints several JSON objects. Searching for the last opening brace finds the final one as
  // long as that object has no object nested in it.
  const std::string last = res.out.substr(res.out.rfind('{'));
  // Three moves for three flows: each column has to count as a single move despite its seven
  // steps.
  EXPECT_EQ(Json::parse(last), Json::parse(R"({"cleared": true, "moves": 3})"));
}

TEST_F(LevelsToolTest, BuildRefusesMalformedSources) {
  // These sources fail while being read or numbered, before the board rules matter.
  // 18446744073709551615 fits an unsigned 64-bit integer but would become -1 if forced into a
  // signed one, and -1 would pass a 32-bit range check, so the test insists on the range error.
  struct Case {
    const char* name;
    const char* source;
    // Where a field is at fault the text includes its path, such as levels[0].widht, so that the
    // place can be found in a large source.
    const char* reason;
  } cases[] = {
      {"not JSON", "{", "parse error"},
      {"number beyond the double range", R"({"name": "p", "num": 1e400, "levels": []})", "number overflow"},
      {"integer beyond 64 bits signed", R"({"name": "p", "num": 18446744073709551615, "levels": []})",
       "src.json: num: out of the 32-bit range"},
      {"unknown field", R"({"name": "p", "levels": [{"num": 0, "widht": 3}]})",
       "src.json: levels[0].widht: unknown field"},
      {"wrong type", R"({"name": "p", "onSale": 1, "levels": []})",
       "src.json: onSale: expected true or false"},
      {"cell out of byte range", R"({"name": "p", "levels": [{"flows": [[0, 300]]}]})",
       "levels[0].flows[0]: cell numbers are integers from 0 to 255"},
      {"pack number off its position", R"([{"num": 0, "name": "a"}, {"num": 5, "name": "b"}])",
       "pack 1 \"b\": num 5 is not its position"},
      {"level number off its position",
       R"({"name": "p", "levels": [{"num": 1, "width": 2, "height": 1, "flows": [[0, 1]]}]})",
       "pack 0 \"p\" level 0: num 1 is not its position"},
      {"not a source", "42", "expected a pack, an array of packs or a root object"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto out = dir_ / "out.bin";
    auto res = Run("levels build '" + Write("src.json", c.source).string() + "' '" + out.string() + "'");
    EXPECT_EQ(res.rc, 2);
    EXPECT_THAT(res.err, HasSubstr(c.reason));
    EXPECT_FALSE(fs::exists(out));
  }
  // A source path that does not exist gets the same exit code as a malformed one.
  EXPECT_EQ(Run("levels build '" + (dir_ / "nothing").string() + "' '" + (dir_ / "o.bin").string() + "'").rc,
            2);
}

TEST_F(LevelsToolTest, BuildRefusesAnOutputThatWouldReplaceItsSource) {
  const auto file = LevelSource(Json::parse(R"({"width": 2, "height": 1, "flows": [[0, 1]]})"));
  // Taken before the first build. folder/0.json is a copy of the same file, so this one string
  // serves to check both.
  const std::string source = fixtures::ReadFile(file);
  fs::create_directories(dir_ / "folder");
  fs::copy_file(file, dir_ / "folder" / "0.json");
  // Shares its first letters with "folder", so comparing paths as plain strings would wrongly
  // place folder2/out.bin inside the source folder. Paths have to be compared component by
  // component.
  fs::create_directories(dir_ / "folder2");
  fs::create_symlink(file, dir_ / "link.json");
  // Gives the folder a second name, used once for the output and once for the source, so links
  // must be resolved on both sides before comparing.
  fs::create_directory_symlink(dir_ / "folder", dir_ / "alias");
  struct Case {
    const char* name;
    fs::path src, out;
    const char* refusal;  // null: the build goes ahead
  } cases[] = {
      {"the source itself", file, file, "is the source"},
      {"the source through ./", file, dir_ / "." / "src.json", "is the source"},
      {"the source through ..", file, dir_ / "none" / ".." / "src.json", "is the source"},
      {"a link to the source", file, dir_ / "link.json", "is the source"},
      {"a file in the source folder", dir_ / "folder", dir_ / "folder" / "out.bin", "lies inside the source folder"},
      {"the source folder itself", dir_ / "folder", dir_ / "folder", "is the source"},
      {"a file under a link to the folder", dir_ / "folder", dir_ / "alias" / "out.bin",
       "lies inside the source folder"},
      {"the folder given by its link", dir_ / "alias", dir_ / "folder" / "sub" / "out.bin",
       "lies inside the source folder"},
      {"a file beside the source", file, dir_ / "out.bin", nullptr},
      {"a folder named like the source's", dir_ / "folder", dir_ / "folder2" / "out.bin", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Recorded instead of assumed, because the refused outputs differ: the source itself exists,
    // while folder/out.bin does not. none/../src.json also counts as missing, since the system
    // cannot step through the absent "none", yet build must still recognise the source.
    const bool existed = fs::exists(c.out);
    const auto res = Run("levels build '" + c.src.string() + "' '" + c.out.string() + "'");
    if (!c.refusal) {
      EXPECT_EQ(res.rc, 0) << res.err;
      continue;
    }
    EXPECT_EQ(res.rc, 2);
    EXPECT_THAT(res.err, HasSubstr(c.refusal));
    EXPECT_THAT(res.err, HasSubstr("nothing written"));
    EXPECT_EQ(fs::exists(c.out), existed);
    // Both sources are checked in every refused case, whichever was passed, so damage done through
    // a link is noticed too.
    EXPECT_EQ(fixtures::ReadFile(file), source);
    EXPECT_EQ(fixtures::ReadFile(dir_ / "folder" / "0.json"), source);
  }
}

TEST_F(LevelsToolTest, BuildErrorsEscapeRawInputBytes) {
  // The first and third sources use JSON escapes, so the odd characters appear only after parsing;
  // the second holds raw bytes, so the parser itself stops at 0xff. U+0085 is two bytes in UTF-8
  // and shows as \xc2\x85. A real backslash is doubled, which keeps it distinct from an escape.
  struct Case {
    const char* name;
    std::string source;
    const char* quoted;  // how the error line shows the bytes
  } cases[] = {
      {"a control character in a field name", R"({"name": "p", "levels": [{"num": 0, "w\u0001": 3}]})",
       "levels[0].w\\x01: unknown field"},
      {"a byte that is not UTF-8", "{\"name\": \"\xff\x1b[2J", "last read: '\"\\xff'"},
      {"a C1 control and a backslash", R"({"name": "p", "\u0085\\": 1})", "\\xc2\\x85\\\\: unknown field"},
      {"UTF-8 text is kept", R"({"name": "p", "größe": 1})", "größe: unknown field"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto res = Run("levels build '" + Write("src.json", c.source).string() + "' '" +
                         (dir_ / "out.bin").string() + "'");
    EXPECT_EQ(res.rc, 2);
    EXPECT_THAT(res.err, HasSubstr(c.quoted));
    // The unsigned type matters: where char is signed, the bytes of "ö" would be negative and fail
    // the comparison. The newline is the one control character allowed.
    for (unsigned char ch : res.err) EXPECT_TRUE(ch >= 0x20 || ch == '\n') << "raw byte " << int(ch);
    // 0xff cannot occur in valid UTF-8, so finding it would mean an input byte was copied through
    // unescaped.
    EXPECT_EQ(res.err.find("\xff"), std::string::npos);
  }
}

}  // namespace

namespace {

// A data folder ("MASTER" layout) builds to what the same pack builds to as one JSON source; its
// problems name the file inside the folder and write nothing.
TEST_F(LevelsToolTest, BuildReadsADataFolder) {
  const Json level = Json::parse(R"({"key":"p.0","num":0,"width":3,"height":1,"flows":[[0,2]]})");
  Json pack = {{"key", "packs.packs.0"}, {"num", 0}, {"name", "p"}, {"levels", Json::array({level})}};
  // Written while pack still holds its levels inline. The folder below has no save data of its
  // own, so for the bytes to match, build has to supply the key "savedata" for it.
  const auto single = Write("single.json",
                            Json({{"savedata", {{"key", "savedata"}}}, {"packs", Json::array({pack})}}).dump());
  // In the folder layout a pack names its level file without the extension; p_package stands for
  // p_package.txt next to packs.txt.
  pack["levels"] = "p_package";
  fs::create_directories(dir_ / "data/MASTER");
  Write("data/MASTER/packs.txt", Json::array({pack}).dump());
  Write("data/MASTER/p_package.txt", Json::array({level}).dump());
  Write("data/MASTERwalls.txt", "[]");

  const auto a = dir_ / "a.bin", b = dir_ / "b.bin";
  auto res = Run("levels build '" + (dir_ / "data").string() + "' '" + a.string() + "'");
  ASSERT_EQ(res.rc, 0) << res.err;
  EXPECT_THAT(res.out, HasSubstr("1 packs, 1 levels"));
  ASSERT_EQ(Run("levels build '" + single.string() + "' '" + b.string() + "'").rc, 0);
  EXPECT_EQ(fixtures::ReadFile(a), fixtures::ReadFile(b));

  // A levels entry is a plain file name, so one that climbs out of the folder is refused.
  pack["levels"] = "../p_package";
  Write("data/MASTER/packs.txt", Json::array({pack}).dump());
  // The first build succeeded and left this file, so it must go before its absence can show that
  // the second wrote nothing.
  fs::remove(a);
  res = Run("levels build '" + (dir_ / "data").string() + "' '" + a.string() + "'");
  EXPECT_EQ(res.rc, 2);
  EXPECT_THAT(res.err, HasSubstr("data/MASTER/packs.txt: [0].levels: \"../p_package\" holds"));
  EXPECT_FALSE(fs::exists(a));
}

}  // namespace
