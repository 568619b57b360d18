// The tools' command lines: help for the program and each tool, the README's options found in
// the help, and bad command lines ending with exit 2 and one line naming the option or file.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>

#include "tests/tools/tool_run.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
const auto Tool = testutil::RunTool;

// Already wrapped in single quotes, so both paths can be joined straight into a command line for
// the shell.
const std::string kLevels = std::string("'") + PP_SOURCE_DIR + "/assets/Resources/Data.Root.MASTER.bin'";
const std::string kResources = std::string("'") + PP_SOURCE_DIR + "/assets/Resources'";

// README rows "| `build/app/pipepuzzle-tools GROUP ...` | ..." and the options their first
// cells name, by group.
std::map<std::string, std::set<std::string>> ReadmeOptions() {
  // A group with several README rows gets one merged set of options.
  std::map<std::string, std::set<std::string>> out;
  std::ifstream in(std::string(PP_SOURCE_DIR) + "/README.md");
  // The first capture is the group, the second the rest of the cell. An escaped \| inside the cell
  // is let through, so a row listing alternatives as --a \| --b gives both options; the first bare
  // pipe ends the cell.
  const std::regex row(R"(^\| `build/app/pipepuzzle-tools ([a-z-]+)([^|]*(\\\|[^|]*)*)\|)");
  // A letter must follow the two dashes, so a bare dash pair in the text is not taken for an
  // option.
  const std::regex option(R"(--[a-z][a-z0-9-]*)");
  for (std::string line; std::getline(in, line);) {
    std::smatch m;
    if (!std::regex_search(line, m, row)) continue;
    // The lookup makes the entry even when the row names no option, so the group's help is still
    // tested.
    auto& options = out[m[1]];
    const std::string cell = m[2];
    for (auto it = std::sregex_iterator(cell.begin(), cell.end(), option); it != std::sregex_iterator(); ++it)
      options.insert(it->str());
  }
  return out;
}

TEST(CommandLine, HelpForTheProgramAndEachTool) {
  const auto all = Tool("--help");
  EXPECT_EQ(all.code, 0) << all.err;
  ASSERT_FALSE(all.text.empty());
  EXPECT_THAT(all.text[0], HasSubstr("usage: pipepuzzle-tools"));
  const auto readme = ReadmeOptions();
  // If the README's rows changed form and the pattern found none, the loop below would check
  // nothing and pass.
  ASSERT_GT(readme.size(), 20u) << "the README's tool rows are found";
  for (const auto& [group, options] : readme) {
    SCOPED_TRACE(group);
    // A README option may belong to any of the group's subcommands, so one help text for the whole
    // group is searched for them.
    const auto help = Tool(group + " --help-all");
    EXPECT_EQ(help.code, 0) << help.err;
    std::string text;
    // Line breaks are put back between the lines, so the end of one and the start of the next
    // cannot run together into a match.
    for (const auto& l : help.text) text += l + "\n";
    EXPECT_THAT(text, HasSubstr(group));
    for (const auto& o : options) EXPECT_THAT(text, HasSubstr(o)) << "the README names " << o;
  }
}

