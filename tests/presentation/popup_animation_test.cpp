/*
 * Drives pop-up slides, button presses, scale effects and a message block in a simulated world and
 * checks positions, scales and callbacks after known amounts of time. A base fixture supplies a
 * log capture, a world and a camera; two fixtures derive from it and add a pop-up body or a
 * button, while a separate one loads a described scene so that the scene director runs the slide.
 * Tweens advance only when the world ticks, so elapsed time is the number of ticks times their
 * length. The expected tick counts therefore depend on the durations inside the tested components.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/core/clone.h"
#include "engine/core/world.h"
#include "engine/input/collider.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/tween/tween.h"
#include "presentation/director/button_tween.h"
#include "presentation/director/chain_pop_builder.h"
#include "presentation/director/message_block.h"
#include "presentation/director/popup_animation.h"
#include "presentation/director/scene.h"
#include "tests/foundation/log_capture.h"
#include "tests/presentation/scene_fixture.h"

namespace {

using engine::Vector3;
using D = PopupAnimation::DIRECTION;

// Members are destroyed in reverse order, so the log capture, declared first, is still there while
// the world is torn down.
class Motion : public ::testing::Test {
 protected:
  testutil::LogCapture logs;
  engine::World world;
  engine::Camera* cam = nullptr;
  void SetUp() override {
    engine::GameObject* c = world.CreateGameObject("cam");
    c->transform().localPosition = {0, 0, -10};
    cam = c->AddComponent<engine::Camera>();
  }
  void Ticks(int n, float dt = 0.02f) {
    for (int i = 0; i < n; ++i) world.Tick(dt);
  }
};

class Popups : public Motion {
 protected:
  engine::GameObject* body = nullptr;
  PopupAnimation* anim = nullptr;
  // The pop-up stays inactive until the camera, the target and the body's place are set, so the
  // component wakes with its fields filled. The rest place {1, 2, 0} differs from the origin,
  // which lets a test tell a return to rest from a slide that merely ends at zero.
  void SetUp() override {
    Motion::SetUp();
    engine::GameObject* popup = world.CreateGameObject("popup");
    popup->SetActive(false);
    body = world.CreateGameObject("body", popup);
    body->transform().localPosition = {1, 2, 0};
    anim = popup->AddComponent<PopupAnimation>();
    anim->cam = cam;
    anim->target = body;
    popup->SetActive(true);
  }
};

// Each round after the first begins with the body where the last close left it, for example at {0,
// 10, 0} after UP, and the show must still end at {1, 2, 0}. The rest place therefore has to be
// remembered and cannot be read from the body when a show begins.
TEST_F(Popups, ShowStartsAtTheHeightForEverySideAndCloseLeavesTheBodyAway) {
  // The view is 10 units high, and at 9:16 its width is 10 * 9 / 16 = 5.625.
  EXPECT_NEAR(anim->screenSize.first, 5.625f, 1e-4);
  EXPECT_NEAR(anim->screenSize.second, 10, 1e-4);
  // A direction names the way the body moves: LEFT enters from x = 10 and leaves to x = -10.
  // Sideways slides also travel the height of 10, not the width of 5.625.
  struct Case {
    D dir;
    Vector3 start, end;
  } cases[] = {
      {D::UP, {0, -10, 0}, {0, 10, 0}},
      {D::DOWN, {0, 10, 0}, {0, -10, 0}},
      {D::LEFT, {10, 0, 0}, {-10, 0, 0}},
      {D::RIGHT, {-10, 0, 0}, {10, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.dir));
    anim->showDirection = anim->closeDirection = c.dir;
    int shown = 0, closed = 0;
    anim->AnimateShow([&] { ++shown; });
    // Checked before any tick, because AnimateShow itself has to put the body at the start;
    // otherwise it would be seen at rest for a frame.
    EXPECT_EQ(body->transform().localPosition, c.start);
    // 34 ticks make 0.68 s and two more make 0.72 s, so the callback has to come between the two.
    // The close gets 16 ticks, 0.32 s.
    Ticks(34);
    EXPECT_EQ(shown, 0);
    Ticks(2);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(body->transform().localPosition, (Vector3{1, 2, 0}));
    anim->AnimateClose([&] { ++closed; });
    Ticks(16);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(body->transform().localPosition, c.end);
  }
}

// Without a direction the body does not slide, yet the callback still comes, within the next tick.
TEST_F(Popups, NoneOnlyCompletesAndAMovedBodyCompletesTwoFramesLater) {
  int shown = 0;
  anim->AnimateShow([&] { ++shown; });
  world.Tick(0.02f);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(body->transform().localPosition, (Vector3{1, 2, 0}));

  anim->AnimateShow([&] { ++shown; });
  // The diagonal of the 5.625 x 10 view is about 11.47, so the limit is about 1.15; the move from
  // {1, 2} to {5, 5} covers 5.
  body->transform().localPosition = {5, 5, 0};  // farther than a tenth of the diagonal
  // The first tick writes the notice, and the callback comes on the third tick instead of the
  // first.
  world.Tick(0.02f);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(logs.From("FIXME : PopupAnimation Wait 2 frame").size(), 1u);
  world.Tick(0.02f);
  EXPECT_EQ(shown, 1);
  world.Tick(0.02f);
  EXPECT_EQ(shown, 2);
}

// A reference to an object inside the copied tree has to follow the copy, or two pop-ups would
// move the same body.
TEST_F(Popups, ACopyAnimatesItsOwnBody) {
  engine::GameObject* copy = engine::Instantiate(anim->gameObject());
  auto* other = copy->GetComponent<PopupAnimation>();
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->target->parent(), copy);
  EXPECT_EQ(other->cam.Get(), cam) << "outside the copied tree the reference stays";
}

// After 0.1 s the close is still under way. The show drops it without calling its callback, and
// the full second that follows would have been long enough for the close to report. The body
// returns to rest although no show direction is set.
TEST_F(Popups, ANewShowKillsTheRunningClose) {
  anim->closeDirection = D::UP;
  int closed = 0;
  anim->AnimateClose([&] { ++closed; });
  world.Tick(0.1f);
  anim->AnimateShow({});
  world.Tick(1);
  EXPECT_EQ(closed, 0);
  EXPECT_EQ(body->transform().localPosition, (Vector3{1, 2, 0}));
}

// A scene "Main" with a pop-up "P" whose body slides down on opening and up on closing.
class PopupDirector : public ::testing::Test {
 protected:
  testutil::LogCapture logs;
  engine::World world{scenetest::Options()};
  engine::GameObject* p = nullptr;
  PopupAnimation* anim = nullptr;
  // The first scene change has to be over before the pop-up is used, so the world ticks until the
  // director reports no change. The animation is then added to the built pop-up and takes its
  // camera and body from the pop-up's own children.
  void SetUp() override {
    using namespace scenetest;
    RegisterTypes();
    nlohmann::json popup = scenetest::Member("P", "PopupRecorder", 0);
    popup["children"].push_back({{"name", "body"}, {"position", {0, 1, 0}}});
    const nlohmann::json d = {{"objects",
                               {{{"name", "GameScene"}, {"children", {scenetest::Member("Main", "SceneRecorder", 1)}}},
                                {{"name", "PopupWnd"}, {"children", {popup}}},
                                {{"name", "UIOverlay"}, {"children", nlohmann::json::array()}}}}};
    ASSERT_TRUE(engine::SceneManager::Get().RegisterDescription("menu", d.dump()));
    engine::SceneManager::Get().LoadScene("menu");
    Scene::SetTransitionName("Delay");
    Scene::ChangeTo("Main");
    world.TickUntil([] { return !Scene::IsSceneChanging(); }, 100, 0.05f);
    for (auto* g : world.AllObjects())
      if (g->name() == "P" && g->parent()) p = g;
    ASSERT_NE(p, nullptr);
    anim = p->AddComponent<PopupAnimation>();
    anim->cam = p->transform().Find("cam")->gameObject()->GetComponent<engine::Camera>();
    anim->target = p->transform().Find("body")->gameObject();
    anim->showDirection = D::DOWN;
    anim->closeDirection = D::UP;
  }
  void Ticks(int n) {
    for (int i = 0; i < n; ++i) world.Tick(0.02f);
  }
};

// The body travels from y = 10 down to its rest at y = 1, so one tick in it is still above 5. The
// 40 further ticks, 0.8 s, outlast the show. Closing deactivates the pop-up only after the slide,
// with the body left at y = 10.
TEST_F(PopupDirector, OpeningAndClosingWaitForTheSlides) {
  ASSERT_TRUE(Scene::ShowPopup("P"));
  Ticks(1);
  EXPECT_TRUE(Scene::IsPopupShowing());
  EXPECT_GT(anim->target->transform().localPosition.y, 5) << "comes down from above";
  Ticks(40);
  EXPECT_FALSE(Scene::IsPopupShowing());
  EXPECT_EQ(anim->target->transform().localPosition, (Vector3{0, 1, 0}));
  ASSERT_TRUE(Scene::ClosePopup("P"));
  Ticks(1);
  EXPECT_TRUE(p->activeSelf()) << "the close waits for the slide";
  Ticks(20);
  EXPECT_FALSE(p->activeSelf());
  EXPECT_EQ(anim->target->transform().localPosition, (Vector3{0, 10, 0}));
}

// A slide that ends without its callbacks still ends the director's wait: its tweens completed
// by an engine scene switch (a pop-up queued as the hub is first entered after start-up) or killed.
TEST_F(PopupDirector, ASlideEndedWithoutItsCallbacksStillEndsTheOpeningAndTheClosing) {
  const struct {
    const char* name;
    // The component is passed in because the kill finds the slide's tweens by the component's
    // instance ID, while CompleteAll needs no ID.
    std::function<void(PopupAnimation&)> end;
  } cases[] = {
      {"completed by a scene switch", [](PopupAnimation&) { engine::TweenEngine::Get().CompleteAll(false); }},
      {"killed", [](PopupAnimation& a) { engine::TweenEngine::Get().Kill(a.GetInstanceID()); }},
  };
  // Both rounds use the same pop-up, so the second also shows that a cut-off close leaves it ready
  // to open again.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Scene::ShowPopup("P"));
    Ticks(1);
    ASSERT_TRUE(Scene::IsPopupShowing());
    c.end(*anim);
    // Three ticks are 0.06 s, far less than the show needs, so the wait ends because the tweens
    // are gone and not because the slide ran out.
    Ticks(3);
    EXPECT_FALSE(Scene::IsPopupShowing());
    ASSERT_TRUE(Scene::ClosePopup("P"));
    Ticks(1);
    c.end(*anim);
    Ticks(3);
    EXPECT_FALSE(p->activeSelf()) << "the close ends too";
    EXPECT_FALSE(Scene::IsPopupOpen());
  }
  EXPECT_TRUE(logs.From("Scene.ClosePopup").empty());
}

class Buttons : public Motion {
 protected:
  engine::GameObject* button = nullptr;
  ButtonTween* tween = nullptr;
  // The button is left inactive so that a test can set fields, such as the duration, before the
  // component wakes.
  void SetUp() override {
    Motion::SetUp();
    button = world.CreateGameObject("button");
    button->SetActive(false);
    button->AddComponent<engine::BoxCollider>()->size = {2, 2, 1};
    button->AddComponent<engine::SpriteKitUIItem>();
    tween = button->AddComponent<ButtonTween>();
  }
  // The input is fed before the tick that handles it, and that tick also moves running tweens on
  // by 0.02 s. The point 540, 960 is the centre of a 1080 x 1920 screen, where the camera sees the
  // button at the origin.
  void Touch(engine::TouchPhase phase) {
    engine::Input::Feed({{engine::InputEvent::TouchAt(0, phase, {540, 960})}});
    world.Tick(0.02f);
  }
  Vector3 Scale() { return button->transform().localScale; }
};

// A zero duration sets the scale within the touch's own tick and leaves no tween behind.
TEST_F(Buttons, WithoutADurationTheScaleJumps) {
  tween->tweenDuration = 0;
  button->SetActive(true);
  Touch(engine::TouchPhase::Began);
  EXPECT_EQ(Scale(), (Vector3{0.9f, 0.9f, 0.9f}));
  EXPECT_EQ(engine::TweenEngine::Get().ActiveCount(), 0);
  Touch(engine::TouchPhase::Ended);
  EXPECT_EQ(Scale(), (Vector3{1, 1, 1}));
}

TEST_F(Buttons, APressDuringTheReleaseCompletesItFirst) {
  button->SetActive(true);
  Touch(engine::TouchPhase::Began);
  EXPECT_TRUE(tween->internalTweenInProgress);
  Ticks(100);
  EXPECT_FALSE(tween->internalTweenInProgress);
  EXPECT_NEAR(Scale().x, 0.9f, 1e-4);
  Touch(engine::TouchPhase::Ended);
  Ticks(3);
  EXPECT_TRUE(engine::TweenEngine::Get().IsPlaying("button"));
  // The handler is called directly, so its effect is visible before any tick: the scale stands at
  // the release's end value of 1, and the one active tween is the new press.
  tween->ButtonDown();
  EXPECT_EQ(Scale(), (Vector3{1, 1, 1})) << "the release tween was completed";
  EXPECT_EQ(engine::TweenEngine::Get().ActiveCount(), 1);
  button->SetActive(false);
  Touch(engine::TouchPhase::Began);
  EXPECT_TRUE(tween->internalTweenInProgress) << "no handler while disabled";
}

// The y axis runs 0.1 s behind x: x has reached 1.02 at 0.6 s and y reaches 0.97 at 0.7 s. The 67
// ticks in all, 1.34 s, cover the way out and the way back on both axes.
TEST_F(Motion, PuddingOnceAndLooping) {
  engine::GameObject* go = world.CreateGameObject("pudding");
  go->SetActive(false);
  auto* p = go->AddComponent<PuddingAnimation>();
  p->playOnce = true;
  go->SetActive(true);
  Ticks(5);  // 0.1 s: x half-way, y starts
  EXPECT_NEAR(go->transform().localScale.y, 1, 1e-5);
  Ticks(25);  // 0.6 s
  EXPECT_NEAR(go->transform().localScale.x, 1.02f, 1e-5);
  Ticks(5);  // 0.7 s: y done, the way back begins
  EXPECT_NEAR(go->transform().localScale.y, 0.97f, 1e-5);
  Ticks(32);
  EXPECT_NEAR(go->transform().localScale.x, 1, 1e-5);
  EXPECT_NEAR(go->transform().localScale.y, 1, 1e-5);
  EXPECT_EQ(engine::TweenEngine::Get().ActiveCount(), 0);

  p->playOnce = false;
  // Playing starts on activation, so the changed playOnce takes effect once the object is switched
  // off and on again.
  go->SetActive(false);
  go->SetActive(true);
  Ticks(200);
  EXPECT_EQ(engine::TweenEngine::Get().ActiveCount(), 2) << "both axes swing on";
  // Deactivating in mid-swing has to end both tweens and put the scale back to 1, or the next
  // activation would start from a distorted size.
  go->SetActive(false);
  EXPECT_EQ(go->transform().localScale, (Vector3{1, 1, 1}));
  EXPECT_EQ(engine::TweenEngine::Get().ActiveCount(), 0);
}

TEST_F(Motion, ChainPopRowsPopOneIntervalApart) {
  engine::GameObject* panel = world.CreateGameObject("panel");
  panel->SetActive(false);
  // Items 0 and 1 form the row at y = 0, items 2 to 4 the row at y = -1 and item 5 the row at y =
  // -2.
  const int rows[] = {2, 3, 1};
  std::vector<engine::GameObject*> items;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < rows[r]; ++c) {
      engine::GameObject* item = world.CreateGameObject("item" + std::to_string(items.size()), panel);
      item->transform().localPosition = {static_cast<float>(c), static_cast<float>(-r), 0};
      item->AddComponent<engine::SpriteKitUIItem>();
      items.push_back(item);
    }
  auto* chain = panel->AddComponent<ChainPopBuilder>();
  panel->SetActive(true);
  ASSERT_EQ(chain->items.size(), 6u);
  EXPECT_EQ(items[5]->transform().localScale, (Vector3{0, 0, 0})) << "waiting at zero";
  std::vector<float> popped(6, -1);
  for (int f = 1; f <= 10; ++f) {
    // A scale above zero after tick f means that the pop began during that tick, so the time noted
    // is its start, 0.01 * (f - 1).
    world.Tick(0.01f);
    for (size_t i = 0; i < items.size(); ++i)
      if (popped[i] < 0 && items[i]->transform().localScale.x > 0) popped[i] = 0.01f * (f - 1);
  }
  // Rows start 0.03 s apart and items of one row start together. The tolerance of 0.011 s allows
  // just over one tick of 0.01 s.
  const float want[] = {0, 0, 0.03f, 0.03f, 0.03f, 0.06f};
  for (size_t i = 0; i < 6; ++i) EXPECT_NEAR(popped[i], want[i], 0.011f) << i;
  Ticks(30);
  for (auto* item : items) EXPECT_NEAR(item->transform().localScale.x, 1, 1e-5);

  auto* other = panel->AddComponent<ChainPopBuilder>();
  other->ignoreList = {items[1], items[0]};
  // The panel is already active, so the list is emptied and Init called by hand to collect again
  // with the ignore list in place: 6 - 2 = 4 items.
  other->items.clear();
  other->Init();
  EXPECT_EQ(other->items.size(), 4u);
}

TEST_F(Motion, MessageBlockFillsTheCameraAndHides) {
  engine::GameObject* block = world.CreateGameObject("block");
  auto* m = block->AddComponent<MessageBlock>();
  m->circle = world.CreateGameObject("circle", block);
  m->message = world.CreateGameObject("message", block);
  m->message->AddComponent<engine::SpriteKitTextMesh>();
  m->plane = world.CreateGameObject("plane", block);
  auto* plane = m->plane->AddComponent<engine::SpriteKitSprite>();
  m->SetText("wait");
  m->Show(cam);
  EXPECT_EQ(block->parent(), cam->gameObject());
  EXPECT_EQ(m->Text(), "wait");
  EXPECT_NEAR(m->plane->transform().localScale.x, 5.625f, 1e-4);
  // The text hangs below the centre by 0.15 of the view's width, 0.15 * 5.625 = 0.84 units.
  EXPECT_NEAR(m->message->transform().localPosition.y, -0.15f * 5.625f, 1e-4);
  world.Tick(0.3f);
  EXPECT_NEAR(plane->color.a, 0.5f, 1e-5);
  world.Tick(30);
  // The circle makes 28 turns a minute and has run for 0.3 + 30 s, which gives about 5090 degrees;
  // the angle is not wrapped at 360.
  EXPECT_NEAR(m->circle->transform().localRotationZ, 28 * 360 * 30.3f / 60, 0.1f) << "counter-clockwise";
  m->Hide();
  world.Tick(0.3f);
  EXPECT_FALSE(block->activeSelf());
  // Hiding switches off the block as a whole; the plane keeps its own active flag.
  EXPECT_TRUE(m->plane->activeSelf());
}

}  // namespace
