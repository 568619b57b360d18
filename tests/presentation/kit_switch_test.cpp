/*
 * Builds complete switches in a simulated world, touches them at world positions and checks their
 * state, knob geometry, colours and layers as the frames run. A touch can flip a switch in two
 * ways: a drag across the centre does it during the move, while a tap does it through the UI
 * item's click message on release. The tests keep the two apart by clearing the message name or
 * watching the message target. Animations advance by 1/60 s a frame, so the frame counts are
 * chosen to land inside or beyond a known duration.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/input/collider.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/render/sprite_kit.h"
#include "engine/tween/tween.h"
#include "presentation/legacy_kit/ios_switch.h"
#include "tests/foundation/log_capture.h"

namespace {

using engine::SpriteKitSlicedSprite;
using engine::TouchPhase;
using engine::Vector2;
using engine::Vector3;

// A camera at (0, 0, -10) of size 5 on 1080 x 1920 (192 px a unit). Each switch has a track
// 2 units wide and a knob of 60 x 60 px at 0.01 units a pixel (0.6 units), anchored middle
// left at x -0.9, with a box collider and a UI item that sends "Switch" to the switch on a click.
class SwitchTest : public ::testing::Test {
 protected:
  // The order of the definitions matters: Make refers to them by index, 0 for the track and 1 for
  // the knob.
  SwitchTest() {
    engine::Screen::SetResolution(1080, 1920);
    auto* camGo = world.CreateGameObject("cam");
    camGo->transform().localPosition = {0, 0, -10};
    cam = camGo->AddComponent<engine::Camera>();
    atlas->spriteDefinitions.push_back(engine::SpriteDefinition::Quad("track", {-1, -0.4f}, {1, 0.4f}));
    auto knobDef = engine::SpriteDefinition::Quad("knob", {-0.5f, -0.5f}, {0.5f, 0.5f}, {0.01f, 0.01f});
    knobDef.untrimmedBoundsDataExtents = {1, 1};
    atlas->spriteDefinitions.push_back(knobDef);
  }

  IOSSwitch* Make(float y = 0, const std::function<void(IOSSwitch&)>& configure = {}) {
    auto* go = world.CreateGameObject("switch");
    // The object stays inactive until its references are set and configure has run, so the
    // measuring done at activation sees the final values.
    go->SetActive(false);
    go->transform().localPosition = {0, y, 0};
    auto sprite = [&](const char* name, int id) {
      auto* s = world.CreateGameObject(name, go)->AddComponent<engine::SpriteKitSprite>();
      s->collection = atlas;
      s->spriteId = id;
      return s;
    };
    auto* back = sprite("back", 0);
    auto* front = sprite("front", 0);
    auto* knobGo = world.CreateGameObject("knob", go);
    // The track's left edge is at -1, so the knob's left edge starts 0.1 units inside it.
    knobGo->transform().localPosition = {-0.9f, 0, -1};
    auto* knob = knobGo->AddComponent<SpriteKitSlicedSprite>();
    knob->collection = atlas;
    knob->spriteId = 1;
    knob->dimensions = {60, 60};
    knob->anchor = SpriteKitSlicedSprite::Anchor::MiddleLeft;
    knobGo->AddComponent<engine::BoxCollider>();
    auto* item = knobGo->AddComponent<engine::SpriteKitUIItem>();
    item->sendMessageTarget = go;
    item->SendMessageOnClickMethodName = "Switch";
    auto* s = go->AddComponent<IOSSwitch>();
    s->uiItem = item;
    s->bgBack = back;
    s->bgFront = front;
    s->handler = knob;
    s->cam = cam;
    if (configure) configure(*s);
    go->SetActive(true);
    return s;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Tick(1.0f / 60);
  }
  // World x, y to a touch of finger 0.
  void Touch(float x, float y, TouchPhase phase) {
    // World 0 is the middle of the screen. The x of -0.6 used by many tests becomes 540 - 115.2 =
    // 424.8 px, the centre of a resting knob that spans -0.9 to -0.3.
    engine::Input::Feed({{engine::InputEvent::MouseAt(phase, {540 + x * 192, 960 + y * 192})}});
    Frames(1);
  }
  static engine::SpriteKitUIItem* Item(IOSSwitch* s) {
    return s->handler->gameObject()->GetComponent<engine::SpriteKitUIItem>();
  }
  static Vector3 Knob(IOSSwitch* s) { return s->handler->transform().localPosition; }
  // Sums the differences of the four channels, so the tolerance holds for the colour as a whole.
  static bool Near(engine::Color a, engine::Color b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) + std::abs(a.a - b.a) < 1e-5f;
  }

  engine::World world;
  engine::Camera* cam;
  std::shared_ptr<engine::SpriteCollection> atlas = std::make_shared<engine::SpriteCollection>();
};

TEST_F(SwitchTest, MeasuresTheKnobAndTrackAtCreation) {
  IOSSwitch* s = Make();
  // With a track of 2, a knob of 0.6 and a margin of 0.1 this is 2 - 1.2 - 0.2 = 0.6; the small
  // position below is 2 - 0.6 - 0.1 = 1.3.
  EXPECT_NEAR(s->handlerWidePosX, 2 - 2 * 0.6f - 2 * 0.1f, 1e-5);
  EXPECT_NEAR(s->handlerSmallPosX, 2 - 0.6f - 0.1f, 1e-5);
  EXPECT_EQ(s->handlerPos, (Vector3{-0.9f, 0, -1}));
  EXPECT_EQ(s->handlerSmallSize, (Vector2{60, 60}));
  // The wide knob is 1.2 times its resting width: 60 * 1.2 = 72.
  EXPECT_NEAR(s->handlerWideSize.x, 72, 1e-4);
  EXPECT_TRUE(s->bgFront->gameObject()->activeSelf());
  IOSSwitch* plain = Make(2, [](IOSSwitch& s) { s.showOffScaleTween = false; });
  EXPECT_FALSE(plain->bgFront->gameObject()->activeSelf());
}

TEST_F(SwitchTest, TapFlipsOnlyThroughTheClickMessage) {
  IOSSwitch* s = Make();
  Touch(-0.6f, 0, TouchPhase::Began);
  Touch(-0.4f, 0, TouchPhase::Moved);
  EXPECT_FALSE(s->IsOn()) << "0.2 units moved: the drag logic flips nothing";
  // With the message name gone, a change on release could come from the drag logic alone.
  Item(s)->SendMessageOnClickMethodName.clear();
  Touch(-0.4f, 0, TouchPhase::Ended);
  EXPECT_FALSE(s->IsOn()) << "no click message: the tap changes nothing";

  Item(s)->SendMessageOnClickMethodName = "Switch";
  Touch(-0.6f, 0, TouchPhase::Began);
  Touch(-0.6f, 0, TouchPhase::Ended);
  EXPECT_TRUE(s->IsOn()) << "the click reaches Switch()";
  EXPECT_TRUE(engine::TweenEngine::Get().IsPlaying(IOSSwitch::kTweenId));
  // 15 frames are 0.25 s, enough for the slide and the colour change to finish.
  Frames(15);
  EXPECT_NEAR(Knob(s).x, s->handlerSmallPosX, 1e-5) << "at rest on the on side";
  EXPECT_EQ(s->handler->anchor, SpriteKitSlicedSprite::Anchor::MiddleRight);
  EXPECT_TRUE(Near(s->bgBack->GetColor(), s->bgBackOnColor));
}

TEST_F(SwitchTest, AFlippingDragWithholdsTheClick) {
  IOSSwitch* s = Make();
  Touch(-0.6f, 0, TouchPhase::Began);
  Touch(0.9f, 0, TouchPhase::Moved);
  EXPECT_TRUE(s->IsOn());
  // The target is cleared while the drag is on, because the release also counts as a click:
  // delivered, it would call Switch and undo the flip.
  EXPECT_EQ(Item(s)->sendMessageTarget.Get(), nullptr);
  Frames(15);
  Touch(0.9f, 0, TouchPhase::Ended);
  EXPECT_TRUE(s->IsOn()) << "the click ending the drag does not flip it back";
  EXPECT_EQ(Item(s)->sendMessageTarget.Get(), s->gameObject()) << "restored on release";

  Touch(0.9f, 0, TouchPhase::Began);
  Frames(1);
  // The same rule in reverse, decided by the side of the centre the finger is on: -0.5 is on the
  // left, so the switch goes off during the move.
  Touch(-0.5f, 0, TouchPhase::Moved);
  EXPECT_FALSE(s->IsOn()) << "left of the centre: off";
}

TEST_F(SwitchTest, KnobWidensWhileHeldAndNarrowsOverEightTimesAsLong) {
  IOSSwitch* s = Make();
  Touch(-0.6f, 0, TouchPhase::Began);
  EXPECT_EQ(s->handler->dimensions, (Vector2{60, 60})) << "the first step is the start size";
  // Widening takes 0.05 s and four frames are about 0.067 s, so the knob is at full width while
  // the slower front layer is still on its way.
  Frames(4);
  EXPECT_NEAR(s->handler->dimensions.x, 72, 1e-4);
  const float shrinking = s->bgFront->transform().localScale.x;
  EXPECT_GT(shrinking, 0) << "the front layer shrinks over 0.3 s";
  EXPECT_LT(shrinking, 1);
  // Together with the frames before, this is at least 0.4 s, past the 0.3 s the front layer needs.
  Frames(20);
  EXPECT_EQ(s->bgFront->transform().localScale, (Vector3{0, 0, 0}));
  EXPECT_NEAR(s->handler->dimensions.x, 72, 1e-4) << "held: stays wide";
  Item(s)->SendMessageOnClickMethodName.clear();  // the tap keeps the state
  Touch(-0.6f, 0, TouchPhase::Ended);
  EXPECT_FALSE(s->IsOn());
  // 12 frames are 0.2 s, half of the narrowing time, so the width is halfway from 72 to 60. The 14
  // frames after that carry it past the end.
  Frames(12);
  EXPECT_NEAR(s->handler->dimensions.x, 66, 0.01) << "half of the 0.4 s";
  Frames(14);
  EXPECT_EQ(s->handler->dimensions, (Vector2{60, 60}));
  EXPECT_EQ(s->bgFront->transform().localScale, (Vector3{1, 1, 1})) << "off: the front layer is back";
}

TEST_F(SwitchTest, NoScaleTweenJumpsSizesAndRestsAtTheSide) {
  IOSSwitch* s = Make(0, [](IOSSwitch& s) { s.handlerScaleTweenSec = 0; });
  Item(s)->SendMessageOnClickMethodName.clear();
  // Set directly, the state changes without a slide: the knob is still on the left where the touch
  // finds it, and the release has to place it on the on side.
  s->isOn = true;
  Touch(-0.6f, 0, TouchPhase::Began);
  EXPECT_NEAR(s->handler->dimensions.x, 72, 1e-4);
  Touch(-0.6f, 0, TouchPhase::Ended);
  EXPECT_EQ(s->handler->dimensions, (Vector2{60, 60}));
  EXPECT_EQ(s->handler->anchor, SpriteKitSlicedSprite::Anchor::MiddleRight);
  EXPECT_EQ(Knob(s), (Vector3{s->handlerSmallPosX, 0, -1}));
}

TEST_F(SwitchTest, NotHeldDownShrinksBackByItself) {
  IOSSwitch* s = Make(0, [](IOSSwitch& s) { s.canButtonBeHeldDown = false; });
  EXPECT_EQ(Item(s)->OnRelease.size() + Item(s)->OnUp.size(), 0u) << "no release handler";
  Touch(-0.6f, 0, TouchPhase::Began);
  std::vector<float> widths;
  // Each width is read before its frame, so the first step is included. Eight frames are about
  // 0.133 s, longer than the 0.05 s out and 0.05 s back together.
  for (int i = 0; i < 8; ++i) {
    widths.push_back(s->handler->dimensions.x);
    Frames(1);
  }
  EXPECT_NEAR(*std::max_element(widths.begin(), widths.end()), 72, 1e-4);
  EXPECT_EQ(s->handler->dimensions, (Vector2{60, 60})) << "back to rest over the same 0.05 s, still held";
  EXPECT_FALSE(s->internalTweenInProgress) << "the shrink ends the routine";
}

// The slides of all switches share one tween id, and completing that id finishes them together.
// Calling it on one switch therefore also ends the slide another has just begun.
TEST_F(SwitchTest, InitWithOnStateCompletesEverySlide) {
  IOSSwitch* a = Make(0);
  IOSSwitch* b = Make(2);
  b->SetIsOn(true);
  a->InitWithOnState(true);
  EXPECT_TRUE(a->IsOn());
  EXPECT_FALSE(engine::TweenEngine::Get().IsPlaying(IOSSwitch::kTweenId));
  for (IOSSwitch* s : {a, b}) {
    EXPECT_NEAR(Knob(s).x, s->handlerSmallPosX, 1e-5);
    EXPECT_EQ(s->handler->anchor, SpriteKitSlicedSprite::Anchor::MiddleRight);
  }
  EXPECT_FALSE(Near(a->bgBack->GetColor(), a->bgBackOnColor)) << "the colour tween has no id and still runs";
  // 10 frames are about 0.167 s, by which time the colour tween has finished by itself.
  Frames(10);
  EXPECT_TRUE(Near(a->bgBack->GetColor(), a->bgBackOnColor));

  b->InitWithOnState(true);
  EXPECT_TRUE(b->IsOn()) << "already on: stays on";
  EXPECT_NEAR(Knob(b).x, b->handlerSmallPosX, 1e-5);
}

TEST_F(SwitchTest, IsOnIsIgnoredDuringASlideButSwitchIsNot) {
  IOSSwitch* s = Make();
  s->SetIsOn(true);
  // Two frames leave the slide under way, which is the state in which SetIsOn drops the request
  // while Switch still acts on it.
  Frames(2);
  s->SetIsOn(false);
  EXPECT_TRUE(s->IsOn());
  s->Switch();
  EXPECT_FALSE(s->IsOn());
  Frames(15);
  EXPECT_NEAR(Knob(s).x, -s->handlerSmallPosX, 1e-5);
  // With the slide finished, SetIsOn is obeyed again.
  s->SetIsOn(true);
  EXPECT_TRUE(s->IsOn());
}

TEST_F(SwitchTest, OverlayCameraMissingIsAssertedAndTheDragReadsNothing) {
  // The capture has to exist before the switch is made, or a message logged at creation would be
  // missed.
  testutil::LogCapture log;
  IOSSwitch* s = Make(0, [](IOSSwitch& s) {
    s.useOnOverlay = true;
    s.cam = nullptr;
  });
  Frames(1);
  // The fixture's own camera exists but is not taken as a substitute.
  EXPECT_EQ(s->cam.Get(), nullptr);
  EXPECT_THAT(log.From("You_don't_have_Overlay_Camera."), ::testing::Not(::testing::IsEmpty()));
  Touch(-0.6f, 0, TouchPhase::Began);
  // The same movement flips a switch that has a camera; without one the touch gives no position,
  // so the drag state stays at NOTHING.
  Touch(0.9f, 0, TouchPhase::Moved);
  EXPECT_EQ(s->GetSwitchState(), IOSSwitch::SWITCH_STATE::NOTHING);
  EXPECT_FALSE(s->IsOn());
}

}  // namespace
