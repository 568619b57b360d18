// Protected storage: records survive a reopen with the same key, never lie in the file in the
// clear, are written owner-only with a fresh nonce; a missing key keeps them for the run; a file
// that does not decrypt is read as empty and kept aside at the next save.
#include "engine/prefs/protected_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "tests/fixtures/temp_files.h"
#include "tests/foundation/log_capture.h"

namespace {

namespace fs = std::filesystem;
using Problem = engine::ProtectedStore::Problem;

// `file` is computed from `dir`, so the two must stay declared in this order. Open builds a new
// store on the same file at each call, which is how the tests reopen it.
class ProtectedStoreTest : public ::testing::Test {
 protected:
  fs::path dir = fixtures::FreshTestDir("protected");
  fs::path file = engine::ProtectedStore::PathFor(dir / "prefs.db");
  void TearDown() override { fs::remove_all(dir); }
  engine::ProtectedStore Open(const std::string& key = "k1") { return engine::ProtectedStore(file, key, "storage_key"); }
};

TEST_F(ProtectedStoreTest, RecordsSurviveAReopenEncryptedOwnerOnlyAndFreshlyNoncedPerWrite) {
  EXPECT_EQ(file.filename(), "prefs.db.protected");
  EXPECT_TRUE(engine::ProtectedStore::PathFor({}).empty());
  {
    auto s = Open();
    EXPECT_EQ(s.problem(), Problem::None);
    s.Set("FB_LB_INFO", R"({"token":"secret-token-1234"})");
    s.Set("other", "x");
    ASSERT_TRUE(s.Save());
  }
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  // The mask drops the file type bits and leaves the permissions: read and write for the owner,
  // nothing for others.
  EXPECT_EQ(st.st_mode & 0777, 0600);
  const std::string first = fixtures::ReadFile(file);
  EXPECT_EQ(first.find("secret-token"), std::string::npos);
  EXPECT_EQ(first.find("FB_LB_INFO"), std::string::npos);
  EXPECT_EQ(first.substr(0, 8), "PPPROT01");
  {
    auto s = Open();
    EXPECT_EQ(s.Get("FB_LB_INFO"), R"({"token":"secret-token-1234"})");
    s.DeleteKey("other");
    EXPECT_FALSE(s.HasKey("other"));
    EXPECT_EQ(s.Get("other"), std::nullopt);
    // Saved once without "other" and once with it again, so the final file holds the first write's
    // records and differs by encryption alone.
    ASSERT_TRUE(s.Save());
    s.Set("other", "x");
    ASSERT_TRUE(s.Save());  // the same records as the first write
  }
  const std::string second = fixtures::ReadFile(file);
  ASSERT_EQ(second.size(), first.size());
  // The 8-byte mark is followed by the nonce in bytes 8 to 19. Reusing it with the same key and
  // records would repeat the first file exactly.
  EXPECT_NE(second.substr(8, 12), first.substr(8, 12)) << "each write takes a new nonce";
  EXPECT_NE(second, first);
  EXPECT_FALSE(fs::exists(fs::path(file) += ".tmp"));
}

TEST_F(ProtectedStoreTest, WithoutAKeyRecordsLiveForTheRunOnly) {
  testutil::LogCapture log;
  {
    auto s = Open("");
    EXPECT_EQ(s.problem(), Problem::NoKey);
    s.Set("a", "1");
    EXPECT_EQ(s.Get("a"), "1");
    // The failure tells the caller that the records will not outlast the run, and no file may
    // appear with them in the clear.
    EXPECT_FALSE(s.Save());
  }
  EXPECT_FALSE(fs::exists(file));
  EXPECT_EQ(log.From("Setting \"storage_key\" is not set").size(), 1u);
  engine::ProtectedStore memory({}, "k1", "storage_key");
  memory.Set("a", "1");
  EXPECT_TRUE(memory.Save()) << "an in-memory store has nowhere to write";
}

TEST_F(ProtectedStoreTest, AFileThatDoesNotDecryptIsReadEmptyAndKeptAsideAtTheNextSave) {
  {
    auto s = Open();
    s.Set("a", "1");
    ASSERT_TRUE(s.Save());
  }
  const std::string original = fixtures::ReadFile(file);
  std::string flipped = original;
  // Changes a single bit, the smallest damage decryption has to notice.
  flipped.back() ^= 1;
  // The short file keeps 20 bytes, which is the mark and the nonce with nothing after them.
  const struct {
    const char* name;
    std::string key, bytes;
  } cases[] = {
      {"another key", "k2", original},
      {"a changed byte", "k1", flipped},
      {"a short file", "k1", original.substr(0, 20)},
  };
  for (const auto& c : cases) {
    // Also removes the previous case's ".unreadable-1", so that the same number is free again.
    fs::remove_all(dir);
    fs::create_directories(dir);
    { std::ofstream(file, std::ios::binary) << c.bytes; }
    testutil::LogCapture log;
    auto s = Open(c.key);
    EXPECT_EQ(s.problem(), Problem::Unreadable) << c.name;
    EXPECT_TRUE(s.values().empty()) << c.name;
    EXPECT_EQ(log.From("does not decrypt").size(), 1u) << c.name;
    EXPECT_EQ(fixtures::ReadFile(file), c.bytes) << c.name << ": opening changes nothing";
    // The old file is moved when a save needs its place, not at opening, so merely starting with a
    // wrong key loses nothing.
    s.Set("b", "2");
    ASSERT_TRUE(s.Save()) << c.name;
    EXPECT_EQ(fixtures::ReadFile(fs::path(file) += ".unreadable-1"), c.bytes) << c.name;
    EXPECT_EQ(Open(c.key).Get("b"), "2") << c.name;
  }
}

}  // namespace
