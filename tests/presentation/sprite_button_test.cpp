/*
 * Drives a SpriteButton with simulated mouse input and checks the events, sprites, sounds and
 * scale that follow. ButtonScene builds a camera and a button and records events in order; each
 * Frame call queues one mouse phase and ticks once, so a gesture is a sequence of Frame calls.
 * Later tests cover hit testing, sprite ids and loading the component's fields from a JSON
 * description.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/scene_description.h"
#include "engine/core/world.h"
#include "engine/input/collider.h"
#include "engine/input/input.h"
#include "presentation/component_types.h"
#include "presentation/spritekit/sprite_button.h"
#include "presentation/spritekit/sprite_mesh.h"
#include "tests/fixtures/played_clips.h"

namespace {

using engine::TouchPhase;
using ZarnModule::SpriteKit::SpriteButton;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The button sits at the origin, in the middle of the camera's view. With 1920 pixels over 10
// units, one unit is 192 pixels, so the button covers 384 x 192 pixels around (540, 960), and
// (100, 100) is well clear of it.
constexpr engine::Vector2 kInside{540, 960}, kOutside{100, 100};

// A 2 x 1 button at the origin under a camera of size 5 at z -10, recording its events.
struct ButtonScene {
  // The handlers capture this, so a ButtonScene must stay where it was constructed and not be
  // copied or moved.
  ButtonScene() {
    camGo = world.CreateGameObject("cam");
    camGo->tag = "MainCamera";
    camGo->transform().localPosition = {0, 0, -10};
    camGo->AddComponent<engine::Camera>()->orthographicSize = 5;
    go = world.CreateGameObject("button");
    sprite = go->AddComponent<engine::SpriteKitSprite>();
    sprite->collection = std::make_shared<engine::SpriteCollection>();
    // The order fixes the ids used below: down is 0, up is 1, pressed is 2.
    for (const char* name : {"down", "up", "pressed"})
      sprite->collection->spriteDefinitions.push_back(engine::SpriteDefinition::Quad(name, {-1, -0.5f}, {1, 0.5f}));
    sprite->SetSprite("up");
    button = go->AddComponent<SpriteButton>();
    // A target scale of 1 means no scale animation, so a press takes effect within its own frame.
    button->targetScale = 1;
    button->buttonDownSprite = "down";
    button->buttonUpSprite = "up";
    button->buttonPressedSprite = "pressed";
    button->buttonDownSound = std::make_shared<const engine::AudioClip>(engine::AudioClip{"downSound", 0.1f});
    button->ButtonDownEvent.Add(this, [this](SpriteButton*) { events.push_back("Down"); });
    button->ButtonAutoFireEvent.Add(this, [this](SpriteButton*) { events.push_back("AutoFire"); });
    button->ButtonUpEvent.Add(this, [this](SpriteButton*) { events.push_back("Up"); });
    button->ButtonPressedEvent.Add(this, [this](SpriteButton*) { events.push_back("Pressed"); });
    // The first tick comes after the fields are filled in, because that is when the sprite names
    // are resolved to ids.
    world.Tick(kDt);
  }
  void Frame(TouchPhase phase, engine::Vector2 at) {
    engine::Input::QueueMouse(at, phase);
    world.Tick(kDt);
  }
  static constexpr float kDt = 1.0f / 60;
  engine::World world;
  PlayedClips clips;
  engine::GameObject *camGo, *go;
  engine::SpriteKitSprite* sprite;
  SpriteButton* button;
  std::vector<std::string> events;
};

// The scene is kept apart from the gtest fixture so that a table test can build a new one for each
// case.
class SpriteButtonTest : public ::testing::Test, public ButtonScene {};

TEST_F(SpriteButtonTest, SetUpFitsABoxColliderToTheSprite) {
  auto* box = go->GetComponent<engine::BoxCollider>();
  ASSERT_NE(box, nullptr);
  // The sprite's quad from (-1, -0.5) to (1, 0.5) gives the 2 x 1 size. The scene adds neither a
  // collider nor an audio source and sets no camera, so the button provides all three itself.
  EXPECT_EQ(box->size, (engine::Vector3{2, 1, 0.2f}));
  EXPECT_NE(go->GetComponent<engine::AudioSource>(), nullptr);
  EXPECT_EQ(button->buttonPressedSpriteId, 2);
  EXPECT_EQ(button->viewCamera.Get(), camGo->GetComponent<engine::Camera>());
}

TEST_F(SpriteButtonTest, APressThatLeavesAndEndsOutsideIsNoClick) {
  auto* target = world.CreateGameObject("target");
  button->targetObject = target;
  button->messageName = "OnButtonClick";
  Frame(TouchPhase::Began, kInside);
  // Without a scale animation the down effects come in the press's frame.
  EXPECT_THAT(events, ElementsAre("Down", "AutoFire"));
  EXPECT_EQ(sprite->spriteName, "down");
  Frame(TouchPhase::Moved, kInside);
  Frame(TouchPhase::Moved, kOutside);
  Frame(TouchPhase::Moved, kOutside);
  Frame(TouchPhase::Ended, kOutside);
  // One more tick gives a late Pressed event the chance to appear. After the press only one
  // further AutoFire and a single Up are recorded, although three of the frames were outside.
  world.Tick(kDt);
  EXPECT_THAT(events, ElementsAre("Down", "AutoFire", "AutoFire", "Up"));
  EXPECT_EQ(sprite->spriteName, "up");
  EXPECT_FALSE(button->buttonDown);
}

TEST_F(SpriteButtonTest, ReEnteringPressesAgainAndAClickRaisesUpBeforePressed) {
  Frame(TouchPhase::Began, kInside);
  Frame(TouchPhase::Moved, kOutside);
  Frame(TouchPhase::Moved, kInside);
  // Leaving released the button, so coming back with the mouse still down counts as a new press
  // and plays the sound again.
  EXPECT_THAT(clips.started, ElementsAre("downSound", "downSound"));
  events.clear();
  Frame(TouchPhase::Ended, kInside);
  EXPECT_THAT(events, ElementsAre("Up", "Pressed"));
  EXPECT_EQ(sprite->spriteName, "pressed");
  EXPECT_TRUE(button->buttonDown);
  // The pressed sprite stays for the pressed wait, in real time.
  world.TickUntil([&] { return !button->buttonDown; }, 60, kDt);
  EXPECT_EQ(sprite->spriteName, "up");
  // Five ticks pass up to the release, one in the constructor and four frames; the pressed wait of
  // 0.3 s follows. The expected time is 6 / 60 + 0.3 = 0.4 s, with two ticks of slack.
  EXPECT_NEAR(world.clock().realtimeSinceStartup(), 6 * kDt + 0.3, 2 * kDt);
}

TEST_F(SpriteButtonTest, AHandlerHidingTheButtonShowsTheUpSpriteAtOnce) {
  // Deactivates the button from inside its own Pressed event, in the middle of the release. The
  // pressed wait must not leave it stuck: sprite and flag are reset at once, and after
  // reactivation a press works normally.
  button->ButtonPressedEvent.Add(&world, [](SpriteButton* b) { b->gameObject()->SetActive(false); });
  Frame(TouchPhase::Began, kInside);
  Frame(TouchPhase::Ended, kInside);
  EXPECT_EQ(sprite->spriteName, "up");
  EXPECT_FALSE(button->buttonDown);
  go->SetActive(true);
  events.clear();
  Frame(TouchPhase::Began, kInside);
  EXPECT_THAT(events, ElementsAre("Down", "AutoFire"));
}

TEST_F(SpriteButtonTest, ScaleAnimationRunsBeforeTheDownEffects) {
  button->targetScale = 0.5f;
  // 0.05 s is three frames at 60 per second, so the press's own frame must still show full scale
  // and no events.
  button->scaleTime = 0.05f;
  Frame(TouchPhase::Began, kInside);
  EXPECT_THAT(events, IsEmpty());
  EXPECT_FLOAT_EQ(go->transform().localScale.x, 1);
  world.TickUntil([&] { return !events.empty(); }, 30, kDt);
  EXPECT_FLOAT_EQ(go->transform().localScale.x, 0.5f);
  EXPECT_THAT(events, ElementsAre("Down", "AutoFire"));
}

// Every case releases inside the button, which shows that a release alone makes no click without
// an accepted press. The occluder at z -1 lies between the camera at z -10 and the button at z 0,
// so it takes the hit.
TEST(SpriteButton, PressesThatDoNotReachTheButton) {
  struct Case {
    const char* name;
    std::function<void(ButtonScene&)> setUp;
  } cases[] = {
      {"occluded", [](ButtonScene& t) {
         auto* box = t.world.CreateGameObject("occluder");
         box->transform().localPosition = {0, 0, -1};
         box->AddComponent<engine::BoxCollider>()->size = {4, 4, 0.2f};
       }},
      {"camera disabled", [](ButtonScene& t) { t.camGo->GetComponent<engine::Camera>()->SetEnabled(false); }},
      {"camera hidden", [](ButtonScene& t) { t.camGo->SetActive(false); }},
      {"outside", [](ButtonScene&) {}},
  };
  for (const auto& c : cases) {
    // A new scene per case keeps a disabled camera or an occluder from affecting the next one.
    ButtonScene t;
    c.setUp(t);
    t.Frame(TouchPhase::Began, std::string(c.name) == "outside" ? kOutside : kInside);
    t.Frame(TouchPhase::Ended, kInside);
    EXPECT_THAT(t.events, IsEmpty()) << c.name;
    EXPECT_FALSE(t.button->buttonDown) << c.name;
  }
}

TEST_F(SpriteButtonTest, HitTestsAndSpriteNames) {
  auto* cam = camGo->GetComponent<engine::Camera>();
  EXPECT_EQ(SpriteButton::HitTest(cam, {540, 960, 0}), button);
  EXPECT_EQ(SpriteButton::HitTest(cam, {10, 10, 0}), nullptr);
  EXPECT_THAT(SpriteButton::HitTestAll(cam, {10, 10, 0}), IsEmpty());
  EXPECT_THAT(SpriteButton::HitTestAll(cam, {540, 960, 0}), ElementsAre(button));
  // Sets the down and up names together, as the two checks below show, and not just the sprite on
  // display.
  button->SetSpriteName("pressed");
  EXPECT_EQ(sprite->spriteName, "pressed");
  EXPECT_EQ(button->buttonDownSpriteId, 2);
  EXPECT_EQ(button->ButtonUpSprite(), "pressed");
  button->SetButtonDownSprite("missing");
  EXPECT_EQ(button->buttonDownSpriteId, -1);
  button->buttonUpSprite = "";
  // A name written straight to the field needs this call to look up its id; SetButtonDownSprite
  // does that itself.
  button->UpdateSpriteIds();
  EXPECT_EQ(button->buttonUpSpriteId, -1);
}

}  // namespace

namespace {

// The types must be registered before the description can name them. No tick follows, so the
// checks see the values as loaded, including the enum given by its name.
TEST(SpriteButtonScenes, ScenesSetTheButtonsFields) {
  engine::World world;
  presentation::RegisterComponentTypes();
  auto* go = engine::SceneDescription::BuildObject(world, nlohmann::json::parse(R"({"name": "b", "components": [
      {"type": "SpriteButton", "buttonDownSprite": "down", "messageName": "OnPlay", "targetScale": 1.0, "pressedWaitTime": 0.1},
      {"type": "SpriteProgress", "eStyle": "ePORTRATE", "value": 3}]})"), nullptr);
  auto* b = go->GetComponent<SpriteButton>();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->buttonDownSprite, "down");
  EXPECT_EQ(b->messageName, "OnPlay");
  EXPECT_FLOAT_EQ(b->targetScale, 1);
  EXPECT_FLOAT_EQ(b->pressedWaitTime, 0.1f);
  auto* p = go->GetComponent<ZarnModule::SpriteKit::SpriteProgress>();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->eStyle, ZarnModule::SpriteKit::SpriteProgress::Style::ePORTRATE);
  EXPECT_FLOAT_EQ(p->value, 3);
}

}  // namespace
