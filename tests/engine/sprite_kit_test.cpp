/*
 * Checks how renderers choose their material and mesh, how box colliders get their size, and how
 * sprite UI items turn touches into events. The rendering and collider tests build objects in
 * code, clone some with Instantiate, and read the components back without ticking the world. The
 * UI item tests share a fixture with a camera and one button: scripted touches are fed, each tick
 * applies one frame, and the item's handlers append their names to a list whose order is then
 * compared.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/clone.h"
#include "engine/core/scene_description.h"
#include "engine/core/world.h"
#include "engine/input/collider.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_kit.h"

namespace {

using namespace engine;
using E = InputEvent;
using P = TouchPhase;

TEST(RenderData, MaterialInstancesLeaveTheSharedOneAlone) {
  World world;
  auto shared = std::make_shared<Material>();
  shared->color() = {1, 0, 0, 1};
  GameObject* a = world.CreateGameObject("a");
  auto* ra = a->AddComponent<MeshRenderer>();
  ra->sharedMaterial = shared;
  // Cloned before a asks for its own material, so b still points at the shared one.
  GameObject* b = Instantiate(a);
  // The first call puts a private copy in sharedMaterial and returns it; later calls return that
  // same copy. The alpha of 0.5 therefore lands in a's copy, while the shared alpha stays 1.
  ra->material()->color().a = 0.5f;
  EXPECT_EQ(shared->color().a, 1) << "the instance is a copy";
  EXPECT_EQ(ra->material(), ra->sharedMaterial.get()) << "made once";
  auto* rb = b->GetComponent<MeshRenderer>();
  EXPECT_EQ(rb->sharedMaterial, shared) << "the copy kept the template's material";
  EXPECT_TRUE(rb->material()->HasProperty("_Color"));
  EXPECT_FALSE(rb->material()->HasProperty("_Tint"));
  // With no shared material there is nothing to copy, and the result is null.
  GameObject* bare = world.CreateGameObject("bare");
  EXPECT_EQ(bare->AddComponent<MeshRenderer>()->material(), nullptr);
}

TEST(RenderData, AMeshRendererDrawsItsFiltersMeshUnlessItHasItsOwn) {
  World world;
  GameObject* go = world.CreateGameObject("m");
  auto* r = go->AddComponent<MeshRenderer>();
  EXPECT_EQ(r->drawnMesh(), nullptr);
  auto* f = go->AddComponent<MeshFilter>();
  f->mesh = std::make_shared<Mesh>();
  EXPECT_EQ(r->drawnMesh(), f->mesh.get());
  r->mesh = std::make_shared<Mesh>();
  EXPECT_EQ(r->drawnMesh(), r->mesh.get());
}

// A button with a 2 x 2 collider at the origin, seen by a camera on its axis: a touch at (540,
// 960) hits it, one at (10, 10) misses.
class UIItems : public ::testing::Test {
 protected:
  World world;
  std::vector<std::string> seen;
  SpriteKitUIItem* item = nullptr;
  void SetUp() override {
    GameObject* cam = world.CreateGameObject("cam");
    cam->transform().localPosition = {0, 0, -10};
    cam->AddComponent<Camera>();
    GameObject* button = world.CreateGameObject("button");
    button->AddComponent<BoxCollider>()->size = {2, 2, 1};
    item = button->AddComponent<SpriteKitUIItem>();
    // Handlers are added with the fixture as their owner, the key by which Remove(this) finds them
    // later. Each lambda keeps its name as a string of its own.
    for (auto [ev, name] : {std::pair{&item->OnDown, "down"}, std::pair{&item->OnUp, "up"},
                            std::pair{&item->OnRelease, "release"}, std::pair{&item->OnClick, "click"}})
      ev->Add(this, [this, name = std::string(name)](SpriteKitUIItem*) { seen.push_back(name); });
  }
  // Ticks once for each frame fed, so the queue is empty again when it returns.
  void Run(std::vector<InputFrame> frames) {
    Input::Feed(frames);
    for (size_t i = 0; i < frames.size(); ++i) world.Tick(0.02f);
  }
};

TEST_F(UIItems, APressReleasedOverTheItemIsAClick) {
  Run({{E::TouchAt(0, P::Began, {540, 960})}, {}, {E::TouchAt(0, P::Ended, {540, 960})}});
  EXPECT_EQ(seen, (std::vector<std::string>{"down", "up", "release", "click"}));
  EXPECT_FALSE(item->isPressed());
}

TEST_F(UIItems, ReleasedElsewhereOnlyReleasesAndMissesPressNothing) {
  // The press picks the item and the finger leaves before lifting: release still fires, up and
  // click do not.
  Run({{E::TouchAt(0, P::Began, {540, 960})}, {E::TouchAt(0, P::Ended, {10, 10})}});
  EXPECT_EQ(seen, (std::vector<std::string>{"down", "release"}));
  seen.clear();
  // Lifting over the item counts for nothing when the press began elsewhere.
  Run({{E::TouchAt(0, P::Began, {10, 10})}, {E::TouchAt(0, P::Ended, {540, 960})}});
  EXPECT_TRUE(seen.empty());
  item->OnDown.Remove(this);
  Run({{E::TouchAt(0, P::Began, {540, 960})}});
  EXPECT_TRUE(seen.empty()) << "the down handler is gone";
}

}  // namespace

namespace {

TEST(RenderData, ABoxColliderAddedByCodeFitsTheRendererOthersKeepTheirSize) {
  engine::World world;
  auto* go = world.CreateGameObject("sprite");
  // The renderer must be there first, because the collider takes its size at the moment it is
  // added.
  go->AddComponent<engine::SpriteRenderer>()->size = {2, 3, 0};
  EXPECT_EQ(go->AddComponent<engine::BoxCollider>()->size, (engine::Vector3{2, 3, 0}));
  // Cloned at size (2, 3, 0); the later change to (5, 5, 5) must not reach this copy.
  auto* copy = engine::Instantiate(go);
  go->GetComponent<engine::BoxCollider>()->size = {5, 5, 5};
  // A clone takes over the collider's present size and is not fitted to the renderer again.
  EXPECT_EQ(engine::Instantiate(go)->GetComponent<engine::BoxCollider>()->size, (engine::Vector3{5, 5, 5}));
  EXPECT_EQ(copy->GetComponent<engine::BoxCollider>()->size, (engine::Vector3{2, 3, 0}));
  // A size given in the description wins over the fit: (1, 2, 1) stays although the renderer is 4
  // x 4.
  auto* described = engine::SceneDescription::BuildObject(world, nlohmann::json::parse(R"({"name": "d", "components": [
      {"type": "SpriteRenderer", "size": [4, 4, 0]}, {"type": "BoxCollider", "size": [1, 2, 1]}]})"), nullptr);
  EXPECT_EQ(described->GetComponent<engine::BoxCollider>()->size, (engine::Vector3{1, 2, 1}));
}

}  // namespace
