/*
 * Tests a pool of reusable game objects and two components that build flat meshes. The pool makes
 * inactive copies of a template, activates one on each nextFree and reports free and total counts
 * to its listeners. The mesh components build on the first world tick or on a direct BuildMesh
 * call and put the result into the object's MeshFilter, where the tests read vertices, triangles
 * and colours. Fields changed by hand show up only after another build, while the colour setters
 * rebuild by themselves.
 */
#include "presentation/widgets/object_recycler.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/scene_description.h"
#include "engine/core/world.h"
#include "presentation/component_types.h"
#include "presentation/widgets/plane_mesh_object.h"
#include "tests/foundation/log_capture.h"

namespace {

using engine::Color;
using engine::Vector3;
using ::testing::ElementsAre;
using ::testing::Pair;
using ZarnModule::Core::ObjectRecycler;
using ZarnModule::Core::PlaneMeshObject;
using ZarnModule::Core::PlaneRoundSpotObject;

// A copy counts as free while it is inactive. Notices carry the free count and the total: three
// copies give (2,3), (1,3), (0,3), and the fourth request makes a new copy that is in use at once,
// hence (0,4).
TEST(ObjectRecycler, HandsOutFreeCopiesInOrderAndGrowsWhenAllAreUsed) {
  engine::World world;
  auto* tmpl = world.CreateGameObject("bullet");
  ObjectRecycler recycler(tmpl, 3);
  std::vector<std::pair<int, int>> told;
  recycler.onObjectRecyclerChanged.Add({&told, "t"},
                                       [&](int free, int total) { told.emplace_back(free, total); });
  ASSERT_EQ(recycler.objectList.size(), 3u);
  for (auto& copy : recycler.objectList) {
    EXPECT_FALSE(copy->activeSelf());
    EXPECT_EQ(copy->name(), "bullet(Clone)");
  }
  std::vector<engine::GameObject*> got;
  for (int i = 0; i < 4; ++i) got.push_back(recycler.nextFree());
  for (int i = 0; i < 3; ++i) EXPECT_EQ(got[i], recycler.objectList[i].Get());
  EXPECT_TRUE(got[3]->activeSelf());
  EXPECT_THAT(told, ElementsAre(Pair(2, 3), Pair(1, 3), Pair(0, 3), Pair(0, 4)));
  told.clear();
  recycler.freeObject(got[1]);
  EXPECT_THAT(told, ElementsAre(Pair(1, 4)));
  // The returned copy is the one inactive object among four, so it is handed out again and the
  // pool does not grow.
  EXPECT_EQ(recycler.nextFree(), got[1]);
  told.clear();
  recycler.freeAll();
  EXPECT_TRUE(told.empty()) << "freeAll raises nothing";
  for (auto* go : got) EXPECT_FALSE(go->activeSelf());
}

TEST(ObjectRecycler, InitForgetsCopiesAndKeepsItsOwnCount) {
  engine::World world;
  auto* tmpl = world.CreateGameObject("tmpl");
  auto* parent = world.CreateGameObject("parent");
  ObjectRecycler recycler(tmpl, 2);
  // A copy of the handles, kept to see what becomes of the objects once Init has emptied the
  // pool's own list.
  const auto earlier = recycler.objectList;
  recycler.Init();
  EXPECT_TRUE(recycler.objectList.empty())
      << "totalObjectsAtStart stays 0 after the two-argument constructor";
  EXPECT_TRUE(earlier[0]) << "forgotten, not destroyed";
  // Init makes as many copies as this field says, so it must be set before the call; the
  // constructor's count is not remembered here.
  recycler.totalObjectsAtStart = 2;
  recycler.Init(parent);
  ASSERT_EQ(recycler.objectList.size(), 2u);
  EXPECT_EQ(recycler.objectList[0]->parent(), parent);
  EXPECT_EQ(recycler.nextFree()->parent(), parent);
}

// With no template the request ends early: it returns null, logs one error and tells listeners
// nothing, since no count changed.
TEST(ObjectRecycler, NoTemplateGivesNoneAndAnError) {
  engine::World world;
  testutil::LogCapture log;
  ObjectRecycler recycler;
  int told = 0;
  recycler.onObjectRecyclerChanged.Add({&told, "t"}, [&](int, int) { ++told; });
  EXPECT_EQ(recycler.nextFree(), nullptr);
  EXPECT_EQ(told, 0);
  EXPECT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.types().at(0), engine::LogType::Error);
}

