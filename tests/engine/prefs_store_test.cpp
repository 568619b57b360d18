/*
 * Tests of the preference store against real database files in temporary paths. Most tests write a
 * store, close it, then reopen the same path and compare, because the reopened object can know
 * just what reached the disk. Bad files come from fixture helpers or raw SQL, and their bytes are
 * snapshotted before the store sees them, so a test can tell a refusal that leaves the file alone
 * from a move aside or a rewrite. The kill tests fork a child that saves while the parent reads
 * its progress from a pipe, kills it and inspects what it left.
 */
#include "engine/prefs/prefs_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>

#include "engine/core/world.h"
#include "tests/engine/prefs_fixtures.h"
#include "tests/fixtures/temp_files.h"
#include "tests/foundation/log_capture.h"

namespace {

// Removes the database before as well as after a test, so a run that was cut short cannot leak
// values into the next one. Just `path` itself is removed: a test that produces neighbours, such
// as a file moved aside, has to delete them itself.
class PrefsStoreTest : public ::testing::Test {
 protected:
  std::filesystem::path path = fixtures::TestPath("prefs", ".db");
  void SetUp() override { std::filesystem::remove(path); }
  void TearDown() override { std::filesystem::remove(path); }
};

TEST_F(PrefsStoreTest, TypedValuesAndDefaults) {
  engine::PrefsStore s;
  s.SetInt("a", 7);
  s.SetString("b", "x");
  EXPECT_EQ(s.GetInt("a", -1), 7);
  EXPECT_EQ(s.GetFloat("a", 2.5f), 2.5f) << "another type gives the default";
  EXPECT_EQ(s.GetString("b"), "x");
  // Setting a key again replaces its value together with its type, so "a" no longer answers as an
  // int and GetInt falls back to the default.
  s.SetFloat("a", 1.5f);
  EXPECT_EQ(s.GetInt("a", -1), -1) << "a set may change the type";
  EXPECT_TRUE(s.HasKey("a"));
  s.DeleteKey("a");
  EXPECT_FALSE(s.HasKey("a"));
}

TEST_F(PrefsStoreTest, OnlySavedValuesSurviveAReopen) {
  {
    engine::PrefsStore s(path);
    s.SetInt("kept", 1);
    // This key would end the string literal and run a second statement if it were pasted into SQL
    // text, so it must reach the database as data.
    s.SetString("quote'key\"; DROP TABLE prefs;--", "v");
    // SQLite stores a bound NaN as NULL, so the store needs its own way to bring this value back
    // as a float.
    s.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    ASSERT_TRUE(s.Save());
    // These two edits stay in memory. Leaving the scope without another Save must drop them, which
    // is why "kept" is expected back and "lost" is not.
    s.SetInt("lost", 2);
    s.DeleteKey("kept");
  }
  engine::PrefsStore s(path);
  ASSERT_TRUE(s.IsOpen());
  EXPECT_EQ(s.GetInt("kept"), 1);
  EXPECT_FALSE(s.HasKey("lost"));
  EXPECT_EQ(s.GetString("quote'key\"; DROP TABLE prefs;--"), "v");
  EXPECT_TRUE(std::isnan(s.GetFloat("nan"))) << "a NaN is kept as a NaN";
  // The deletion has to reach the file too: if Save just added or updated rows, the reopened store
  // would hold the three old keys beside "f" instead of one value.
  s.DeleteAll();
  s.SetFloat("f", 0.25f);
  ASSERT_TRUE(s.Save());
  engine::PrefsStore again(path);
  EXPECT_EQ(again.values().size(), 1u);
  EXPECT_EQ(again.GetFloat("f"), 0.25f);
}

TEST_F(PrefsStoreTest, AFileThatIsNoUtf8DatabaseIsMovedAsideAndAFreshStoreSaves) {
  // Each is made at `path`; none is a store of anyone's.
  struct Case {
    const char* name;
    void (*make)(const std::filesystem::path&);
  } cases[] = {
      {"text", [](const std::filesystem::path& p) { std::ofstream(p) << "not a database at all, just text that is long enough"; }},
      {"a database header and noise",
       [](const std::filesystem::path& p) { std::ofstream(p, std::ios::binary) << std::string("SQLite format 3\0", 16) << std::string(4080, '\x7f'); }},
      {"UTF-16le", [](const std::filesystem::path& p) { prefs_fixtures::Sql(p, "PRAGMA encoding='UTF-16le'; CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)"); }},
      {"UTF-16be", [](const std::filesystem::path& p) { prefs_fixtures::Sql(p, "PRAGMA encoding='UTF-16be'; CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears what the previous case left, including files whose names merely begin with the
    // database's name. rfind with position 0 matches at the start alone, so it works as a prefix
    // test.
    for (const auto& f : std::filesystem::directory_iterator(path.parent_path()))
      if (f.path().filename().string().rfind(path.filename().string(), 0) == 0) std::filesystem::remove(f.path());
    c.make(path);
    // Taken before any store opens the file. Both the read-only refusal and the copy moved aside
    // are compared with these bytes.
    const std::string bytes = prefs_fixtures::Bytes(path);
    {
      engine::PrefsStore ro(path, engine::PrefsStore::Mode::ReadOnly);
      EXPECT_FALSE(ro.IsOpen()) << "refused by a read-only view";
    }
    EXPECT_EQ(prefs_fixtures::Bytes(path), bytes);
    // Starts after the read-only attempt, so the single "moved" line counted below belongs to the
    // writable open.
    testutil::LogCapture log;
    {
      engine::PrefsStore s(path);
      ASSERT_TRUE(s.IsOpen()) << s.error();
      s.SetInt("a", 1);
      EXPECT_TRUE(s.Save());
    }
    const auto errors = log.From("moved");
    ASSERT_EQ(errors.size(), 1u);
    std::filesystem::path aside;
    // The suffix after ".corrupt-" is not known here, so the moved file is found by its prefix.
    for (const auto& f : std::filesystem::directory_iterator(path.parent_path()))
      if (f.path().filename().string().rfind(path.filename().string() + ".corrupt-", 0) == 0) aside = f.path();
    ASSERT_FALSE(aside.empty()) << errors[0];
    EXPECT_EQ(prefs_fixtures::Bytes(aside), bytes) << "kept as it was";
    engine::PrefsStore again(path);
    EXPECT_EQ(again.GetInt("a"), 1);
    std::filesystem::remove(aside);
  }
}

TEST_F(PrefsStoreTest, KeysAndTextsRoundTripByteForByte) {
  // Covers bytes that are not valid UTF-8, an embedded zero, a truncated sequence, an encoded
  // surrogate, valid multi-byte text and the empty string. The first two give their lengths;
  // without the 3, "a\0b" would end at the zero and become just "a".
  const std::string bytes[] = {std::string("\xff\xfe bad", 6), std::string("a\0b", 3), "\xc3\x28", "\xed\xa0\x80",
                               "caf\xc3\xa9 \xf0\x9f\x98\x80", ""};
  {
    engine::PrefsStore s(path);
    for (size_t i = 0; i < std::size(bytes); ++i) {
      s.SetString("k" + std::to_string(i), bytes[i]);
      // The same bytes serve as a key. The suffix keeps the key non-empty even for the empty text,
      // which becomes "#key".
      s.SetInt(bytes[i] + "#key", static_cast<int>(i));
    }
    ASSERT_TRUE(s.Save());
  }
  for (auto mode : {engine::PrefsStore::Mode::ReadWrite, engine::PrefsStore::Mode::ReadOnly}) {
    engine::PrefsStore s(path, mode);
    ASSERT_TRUE(s.IsOpen()) << s.error();
    for (size_t i = 0; i < std::size(bytes); ++i) {
      // The default differs from all the texts, so a stored empty string is told apart from a key
      // that was lost.
      EXPECT_EQ(s.GetString("k" + std::to_string(i), "<missing>"), bytes[i]) << i;
      EXPECT_EQ(s.GetInt(bytes[i] + "#key", -1), static_cast<int>(i)) << i;
    }
  }
}

}  // namespace

// Kill tests: a child process writes to the store and is killed with SIGKILL; the parent then
// reopens the file. Only what a finished Save committed may be there.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Both numbers stay at -1 when no report arrived, which cannot be mistaken for a save number, as
// those start at 1.
struct KillReport {
  long readBeforeKill = -1;  // the last number the parent had read when it killed
  long lastWritten = -1;     // the last number the child wrote before it died
};

// Runs body in a child that reports progress through a pipe, and kills it with SIGKILL once
// the parent has read `reportsBeforeKill` numbers. The child may run ahead of the reader, so
// what it wrote before dying is drained after the kill.
template <class Body>
KillReport RunAndKill(Body body, int reportsBeforeKill) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    // A long is far smaller than the size up to which pipe writes are atomic, so the parent does
    // not see half a number. The child leaves through _exit, which skips the exit handlers and
    // buffered output it inherited from the test process.
    auto report = [fd = fds[1]](long n) {
      if (write(fd, &n, sizeof n) != static_cast<ssize_t>(sizeof n)) _exit(3);
    };
    body(report);
    // The child must not return from here, or it would go on running the parent's tests. The loop
    // is needed because pause returns after a handled signal.
    for (;;) pause();  // wait for the kill
  }
  // The parent has to give up its write end: otherwise the draining loop below would wait forever
  // for an end of file.
  close(fds[1]);
  KillReport report;
  long n = 0;
  // Stops early if the child exits by itself, since read then returns 0. The status check at the
  // end reports that case.
  for (int i = 0; i < reportsBeforeKill && read(fds[0], &n, sizeof n) == static_cast<ssize_t>(sizeof n); ++i)
    report.readBeforeKill = n;
  kill(pid, SIGKILL);
  int status = 0;
  // Waiting before the drain means that the child can write nothing more, so the last number left
  // in the pipe is final.
  waitpid(pid, &status, 0);
  // If the pipe is already empty, the last number read before the kill is also the last one
  // written.
  report.lastWritten = report.readBeforeKill;
  while (read(fds[0], &n, sizeof n) == static_cast<ssize_t>(sizeof n)) report.lastWritten = n;
  close(fds[0]);
  // A child that gave up with _exit(3) or _exit(4) has exited normally and fails here, even though
  // the kill was sent.
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child must die by the kill";
  return report;
}

TEST_F(PrefsStoreTest, AKilledProcessKeepsExactlyWhatItSaved) {
  const auto file = path;
  {
    // Closed before the fork, because an SQLite connection must not be carried into a child
    // process. The child opens its own.
    engine::PrefsStore before(file);
    before.SetString("from_an_earlier_run", "old");
    ASSERT_TRUE(before.Save());
  }
  RunAndKill(
      [&](auto report) {
        engine::PrefsStore s(file);
        s.SetInt("coins", 120);
        s.SetFloat("volume", 0.75f);
        s.SetString("name", "saved");
        s.DeleteKey("from_an_earlier_run");
        if (!s.Save()) _exit(4);
        // Unsaved: a change, a new key and a deletion that never commit.
        s.SetInt("coins", 999);
        s.SetString("unsaved", "x");
        s.DeleteKey("name");
        // Reported after the unsaved edits, so the kill cannot land before they were made.
        report(1);
      },
      1);

  engine::PrefsStore after(file);
  ASSERT_TRUE(after.IsOpen()) << after.error();
  // Comparing the whole map also catches extra keys: neither "unsaved" nor the deleted
  // "from_an_earlier_run" may appear, and "coins" must be 120, not 999.
  const std::map<std::string, engine::PrefsStore::Value> want = {
      {"coins", int32_t{120}}, {"name", std::string("saved")}, {"volume", 0.75f}};
  EXPECT_EQ(after.values(), want);
}

TEST_F(PrefsStoreTest, AKillDuringRepeatedSavesLeavesOneWholeSave) {
  const auto file = path;
  const KillReport reported = RunAndKill(
      [&](auto report) {
        engine::PrefsStore s(file);
        for (long gen = 1;; ++gen) {
          // All twenty keys and "gen" carry the same number within one save, so a save that was
          // applied in part shows up as keys that disagree.
          for (int k = 0; k < 20; ++k) s.SetInt("k" + std::to_string(k), static_cast<int32_t>(gen));
          s.SetString("gen", std::to_string(gen));
          if (!s.Save()) _exit(4);
          report(gen);
        }
      },
      25);

  engine::PrefsStore after(file);
  ASSERT_TRUE(after.IsOpen()) << after.error();
  // The default "0" keeps stol from throwing when no save is found; the comparison below then
  // fails instead.
  const long gen = std::stol(after.GetString("gen", "0"));
  EXPECT_GE(gen, reported.lastWritten) << "a reported save must be there";
  // If 31 was the last number written, save 32 may have committed just before the kill without
  // being reported. Save 33 cannot have started, because report(32) comes before it.
  EXPECT_LE(gen, reported.lastWritten + 1) << "at most the save in flight when killed";
  for (int k = 0; k < 20; ++k) EXPECT_EQ(after.GetInt("k" + std::to_string(k), -1), gen) << "key k" << k;
}

TEST_F(PrefsStoreTest, ReadOnlyAndForeignDatabases) {
  {
    engine::PrefsStore missing(path, engine::PrefsStore::Mode::ReadOnly);
    EXPECT_FALSE(missing.IsOpen());
    EXPECT_FALSE(std::filesystem::exists(path)) << "read-only never creates the file";
  }
  {
    engine::PrefsStore s(path);
    s.SetInt("a", 1);
    ASSERT_TRUE(s.Save());
  }
  engine::PrefsStore ro(path, engine::PrefsStore::Mode::ReadOnly);
  ASSERT_TRUE(ro.IsOpen()) << ro.error();
  EXPECT_EQ(ro.GetInt("a"), 1);
  ro.SetInt("a", 2);
  EXPECT_FALSE(ro.Save());

  // Another program's database: not ours, and left without a prefs table.
  const auto other = path.string() + ".other";
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(other.c_str(), &db), SQLITE_OK);
    sqlite3_exec(db, "CREATE TABLE notes (id INTEGER)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
  // Opened for writing, where a store could have added its own table to the foreign file.
  engine::PrefsStore foreign(other);
  EXPECT_FALSE(foreign.IsOpen());
  EXPECT_NE(foreign.error().find("not a preference store"), std::string::npos);
  std::filesystem::remove(other);
}

}  // namespace

