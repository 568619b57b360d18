/*
 * These tests drive the static Scene API against a live engine world. Each test registers the
 * scene descriptions or builds the objects it needs, then reads back camera, collider and log
 * state. Transitions and loads advance with world ticks, so a test that changes scene ticks until
 * the change has ended before it goes on. The scene recorders write to the shared Trace() list,
 * which is why the first fixture clears it in SetUp. A second fixture fixes a 1000 x 2000 screen,
 * so the expected sizes follow from an aspect of 0.5.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "foundation/runtime/task_manager.h"
#include "engine/input/collider.h"
#include "engine/render/renderers.h"
#include "engine/render/screen.h"
#include "presentation/director/scene.h"
#include "presentation/services/omb_pool.h"
#include "tests/presentation/scene_fixture.h"

namespace {

using namespace scenetest;

class EngineSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Trace().clear();
    RegisterTypes();
  }
  testutil::LogCapture logs;
  engine::World world{Options()};
};

// The second argument of LoadAdditiveScene is a minimum time in seconds. With 2, the shown
// progress cannot run ahead of elapsed / 2, however quickly the load itself finishes.
TEST_F(EngineSceneTest, AdditiveLoadWithAMinimumTimeHoldsActivationAndRaisesTheBaseDepth) {
  auto& sm = engine::SceneManager::Get();
  ASSERT_TRUE(sm.RegisterDescription("first", Description({"MainScene"}, {"A"}, {})));
  ASSERT_TRUE(sm.RegisterDescription("second", Description({"MainScene"}, {"A"}, {})));
  sm.LoadScene("first");
  Scene::SetTransitionName("Delay");
  Scene::ChangeTo("MainScene");
  world.TickUntil([] { return !Scene::IsSceneChanging(); }, 100, 0.05f);
  const float depthBefore = Scene::popupBaseDepth();
  // The reference turns false once its object is destroyed, so it can be tested after the unload,
  // where a raw pointer would dangle.
  engine::Ref<engine::GameObject> oldMember(Scene::CurrentScene());

  const float dt = 0.1f;
  auto load = ZarnPlatform::Core::TaskManager::StartRoutine(Scene::LoadAdditiveScene("second", 2));
  float elapsed = 0, activatedAt = -1;
  std::vector<std::pair<float, float>> seen;  // elapsed, progress
  // The 5 second limit ends the loop if the routine hangs, and the assertion after it then reports
  // the failure.
  while (!load.IsDone() && elapsed < 5) {
    world.Tick(dt);
    elapsed += dt;
    seen.emplace_back(elapsed, Scene::LoadingProgress());
    // Keeps the first tick at which the new scene counts as loaded; -1 means not yet.
    if (activatedAt < 0 && sm.GetSceneByName("second").isLoaded()) activatedAt = elapsed;
  }
  ASSERT_TRUE(load.IsDone());
  for (auto& [t, p] : seen) {
    // Samples from the finished load onwards no longer follow the formula. Before that, t = 1
    // gives 0.5 x 1.11111 = 0.5556, and from t = 1.8 the value stays at 0.9 x 1.11111, just under
    // 1.
    if (p >= 1) break;
    // min(elapsed / 2, the load's progress, held at 0.9) x 1.11111
    EXPECT_NEAR(p, std::min(t / 2, 0.9f) * 1.11111f, 1e-4) << "at " << t;
  }
  // The held 0.9 is reached at 0.9 x 2 = 1.8 s, so activation cannot come earlier. The small
  // tolerance absorbs the rounding of repeated 0.1 steps, and the upper bound leaves a few ticks
  // for the activation itself.
  EXPECT_GE(activatedAt, 1.8f - 1e-4);
  EXPECT_LT(activatedAt, 2.2f);
  world.Tick(dt);
  // The additive load enters no member by itself: there is no current scene until ChangeTo names
  // one.
  EXPECT_EQ(Scene::CurrentScene(), nullptr);
  EXPECT_FALSE(oldMember) << "the old engine scene is unloaded";
  Scene::ChangeTo("MainScene");
  EXPECT_FLOAT_EQ(Scene::popupBaseDepth(), depthBefore + 1);
  EXPECT_NE(Scene::CurrentScene(), nullptr);
}

TEST_F(EngineSceneTest, ChangeEngineSceneDropsPopupsAndEntersTheNamedScene) {
  auto& sm = engine::SceneManager::Get();
  ASSERT_TRUE(sm.RegisterDescription("first", Description({"MainScene"}, {"A", "B"}, {})));
  ASSERT_TRUE(sm.RegisterDescription("play", Description({"PlayScene"}, {}, {})));
  sm.LoadScene("first");
  Scene::SetTransitionName("Delay");
  Scene::ChangeTo("MainScene");
  world.TickUntil([] { return !Scene::IsSceneChanging(); }, 100, 0.05f);
  Scene::ShowPopup("A");
  Scene::QueuePopup("B");
  Scene::ChangeEngineScene("play", "PlayScene", std::string("p"), "PASS");
  // Checked before any tick, so the queued B and the open A must both be dropped, with one log
  // line each, inside the ChangeEngineScene call.
  EXPECT_EQ(logs.From("[ASSERT]_Deleted_Queue_Popup!_B").size(), 1u);
  EXPECT_EQ(logs.From("[ASSERT]_UnClosed_Popup!_A").size(), 1u);
  EXPECT_EQ(Scene::PopupStackCount(), 0u);
  // The current scene can be null while the engine scene is swapped, so the condition tests for it
  // as well as for the end of the transition.
  world.TickUntil([] { return Scene::CurrentScene() && !Scene::IsSceneChanging(); }, 400, 0.05f);
  ASSERT_TRUE(Scene::CurrentScene());
  EXPECT_EQ(Scene::CurrentScene()->name(), "PlayScene");
  EXPECT_NE(std::find(Trace().begin(), Trace().end(), "PlayScene:OnEnterScene(p)"), Trace().end());
}

TEST_F(EngineSceneTest, BroadcastAndQueries) {
  auto& sm = engine::SceneManager::Get();
  ASSERT_TRUE(sm.RegisterDescription("first", Description({"MainScene"}, {"A"}, {"TopBar"})));
  sm.LoadScene("first");
  Scene::ChangeTo("MainScene");
  world.TickUntil([] { return !Scene::IsSceneChanging(); }, 100, 0.05f);
  Scene::ShowOverlay("TopBar");
  // Drops what entering the scene and showing the overlay recorded, so that the comparison below
  // sees the broadcasts alone.
  Trace().clear();
  EXPECT_TRUE(Scene::SendMessage<SceneRecorder>("Custom"));
  EXPECT_TRUE(Scene::SendMessage<OverlayRecorder>("Custom"));
  EXPECT_FALSE(Scene::SendMessage<PopupRecorder>("Custom")) << "no pop-up is stacked";
  EXPECT_EQ(Trace(), (std::vector<std::string>{"MainScene:Custom", "TopBar:Custom"}));
  EXPECT_FLOAT_EQ(Scene::TopOverlayCamera()->depth, 5);
  EXPECT_EQ(Scene::SceneCamera(), Scene::GetCamera(Scene::CurrentScene()));
  engine::GameObject* cam = Scene::FindInChildren(Scene::CurrentScene(), "cam");
  ASSERT_TRUE(cam);
  EXPECT_EQ(Scene::FindSceneRoot(cam), Scene::CurrentScene());
  EXPECT_TRUE(Scene::IsSceneRoot(Scene::CurrentScene()));
  EXPECT_TRUE(Scene::SupportsFastBlur());
  // The device name is changed between two calls and the answer changes with it, so it is not
  // cached from the first call.
  engine::Screen::Settings().graphicsDeviceName = "Adreno (TM) 640";
  EXPECT_FALSE(Scene::SupportsFastBlur());
}

// Without the scene graph data, Get() returns something that tests false and logs one line.
TEST_F(EngineSceneTest, AMissingSceneGraphIsAnErrorLine) {
  EXPECT_FALSE(OmbCommon::SceneGraph::Get());
  EXPECT_EQ(logs.From("SceneGraph.txt is not exist").size(), 1u);
}

}  // namespace

namespace {

using namespace scenetest;

class CameraQueries : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterTypes();
    engine::Screen::SetResolution(1000, 2000);
  }
  testutil::LogCapture logs;
  engine::World world{Options()};
};

// The sprite at world x 12 covers 11 to 13, yet the minimum is 10: the root's own position is part
// of the bound. Adding the collider at world x 6, which covers 5 to 7, gives 5 to 13, so the width
// is 8 and the centre 9, or -1 from the root at 10. The inactive 100 x 100 sprite would swamp both
// results if it counted.
TEST_F(CameraQueries, BoundsEncloseActiveRenderersAndColliders) {
  auto* root = world.CreateGameObject("root");
  root->transform().localPosition = {10, 0, 0};
  auto* a = world.CreateGameObject("a", root);
  a->transform().localPosition = {2, 0, 0};
  a->AddComponent<engine::SpriteRenderer>()->size = {2, 2, 0};
  auto* hidden = world.CreateGameObject("hidden", root);
  hidden->AddComponent<engine::SpriteRenderer>()->size = {100, 100, 0};
  hidden->SetActive(false);
  auto* col = world.CreateGameObject("col", root);
  col->transform().localPosition = {-4, 0, 0};
  col->AddComponent<engine::BoxCollider>()->size = {2, 2, 2};
  const engine::Bounds r = Scene::GetRenderBound(root);
  EXPECT_EQ(r.min(), (engine::Vector3{10, -1, 0}));
  EXPECT_EQ(r.max(), (engine::Vector3{13, 1, 0}));
  const engine::Bounds b = Scene::GetBound(root);
  EXPECT_EQ(b.size, (engine::Vector3{8, 2, 2}));
  EXPECT_EQ(b.center, (engine::Vector3{-1, 0, 0})) << "relative to the object";
}

TEST_F(CameraQueries, CameraSizesBannerBandAndToolkitCurtains) {
  auto* go = world.CreateGameObject("cam");
  auto* cam = go->AddComponent<engine::Camera>();
  cam->orthographicSize = 8;
  // The height is twice the orthographic size, 16, and the width is that times the aspect 0.5.
  EXPECT_EQ(Scene::GetCameraSizeInWorldSpace(cam), (engine::Vector2{8, 16}));
  Scene::BlockBanner(cam);
  auto* band = go->GetComponent<engine::BoxCollider>();
  ASSERT_TRUE(band);
  EXPECT_EQ(band->size, (engine::Vector3{8, 16 * 0.078125f, 0.1f}));
  // The band is 16 x 0.078125 = 1.25 high. Its centre lies half of that above the bottom edge at
  // -8, so at -7.375.
  EXPECT_EQ(band->center, (engine::Vector3{0, -(8 - 0.078125f * 8), 1}));

  auto* kit = go->AddComponent<engine::SpriteKitCamera>();
  kit->nativeResolutionHeight = 1920;
  kit->origin = engine::SpriteKitCamera::Origin::BottomLeft;
  // With a toolkit camera the native height of 1920 replaces the orthographic size, and 1920 x 0.5
  // gives the width.
  EXPECT_EQ(Scene::GetCameraSizeInWorldSpace(cam), (engine::Vector2{960, 1920}));
  Scene::BlockBanner(cam);
  // The second call resizes the collider found earlier instead of adding another, so the same
  // pointer shows the new values: a 150 high band, centred at 75.
  EXPECT_FLOAT_EQ(band->center.y, 1920 * 0.078125f / 2) << "along the bottom edge of a bottom-left view";

  // A member whose camera is the toolkit's: the curtain follows the extents and the origin.
  auto* member = world.CreateGameObject("Member");
  member->AddComponent<SceneRecorder>();
  go->transform().SetParent(&member->transform(), false);
  auto* curtain = world.CreateGameObject("curtain", member);
  auto* box = curtain->AddComponent<engine::BoxCollider>();
  Scene::SetCurtain(member, true);
  // The curtain is 1.2 times the view in both directions, 1152 x 2304. With a bottom-left origin
  // its centre is half the view, not zero.
  EXPECT_EQ(box->size, (engine::Vector3{960 * 1.2f, 1920 * 1.2f, 1.2f}));
  EXPECT_EQ(box->center, (engine::Vector3{480, 960, 0}));
  Scene::TurnOnCamera(member, false);
  EXPECT_FALSE(cam->enabled());
  EXPECT_FALSE(curtain->activeSelf()) << "the curtain goes down whatever the flag";
}

}  // namespace
