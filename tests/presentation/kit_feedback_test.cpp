// The audio observer following the shared sound settings, and the colour button.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "presentation/spritekit/audio_observer.h"
#include "presentation/spritekit/color_button.h"
#include "presentation/spritekit/sprite_button.h"
#include "presentation/widgets/plane_mesh_object.h"

namespace {

using engine::AudioSource;
using engine::TouchPhase;
using ZarnModule::SpriteKit::SpriteButton;

// Makes a source with an observer that has woken. The volume is set first because the observer
// takes it as the source's own volume, and later factors multiply that.
AudioSource* Source(engine::World& world, const char* name, float volume, bool sfx) {
  auto* s = world.CreateGameObject(name)->AddComponent<AudioSource>();
  s->volume = volume;
  s->gameObject()->SetActive(false);  // the observer's kind is set before it wakes, as scene data does
  s->gameObject()->AddComponent<AudioObserver>()->sfx = sfx;
  s->gameObject()->SetActive(true);
  return s;
}

TEST(AudioObserverTest, SourcesFollowTheFactorAndTheirOwnSwitch) {
  engine::World world;
  AudioSource* effect = Source(world, "effect", 0.8f, true);
  AudioSource* music = Source(world, "music", 0.6f, false);
  int raised = 0;
  // Counts how often the volume event is raised. The pair of address and name identifies the
  // handler.
  AudioObserver::onChangeVolumeRate().Add({&raised, "count"}, [&] { ++raised; });
  struct Step {
    const char* what;
    void (*run)();
    float effectVolume;
    bool effectMuted;
    float musicVolume;
    bool musicMuted;
  };
  // The row that sets 0.25 while effects are off matters most: the effect stays at 0, but takes
  // 0.8 x 0.25 = 0.2 when it is switched on again, so the factor is not lost while muted.
  const Step steps[] = {
      {"volume 0.5", [] { AudioObserver::SetVolume(0.5f); }, 0.4f, false, 0.3f, false},
      {"sfx off", [] { AudioObserver::SetSFX(false); }, 0, true, 0.3f, false},
      {"sfx off again", [] { AudioObserver::SetSFX(false); }, 0, true, 0.3f, false},
      {"volume 0.25 while off", [] { AudioObserver::SetVolume(0.25f); }, 0, true, 0.15f, false},
      {"sfx on", [] { AudioObserver::SetSFX(true); }, 0.2f, false, 0.15f, false},
      {"bgm off", [] { AudioObserver::SetBGM(false); }, 0.2f, false, 0, true},
      {"bgm on", [] { AudioObserver::SetBGM(true); }, 0.2f, false, 0.15f, false},
  };
  for (const Step& s : steps) {
    s.run();
    EXPECT_FLOAT_EQ(effect->volume, s.effectVolume) << s.what;
    EXPECT_EQ(effect->mute, s.effectMuted) << s.what;
    EXPECT_FLOAT_EQ(music->volume, s.musicVolume) << s.what;
    EXPECT_EQ(music->mute, s.musicMuted) << s.what;
  }
  // Two, for the changes to 0.5 and 0.25. The five switch calls do not raise this event.
  EXPECT_EQ(raised, 2);
  AudioObserver::SetVolume(0.25f);
  EXPECT_EQ(raised, 2) << "an equal factor raises nothing";
}

TEST(AudioObserverTest, NewObserversStartFromTheCurrentSettings) {
  engine::World world;
  AudioObserver::SetVolume(0.5f);
  AudioObserver::SetSFX(false);
  // Created after both settings were made, so it must be muted on waking without a further change.
  AudioSource* late = Source(world, "late", 0.8f, true);
  EXPECT_TRUE(late->mute);
  AudioObserver::SetSFX(true);
  EXPECT_FLOAT_EQ(late->volume, 0.4f) << "its own volume was taken at creation, not the muted 0";

  // The observer comes before its source here, so there was no volume to take and its own volume
  // stays 1.
  auto* bare = world.CreateGameObject("bare")->AddComponent<AudioObserver>();
  auto* added = bare->gameObject()->AddComponent<AudioSource>();
  added->volume = 0.9f;
  EXPECT_FLOAT_EQ(added->volume, 0.9f) << "nothing happens until a setting changes";
  // The switch was already on, yet setting it again makes the observer apply its settings: 1 x
  // 0.5. It does so for the music switch too, although the mute further down shows that this
  // observer follows the effects switch.
  AudioObserver::SetBGM(true);
  EXPECT_FLOAT_EQ(added->volume, 0.5f) << "the observer's own volume stays the default 1";

  // Destroyed with its handlers still registered a moment ago; the next change must reach the
  // remaining observer and pass over this one.
  world.DestroyImmediate(late->gameObject());
  AudioObserver::SetSFX(false);  // a destroyed observer is no longer called
  EXPECT_TRUE(added->mute);
  {
    // Creating a second world makes the static settings refer to it. They read 1 and true,
    // although the first world, still alive, holds 0.5 and false.
    engine::World other;
    EXPECT_EQ(AudioObserver::_volumeRate(), 1) << "settings are per world";
    EXPECT_TRUE(AudioObserver::_sfx());
  }
}

// Registering is repeatable: a second call returns the observer already there and adds neither
// another observer nor another source.
TEST(AudioObserverTest, RegisterFindsOrAddsWhatIsMissing) {
  engine::World world;
  auto* s = world.CreateGameObject("s")->AddComponent<AudioSource>();
  AudioObserver* o = AudioSourceExtensionsForAudioObserver::RegisterAudioObserver(s);
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(AudioSourceExtensionsForAudioObserver::RegisterAudioObserver(s), o);

  const auto clip = std::make_shared<const engine::AudioClip>(engine::AudioClip{"click", 0.1f});
  const auto own = std::make_shared<const engine::AudioClip>(engine::AudioClip{"own", 0.1f});
  auto* plain = world.CreateGameObject("plain")->AddComponent<SpriteButton>();
  // The button has no sound or source, so the call supplies the clip and adds both an AudioSource
  // and an observer.
  AudioObserver* po = SpriteButtonExtensionsForAudioObserver::RegisterAudioObserver(plain, clip);
  EXPECT_EQ(plain->buttonPressedSound, clip);
  EXPECT_NE(plain->gameObject()->GetComponent<AudioSource>(), nullptr);
  EXPECT_EQ(po, plain->gameObject()->GetComponent<AudioObserver>());
  // A null clip is accepted here, because the button already has its sound, source and observer.
  EXPECT_EQ(SpriteButtonExtensionsForAudioObserver::RegisterAudioObserver(plain, nullptr), po);
  EXPECT_EQ(plain->gameObject()->GetComponents<AudioSource>().size(), 1u);

  auto* sounded = world.CreateGameObject("sounded")->AddComponent<SpriteButton>();
  sounded->buttonPressedSound = own;
  SpriteButtonExtensionsForAudioObserver::RegisterAudioObserver(sounded, clip);
  // The clip passed in is a fallback and does not replace a sound the button already has.
  EXPECT_EQ(sounded->buttonPressedSound, own);
}

// A 2 x 1 sprite button at the origin under a camera of size 5, and a target object.
class ColorButtonTest : public ::testing::Test {
 protected:
  ColorButtonTest() {
    auto* camGo = world_.CreateGameObject("cam");
    camGo->tag = "MainCamera";
    camGo->transform().localPosition = {0, 0, -10};
    camGo->AddComponent<engine::Camera>()->orthographicSize = 5;
    auto* go = world_.CreateGameObject("button");
    auto* sprite = go->AddComponent<engine::SpriteKitSprite>();
    sprite->collection = std::make_shared<engine::SpriteCollection>();
    sprite->collection->spriteDefinitions.push_back(engine::SpriteDefinition::Quad("up", {-1, -0.5f}, {1, 0.5f}));
    sprite->SetSprite("up");
    button_ = go->AddComponent<SpriteButton>();
    // Both values are fixed here so that the button's own press effect and waiting time stay out
    // of the colour checks.
    button_->targetScale = 1;
    button_->pressedWaitTime = 0;
    target_ = world_.CreateGameObject("target");
  }
  // The colour button is wired up while inactive, then activated and given a tick, after which
  // originalColor can be read. Components on the target must be added before this call, or they
  // are not there when it looks for them.
  ColorButton* Make(bool random = false, bool upOriginal = false) {
    auto* go = world_.CreateGameObject("colour");
    go->SetActive(false);
    auto* c = go->AddComponent<ColorButton>();
    c->button = button_;
    c->targetObject = target_;
    c->downColor = {0.5f, 0.5f, 0.5f, 1};
    c->upColor = {0, 0, 0, 1};
    c->randomColor = random;
    c->upColorOriginal = upOriginal;
    go->SetActive(true);
    world_.Tick(kDt);
    return c;
  }
  void Press() {
    // The middle of a 1080 x 1920 screen, which shows the world origin where the button lies.
    engine::Input::QueueMouse({540, 960}, TouchPhase::Began);
    world_.Tick(kDt);
  }
  void Release() {
    engine::Input::QueueMouse({540, 960}, TouchPhase::Ended);
    world_.Tick(kDt);
    world_.Tick(kDt);  // the button takes presses again
  }
  static constexpr float kDt = 1.0f / 60;
  engine::World world_;
  SpriteButton* button_;
  engine::GameObject* target_;
};

TEST_F(ColorButtonTest, ASlicedSpriteAndATextMeshAreColouredTogether) {
  // Red on the sprite and blue on the text, so the colour restored later tells which of the two
  // supplied originalColor.
  auto* sliced = target_->AddComponent<engine::SpriteKitSlicedSprite>();
  sliced->SetColor({1, 0, 0, 1});
  auto* text = target_->AddComponent<engine::SpriteKitTextMesh>();
  text->color = {0, 0, 1, 1};
  ColorButton* c = Make(false, true);
  EXPECT_EQ(c->sprite.Get(), nullptr) << "a sliced sprite is not taken for a plain one";
  EXPECT_EQ(c->originalColor, (engine::Color{0, 0, 1, 1})) << "the text mesh is found last";
  // Read before the press so that the later comparison shows a rebuild caused by the colour
  // change, not by creating the mesh.
  const int commits = text->commits();
  Press();
  EXPECT_EQ(sliced->GetColor(), (engine::Color{0.5f, 0.5f, 0.5f, 1}));
  EXPECT_EQ(text->color, (engine::Color{0.5f, 0.5f, 0.5f, 1}));
  EXPECT_GT(text->commits(), commits) << "the text mesh is rebuilt";
  Release();
  // There is one original colour for the whole target, so the sprite that began red comes back
  // blue.
  EXPECT_EQ(sliced->GetColor(), (engine::Color{0, 0, 1, 1})) << "the original colour, the text mesh's";
  EXPECT_EQ(text->color, (engine::Color{0, 0, 1, 1}));
}

// With upColorOriginal left false, release gives the configured upColor, black, even though the
// green original was recorded.
TEST_F(ColorButtonTest, APlainSpriteTakesTheUpColourOnRelease) {
  auto* sprite = target_->AddComponent<engine::SpriteKitSprite>();
  sprite->SetColor({0, 1, 0, 1});
  ColorButton* c = Make();
  EXPECT_EQ(c->originalColor, (engine::Color{0, 1, 0, 1}));
  Press();
  EXPECT_EQ(sprite->GetColor(), (engine::Color{0.5f, 0.5f, 0.5f, 1}));
  Release();
  EXPECT_EQ(sprite->GetColor(), (engine::Color{0, 0, 0, 1}));
  world_.DestroyImmediate(c->gameObject());
  // A live colour button would turn the sprite to the 0.5 grey on this press; black shows that its
  // handler is gone.
  Press();  // a destroyed colour button is no longer called
  EXPECT_EQ(sprite->GetColor(), (engine::Color{0, 0, 0, 1}));
}

TEST_F(ColorButtonTest, PlaneMeshesFollowAndThePlaneMeshIsFoundLast) {
  auto* spot = target_->AddComponent<ZarnModule::Core::PlaneRoundSpotObject>();
  // The spot is red and the plane green. The plane wins as the original colour, so after release
  // the spot turns green as well.
  spot->innerColor = {1, 0, 0, 1};
  auto* plane = target_->AddComponent<ZarnModule::Core::PlaneMeshObject>();
  // Fills all four entries, so the check on the last one shows that a press recolours the whole
  // list and not just the first.
  plane->colors.assign(4, {0, 1, 0, 1});
  ColorButton* c = Make(false, true);
  EXPECT_EQ(c->originalColor, (engine::Color{0, 1, 0, 1}));
  Press();
  EXPECT_EQ(spot->color(), (engine::Color{0.5f, 0.5f, 0.5f, 1}));
  // Just the inner colour was set above; the press writes both inner and outer.
  EXPECT_EQ(spot->outerColor, (engine::Color{0.5f, 0.5f, 0.5f, 1}));
  EXPECT_EQ(plane->colors[3], (engine::Color{0.5f, 0.5f, 0.5f, 1}));
  Release();
  EXPECT_EQ(spot->color(), (engine::Color{0, 1, 0, 1}));
  EXPECT_EQ(plane->color(), (engine::Color{0, 1, 0, 1}));
}

TEST_F(ColorButtonTest, RandomDownColoursComeFromTheSix) {
  auto* sprite = target_->AddComponent<engine::SpriteKitSprite>();
  // A fixed seed makes the picks the same on each run.
  engine::Random::InitState(7);
  Make(true, true);
  std::set<std::vector<float>> seen;
  for (int i = 0; i < 24; ++i) {
    Press();
    const engine::Color got = sprite->GetColor();
    EXPECT_THAT(ColorButton::colors, ::testing::Contains(got));
    // Stored as a list of numbers because a set needs an ordering, which vectors of floats have.
    seen.insert({got.r, got.g, got.b});
    Release();
    // The sprite was never given a colour, so its original is white, and each release restores
    // that before the next pick.
    EXPECT_EQ(sprite->GetColor(), (engine::Color{1, 1, 1, 1}));
  }
  EXPECT_GT(seen.size(), 1u) << "presses pick again";
}

}  // namespace
