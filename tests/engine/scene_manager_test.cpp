/*
 * Drives a World one Tick at a time and checks scene loading, cloning, input, cameras and tweens.
 * The fixture owns the World and gathers logged errors, while scene, input and tween calls go
 * through statics that take no world. Input and asynchronous loads are queued first and checked
 * after a Tick. Counter is the probe: it writes wakes and touches to a shared log and counts
 * messages.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/clone.h"
#include "engine/core/log.h"
#include "engine/core/prefabs.h"
#include "engine/core/scene_manager.h"
#include "engine/core/world.h"
#include "engine/input/collider.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/tween/tween.h"

namespace {

using namespace engine;

struct Counter : Cloneable<Counter> {
  int value = 0;
  Ref<GameObject> buddy;
  std::vector<std::string>* log = nullptr;
  // Both handlers capture this, so each clone needs handlers bound to itself; one taken over from
  // the source would raise the source's value.
  Counter() {
    OnMessage("Bump", [this](const std::any&) { ++value; });
    OnMessage("OnTouchBegan", [this](const std::any&) {
      if (log) log->push_back(name() + ":began");
    });
  }
  void Awake() override {
    if (log) log->push_back(name() + ":awake:" + std::to_string(value));
  }
  // The copied reference still points into the source tree until the map swaps in the clone's
  // counterpart.
  void OnCloned(const CloneMap& map) override { buddy = map.MapRef(buddy); }
};

class EngineScenes : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetSink([this](LogType t, const std::string& s) {
      if (t == LogType::Error) errors.push_back(s);
    });
  }
  // The sink captures this, so it has to go before the fixture's error list is destroyed.
  void TearDown() override { Log::SetSink(nullptr); }
  World world;
  std::vector<std::string> errors;
};

const char* kTwoRoots = R"({"objects": [
  {"name": "GameScene", "children": [
    {"name": "Main", "children": [{"name": "cam", "components": [{"type": "Camera", "depth": 3}]}]}]},
  {"name": "PopupWnd", "active": false}
]})";

TEST_F(EngineScenes, DescriptionErrorsNameLineAndColumn) {
  std::string error;
  // The colon after "name" is missing on the third line, which is the line the error must give.
  EXPECT_FALSE(SceneManager::Get().RegisterDescription("bad", "{\n  \"objects\": [\n    {\"name\" \"x\"}\n]}", &error));
  EXPECT_NE(error.find("Scene description 'bad'"), std::string::npos) << error;
  EXPECT_NE(error.find(" on Line:3  Col:"), std::string::npos) << error;
  EXPECT_FALSE(SceneManager::Get().IsRegistered("bad"));
  EXPECT_FALSE(SceneManager::Get().LoadScene("bad").IsValid());
}

TEST_F(EngineScenes, ValuesTheirFieldsCannotHoldAreErrorsNamingTheField) {
  std::string error;
  EXPECT_FALSE(SceneManager::Get().RegisterDescription("huge", R"({"objects": [{"layer": 1e400}]})", &error));
  EXPECT_NE(error.find("Scene description 'huge'"), std::string::npos) << error;
  EXPECT_NE(error.find("number overflow"), std::string::npos) << error;

  // These numbers fit a double, unlike 1e400, so registration passes and the errors come at load:
  // 1e10 is too big for the layer's integer, 1e300 and 1e39 exceed a float's limit of about
  // 3.4e38, and 2.5 is not whole. A bad field does not stop the scene from loading, and an
  // unusable name falls back to 'GameObject'.
  ASSERT_TRUE(SceneManager::Get().RegisterDescription("odd", R"({"objects": [
    {"name": 7, "layer": 1e10, "components": [{"type": 5}, {"type": "Camera", "depth": 1e300}]},
    {"name": "far", "position": [1e39, 0, 0]},
    {"name": "half", "layer": 2.5}]})"));
  ASSERT_TRUE(SceneManager::Get().LoadScene("odd").isLoaded());
  const std::vector<std::string> want = {
      "bad transform of 'GameObject': layer: ", "unknown component type '' on 'GameObject'",
      "bad fields of Camera on 'GameObject': depth: ", "bad transform of 'far': ", "bad transform of 'half': layer: "};
  for (const auto& part : want) {
    bool found = false;
    for (const auto& e : errors) found = found || e.find(part) != std::string::npos;
    EXPECT_TRUE(found) << part;
  }
  ASSERT_NE(world.Find("far"), nullptr);
  EXPECT_EQ(world.Find("far")->transform().localPosition.x, 0.0f);
}

TEST_F(EngineScenes, SingleLoadReplacesTheSceneButKeepsSurvivorsAndRunsHooksInOrder) {
  auto& sm = SceneManager::Get();
  ASSERT_TRUE(sm.RegisterDescription("menu", kTwoRoots));
  sm.Register("play", [](World& w) { w.CreateGameObject("Board"); });
  std::vector<std::string> order;
  // Registered in reverse, so the expected order can only come from the number: 0 runs before 10.
  sm.AddSwitchHook([&] { order.push_back("tweens"); }, 10);
  sm.AddSwitchHook([&] { order.push_back("pool"); }, 0);
  auto menu = sm.LoadScene("menu");
  ASSERT_TRUE(menu.isLoaded());
  GameObject* keeper = world.CreateGameObject("Keeper");
  // Keeper is made while the menu is active and would go with it without this call.
  world.DontDestroyOnLoad(keeper);
  Ref<GameObject> root(world.Find("GameScene"));
  ASSERT_TRUE(root);
  EXPECT_EQ(world.Find("cam")->GetComponent<Camera>()->depth, 3);
  EXPECT_EQ(world.FindAllContaining("Popup").size(), 0u) << "inactive roots are not found";
  order.clear();
  auto play = sm.LoadScene("play");
  world.Tick(0.016f);
  EXPECT_EQ(order, (std::vector<std::string>{"pool", "tweens"}));
  EXPECT_FALSE(root);
  EXPECT_FALSE(menu.IsValid());
  EXPECT_TRUE(sm.GetActiveScene() == play);
  EXPECT_TRUE(world.Find("Keeper"));
  EXPECT_TRUE(world.Find("Board"));
}

TEST_F(EngineScenes, AsyncAdditiveLoadHoldsActivationAt09) {
  auto& sm = SceneManager::Get();
  sm.Register("extra", [](World& w) { w.CreateGameObject("Extra"); });
  sm.SetAsyncLoadFrames(3);
  auto op = sm.LoadSceneAsync("extra", LoadSceneMode::Additive);
  op->allowSceneActivation = false;
  std::vector<float> seen;
  for (int i = 0; i < 5; ++i) {
    world.Tick(0.1f);
    seen.push_back(op->progress);
  }
  // Three load frames share the span up to 0.9, so the ticks give 0.3, 0.6, 0.9, and then 0.9
  // again while activation is held.
  EXPECT_FLOAT_EQ(seen[0], 0.3f);
  EXPECT_FLOAT_EQ(seen[2], 0.9f);
  EXPECT_FLOAT_EQ(seen[4], 0.9f);
  EXPECT_FALSE(op->isDone);
  EXPECT_EQ(world.Find("Extra"), nullptr) << "objects appear at activation";
  op->allowSceneActivation = true;
  world.Tick(0.1f);
  EXPECT_TRUE(op->isDone);
  EXPECT_FLOAT_EQ(op->progress, 1);
  EXPECT_TRUE(world.Find("Extra"));
  EXPECT_EQ(sm.sceneCount(), 2);
  EXPECT_TRUE(sm.GetSceneByName("extra").IsValid());
}

TEST_F(EngineScenes, InstantiateCopiesTheTreeWithCloneNameAndRemapsReferences) {
  std::vector<std::string> log;
  GameObject* tpl = world.CreateGameObject("tile");
  tpl->SetActive(false);
  GameObject* child = world.CreateGameObject("part", tpl);
  auto* c = tpl->AddComponent<Counter>();
  c->value = 7;
  c->buddy = child;
  c->log = &log;
  tpl->SetActive(true);
  // Drops whatever the template logged on waking, leaving only the copy's entry.
  log.clear();
  GameObject* copy = Instantiate(tpl);
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->name(), "tile(Clone)");
  auto* cc = copy->GetComponent<Counter>();
  ASSERT_TRUE(cc);
  EXPECT_EQ(log, (std::vector<std::string>{"tile(Clone):awake:7"})) << "woken once, after the fields were copied";
  EXPECT_EQ(cc->buddy.Get(), copy->transform().Find("part")->gameObject());
  copy->SendMessage("Bump");
  EXPECT_EQ(cc->value, 8);
  EXPECT_EQ(c->value, 7) << "handlers are the copy's own";
}

TEST_F(EngineScenes, TouchesGoToTheNearestColliderAndEscapeReleaseIsTheBackKey) {
  std::vector<std::string> log;
  GameObject* camGo = world.CreateGameObject("cam");
  camGo->transform().localPosition = {0, 0, -10};
  camGo->AddComponent<Camera>();
  GameObject* far = world.CreateGameObject("button");
  far->AddComponent<BoxCollider>();
  far->AddComponent<Counter>()->log = &log;
  GameObject* near = world.CreateGameObject("curtain");
  near->transform().localPosition = {0, 0, -1};
  // At z -1 and 1.2 deep, the curtain has its front face at -1.6, nearer to the camera at -10 than
  // the button at 0.
  near->AddComponent<BoxCollider>()->size = {20, 20, 1.2f};
  near->AddComponent<Counter>()->log = &log;
  Input::QueueMouse({540, 960}, TouchPhase::Began);
  world.Tick(0.016f);
  EXPECT_EQ(log.back(), "curtain:began");
  EXPECT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
  EXPECT_TRUE(Input::GetMouseButton(0));
  near->SetActive(false);
  // The mouse is still held, so this press comes from another finger, and with the curtain
  // inactive the same point reaches the button.
  Input::QueueTouch({3, TouchPhase::Began, {540, 960}});
  world.Tick(0.016f);
  EXPECT_EQ(log.back(), "button:began");

  Input::QueueKey(KeyCode::Escape, true);
  world.Tick(0.016f);
  EXPECT_FALSE(Input::BackKeyReleased()) << "pressing is not the back key";
  Input::QueueKey(KeyCode::Escape, false);
  world.Tick(0.016f);
  EXPECT_TRUE(Input::BackKeyReleased());
  // The release is reported for one frame only, so another Tick clears it.
  world.Tick(0.016f);
  EXPECT_FALSE(Input::BackKeyReleased());
}

TEST_F(EngineScenes, CameraConversionsAndToolkitExtents) {
  Screen::SetResolution(1000, 2000);
  GameObject* go = world.CreateGameObject("cam");
  auto* cam = go->AddComponent<Camera>();
  cam->orthographicSize = 10;
  EXPECT_FLOAT_EQ(cam->aspect(), 0.5f);
  // orthographicSize is half the view's height, so the half width is 10 * 0.5 = 5 and the top
  // right corner lies at 5,10.
  const Vector3 corner = cam->ViewportToWorldPoint({1, 1, 0});
  EXPECT_FLOAT_EQ(corner.x, 5);
  EXPECT_FLOAT_EQ(corner.y, 10);
  const Vector3 s = cam->WorldToScreenPoint({0, 0, 0});
  EXPECT_FLOAT_EQ(s.x, 500);
  EXPECT_FLOAT_EQ(s.y, 1000);
  auto* kit = go->AddComponent<SpriteKitCamera>();
  kit->nativeResolutionHeight = 1920;
  kit->origin = SpriteKitCamera::Origin::BottomLeft;
  // Sync applies the settings without waiting for a Tick. The width follows from the aspect: 1920
  // * 0.5 = 960.
  kit->Sync();
  EXPECT_EQ(kit->ScreenExtents(), (Rect{0, 0, 960, 1920}));
  EXPECT_FLOAT_EQ(cam->ViewportToWorldPoint({0, 0, 0}).x, 0) << "bottom-left origin";
}

TEST_F(EngineScenes, TweensCompleteWithoutCallbacksOnASwitch) {
  float v = 0;
  bool called = false;
  // The lambdas hold references to locals, so the tween must be over before the test returns; the
  // scene switch ends it.
  auto t = TweenEngine::Get().To([&] { return v; }, [&](float x) { v = x; }, 1.0f, 2.0f);
  t->OnComplete([&] { called = true; });
  world.Tick(1.0f);
  // One of two seconds gives t = 0.5, and 1 - 0.5 * 0.5 = 0.75.
  EXPECT_FLOAT_EQ(v, 0.75f) << "out-quad at half time";
  SceneManager::Get().Register("next", [](World&) {});
  SceneManager::Get().LoadScene("next");
  EXPECT_FLOAT_EQ(v, 1);
  EXPECT_FALSE(called);
}

}  // namespace
