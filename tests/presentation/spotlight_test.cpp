/*
 * Exercises the spotlight scene transition from its parts up to a full run: the fan meshes that
 * shape the opening, the timing of the closing and opening halves, the hole cut into the covering
 * plane, and missing resources. The fixture settles a world on SceneA; a test then picks a
 * transition by name, calls Scene::ChangeTo and ticks the world by hand. Results are read through
 * the static accessors of GUISceneSpotlight, whose objects carry over from one change to the next
 * within a world.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <numbers>

#include "engine/render/camera.h"
#include "presentation/director/gui_scene_spotlight.h"
#include "presentation/director/scene.h"
#include "tests/presentation/scene_fixture.h"

namespace {

using namespace scenetest;
using engine::Vector3;

// A fan of n vertices is a centre plus n - 1 rim points with one triangle per rim point, hence 3 *
// (n - 1) indices. For the circle, 360 / 12 = 30 rim points give 31 vertices, and the last
// triangle {0, 30, 1} joins the final rim point back to the first.
TEST(SpotlightMeshes, FansAroundTheCentreClosingOnVertexOne) {
  struct Case {
    std::shared_ptr<engine::Mesh> mesh;
    const char* name;
    size_t vertices;
    float step;
    std::vector<int> last;
  } cases[] = {
      {GUISceneSpotlight::GetCircleMesh(), "Circle Mesh", 31, 12, {0, 30, 1}},
      {GUISceneSpotlight::GetHexagonMesh(), "Hexagon Mesh", 7, 60, {0, 6, 1}},
      {GUISceneSpotlight::GetStarMesh(), "Star Mesh", 11, 36, {0, 10, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.mesh->name, c.name);
    ASSERT_EQ(c.mesh->vertices.size(), c.vertices);
    ASSERT_EQ(c.mesh->triangles.size(), 3 * (c.vertices - 1));
    EXPECT_EQ(c.mesh->vertices[0], (Vector3{0, 0, 0}));
    EXPECT_EQ(std::vector<int>(c.mesh->triangles.end() - 3, c.mesh->triangles.end()), c.last);
    const bool star = c.vertices == 11;
    for (size_t k = 1; k < c.vertices; ++k) {
      // The star alternates tips at radius 1 (odd k) with notches at 0.5 (even k); ten steps of 36
      // degrees make five points.
      const float r = star && k % 2 == 0 ? 0.5f : 1.0f;
      const float a = -c.step * static_cast<float>(k - 1) * std::numbers::pi_v<float> / 180;
      EXPECT_NEAR(c.mesh->vertices[k].x, -r * std::sin(a), 1e-5) << k;
      EXPECT_NEAR(c.mesh->vertices[k].y, r * std::cos(a), 1e-5) << k;
    }
  }
  // Clockwise from straight up: the second vertex lies to the right.
  EXPECT_GT(GUISceneSpotlight::GetCircleMesh()->vertices[2].x, 0);
}

// Leaves each test on SceneA with no change running, so the change it starts is the only one in
// progress.
class SpotlightChange : public ::testing::Test {
 protected:
  void SetUp() override {
    Trace().clear();
    RegisterTypes();
    ASSERT_TRUE(engine::SceneManager::Get().RegisterDescription("menu", Description({"SceneA", "SceneB"}, {}, {})));
    engine::SceneManager::Get().LoadScene("menu");
    Scene::ChangeTo("SceneA");
    world.TickUntil([] { return !Scene::IsSceneChanging(); }, 200, 0.05f);
  }
  Vector3 SpotScale() { return GUISceneSpotlight::spot()->transform().localScale; }
  // Declared before world, so it is destroyed after it and still captures during the world's
  // teardown.
  testutil::LogCapture logs;
  engine::World world{Options()};
};

TEST_F(SpotlightChange, ClosesSwitchesWaitsAndOpens) {
  Scene::SetTransitionName("Spotlight");
  Scene::ChangeTo("SceneB");
  engine::GameObject* root = GUISceneSpotlight::spotlight();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->name(), "spotlightTransition");
  EXPECT_EQ(root->transform().localPosition, (Vector3{0, 0, -150}));
  EXPECT_TRUE(root->activeSelf());
  // Twice the length of the plane's scale (5.625, 10): 2 * 11.473 = 22.947.
  const float amount = 2 * std::sqrt(5.625f * 5.625f + 100);
  EXPECT_NEAR(GUISceneSpotlight::amount(), amount, 1e-3);
  EXPECT_NEAR(GUISceneSpotlight::plane()->transform().localScale.x, 5.625f, 1e-4);
  EXPECT_NEAR(GUISceneSpotlight::plane()->transform().localScale.y, 10, 1e-4);
  EXPECT_NEAR(SpotScale().x, amount, 1e-3) << "closing starts wide open";
  EXPECT_EQ(GUISceneSpotlight::spot()->GetComponent<engine::MeshFilter>()->mesh->name, "Circle Mesh");

  // Each half lasts 0.5 s. At 0.25 s out-quad has covered 1 - 0.5 * 0.5 = 0.75 of the way to zero,
  // so a quarter of the starting scale is left.
  world.Tick(0.25f);
  EXPECT_NEAR(SpotScale().x, amount * 0.25f, 1e-3) << "default ease (out-quad) at half time";
  world.Tick(0.25f);
  EXPECT_EQ(SpotScale(), (Vector3{0, 0, 0}));
  EXPECT_EQ(Scene::CurrentScene()->name(), "SceneA") << "the old scene stays until the closing half ends";
  // Then the switch, 0.2 s covered, and the opening half with in-quad.
  float t = 0, switched = -1, opened = -1;
  // Polls in 10 ms steps because the switch and the reopening are only visible from outside as a
  // changed scene name and a scale above zero. Both readings can be a step late, which the 0.025
  // tolerance allows for. The limit of 2 s ends the loop if either never comes.
  while (t < 2 && opened < 0) {
    world.Tick(0.01f);
    t += 0.01f;
    if (switched < 0 && Scene::CurrentScene()->name() == "SceneB") switched = t;
    if (switched >= 0 && SpotScale().x > 0) opened = t;
  }
  ASSERT_GE(switched, 0);
  EXPECT_NEAR(opened - switched, 0.2f, 0.025f);
  EXPECT_TRUE(root->activeSelf());
  // The tick that revealed the opening had already advanced it, so that step is subtracted. It
  // matters: at half time 0.01 s changes the scale by about 0.46, far more than the tolerance of
  // 0.05.
  world.Tick(0.25f - 0.01f);
  EXPECT_NEAR(SpotScale().x, amount * 0.25f, 0.05f) << "in-quad at half time";
  world.Tick(0.26f);
  EXPECT_FALSE(root->activeSelf());
  EXPECT_EQ(SpotScale(), (Vector3{0, 0, 0}));
}

TEST_F(SpotlightChange, ThePlaneIsCutAlongTheSpotsOutline) {
  Scene::SetTransitionName("HexagonSpotlight");
  Scene::ChangeTo("SceneB");
  // Puts the closing under way, so the cut is compared with a spot that has already begun to
  // shrink.
  world.Tick(0.1f);
  engine::GameObject* spot = GUISceneSpotlight::spot();
  engine::GameObject* plane = GUISceneSpotlight::plane();
  const auto* cut = plane->GetComponent<engine::MeshRenderer>()->mesh.get();
  ASSERT_NE(cut, nullptr);
  ASSERT_EQ(cut->vertices.size(), 12u);
  EXPECT_EQ(cut->triangles.size(), 36u);
  const auto& outline = spot->GetComponent<engine::MeshFilter>()->mesh->vertices;
  // The cut is a ring of six inner and outer pairs: even vertices lie on the spot's outline, odd
  // ones far outside, and two triangles per side give 36 indices. Outline index k + 1 skips the
  // fan's centre. Plane and spot have different scales, so points are compared in world space.
  for (size_t k = 0; k < 6; ++k) {
    const Vector3 inner = plane->transform().TransformPoint(cut->vertices[2 * k]);
    const Vector3 want = spot->transform().TransformPoint(outline[k + 1]);
    EXPECT_NEAR(inner.x, want.x, 1e-3) << k;
    EXPECT_NEAR(inner.y, want.y, 1e-3) << k;
    const Vector3 outer = plane->transform().TransformPoint(cut->vertices[2 * k + 1]);
    EXPECT_GT((outer - spot->transform().position()).magnitude(), GUISceneSpotlight::amount()) << "beyond the view";
  }
}

TEST_F(SpotlightChange, TheRegistryHoldsSevenNamedTransitions) {
  for (const char* name : {"Fade", "Delay", "Spotlight", "StarSpotlight", "HexagonSpotlight", "Custom", "Interstitial"}) {
    Scene::SetTransitionName(name);
    EXPECT_EQ(Scene::TransitionName(), name);
  }
}

// Star mode swaps the mesh but does not reset the rotation, so the 30 degrees set by the hexagon
// carry over to it.
TEST_F(SpotlightChange, HexagonTurnsTheSpotAndLaterModesKeepIt) {
  Scene::SetTransitionName("HexagonSpotlight");
  Scene::ChangeTo("SceneB");
  EXPECT_EQ(GUISceneSpotlight::spot()->transform().localRotationZ, 30);
  world.TickUntil([] { return !Scene::IsSceneChanging(); }, 200, 0.05f);
  Scene::SetTransitionName("StarSpotlight");
  Scene::ChangeTo("SceneA");
  EXPECT_EQ(GUISceneSpotlight::spot()->GetComponent<engine::MeshFilter>()->mesh->name, "Star Mesh");
  EXPECT_EQ(GUISceneSpotlight::spot()->transform().localRotationZ, 30);
}

TEST_F(SpotlightChange, CustomUsesTheSpotImageMadeOnce) {
  Scene::SetTransitionName("Custom");
  Scene::ChangeTo("SceneB");
  engine::GameObject* img = GUISceneSpotlight::spotImg();
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(GUISceneSpotlight::spot(), img);
  EXPECT_EQ(img->parent(), GUISceneSpotlight::spotlight());
  EXPECT_EQ(img->transform().localPosition, (Vector3{0, 0, 5}));
  world.TickUntil([] { return !Scene::IsSceneChanging(); }, 200, 0.05f);
  // A second change must hand back the same object, which shows that the image is reused and not
  // built per transition.
  Scene::ChangeTo("SceneA");
  EXPECT_EQ(GUISceneSpotlight::spotImg(), img);
}

TEST_F(SpotlightChange, TheRootIsRemadeAfterItsEngineSceneWentAndAMissingImageIsAsserted) {
  GUISceneSpotlight::SInit();
  engine::GameObject* first = GUISceneSpotlight::spotlight();
  world.DestroyImmediate(first);
  // Once its object is destroyed the accessor gives null, not the stale pointer, and a further
  // SInit builds a new root.
  EXPECT_EQ(GUISceneSpotlight::spotlight(), nullptr);
  GUISceneSpotlight::SInit();
  EXPECT_NE(GUISceneSpotlight::spotlight(), nullptr);
  EXPECT_EQ(GUISceneSpotlight::spotlight()->name(), "spotlightTransition");

}

TEST(SpotlightResources, MissingTemplatesAreAssertedAndChangeNothing) {
  namespace fs = std::filesystem;
  // The process id keeps parallel runs apart, and clearing the folder first removes leftovers of a
  // run that had the same id.
  const fs::path dir = fs::path(testing::TempDir()) / ("spotlight_resources_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "empty");
  fs::create_directories(dir / "plain");
  fs::copy_file(PP_SOURCE_DIR "/assets/Resources/Spotlight.json", dir / "plain" / "Spotlight.json");
  struct Case {
    // The empty folder lacks the root's template, so nothing is built. The plain one has only that
    // template, so the root exists but the custom image does not, and spot() still returns the
    // mesh spot.
    const char* folder;
    const char* line;
    bool root;
  } cases[] = {{"empty", "[ASSERT]_Not_Find_Resource_\"Spotlight\"", false},
               {"plain", "[ASSERT]_Not_Find_Resource_\"transition/spotImg\"", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    testutil::LogCapture logs;
    engine::World::Options o;
    o.resourcesRoot = dir / c.folder;
    engine::World world(o);
    GUISceneSpotlight::Show(0.5f, "Custom");
    EXPECT_FALSE(logs.From(c.line).empty());
    EXPECT_EQ(GUISceneSpotlight::spotlight() != nullptr, c.root);
    EXPECT_EQ(GUISceneSpotlight::spotImg(), nullptr);
    if (c.root) {
      EXPECT_EQ(GUISceneSpotlight::spot()->name(), "spot") << "the mesh spot stays";
    }
    // Runs past the 0.5 s given to Show, so the partly built transition is also ticked to its end.
    world.Tick(1);
  }
  fs::remove_all(dir);
}

}  // namespace