TEST(PlaneMeshObject, QuadFromRegionScaleAndUvWithFourColours) {
  engine::World world;
  auto* go = world.CreateGameObject("plane");
  auto* plane = go->AddComponent<PlaneMeshObject>();
  // The region is x, y, width and height: x runs from -1 to 1 and y from -2 to 1. Scaling by 2 and
  // 3 gives -2 to 2 and -6 to 3. The z scale of 9 has no effect, as the quad lies at z 0. The uv
  // rectangle is read the same way, giving u from 0.5 to 1.
  plane->region = {-1, -2, 2, 3};
  plane->scale = {2, 3, 9};
  plane->uv = {0.5f, 0, 0.5f, 1};
  world.Tick(1.0f / 60);
  auto* filter = go->GetComponent<engine::MeshFilter>();
  ASSERT_TRUE(filter && filter->mesh);
  const auto& m = *filter->mesh;
  EXPECT_THAT(m.vertices,
              ElementsAre(Vector3{-2, -6, 0}, Vector3{-2, 3, 0}, Vector3{2, -6, 0}, Vector3{2, 3, 0}));
  EXPECT_THAT(m.uv, ElementsAre(engine::Vector2{0.5f, 0}, engine::Vector2{0.5f, 1}, engine::Vector2{1, 0},
                                engine::Vector2{1, 1}));
  // Vertices run bottom left, top left, bottom right, top right, so both triangles turn clockwise
  // with y up. Reordering the vertices means changing these indices too.
  EXPECT_THAT(m.triangles, ElementsAre(0, 1, 3, 0, 3, 2));
  EXPECT_TRUE(m.colors.empty());
  EXPECT_EQ(plane->color(), Color{});
  plane->SetColor({1, 0, 0, 1});
  EXPECT_EQ(filter->mesh.get(), &m) << "no colours: nothing to recolour";

  const Color red{1, 0, 0, 1}, blue{0, 0, 1, 1};
  plane->colors = {red, red, red};
  plane->BuildMesh();
  EXPECT_TRUE(filter->mesh->colors.empty()) << "only exactly four colours are used";
  plane->colors = {red, blue, blue, blue};
  // SetColor compares with the first colour only. Red matches it, so the three blue corners stay;
  // blue does not, so all four are overwritten and the mesh is rebuilt.
  plane->SetColor(red);
  EXPECT_EQ(plane->colors[1], blue) << "the first colour already matches";
  plane->SetColor(blue);
  EXPECT_THAT(filter->mesh->colors, ElementsAre(blue, blue, blue, blue));
}

TEST(PlaneRoundSpotObject, DiscOfFourAndRingOfThree) {
  engine::World world;
  auto* go = world.CreateGameObject("spot");
  auto* spot = go->AddComponent<PlaneRoundSpotObject>();
  spot->divideCount = 4;
  spot->outerRadius = 2;
  world.Tick(1.0f / 60);
  const auto& disc = *go->GetComponent<engine::MeshFilter>()->mesh;
  ASSERT_EQ(disc.vertices.size(), 5u);
  // The first rim point lies at 45 degrees, not on an axis: with radius 2 both coordinates are
  // about 1.414. The points then go round clockwise, and the centre comes last, at index 4.
  const float h = 2 * std::sqrt(0.5f);
  const Vector3 want[] = {{h, h, 0}, {h, -h, 0}, {-h, -h, 0}, {-h, h, 0}, {0, 0, 0}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_NEAR(disc.vertices[i].x, want[i].x, 1e-5) << i;
    EXPECT_NEAR(disc.vertices[i].y, want[i].y, 1e-5) << i;
  }
  // A fan around the centre; the last triangle wraps from rim point 3 back to 0.
  EXPECT_THAT(disc.triangles, ElementsAre(4, 0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0));
  EXPECT_EQ(disc.colors.front(), (Color{0, 0, 0, 1}));
  EXPECT_EQ(disc.colors.back(), (Color{1, 1, 1, 1}));
  EXPECT_EQ(disc.bounds.size, (Vector3{2, 2, 2})) << "the radius, not the diameter";
  EXPECT_EQ(disc.bounds.center, (Vector3{}));

  // A nonzero inner radius switches from the fan to a ring. The mesh read above belongs to the
  // earlier build and is not used after this point.
  spot->divideCount = 3;
  spot->innerRadius = 0.5f;
  spot->BuildMesh();
  const auto& ring = *go->GetComponent<engine::MeshFilter>()->mesh;
  EXPECT_EQ(ring.vertices.size(), 6u);
  // Each direction has an inner vertex at an even index and an outer one at the odd index after
  // it. Two triangles join a pair to the next, and the last pair, 4 and 5, wraps round to 0 and 1.
  EXPECT_THAT(ring.triangles, ElementsAre(0, 1, 3, 0, 3, 2, 2, 3, 5, 2, 5, 4, 4, 5, 1, 4, 1, 0));
  EXPECT_NEAR(ring.vertices[0].magnitude(), 0.5f, 1e-5);
  EXPECT_NEAR(ring.vertices[1].magnitude(), 2, 1e-5);
  EXPECT_EQ(ring.colors[0], spot->innerColor);
  EXPECT_EQ(ring.colors[1], spot->outerColor);
}

