#include "engine/prefs/prefs_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

namespace {

class PrefsStoreTest : public ::testing::Test {
 protected:
  std::filesystem::path path = std::filesystem::temp_directory_path() /
                               ("prefs_" + std::to_string(::getpid()) + "_" +
                                ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".db");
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
    s.SetString("quote'key\"; DROP TABLE prefs;--", "v");
    ASSERT_TRUE(s.Save());
    s.SetInt("lost", 2);
    s.DeleteKey("kept");
  }
  engine::PrefsStore s(path);
  ASSERT_TRUE(s.IsOpen());
  EXPECT_EQ(s.GetInt("kept"), 1);
  EXPECT_FALSE(s.HasKey("lost"));
  EXPECT_EQ(s.GetString("quote'key\"; DROP TABLE prefs;--"), "v");
  s.DeleteAll();
  s.SetFloat("f", 0.25f);
  ASSERT_TRUE(s.Save());
  engine::PrefsStore again(path);
  EXPECT_EQ(again.values().size(), 1u);
  EXPECT_EQ(again.GetFloat("f"), 0.25f);
}

TEST_F(PrefsStoreTest, AForeignFileIsNeverOverwritten) {
  { std::ofstream(path) << "not a database at all, just text that is long enough to be a header"; }
  engine::PrefsStore s(path);
  EXPECT_FALSE(s.IsOpen());
  s.SetInt("a", 1);
  EXPECT_FALSE(s.Save());
  std::ifstream in(path);
  std::string first;
  std::getline(in, first);
  EXPECT_EQ(first.rfind("not a database", 0), 0u);
}

}  // namespace

// Kill tests: a child process writes to the store and is killed with SIGKILL; the parent then
// reopens the file. Only what a finished Save committed may be there.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs body in a child that reports progress through a pipe, and kills it with SIGKILL once
// the parent has read `reportsBeforeKill` numbers. Returns the last number read.
template <class Body>
long RunAndKill(Body body, int reportsBeforeKill) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    auto report = [fd = fds[1]](long n) {
      if (write(fd, &n, sizeof n) != static_cast<ssize_t>(sizeof n)) _exit(3);
    };
    body(report);
    for (;;) pause();  // wait for the kill
  }
  close(fds[1]);
  long last = -1, n = 0;
  for (int i = 0; i < reportsBeforeKill && read(fds[0], &n, sizeof n) == static_cast<ssize_t>(sizeof n); ++i)
    last = n;
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  close(fds[0]);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child must die by the kill";
  return last;
}

TEST_F(PrefsStoreTest, AKilledProcessKeepsExactlyWhatItSaved) {
  const auto file = path;
  {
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
        report(1);
      },
      1);

  engine::PrefsStore after(file);
  ASSERT_TRUE(after.IsOpen()) << after.error();
  const std::map<std::string, engine::PrefsStore::Value> want = {
      {"coins", int32_t{120}}, {"name", std::string("saved")}, {"volume", 0.75f}};
  EXPECT_EQ(after.values(), want);
}

TEST_F(PrefsStoreTest, AKillDuringRepeatedSavesLeavesOneWholeSave) {
  const auto file = path;
  const long reported = RunAndKill(
      [&](auto report) {
        engine::PrefsStore s(file);
        for (long gen = 1;; ++gen) {
          for (int k = 0; k < 20; ++k) s.SetInt("k" + std::to_string(k), static_cast<int32_t>(gen));
          s.SetString("gen", std::to_string(gen));
          if (!s.Save()) _exit(4);
          report(gen);
        }
      },
      25);

  engine::PrefsStore after(file);
  ASSERT_TRUE(after.IsOpen()) << after.error();
  const long gen = std::stol(after.GetString("gen", "0"));
  EXPECT_GE(gen, reported) << "a reported save must be there";
  EXPECT_LE(gen, reported + 1) << "at most the save in flight when killed";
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
  engine::PrefsStore foreign(other);
  EXPECT_FALSE(foreign.IsOpen());
  EXPECT_NE(foreign.error().find("not a preference store"), std::string::npos);
  std::filesystem::remove(other);
}

}  // namespace