TEST(CommandLine, SubcommandHelpListsItsOptions) {
  // Each listed string has to appear somewhere in the help; order and layout are left open.
  // "1..100000" checks that a permitted range is shown too.
  const struct {
    const char* args;
    std::vector<const char*> lists;
  } cases[] = {
      {"tween sample --help", {"EASE", "--steps", "--duration", "1..100000"}},
      {"random rand --help", {"SEED", "MIN", "MAX", "COUNT"}},
      {"board print --help", {"FILE", "PACK", "LEVEL", "--daily"}},
      {"pager --help", {"sim"}},
      {"ui --help", {"autolist", "snap", "safearea", "input", "mesh", "reward"}},
      {"ui snap --help", {"--items", "--viewport", "--screen-spacing", "--dots", "--align", "--script"}},
      {"ui mesh line --help", {"POINTS", "--width", "--offset", "--closed"}},
      {"ui reward --help", {"ACTION", "--store", "--now", "--day1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const auto r = Tool(c.args);
    EXPECT_EQ(r.code, 0) << r.err;
    std::string text;
    for (const auto& l : r.text) text += l + "\n";
    for (const char* s : c.lists) EXPECT_THAT(text, HasSubstr(s));
  }
}

// The folder holds one FIFO and nothing else, which the count at the end of the test relies on.
class BadCommandLines : public ::testing::Test {
 protected:
  // Opening a FIFO for reading waits until a writer comes, and none does here. The tool has to
  // reject it by its file type first, or the test would hang.
  BadCommandLines() : dir_(fixtures::FreshTestDir("pp_command_line")) {
    ::mkfifo((dir_ / "fifo").c_str(), 0600);
  }
  ~BadCommandLines() override { fs::remove_all(dir_); }
  std::string Dir() const { return "'" + dir_.string() + "'"; }
  // Quotes the path of a name in the folder, whether or not such a file exists.
  std::string In(const std::string& name) const { return "'" + (dir_ / name).string() + "'"; }
  fs::path dir_;
};

TEST_F(BadCommandLines, EndWithExitTwoAndOneLineNamingTheOption) {
  // Longer than the 255 bytes that common Linux file systems allow for one name.
  const std::string longName(300, 'n');
  // Several values lie just past what a type or a run can hold: 99999999999 is above the 32-bit
  // limit of 2147483647, 1e39 is above the largest float of about 3.4e38, and 3600 seconds at
  // steps of 0.0001 would be 36 million steps. The printf calls are run by the shell and give a
  // raw byte that is not UTF-8; the doubled backslash leaves one for printf.
  const struct {
    std::string args, named;
  } cases[] = {
      // Files: a directory, a device, a FIFO, a missing file, a name too long.
      {"board print " + Dir() + " 0 0", "is a directory"},
      {"board print /dev/zero 0 0", "/dev/zero is not a regular file"},
      {"board print " + In("fifo") + " 0 0", "fifo is not a regular file"},
      {"levels dump " + In("fifo"), "fifo is not a regular file"},
      {"levels check " + In("fifo"), "fifo"},
      {"board print " + In("missing.bin") + " 0 0", "no file"},
      {"board print " + In(longName) + " 0 0", "too long"},
      {"board print " + kLevels + " -1 0", "PACK"},
      {"board print " + kLevels + " 0 99999999999", "LEVEL"},
      {"board print " + kLevels + " 0 0 --daily 2026-02-30", "--daily"},
      {"locale show " + In("missing") + " --language English", "no folder"},
      {"loc language --store " + Dir() + " --change English", "--store"},
      {"loc lookup English KEY --resources /dev/null", "--resources"},
      // Counts and sizes: negative, huge, not a number.
      {"random rand 1 0 5 -1", "COUNT"},
      {"random rand 1 0 5 99999999999", "COUNT"},
      {"random rand 1 -2147483648 2147483647 1", "MIN and MAX"},
      {"random ms x 1", "SEED"},
      {"tween sample InQuad --steps 1000000000", "--steps"},
      {"tween sample InQuad --duration nan", "--duration"},
      {"tween sample InQuad --duration inf", "--duration"},
      {"pager sim -1 --script next", "PAGES"},
      {"pager sim 2 --grid 100000x100000 --script next", "--grid"},
      {"pager sim 2 --script w1e30", "w1e30"},
      {"pager sim 2", "--script"},
      {"sprite tiled --dimensions 1e6,1e6 --texel-size 0.000001", "--dimensions"},
      {"sprite progress --value 1e39", "--value"},
      {"motion blink 1 --seconds 3600 --dt 0.0001", "--seconds"},
      {"motion blink2 1e9 1 1", "COUNT"},
      {"motion chainpop 2,1000000", "ROWS"},
      {"transition trace Fade --change-time 1e9", "--change-time"},
      // Texts: empty, not UTF-8; unknown options and commands.
      {"loc lookup '' KEY", "bad language"},
      {"locale show " + kResources + " --language \"$(printf '\\377')\"", "--language"},
      {"tween sample InQuad --wobble 1", "--wobble"},
      {"tween shake InQuad", "shake"},
      {"mesh dump", "NAME"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const auto r = Tool(c.args);
    EXPECT_EQ(r.code, 2) << r.err;
    EXPECT_THAT(r.err, HasSubstr(c.named));
    // One line break means one message line, properly ended, with no usage text after it.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_TRUE(r.text.empty()) << "nothing on stdout";
  }
  // The one entry is the FIFO, so none of the failed commands left a file behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1) << "nothing written";
}

TEST(CommandLine, TextThatIsNotUtf8IsEscapedInTheJson) {
  // The shell's printf turns the octal codes 377 and 376 into the raw bytes FF and FE.
  auto r = Tool("loc lookup English \"$(printf 'k\\377\\376')\" --resources " + kResources);
  ASSERT_EQ(r.code, 0) << r.err;
  ASSERT_EQ(r.text.size(), 2u);
  EXPECT_THAT(r.text[1], HasSubstr(R"("key":"k\u00ff\u00fe")"));
  // A parse failure would leave a discarded value here, so this shows that the escaped line is
  // valid JSON.
  EXPECT_FALSE(r.lines[1].is_discarded());
  // Octal 300 is the byte C0, which cannot occur in valid UTF-8. Here it comes as a key to show,
  // not as one to look up.
  r = Tool("locale show " + kResources + " --language English \"$(printf '\\300')\"");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_THAT(r.text.at(0), HasSubstr(R"("\u00c0")"));
}

}  // namespace
