// Versions and data sets, the resources root, the screenshot name and the tab bar.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/composition/game_scenes.h"
#include "engine/core/world.h"
#include "metagame/helpers/screenshot_helper.h"
#include "metagame/helpers/tap_area_control.h"
#include "metagame/helpers/top_overlay_handler.h"
#include "engine/input/collider.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_kit.h"
#include "metagame/versions/ab_test.h"
#include "metagame/versions/version_manager.h"

namespace {

// The first three parts weigh 10000, 100 and 1, so 1.2.2 is 10000 + 200 + 2, and a fourth part is
// ignored. Parts count as numbers, not text: 1.10.0 gives 11000 and beats 1.9.9 at 10909.
TEST(VersionManager, VersionNumbers) {
  EXPECT_EQ(VersionManager::VersionStr2Int("1.2.2"), 10202);
  EXPECT_EQ(VersionManager::VersionStr2Int("1.2.3.9"), 10203);
  EXPECT_GT(VersionManager::VersionStr2Int("1.10.0"), VersionManager::VersionStr2Int("1.9.9"));
}

// The roll is compared with the running sum of the weights. With 50 and 50, a roll of 34 falls to
// A and 90 to B; with 0, 0, 10 and 5 the sums are 0, 0, 10 and 15, so 12 passes C and lands in D.
TEST(ABTest, ChoosesBySummedWeights) {
  EXPECT_EQ(ABTest::Choose(50, 50, 0, 0, 1234 % 100), "A");
  EXPECT_EQ(ABTest::Choose(50, 50, 0, 0, 1290 % 100), "B");
  EXPECT_EQ(ABTest::Choose(0, 0, 10, 5, 12), "D");
  EXPECT_EQ(ABTest::Choose(0, 0, 0, 0, 0), "");
}

// Other characters are dropped, not replaced. Without dots and slashes a name can't climb out of
// its folder: the path in the second case shrinks to one plain word.
TEST(ScreenshotHelper, NamesKeepOnlySafeCharacters) {
  EXPECT_EQ(ScreenshotHelper::SafeName("hub_01-b"), "hub_01-b");
  EXPECT_EQ(ScreenshotHelper::SafeName("../../etc/passwd"), "etcpasswd");
  EXPECT_EQ(ScreenshotHelper::SafeName("a b;c$"), "abc");
  EXPECT_EQ(ScreenshotHelper::SafeName("/.."), "");
}

// Gives each test its own temporary folder to build resource roots in, and the list in which the
// search notes the places it tried.
class ResourcesRoot : public ::testing::Test {
 protected:
  ResourcesRoot() {
    std::string pattern = (std::filesystem::temp_directory_path() / "resources-root-XXXXXX").string();
    // mkdtemp replaces the X characters inside the string's own buffer, so afterwards the pattern
    // holds the real folder name.
    if (mkdtemp(pattern.data())) dir_ = pattern;
  }
  ~ResourcesRoot() override {
    // The error_code form keeps a failed clean-up from throwing out of a destructor.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  // Builds a root with its configuration file and, when complete, an empty data file. The path
  // comes back in canonical form because the temporary folder may lie behind a symbolic link, and
  // the tests compare paths for equality.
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
  // A given folder without the data file ends the search with no result. It doesn't move on to the
  // checkout, which the last test shows would have been found.
  EXPECT_EQ(game::FindResourcesRoot(half, nullptr, {}, tried), std::nullopt);
  EXPECT_EQ(tried, std::vector<std::filesystem::path>{half});
}

// The install folder is worked out from the program's path: for bin/pipepuzzle it is
// share/pipepuzzle/Resources beside bin. It is created after the first search, which has to be
// answered by the setting alone.
TEST_F(ResourcesRoot, TheSettingThenTheInstallFolder) {
  const auto env = Make(dir_ / "env");
  EXPECT_EQ(game::FindResourcesRoot(std::nullopt, env.c_str(), dir_ / "bin/pipepuzzle", tried), env);
  const auto installed = Make(dir_ / "share/pipepuzzle/Resources");
  tried.clear();
  EXPECT_EQ(game::FindResourcesRoot(std::nullopt, "", dir_ / "bin/pipepuzzle", tried), installed);
}

// Nothing is made in the temporary folder, so the install place is tried and missed and the
// checkout is the second entry. This needs the source tree to be present where the test runs.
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
  // The index was never set by the test; Init gives it from the tab's position in the list.
  EXPECT_EQ(bar->tabElements[2]->Index, 2);
}

// The zoom slider: opening puts the knob at the left end (zoom 3); a press on the bar moves the
// knob to the pointer's world x (the input hub's offset point) within the bar and the zoom with it,
// and a held drag follows the finger.
TEST(TopOverlayHandler, TheKnobsPlaceSetsThePlayCamerasZoom) {
  engine::World world;
  // The main camera sits at minus the hub's x offset, so the screen centre is x 0 for the slider.
  auto* main = world.CreateGameObject("Main Camera");
  main->tag = "MainCamera";
  main->transform().localPosition = {-49.95f, 1, -10};
  // Half the view height is 10, so 20 world units fill the 1920 pixels of the screen, the scale
  // used for the presses below.
  main->AddComponent<engine::Camera>()->orthographicSize = 10;
  auto* play = world.CreateGameObject("play cam");
  auto* camera = play->AddComponent<engine::Camera>();
  auto* kit = play->AddComponent<engine::SpriteKitCamera>();
  // A native height of 20 gives an orthographic size of 10 at zoom 1, which the zoom then divides:
  // zoom 3 leaves 3.33.
  kit->nativeResolutionHeight = 20;
  camera->cullingMask = 0;
  // The slider in front of the main camera: a bar across the screen centre.
  auto* overlay = world.CreateGameObject("TopOverlay");
  overlay->transform().localPosition = {-49.95f, 1, 0};
  auto* bar = world.CreateGameObject("bar", overlay);
  bar->AddComponent<engine::BoxCollider>()->size = {11, 2, 1};
  bar->AddComponent<engine::SpriteKitUIItem>();
  // The knob is a child named "circle", which the slider finds by itself. The test never assigns
  // it.
  world.CreateGameObject("circle", overlay);
  auto* slider = overlay->AddComponent<TopOverlayHandler>();
  slider->playSceneCam = kit;

  slider->OnEnterUIOveray({});
  EXPECT_FLOAT_EQ(slider->zoomValue, 3);
  EXPECT_FLOAT_EQ(slider->circle->localPosition.x, -2.4f);
  EXPECT_FLOAT_EQ(kit->zoomFactor, 3);
  EXPECT_NEAR(camera->orthographicSize, 10.0f / 3, 1e-4f) << "the view shrinks by the zoom";

  const float unit = 1920.0f / 20;  // screen pixels per world unit
  // Turns a world x into pixels from the screen centre at (540, 960): 1.2 units are 115.2 pixels,
  // so x is 655.2. The tick is needed because a queued event takes effect only when a frame runs.
  auto press = [&](float worldX, engine::TouchPhase phase) {
    engine::Input::QueueMouse({540 + worldX * unit, 960}, phase);
    world.Tick(1.0f / 60);
  };
  struct Case {
    float worldX, zoom, knob;
  };
  // The zoom is 9 + 2.5 times the knob's x, which is held within 2.4 either way: 1.2 gives 12.
  // Presses at 4 and -5 still hit the bar, which reaches 5.5 to each side, but the knob stops at
  // its end, so the zoom stays at 15 or 3.
  for (const Case& c : {Case{0, 9, 0}, Case{2.4f, 15, 2.4f}, Case{-2.4f, 3, -2.4f}, Case{1.2f, 12, 1.2f},
                        Case{4, 15, 2.4f}, Case{-5, 3, -2.4f}}) {
    SCOPED_TRACE(c.worldX);
    press(c.worldX, engine::TouchPhase::Began);
    EXPECT_NEAR(slider->zoomValue, c.zoom, 1e-3f);
    EXPECT_NEAR(slider->circle->localPosition.x, c.knob, 1e-4f);
    EXPECT_FLOAT_EQ(slider->circle->localPosition.z, -1.1f);
    EXPECT_NEAR(kit->zoomFactor, c.zoom, 1e-3f);
    EXPECT_NEAR(camera->orthographicSize, 10 / c.zoom, 1e-4f) << "kept from frame to frame";
    // The release makes the next case a new press and not a drag of this one.
    press(c.worldX, engine::TouchPhase::Ended);
  }
  // A held press drags the knob; after the release the pointer no longer moves it.
  press(0, engine::TouchPhase::Began);
  press(-1.2f, engine::TouchPhase::Moved);
  EXPECT_NEAR(slider->zoomValue, 6, 1e-3f);
  press(-1.2f, engine::TouchPhase::Ended);
  // Had the drag still been live, x 2 would have moved the zoom to 14.
  press(2, engine::TouchPhase::Moved);
  EXPECT_NEAR(slider->zoomValue, 6, 1e-3f);
}

}  // namespace
