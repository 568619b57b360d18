#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/prefs/prefs_store.h"

namespace {

struct Run {
  int code;
  std::string out;
};

Run Tool(const std::string& args, const std::string& env = "") {
  const std::string cmd = env + " " + std::string(PP_TOOLS_BIN) + " " + args + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  std::string out;
  char buf[512];
  while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  const int status = pclose(p);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

class PrefsTool : public ::testing::Test {
 protected:
  std::filesystem::path dir = std::filesystem::temp_directory_path() /
                              ("prefs_tool_" + std::to_string(::getpid()) + "_" +
                               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
  void SetUp() override {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
};

TEST_F(PrefsTool, DumpsEveryKeySortedWithTypeAndValue) {
  const auto file = dir / "prefs.db";
  {
    engine::PrefsStore s(file);
    s.SetString("lastPlayed", "2026-12-25 10:00:00");
    s.SetInt("PC_DATETIME_COMPLETED_MIGRATION", 1);
    s.SetFloat("ltv", 0.5f);
    s.SetString("multi", "a\nb\tc\\");
    s.SetString("unsaved_is_not_there", "x");
    s.DeleteKey("unsaved_is_not_there");
    ASSERT_TRUE(s.Save());
  }
  auto r = Tool("prefs dump --store " + file.string());
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(r.out,
            "PC_DATETIME_COMPLETED_MIGRATION\tint\t1\n"
            "lastPlayed\tstring\t2026-12-25 10:00:00\n"
            "ltv\tfloat\t0.5\n"
            "multi\tstring\ta\\nb\\tc\\\\\n");
}

TEST_F(PrefsTool, RefusesWhatIsNotAPreferenceStore) {
  const auto text = dir / "notes.txt";
  { std::ofstream(text) << "just some text, certainly not a database file of any kind"; }
  struct Case {
    std::string args, says;
  } cases[] = {
      {"prefs dump --store " + text.string(), "is not a preference store"},
      {"prefs dump --store " + (dir / "missing.db").string(), "no such preference store"},
      {"prefs dump --bogus", "usage"},
      {"prefs", "usage"},
  };
  for (auto& c : cases) {
    auto r = Tool(c.args);
    EXPECT_EQ(r.code, 2) << c.args;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << c.args << ": " << r.out;
  }
  const auto once = Tool("prefs dump --store " + text.string()).out;
  EXPECT_EQ(once.find("not a preference store"), once.rfind("not a preference store")) << "said once: " << once;
  EXPECT_FALSE(std::filesystem::exists(dir / "missing.db")) << "dump never creates a store";
  std::ifstream in(text);
  std::string first;
  std::getline(in, first);
  EXPECT_EQ(first.rfind("just some text", 0), 0u);
}

TEST_F(PrefsTool, DefaultStoreIsUnderTheUserDataFolder) {
  {
    engine::PrefsStore s(dir / "prefs.db");
    s.SetInt("a", 3);
    ASSERT_TRUE(s.Save());
  }
  auto r = Tool("prefs dump", "PIPEPUZZLE_DATA_DIR=" + dir.string());
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(r.out, "a\tint\t3\n");
}

}  // namespace
