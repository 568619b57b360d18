/*
 * Runs the command-line tool's prefs dump on stores made for each test and checks its output and
 * exit code. A test first writes a SQLite file in its own folder, through PrefsStore, raw SQL or
 * the shared fixtures, and closes it before the tool starts, so that the tool meets a finished
 * file as another process would. The cases cover the order and escaping of records, the refusal of
 * other files, the default location and stores left in awkward states. Where it matters they also
 * check the disk afterwards, since a dump must neither create nor change a file.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/prefs/prefs_store.h"
#include "tests/engine/prefs_fixtures.h"
#include "tests/fixtures/temp_files.h"

namespace {

struct Run {
  int code;
  std::string out;
};

// The whole string goes through the shell: env stands in front of the program as an assignment for
// that one command, and stderr is folded into stdout, so error texts land in out as well.
// Arguments are not quoted here, so a path with a space would be split.
Run Tool(const std::string& args, const std::string& env = "") {
  const std::string cmd = env + " " + std::string(PP_TOOLS_BIN) + " " + args + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  std::string out;
  char buf[512];
  while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  // pclose gives a wait status, not an exit code, hence the decoding; -1 stands for an end other
  // than a normal exit. The loop above reads to the end of the pipe first, so a long output cannot
  // block the child.
  const int status = pclose(p);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

class PrefsTool : public ::testing::Test {
 protected:
  std::filesystem::path dir = fixtures::TestPath("prefs_tool");
  void SetUp() override {
    // Clears what an aborted earlier run may have left, so a test never starts on an old store.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
};

TEST_F(PrefsTool, DumpsEveryKeySortedWithTypeAndValue) {
  const auto file = dir / "prefs.db";
  {
    // The inner block destroys the store before the tool is run on the same file.
    engine::PrefsStore s(file);
    s.SetString("lastPlayed", "2026-12-25 10:00:00");
    s.SetInt("PC_DATETIME_COMPLETED_MIGRATION", 1);
    s.SetFloat("ltv", 0.5f);
    s.SetString("multi", "a\nb\tc\\");
    // Set and deleted before the save, so the dump must show no trace of it.
    s.SetString("unsaved_is_not_there", "x");
    s.DeleteKey("unsaved_is_not_there");
    ASSERT_TRUE(s.Save());
  }
  auto r = Tool("prefs dump --store " + file.string());
  EXPECT_EQ(r.code, 0) << r.out;
  // Keys sort by byte, so the capital P comes before the small l. Newline, tab and backslash in a
  // value are printed as escapes, which keeps one record on one line with two real tabs.
  EXPECT_EQ(r.out,
            "PC_DATETIME_COMPLETED_MIGRATION\tint\t1\n"
            "lastPlayed\tstring\t2026-12-25 10:00:00\n"
            "ltv\tfloat\t0.5\n"
            "multi\tstring\ta\\nb\\tc\\\\\n");
}

TEST_F(PrefsTool, RefusesWhatIsNotAPreferenceStore) {
  const auto text = dir / "notes.txt";
  { std::ofstream(text) << "just some text, certainly not a database file of any kind"; }
  // The engine's schema, but in UTF-16: SQLite would convert its texts on the way.
  const auto utf16 = dir / "utf16.db";
  {
    sqlite3* db = nullptr;
    sqlite3_open(utf16.c_str(), &db);
    // The encoding must be set before the first table exists, because SQLite fixes it when the
    // database is created.
    sqlite3_exec(db, "PRAGMA encoding='UTF-16le'; CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
  struct Case {
    std::string args, says;
  } cases[] = {
      {"prefs dump --store " + text.string(), "is not a preference store"},
      {"prefs dump --store " + utf16.string(), "not UTF-8"},
      {"prefs dump --store " + (dir / "missing.db").string(), "no such preference store"},
      {"prefs dump --bogus", "--bogus"},
      {"prefs", "A subcommand is required"},
  };
  for (auto& c : cases) {
    auto r = Tool(c.args);
    EXPECT_EQ(r.code, 2) << c.args;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << c.args << ": " << r.out;
  }
  // The first and the last match are at the same place just when the text occurs once. An output
  // without it would pass too, but the loop above has already required it for this file.
  const auto once = Tool("prefs dump --store " + text.string()).out;
  EXPECT_EQ(once.find("not a preference store"), once.rfind("not a preference store")) << "said once: " << once;
  EXPECT_FALSE(std::filesystem::exists(dir / "missing.db")) << "dump never creates a store";
  std::ifstream in(text);
  std::string first;
  std::getline(in, first);
  // rfind with position 0 can match at the start alone, so this is a test for a prefix: the
  // refused file still has its text.
  EXPECT_EQ(first.rfind("just some text", 0), 0u);
}

TEST_F(PrefsTool, DefaultStoreIsUnderTheUserDataFolder) {
  {
    engine::PrefsStore s(dir / "prefs.db");
    s.SetInt("a", 3);
    ASSERT_TRUE(s.Save());
  }
  // No --store here: the folder comes from the environment variable, and the tool adds prefs.db to
  // it.
  auto r = Tool("prefs dump", "PIPEPUZZLE_DATA_DIR=" + dir.string());
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(r.out, "a\tint\t3\n");
}

TEST_F(PrefsTool, KeysAndTextsAreJsonStrings) {
  const auto file = dir / "prefs.db";
  const struct {
    std::string text, printed;
  } cases[] = {
      {"say \"hi\"", "say \\\"hi\\\""},
      {std::string("\x01\x7f\b\f", 4), "\\u0001\\u007f\\b\\f"},
      {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"},
      {"\xff\xfe", "\\u00ff\\u00fe"},
      {"over\xc0\xaflong", "over\\u00c0\\u00aflong"},
      {"half\xe2\x82", "half\\u00e2\\u0082"},
      {"surrogate\xed\xa0\x80", "surrogate\\u00ed\\u00a0\\u0080"},
      {"beyond\xf4\x90\x80\x80", "beyond\\u00f4\\u0090\\u0080\\u0080"},
  };
  std::string want;
  {
    engine::PrefsStore s(file);
    for (size_t i = 0; i < std::size(cases); ++i) {
      // The key is the text too, behind a number that keeps the order of the cases.
      s.SetString(std::to_string(i) + cases[i].text, cases[i].text);
      // The expected lines are built in case order, which matches the dump's sorting while the
      // index has one digit; an eleventh case would start with 10 and sort before 2.
      want += std::to_string(i) + cases[i].printed + "\tstring\t" + cases[i].printed + "\n";
    }
    ASSERT_TRUE(s.Save());
  }
  auto r = Tool("prefs dump --store " + file.string());
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(r.out, want);
  std::istringstream lines(r.out);
  for (std::string line; std::getline(lines, line);) {
    // Tabs inside texts are escaped, so the first and the last raw tab bound the type column. Each
    // outer field is then put in quotes and parsed; with exceptions turned off a bad one gives a
    // discarded value, which is no string.
    const auto tab = line.find('\t'), last = line.rfind('\t');
    for (const auto& field : {line.substr(0, tab), line.substr(last + 1)})
      EXPECT_TRUE(nlohmann::json::parse("\"" + field + "\"", nullptr, false).is_string()) << field;
  }
}

TEST_F(PrefsTool, DumpIsAReadOnlyViewOfTheLastCommit) {
  namespace fx = prefs_fixtures;
  const auto file = dir / "prefs.db";
  const struct {
    const char* name;
    void (*make)(const std::filesystem::path& dir);
    // A store that can still be read exits with 0, and its whole output is compared; a refused one
    // exits with 2, and a part of the message is enough.
    int code;
    std::string says;
  } cases[] = {
      {"a hot journal left by a crash", [](const std::filesystem::path& d) { fx::CrashedMidSave(d); }, 0,
       "a\tint\t1\nb\tstring\told\n"},
      {"commits still in the write-ahead log", [](const std::filesystem::path& d) { fx::StoreWithLog(d / "prefs.db"); },
       0, "a\tint\t2\nb\tstring\told\n"},
      {"a damaged store",
       [](const std::filesystem::path& d) {
         fx::SavedStore(d / "prefs.db");
         fx::Patch(d / "prefs.db", fx::kDamage[0].offset, fx::kDamage[0].bytes);
       },
       2, "is a corrupt preference store"},
      {"a trigger on the table",
       [](const std::filesystem::path& d) {
         fx::SavedStore(d / "prefs.db");
         fx::Sql(d / "prefs.db", fx::kNotAStore[0]);
       },
       2, "is not a preference store"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // SetUp runs once for the test, not for each case, so the folder is emptied here to keep one
    // case's journal or log away from the next store.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    c.make(dir);
    // Taken after the store is made and before the tool runs. Comparing the folder again at the
    // end would show a replayed journal, a merged log or a new side file.
    const auto before = fx::Folder(dir);
    auto r = Tool("prefs dump --store " + file.string());
    EXPECT_EQ(r.code, c.code) << r.out;
    if (c.code == 0) EXPECT_EQ(r.out, c.says);
    else EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
    EXPECT_EQ(fx::Folder(dir), before) << "no file created or changed";
  }
}

}  // namespace