// Damage, crashes and other schemas.
namespace {

namespace fx = prefs_fixtures;
namespace fs = std::filesystem;
using Problem = engine::PrefsStore::Problem;

// Gives each test a directory of its own, so that journals, logs and moved files beside the
// database can be listed and compared too.
class PrefsStoreFiles : public ::testing::Test {
 protected:
  fs::path dir = fixtures::TestPath("prefs_files");
  void SetUp() override {
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
};

TEST_F(PrefsStoreFiles, ADamagedOrUnwritableStoreIsMovedAsideAndAFreshOneTakesItsPlace) {
  using namespace std::chrono;
  for (const auto& damage : fx::kDamage) {
    SCOPED_TRACE(damage.name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    const auto file = dir / "prefs.db";
    fx::SavedStore(file);
    fx::Patch(file, damage.offset, damage.bytes);
    const std::string damaged = fx::Bytes(file);
    // The suffix comes from the world's clock, set below: 19h, 4min and 5s end the name as 190405.
    const auto aside = dir / "prefs.db.corrupt-20261227190405";
    {
      testutil::LogCapture log;
      engine::World::Options o;
      o.prefsPath = file;
      engine::World world(o);
      // Must come before the first prefs() call, as the expected name depends on this time.
      world.clock().SetUtcNow(sys_days{2026y / 12 / 27} + 19h + 4min + 5s);
      engine::PrefsStore& s = world.prefs();
      ASSERT_TRUE(s.IsOpen()) << s.error();
      EXPECT_TRUE(s.values().empty()) << "a fresh store";
      const auto errors = log.From(file.string());
      ASSERT_EQ(errors.size(), 1u);
      EXPECT_NE(errors[0].find(aside.string()), std::string::npos) << errors[0];
      // Enough keys to need new pages: the damaged store failed such saves.
      for (int k = 0; k < 200; ++k) s.SetString("k" + std::to_string(k), std::string(100, 'x'));
      // 200 texts of 100 characters make at least 20000 bytes, several times SQLite's default page
      // of 4096.
      ASSERT_TRUE(s.Save());
    }
    EXPECT_EQ(fx::Bytes(aside), damaged) << "kept as it was";
    engine::PrefsStore again(file);
    ASSERT_TRUE(again.IsOpen()) << again.error();
    EXPECT_EQ(again.values().size(), 200u);
    EXPECT_FALSE(fs::exists(dir / "prefs.db.corrupt-20261227190405.2")) << "the fresh store passes";
  }
}

TEST_F(PrefsStoreFiles, ReadOnlyViewsShowTheLastCommitAndChangeNoFile) {
  struct Case {
    const char* name;
    void (*make)(const fs::path& dir);
    std::map<std::string, engine::PrefsStore::Value> want;
  } cases[] = {
      {"a hot journal left by a crash", [](const fs::path& d) { fx::CrashedMidSave(d); }, fx::kSaved},
      {"commits still in the write-ahead log", [](const fs::path& d) { fx::StoreWithLog(d / "prefs.db"); }, fx::kInLog},
      {"a write-ahead-log store closed cleanly",
       [](const fs::path& d) {
         fx::SavedStore(d / "prefs.db");
         fx::Sql(d / "prefs.db", "PRAGMA journal_mode=WAL; UPDATE prefs SET value = 2 WHERE key = 'a'");
       },
       fx::kInLog},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    c.make(dir);
    const auto before = fx::Folder(dir);
    {
      engine::PrefsStore ro(dir / "prefs.db", engine::PrefsStore::Mode::ReadOnly);
      ASSERT_TRUE(ro.IsOpen()) << ro.error();
      EXPECT_EQ(ro.values(), c.want);
      // Checked while open as well, because SQLite usually puts a shared-memory file beside a
      // write-ahead-log database and may remove it again on closing.
      EXPECT_EQ(fx::Folder(dir), before) << "while open";
    }
    EXPECT_EQ(fx::Folder(dir), before);
  }
  // Damage is reported, never repaired or moved.
  fs::remove_all(dir);
  fs::create_directories(dir);
  fx::SavedStore(dir / "prefs.db");
  fx::Patch(dir / "prefs.db", fx::kDamage[0].offset, fx::kDamage[0].bytes);
  const auto before = fx::Folder(dir);
  engine::PrefsStore ro(dir / "prefs.db", engine::PrefsStore::Mode::ReadOnly);
  EXPECT_FALSE(ro.IsOpen());
  EXPECT_EQ(ro.problem(), Problem::Corrupt) << ro.error();
  EXPECT_EQ(fx::Folder(dir), before);
}

TEST_F(PrefsStoreFiles, OnlyTheEnginesSchemaIsAStoreInEitherMode) {
  const auto file = dir / "prefs.db";
  for (const char* extra : fx::kNotAStore) {
    SCOPED_TRACE(extra);
    fs::remove(file);
    fx::SavedStore(file);
    // The file is a valid store up to this statement, so the addition alone must be the reason for
    // the refusal.
    fx::Sql(file, extra);
    const std::string bytes = fx::Bytes(file);
    for (auto mode : {engine::PrefsStore::Mode::ReadWrite, engine::PrefsStore::Mode::ReadOnly}) {
      engine::PrefsStore s(file, mode);
      EXPECT_FALSE(s.IsOpen());
      // Unlike a corrupt file, a readable database with another schema is refused in place, even
      // by a writable open.
      EXPECT_EQ(s.problem(), Problem::NotAStore);
      EXPECT_NE(s.error().find("not a preference store"), std::string::npos) << s.error();
      s.SetInt("c", 3);
      EXPECT_FALSE(s.Save()) << "never a save that vanishes";
    }
    EXPECT_EQ(fx::Bytes(file), bytes);
    EXPECT_EQ(fx::Folder(dir).size(), 1u) << "nothing moved aside or left beside it";
  }
}

// Counts the entries of Linux's per-process descriptor folder. The iterator's own descriptor is
// included in each count, so compare two results rather than reading one as exact.
size_t OpenDescriptors() {
  return static_cast<size_t>(std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
}

TEST_F(PrefsStoreFiles, FailedOpensLeaveNoDescriptorOpen) {
  // Each fails at another step, several while a statement is prepared.
  const auto trigger = dir / "trigger.db", badType = dir / "type.db", hugeFloat = dir / "float.db",
             damaged = dir / "damaged.db", text = dir / "text.db";
  fx::SavedStore(trigger);
  fx::Sql(trigger, fx::kNotAStore[0]);
  fx::SavedStore(badType);
  fx::Sql(badType, "INSERT INTO prefs VALUES ('odd', 7, 0)");
  fx::SavedStore(hugeFloat);
  // 1e300 lies far beyond the largest float, about 3.4e38, so the row cannot be read back as one.
  fx::Sql(hugeFloat, "INSERT INTO prefs VALUES ('huge', 1, 1e300)");
  fx::SavedStore(damaged);
  fx::Patch(damaged, fx::kDamage[1].offset, fx::kDamage[1].bytes);
  { std::ofstream(text) << "plain text, long enough to look like it could have a database header"; }
  // The damaged file and the text file are listed for read-only alone: a writable open would move
  // them aside and succeed with a fresh store.
  const struct {
    fs::path file;
    engine::PrefsStore::Mode mode;
  } fails[] = {
      {trigger, engine::PrefsStore::Mode::ReadWrite}, {trigger, engine::PrefsStore::Mode::ReadOnly},
      {badType, engine::PrefsStore::Mode::ReadWrite}, {badType, engine::PrefsStore::Mode::ReadOnly},
      {hugeFloat, engine::PrefsStore::Mode::ReadWrite}, {damaged, engine::PrefsStore::Mode::ReadOnly},
      {text, engine::PrefsStore::Mode::ReadOnly},
  };
  const size_t before = OpenDescriptors();
  for (const auto& f : fails) {
    // Repeated so that even a leak on some of the opens shows. SQLite's plain close refuses while
    // a statement is unfinalized, which would keep the file's descriptor open.
    for (int i = 0; i < 100; ++i) {
      engine::PrefsStore s(f.file, f.mode);
      ASSERT_FALSE(s.IsOpen()) << f.file;
    }
    EXPECT_EQ(OpenDescriptors(), before) << f.file;
  }
}

}  // namespace
