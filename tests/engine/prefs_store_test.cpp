#include "engine/prefs/prefs_store.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

class PrefsStoreTest : public ::testing::Test {
 protected:
  std::filesystem::path path = std::filesystem::temp_directory_path() /
                               ("prefs_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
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
