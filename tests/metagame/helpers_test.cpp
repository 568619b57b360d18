// Versions and data sets, the resources root, the screenshot name and the tab bar.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/composition/game_scenes.h"
#include "engine/core/world.h"
#include "metagame/helpers/screenshot_helper.h"
#include "metagame/helpers/tap_area_control.h"
#include "metagame/versions/ab_test.h"
#include "metagame/versions/version_manager.h"

namespace {

TEST(VersionManager, VersionNumbers) {
  EXPECT_EQ(VersionManager::VersionStr2Int("1.2.2"), 10202);
  EXPECT_EQ(VersionManager::VersionStr2Int("1.2.3.9"), 10203);
  EXPECT_GT(VersionManager::VersionStr2Int("1.10.0"), VersionManager::VersionStr2Int("1.9.9"));
}

TEST(ABTest, ChoosesBySummedWeights) {
  EXPECT_EQ(ABTest::Choose(50, 50, 0, 0, 1234 % 100), "A");
  EXPECT_EQ(ABTest::Choose(50, 50, 0, 0, 1290 % 100), "B");
  EXPECT_EQ(ABTest::Choose(0, 0, 10, 5, 12), "D");
  EXPECT_EQ(ABTest::Choose(0, 0, 0, 0, 0), "");
}

TEST(ScreenshotHelper, NamesKeepOnlySafeCharacters) {
  EXPECT_EQ(ScreenshotHelper::SafeName("hub_01-b"), "hub_01-b");
  EXPECT_EQ(ScreenshotHelper::SafeName("../../etc/passwd"), "etcpasswd");
  EXPECT_EQ(ScreenshotHelper::SafeName("a b;c$"), "abc");
  EXPECT_EQ(ScreenshotHelper::SafeName("/.."), "");
}

class ResourcesRoot : public ::testing::Test {
 protected:
  ResourcesRoot() {
    std::string pattern = (std::filesystem::temp_directory_path() / "resources-root-XXXXXX").string();
    if (mkdtemp(pattern.data())) dir_ = pattern;
  }
  ~ResourcesRoot() override {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  std::filesystem::path Make(const std::filesystem::path& at, bool complete = true) {
    std::filesystem::create_directories(at);
    std::ofstream(at / "zarnplatform.configuration") << "{}";
    if (complete) std::ofstream(at / "Data.Root.MASTER.bin") << "";
    return std::filesystem::weakly_canonical(at);
  }
  std::filesystem::path dir_;
  std::vector<std::filesystem::path> tried;
};

TEST_F(ResourcesRoot, AGivenFolderIsTheOnlyOneTried) {
  const auto good = Make(dir_ / "given");
  EXPECT_EQ(game::FindResourcesRoot(good, nullptr, {}, tried), good);
  tried.clear();
  const auto half = Make(dir_ / "half", false);
  EXPECT_EQ(game::FindResourcesRoot(half, nullptr, {}, tried), std::nullopt);
  EXPECT_EQ(tried, std::vector<std::filesystem::path>{half});
}

TEST_F(ResourcesRoot, TheSettingThenTheInstallFolder) {
  const auto env = Make(dir_ / "env");
  EXPECT_EQ(game::FindResourcesRoot(std::nullopt, env.c_str(), dir_ / "bin/pipepuzzle", tried), env);
  const auto installed = Make(dir_ / "share/pipepuzzle/Resources");
  tried.clear();
  EXPECT_EQ(game::FindResourcesRoot(std::nullopt, "", dir_ / "bin/pipepuzzle", tried), installed);
}

TEST_F(ResourcesRoot, TheCheckoutIsTheLastPlace) {
  const auto found = game::FindResourcesRoot(std::nullopt, nullptr, dir_ / "bin/pipepuzzle", tried);
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(*found, std::filesystem::weakly_canonical(std::filesystem::path(PP_SOURCE_DIR) / "assets/Resources"));
  EXPECT_EQ(tried.size(), 2u);
}

TEST(TapAreaControl, InitSwitchesOnOnlyTheChosenTab) {
  engine::World world;
  auto* bar = world.CreateGameObject("tapArea")->AddComponent<TapAreaControl>();
  for (int i = 0; i < 3; ++i)
    bar->tabElements.push_back(world.CreateGameObject("tab", bar->gameObject())->AddComponent<TapElements>());
  bar->Init(1);
  EXPECT_FALSE(bar->tabElements[0]->IsOn());
  EXPECT_TRUE(bar->tabElements[1]->IsOn());
  EXPECT_FALSE(bar->tabElements[2]->IsOn());
  EXPECT_EQ(bar->tabElements[2]->Index, 2);
}

}  // namespace