TEST(PlaneRoundSpotObject, ColourSettersRebuildOnlyOnAChange) {
  engine::World world;
  auto* go = world.CreateGameObject("spot");
  auto* spot = go->AddComponent<PlaneRoundSpotObject>();
  spot->BuildMesh();
  auto* filter = go->GetComponent<engine::MeshFilter>();
  const Color red{1, 0, 0, 1};
  spot->SetColorOuterBlur(red);
  // The inner colour becomes red, and the outer one the same red with alpha 0, so the edge fades
  // out.
  EXPECT_EQ(spot->outerColor, (Color{1, 0, 0, 0}));
  const auto* built = filter->mesh.get();
  // An outer colour that the setter would never produce: had the next call done its work, alpha
  // would be 0 again.
  spot->outerColor = {0, 0, 0, 0.5f};
  spot->SetColorOuterBlur(red);
  EXPECT_EQ(spot->outerColor.a, 0.5f) << "already red inside: nothing changes";
  EXPECT_EQ(filter->mesh.get(), built);
  spot->SetColor({0, 1, 0, 1});
  EXPECT_EQ(spot->outerColor, (Color{0, 1, 0, 1}));
  EXPECT_EQ(spot->color(), (Color{0, 1, 0, 1}));
  EXPECT_NE(filter->mesh.get(), built);
}

TEST(PlaneMeshObject, ScenesCarryBothMeshObjects) {
  engine::World world;
  // The scene names its components by type, so the types have to be registered before it is parsed
  // and built.
  presentation::RegisterComponentTypes();
  auto scene = engine::SceneDescription::Parse("meshes", R"({"objects": [
      {"name": "quad", "components": [{"type": "PlaneMeshObject", "scale": [2, 2, 1],
        "colors": [[1, 0, 0], [1, 0, 0], [1, 0, 0], [0, 0, 1, 0.5]]}]},
      {"name": "spot", "components": [{"type": "PlaneRoundSpotObject", "divideCount": 6, "innerRadius": 0.5,
        "outerRadius": 3, "outerColor": [0, 1, 0, 0]}]}]})",
                                               nullptr);
  ASSERT_TRUE(scene);
  scene->Build(world);
  world.Tick(1.0f / 60);
  const auto& quad = *world.Find("quad")->GetComponent<engine::MeshFilter>()->mesh;
  EXPECT_EQ(quad.vertices[3], (Vector3{2, 2, 0}));
  // A colour given as three numbers gets alpha 1; the fourth number, when present, is the alpha.
  EXPECT_THAT(quad.colors,
              ElementsAre(Color{1, 0, 0, 1}, Color{1, 0, 0, 1}, Color{1, 0, 0, 1}, Color{0, 0, 1, 0.5f}));
  const auto& spot = *world.Find("spot")->GetComponent<engine::MeshFilter>()->mesh;
  EXPECT_EQ(spot.vertices.size(), 12u);
  EXPECT_EQ(spot.colors[1], (Color{0, 1, 0, 0}));
  EXPECT_EQ(spot.bounds.size.x, 3);
}

}  // namespace
