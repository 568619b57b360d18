// The praise and countdown band, the button jump and the finger circle.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/tween/tween.h"
#include "engine/render/renderers.h"
#include "puzzle/data/common_data.h"
#include "tests/foundation/log_capture.h"
#include "puzzle/effects/band.h"
#include "puzzle/effects/circle.h"
#include "puzzle/effects/effects.h"
#include "puzzle/effects/jump.h"
#include "tests/puzzle/board_world.h"

namespace {

// The band is added to an object of a live world, because its animation advances only when the
// world ticks.
class BandTest : public ::testing::Test {
 protected:
  BandTest() { band = world.CreateGameObject("Band")->AddComponent<Band>(); }
  void Seconds(float s) {
    // Time passes in frames of 1/60 s, rounded to the nearest whole number: 0.7 s is 42 frames.
    // Without the 0.5f a product just below 42 would be cut to 41.
    for (int i = 0, n = static_cast<int>(s * 60 + 0.5f); i < n; ++i) world.Tick(1.0f / 60);
  }
  engine::World world;
  Band* band = nullptr;
};

TEST_F(BandTest, PraiseCyclesFromTheSecondTextAndAQueuedTextIsShownOnceWithoutAdvancing) {
  std::vector<std::string> shown;
  for (int i = 0; i < 16; ++i) {
    band->Show();
    shown.push_back(band->text());
  }
  // Shows 1 and 16 give the same text, so the cycle has fifteen entries; "NICE WORK!" is reached
  // at the fifteenth show, just before the cycle starts over.
  const struct {
    int nth;
    const char* text;
  } cases[] = {{1, "CRAZY GOOD!"}, {2, "THUMBS UP!"}, {14, "DELIGHTFUL!"}, {15, "NICE WORK!"}, {16, "CRAZY GOOD!"}};
  for (const auto& c : cases) EXPECT_EQ(shown[c.nth - 1], c.text) << c.nth;
  // The shadow is a separate label and has to be given every text along with the word.
  EXPECT_EQ(band->wordShadow->text, band->wordLabel->text);

  // A fresh band: praise, the queued text, then the praise goes on where it was.
  auto* other = world.CreateGameObject("Other")->AddComponent<Band>();
  other->Show();
  // The queued text is static, not part of one band, and the next Show() uses it up. "none" is the
  // marker for nothing queued, so that word itself cannot be displayed this way.
  Band::queText() = "Fill up the blank!";
  other->Show();
  EXPECT_EQ(other->text(), "Fill up the blank!");
  EXPECT_EQ(Band::queText(), "none");
  other->Show();
  // The second praise and not the third: the queued text took no step of the cycle. It also shows
  // that the position belongs to each band, since the sixteen shows of the other band did not move
  // it.
  EXPECT_EQ(other->text(), "THUMBS UP!");
}

TEST_F(BandTest, AnimatedBandBlocksTheButtonsAndHidesAtItsEndOrOnSkip) {
  // The flag is static and may still hold what an earlier test left there, so it is set to true
  // before watching Show() clear it.
  PlaySceneHandler::enableBtn() = true;
  band->Show();
  EXPECT_FALSE(PlaySceneHandler::enableBtn());
  EXPECT_TRUE(band->showing());
  EXPECT_EQ(band->band->transform().localScale, (engine::Vector3{1, 0, 1})) << "opens from a flat band";
  Seconds(0.7f);
  EXPECT_NEAR(band->word->transform().localPosition.x, 1, 0.05f) << "the word has slid in";
  // Together with the 0.7 s above this makes 1.6 s, by which time the band has hidden itself
  // without a call from outside.
  Seconds(0.9f);
  EXPECT_FALSE(band->showing());
  EXPECT_FALSE(band->word->activeSelf());
  EXPECT_EQ(band->word->transform().localPosition, (engine::Vector3{0, 0, -2}));

  band->Show();
  // 0.3 s is well inside the animation, so what follows is the work of Skip() and not of the
  // normal end.
  Seconds(0.3f);
  band->Skip();
  EXPECT_FALSE(band->showing());
  EXPECT_FALSE(band->bg->activeSelf());
  EXPECT_EQ(band->word->transform().localPosition, (engine::Vector3{0, 0, -2})) << "the completion ran";

  // The animated Show() above cleared the flag; without setting it again the check below could not
  // tell whether this Show() touched it.
  PlaySceneHandler::enableBtn() = true;
  band->offanimate = true;
  band->Show();
  EXPECT_TRUE(PlaySceneHandler::enableBtn()) << "a band without its entry animation leaves the buttons on";
  EXPECT_EQ(band->word->transform().localPosition, (engine::Vector3{0, 0, -2}));
  EXPECT_EQ(band->band->transform().localScale, (engine::Vector3{1, 1, 1}));
}

TEST(JumpTest, AJumpAgainDuringAJumpRestartsFromTheRestPosition) {
  engine::World world;
  auto* go = world.CreateGameObject("BtnUndo");
  go->transform().localPosition = {1, 2, 0};
  auto* jump = go->AddComponent<Jump>();
  jump->targetPos = {0, 1, 0};
  auto tick = [&](int frames) {
    for (int i = 0; i < frames; ++i) world.Tick(1.0f / 60);
  };
  jump->Do();
  // Twelve frames are 0.2 s. From y = 2 the jump rises by targetPos.y = 1 to 3, so targetPos is an
  // offset from the rest position and not a place to go to.
  tick(12);
  EXPECT_NEAR(go->transform().localPosition.y, 3, 0.02f) << "up by targetPos in upDur";
  tick(6);
  // Called while the object is still off its rest position. If Do() took the current place as the
  // start, each repeated press would leave the button a little further away.
  jump->Do();
  EXPECT_EQ(jump->prevPos, (engine::Vector3{1, 2, 0})) << "the rest position, not where the jump was";
  EXPECT_EQ(go->transform().localPosition, (engine::Vector3{1, 2, 0}));
  EXPECT_TRUE(jump->IsJumping());
  // 1.5 s are more than the jump needs, so the position checked next is the one it finally comes
  // to rest at.
  tick(90);
  EXPECT_FALSE(jump->IsJumping());
  EXPECT_EQ(go->transform().localPosition, (engine::Vector3{1, 2, 0}));
}

class CircleTest : public testutil::BoardWorld {
 protected:
  CircleTest() {
    // Colour 0 joins cells 0 and 4, colour 1 cells 5 and 9.
    board->Load(tileRoot, testutil::MakeLevel(5, 5, {Data::Bytes{0, 4}, Data::Bytes{5, 9}}));
    auto* go = world.CreateGameObject("Circle");
    sprite = go->AddComponent<engine::SpriteRenderer>();
    circle = go->AddComponent<Circle>();
  }
  static void Link(Tile* a, Tile* b) {
    // A line is a doubly linked chain of tiles, so both ends are set; a tile counts as linked
    // through either of the two.
    a->next = b;
    b->prev = a;
  }
  Circle* circle = nullptr;
  engine::SpriteRenderer* sprite = nullptr;
};

TEST_F(CircleTest, ThickOnlyOnceBothHolesOfTheTouchedColourAreLinked) {
  // The last case links 0-1 and 3-4 but not the tiles between them. The circle turns thick all the
  // same: each hole needs a neighbour, but the line need not be continuous.
  const struct {
    const char* what;
    std::vector<std::pair<int, int>> links;
    float alpha;
  } cases[] = {
      {"no line", {}, 0.3f},
      {"one hole in a line", {{0, 1}}, 0.3f},
      {"both holes of another colour", {{5, 6}, {8, 9}}, 0.3f},
      {"both holes linked", {{0, 1}, {3, 4}}, 0.5f},
  };
  for (const auto& c : cases) {
    // The tiles are shared by the cases, so the links of the previous case are cut first;
    // otherwise they would add up and later cases would pass for the wrong reason.
    for (Tile* t : Board::tileList()) t->prev = t->next = nullptr;
    for (auto [a, b] : c.links) Link(T(a), T(b));
    circle->clickedT = T(0);
    circle->colorIdx = 0;
    circle->Thick();
    EXPECT_FLOAT_EQ(sprite->color.a, c.alpha) << c.what;
    EXPECT_NEAR(sprite->color.r, engine::Color(CommonData::tileColor()[0]).r, 1e-6) << c.what;
  }
  // White matches neither alpha that Thick() uses, so if the sprite were written at all with index
  // -1, the comparison would notice.
  sprite->color = {1, 1, 1, 1};
  circle->colorIdx = -1;
  circle->Thick();
  EXPECT_EQ(sprite->color, (engine::Color{1, 1, 1, 1})) << "no touched colour: unchanged";
}

TEST_F(CircleTest, ZoomWithoutATileUnderTheFingerLeavesTheCircleAndZoomOutShrinksToZero) {
  // The field and the transform are both set to 0.5, so a zoom that changed either of them would
  // be seen.
  circle->scale = 0.5f;
  circle->transform().localScale = {0.5f, 0.5f, 0.5f};
  circle->ZoomIn();  // nothing under the finger
  world.Tick(1.0f / 60);
  EXPECT_FLOAT_EQ(circle->scale, 0.5f);
  EXPECT_FLOAT_EQ(circle->transform().localScale.x, 0.5f);
  circle->ZoomOut();
  for (int i = 0; i < 12; ++i) world.Tick(1.0f / 60);
  EXPECT_FLOAT_EQ(circle->transform().localScale.x, 0);
  circle->ResetProperty();
  EXPECT_EQ(circle->colorIdx, -1);
}

// ---- fades, gauge, highlight, pulses ----

class EffectTest : public ::testing::Test {
 protected:
  EffectTest() {
    effect = world.CreateGameObject("Effect")->AddComponent<Effect>();
    target = world.CreateGameObject("finger");
    sprite = target->AddComponent<engine::SpriteRenderer>();
  }
  // Frames until the sprite's alpha is 1 (at most 200).
  int FramesToOpaque() {
    // The limit of 200 ends the loop if a fade never gets to 1. The slowest case below needs about
    // 99 frames.
    int n = 0;
    for (; n < 200 && sprite->color.a < 1; ++n) world.Tick(1.0f / 60);
    return n;
  }
  engine::World world;
  Effect* effect = nullptr;
  engine::GameObject* target = nullptr;
  engine::SpriteRenderer* sprite = nullptr;
};

TEST_F(EffectTest, FadeStepsByAFixedShareOfTheDurationPerFrame) {
  // The alpha grows by 1 / (60 * dur) per frame: 0.5 s gives 1/30 and 1 s gives 1/60. Duration 0
  // is opaque at once, and -1 falls back to steps of 0.01. The first step is made inside FadeIn(),
  // hence 29 later frames and not 30 for 0.5 s.
  const struct {
    float dur;
    float firstAlpha;
    int laterFrames;
  } cases[] = {{0, 1, 0}, {-1, 0.01f, 99}, {0.5f, 1.0f / 30, 29}, {1, 1.0f / 60, 59}};
  for (const auto& c : cases) {
    effect->FadeIn(target, c.dur);
    EXPECT_NEAR(sprite->color.a, c.firstAlpha, 1e-5) << "the first step at once, dur " << c.dur;
    // One frame of tolerance, because adding the step many times in float can end just below 1 and
    // need another frame.
    EXPECT_NEAR(FramesToOpaque(), c.laterFrames, 1) << c.dur;
    world.Tick(1.0f / 60);
  }
  sprite->color = {0.2f, 0.4f, 0.6f, 1};
  effect->ChangeColor(target, 1, {1, 1, 1, 1});
  EXPECT_NEAR(sprite->color.r, 0.2f + 0.8f / 60, 1e-5) << "from the colour it had";
  effect->StopAll();
  world.Tick(1.0f / 60);
  // The reference is taken one frame after StopAll(), so the test requires only that the colour
  // stands still from then on.
  const float stopped = sprite->color.r;
  world.Tick(1.0f / 60);
  EXPECT_FLOAT_EQ(sprite->color.r, stopped);
}

TEST(GaugeTest, WidthsByTargetAndAnInvalidTargetIsLoggedButRuns) {
  engine::World world;
  ZarnPlatform::Diagnostics::Debugger::OnRuntimeMethodLoad();
  auto* go = world.CreateGameObject("bar");
  auto* bar = go->AddComponent<engine::SpriteRenderer>();
  bar->size = {10, 3, 0};
  auto* gauge = go->AddComponent<Gauge>();
  gauge->minDimension = 10;
  gauge->maxDimension = 110;
  gauge->max = 4;
  // The width is minDimension + (maxDimension - minDimension) * target / max: for target 1 that is
  // 10 + 100 * 1 / 4 = 35. The height must not change.
  for (auto [target, width] : {std::pair{0, 10.0f}, {1, 35.0f}, {4, 110.0f}}) {
    gauge->Set(target);
    EXPECT_FLOAT_EQ(bar->size.x, width) << target;
    EXPECT_FLOAT_EQ(bar->size.y, 3);
  }
  int changed = 0;
  gauge->onChangeTiming = 0.5f;
  gauge->onChange = [&] { ++changed; };
  // Puts the bar back to its smallest width, so that the run below starts from a known state.
  gauge->Set(0);
  {
    testutil::LogCapture logs;
    // 8 is above max = 4. The message is only logged, and the width is not clamped: 10 + 100 * 8 /
    // 4 = 210, as checked at the end.
    gauge->ChangeTo(8);
    EXPECT_EQ(logs.From("[ASSERT]_Gauge_target_number_is_invalid!").size(), 1u);
  }
  for (int i = 0; i < 28; ++i) world.Tick(1.0f / 60);
  EXPECT_EQ(changed, 0);
  world.Tick(1.0f / 60);
  EXPECT_EQ(changed, 1) << "raised in the frame that reaches half way";
  for (int i = 0; i < 40; ++i) world.Tick(1.0f / 60);
  // The callback fires once per run, when the threshold is crossed, and not again in the later
  // frames that are also past it.
  EXPECT_EQ(changed, 1);
  EXPECT_FLOAT_EQ(bar->size.x, 210) << "still runs to the width of 8 out of 4";
}

class HighlightTest : public testutil::BoardWorld {
 protected:
  HighlightTest() {
    // Only cells 0 and 4 get a colour, which leaves cell 2 as the tile without one.
    board->Load(tileRoot, testutil::MakeLevel(5, 5, {Data::Bytes{0, 4}}));
    auto* go = world.CreateGameObject("Highlight");
    sprite = go->AddComponent<engine::SpriteRenderer>();
    ring = go->AddComponent<Highlighting>();
  }
  Highlighting* ring = nullptr;
  engine::SpriteRenderer* sprite = nullptr;
};

TEST_F(HighlightTest, AColouredTileGrowsAndFadesOnceAnUncolouredOneOnlyMovesTheRing) {
  ring->Show(T(2));
  const engine::Vector3 at = T(2)->transform().position();
  // The ring takes x and y from the tile but has a fixed z of its own, whatever the depth of the
  // tile.
  EXPECT_EQ(ring->transform().position(), (engine::Vector3{at.x, at.y, -11.5f}));
  EXPECT_FALSE(ring->isShowing) << "no colour: nothing starts";

  ring->Show(T(4));
  EXPECT_TRUE(ring->isShowing);
  EXPECT_FLOAT_EQ(ring->transform().localScale.x, 0.5f);
  EXPECT_FLOAT_EQ(sprite->color.a, 0.6f);
  ring->Show(T(0));
  EXPECT_EQ(ring->transform().position().x, T(4)->transform().position().x) << "ignored while showing";
  // Eleven frames, about 0.18 s, are enough for the whole effect; after that the ring accepts the
  // next Show().
  for (int i = 0; i < 11; ++i) world.Tick(1.0f / 60);
  EXPECT_FALSE(ring->isShowing);
  EXPECT_FLOAT_EQ(sprite->color.a, 0);
}

TEST(PulseTest, ScaleUpDownLoopsItsCountAndStopRestoresTheScale) {
  engine::World world;
  auto* go = world.CreateGameObject("btnHint");
  auto* pulse = go->AddComponent<ScaleUpDown>();
  auto tick = [&](float s) {
    for (int i = 0, n = static_cast<int>(s * 60 + 0.5f); i < n; ++i) world.Tick(1.0f / 60);
  };
  pulse->Show();
  // One loop takes 1 s with its peak of 1.1 in the middle. The samples at 0.5 s and 1.5 s
  // therefore hit the two peaks, and the one at 2.5 s lies after both loops.
  tick(0.5f);
  EXPECT_NEAR(go->transform().localScale.x, 1.1f, 1e-3);
  tick(1.0f);
  EXPECT_NEAR(go->transform().localScale.x, 1.1f, 1e-3) << "the second loop";
  tick(1.0f);
  EXPECT_FLOAT_EQ(go->transform().localScale.x, 1) << "two loops, then it rests";
  // The tween is looked up by the name of the object, so nothing may still be registered under
  // "btnHint" once the loops are done.
  EXPECT_FALSE(engine::TweenEngine::Get().IsPlaying(std::string("btnHint")));
  pulse->Show();
  // Stops on the way up, at a scale between 1 and 1.1, so that restoring the scale makes a visible
  // difference.
  tick(0.3f);
  pulse->Stop();
  EXPECT_EQ(go->transform().localScale, (engine::Vector3{1, 1, 1}));
  tick(0.5f);
  EXPECT_EQ(go->transform().localScale, (engine::Vector3{1, 1, 1})) << "stopped for good";
}

}  // namespace
