/*
 * Checks easing curves as plain functions of time and duration, then tweens and sequences as they
 * run inside a world. A tween is created through TweenEngine with a getter, a setter, an end value
 * and a duration, is configured by chained calls, and moves on only when the world ticks. Most
 * tests use linear easing, so that the value after each tick can be worked out by hand. Ids and
 * targets select tweens for Kill, Complete and IsPlaying. Lambdas capture locals or the fixture by
 * reference or pointer, so these must live as long as their tweens are ticked.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/tween/shortcuts.h"
#include "engine/tween/tween.h"

namespace {

using namespace engine;

// A duration of 2 shows that time is taken as a fraction of the duration: a curve that read the
// time directly would not end at 1. Each name must also lead back to its own curve.
TEST(Eases, EveryCurveRunsFromZeroToOne) {
  for (Ease e : AllEases()) {
    SCOPED_TRACE(std::string(EaseName(e)));
    EXPECT_NEAR(Evaluate(e, 0, 2), 0, 1e-5);
    EXPECT_NEAR(Evaluate(e, 2, 2), 1, 1e-5);
    EXPECT_EQ(EaseFromName(EaseName(e)), e);
  }
  EXPECT_EQ(EaseFromName("Bogus"), std::nullopt);
  EXPECT_EQ(kDefaultEase, Ease::OutQuad);
}

TEST(Eases, KnownValues) {
  struct Case {
    Ease ease;
    // Elapsed time and duration, the two curve parameters handed on to Evaluate, and the expected
    // result.
    float t, d, s, p, want;
  } cases[] = {
      {Ease::OutQuad, 0.5f, 1, kDefaultOvershoot, 0, 0.75f},
      {Ease::InCubic, 0.5f, 1, kDefaultOvershoot, 0, 0.125f},
      {Ease::InOutSine, 0.5f, 1, kDefaultOvershoot, 0, 0.5f},
      {Ease::OutBounce, 0.5f, 1, kDefaultOvershoot, 0, 0.765625f},
      // Back with its default overshoot dips below 0 before it rises.
      {Ease::InBack, 0.2f, 1, kDefaultOvershoot, 0, 0.2f * 0.2f * (2.70158f * 0.2f - 1.70158f)},
      {Ease::InBack, 0.5f, 1, 0, 0, 0.125f},  // no overshoot: cubic
      // Bounce ignores its parameter.
      {Ease::OutBounce, 0.3f, 1, 10, 0, Evaluate(Ease::OutBounce, 0.3f, 1)},
  };
  // OutQuad at half time gives 1 - 0.5 * 0.5 = 0.75. InBack at 0.2 gives 0.04 * (0.5403 - 1.7016),
  // about -0.046, which is the dip below 0.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(EaseName(c.ease)) + " at " + std::to_string(c.t));
    EXPECT_NEAR(Evaluate(c.ease, c.t, c.d, c.s, c.p), c.want, 1e-5);
  }
}

TEST(Eases, ElasticPeriodIsInSecondsAndAmplitudeAtLeastOne) {
  // Period 0 means 0.3 x duration, so a curve over 2 s with period 0.6 matches the default.
  EXPECT_NEAR(Evaluate(Ease::OutElastic, 0.7f, 2, 1, 0), Evaluate(Ease::OutElastic, 0.7f, 2, 1, 0.6f), 1e-6);
  // An amplitude below 1 counts as 1.
  EXPECT_NEAR(Evaluate(Ease::OutElastic, 0.7f, 2, 0.2f, 0.5f), Evaluate(Ease::OutElastic, 0.7f, 2, 1, 0.5f), 1e-6);
  // A period in seconds gives a different curve on a longer duration at the same fraction.
  EXPECT_NE(Evaluate(Ease::OutElastic, 0.35f, 1, 1, 0.3f), Evaluate(Ease::OutElastic, 0.7f, 2, 1, 0.3f));
  // Out-elastic overshoots 1 early on.
  EXPECT_GT(Evaluate(Ease::OutElastic, 0.15f, 1, 1, 0.3f), 1.0f);
}

// Runs tweens on the member v. The getter and setter hold the fixture's pointer, and the start
// value is whatever v holds when the tween reads it.
class TweenRuns : public ::testing::Test {
 protected:
  World world;
  float v = 0;
  TweenPtr Value(float end, float d) {
    return TweenEngine::Get().To([this] { return v; }, [this](float x) { v = x; }, end, d);
  }
};

TEST_F(TweenRuns, DelayEaseAndCallbacks) {
  std::vector<std::string> calls;
  auto t = Value(10, 1);
  t->SetDelay(0.5f).SetEase(Ease::Linear).OnStart([&] { calls.push_back("start"); });
  t->OnUpdate([&] { calls.push_back("update"); }).OnComplete([&] { calls.push_back("complete"); });
  // The first 0.25 s lies within the delay of 0.5 s. The next 0.5 s uses up the delay and leaves
  // 0.25 s of running time, so v is 10 * 0.25 = 2.5. The last tick goes past the end and v stops
  // at 10.
  world.Tick(0.25f);
  EXPECT_EQ(v, 0);
  EXPECT_TRUE(calls.empty());
  world.Tick(0.5f);
  EXPECT_FLOAT_EQ(v, 2.5f);
  world.Tick(1);
  EXPECT_FLOAT_EQ(v, 10);
  EXPECT_EQ(calls, (std::vector<std::string>{"start", "update", "complete"}));
  EXPECT_FALSE(t->IsActive());
}

TEST_F(TweenRuns, RelativeAndFrom) {
  v = 3;
  // Relative means the end value is added to the start: 3 + 2 = 5.
  Value(2, 1)->SetRelative().SetEase(Ease::Linear);
  world.Tick(1);
  EXPECT_FLOAT_EQ(v, 5);
  // From swaps the direction: v jumps to 9 and runs back to the 5 it held, passing 7 halfway.
  Value(9, 1)->SetEase(Ease::Linear).From();
  EXPECT_FLOAT_EQ(v, 9) << "from jumps at once";
  world.Tick(0.5f);
  EXPECT_FLOAT_EQ(v, 7);
  world.Tick(0.5f);
  EXPECT_FLOAT_EQ(v, 5);
}

TEST_F(TweenRuns, LoopsRestartYoyoAndForever) {
  struct Case {
    LoopType type;
    int loops;
    float after, want;
    bool active;
  } cases[] = {
      {LoopType::Restart, 2, 1.5f, 5, true},  {LoopType::Restart, 2, 2, 10, false},
      {LoopType::Yoyo, 2, 1.5f, 5, true},     {LoopType::Yoyo, 2, 1.25f, 7.5f, true},
      {LoopType::Yoyo, 2, 2.5f, 0, false},    {LoopType::Yoyo, -1, 100.25f, 2.5f, true},
      {LoopType::Restart, -1, 100.25f, 2.5f, true},
  };
  // Restart begins each loop at 0, so 1.5 s is halfway up the second loop. Yoyo runs every second
  // loop backwards: after 1.25 s it has come down from 10 to 7.5, and two full loops end at 0.
  // After 100.25 s an endless yoyo is in an upward loop again, at 2.5.
  for (const Case& c : cases) {
    World w;
    float x = 0;
    auto t = TweenEngine::Get().To([&] { return x; }, [&](float n) { x = n; }, 10.0f, 1);
    t->SetEase(Ease::Linear).SetLoops(c.loops, c.type);
    // Steps of 0.25 are exact in binary, so the count does not drift: 1.5 s takes six ticks. The
    // small margin guards against one tick too many.
    for (float done = 0; done + 1e-4f < c.after; done += 0.25f) w.Tick(0.25f);
    SCOPED_TRACE(std::to_string(c.loops) + " loops after " + std::to_string(c.after));
    EXPECT_NEAR(x, c.want, 1e-3);
    EXPECT_EQ(t->IsActive(), c.active);
  }
}

TEST_F(TweenRuns, AnEndlessLoopOfNoLengthRunsOneLoopAFrame) {
  int updates = 0;
  // A loop of length zero uses up no time, so an endless one could never fill a frame. It counts
  // one loop a tick instead, each ending at the end value.
  auto t = Value(4, 0);
  t->SetLoops(-1).OnUpdate([&] { ++updates; });
  world.Tick(0.02f);
  world.Tick(0.02f);
  EXPECT_EQ(updates, 2);
  EXPECT_EQ(t->CompletedLoops(), 2);
  EXPECT_FLOAT_EQ(v, 4);
  // A negative duration must not hang or run on either: three loops are over after three ticks.
  auto n = Value(1, -1);
  n->SetLoops(3);
  for (int i = 0; i < 3; ++i) world.Tick(0.02f);
  EXPECT_FALSE(n->IsActive());
}

// The number 7, the text "7" and an address are separate kinds of key. Kill returns how many
// tweens matched, and 0 when none did.
TEST_F(TweenRuns, IdsOfEachKindMatchOnlyTheirKind) {
  int target = 0;
  auto byInt = Value(1, 1);
  byInt->SetId(7);
  auto byText = Value(1, 1);
  byText->SetId("7");
  auto byTarget = Value(1, 1);
  byTarget->SetTarget(&target);
  EXPECT_EQ(TweenEngine::Get().Kill("7"), 1);
  EXPECT_FALSE(byText->IsActive());
  EXPECT_TRUE(byInt->IsActive());
  EXPECT_TRUE(TweenEngine::Get().IsPlaying(7));
  EXPECT_TRUE(TweenEngine::Get().IsPlaying(&target));
  EXPECT_EQ(TweenEngine::Get().Kill(&target), 1);
  EXPECT_FALSE(TweenEngine::Get().IsPlaying(&target));
  EXPECT_EQ(TweenEngine::Get().Kill(8), 0);
}

TEST_F(TweenRuns, KillNeverCompletesAndCompleteRunsCallbacksOnlyWhenAsked) {
  bool done = false;
  Value(10, 1)->SetId("a").SetEase(Ease::Linear).OnComplete([&] { done = true; });
  world.Tick(0.5f);
  // Killed halfway, v stays at 5: the setter is not called again, and the next full second changes
  // nothing.
  TweenEngine::Get().Kill("a");
  world.Tick(1);
  EXPECT_FLOAT_EQ(v, 5);
  EXPECT_FALSE(done);

  Value(20, 1)->SetId("b").OnComplete([&] { done = true; });
  // Complete moves v to the end value at once, without a tick, and leaves the callback out unless
  // the second argument is true.
  EXPECT_EQ(TweenEngine::Get().Complete("b"), 1);
  EXPECT_FLOAT_EQ(v, 20);
  EXPECT_FALSE(done);
  Value(30, 1)->SetId("c").OnComplete([&] { done = true; });
  TweenEngine::Get().Complete("c", true);
  EXPECT_TRUE(done);
  EXPECT_EQ(TweenEngine::Get().ActiveCount(), 0);
}

TEST_F(TweenRuns, SequencesAppendInsertJoinAndCallbacks) {
  float w = 0;
  std::vector<std::string> calls;
  auto seq = TweenEngine::Get().Sequence();
  auto a = Value(10, 1);
  a->SetEase(Ease::Linear);
  auto b = TweenEngine::Get().To([&] { return w; }, [&](float x) { w = x; }, 4.0f, 0.5f);
  b->SetEase(Ease::Linear);
  // The tween fills 0 to 1 s and the interval 1 to 1.5 s, so "mid" sits at 1.5 s, the very end of
  // the sequence.
  seq->Append(a).AppendInterval(0.5f).AppendCallback([&] { calls.push_back("mid"); });
  seq->Join(b);  // joins the last tween, a, at 0
  // Placed by absolute time, whatever has been appended before.
  seq->InsertCallback(0.25f, [&] { calls.push_back("quarter"); });
  seq->OnComplete([&] { calls.push_back("end"); });
  EXPECT_FLOAT_EQ(seq->Duration(), 1.5f);
  // After 0.25 s the first tween is a quarter through, at 2.5. The joined one lasts 0.5 s and is
  // halfway, at 2.
  world.Tick(0.25f);
  EXPECT_FLOAT_EQ(v, 2.5f);
  EXPECT_FLOAT_EQ(w, 2);
  EXPECT_EQ(calls, (std::vector<std::string>{"quarter"}));
  EXPECT_EQ(TweenEngine::Get().Kill(&v), 0) << "nested tweens belong to their sequence";
  // This tick reaches 1.5 s exactly: the callback at the end still runs, and runs before the
  // sequence's own completion.
  world.Tick(1.25f);
  EXPECT_FLOAT_EQ(v, 10);
  EXPECT_EQ(calls, (std::vector<std::string>{"quarter", "mid", "end"}));
}

TEST_F(TweenRuns, CompletingASequenceSkipsItsCallbacksUnlessAsked) {
  std::vector<std::string> calls;
  auto seq = TweenEngine::Get().Sequence();
  seq->SetId(3).Append(Value(5, 1)).AppendCallback([&] { calls.push_back("cb"); });
  // Nested tweens jump to their ends as well, so v becomes 5 without any tick.
  TweenEngine::Get().Complete(3);
  EXPECT_FLOAT_EQ(v, 5);
  EXPECT_TRUE(calls.empty());
}

TEST_F(TweenRuns, TransformShortcutsAndTheirTarget) {
  GameObject* go = world.CreateGameObject("o");
  Transform& t = go->transform();
  engine::Tweens::LocalMove(t, {2, 4, 0}, 1)->SetEase(Ease::Linear);
  engine::Tweens::Scale(t, 3, 1)->SetEase(Ease::Linear);
  engine::Tweens::LocalRotate(t, {0, 0, -720}, 1, engine::Tweens::RotateMode::Beyond360)->SetEase(Ease::Linear);
  // Halfway, the scale has gone from 1 to 2. Beyond360 takes the angle as given, so -720 is two
  // full turns and half of it is -360.
  world.Tick(0.5f);
  EXPECT_EQ(t.localPosition, (Vector3{1, 2, 0}));
  EXPECT_EQ(t.localScale, (Vector3{2, 2, 2}));
  EXPECT_FLOAT_EQ(t.localRotationZ, -360);
  // The shortcuts register the transform as the target, so its address finds all three.
  EXPECT_EQ(TweenEngine::Get().Complete(&t), 3);
  EXPECT_FLOAT_EQ(t.localRotationZ, -720);

  t.localRotationZ = 350;
  engine::Tweens::LocalRotate(t, {0, 0, 10}, 1)->SetEase(Ease::Linear);
  // From 350 to 10 the short way is 20 degrees forward, so the angle passes 360 on its way to 370;
  // going backwards it would be at 180.
  world.Tick(0.5f);
  EXPECT_FLOAT_EQ(t.localRotationZ, 360) << "the short way";

  world.Destroy(go);
  // The rotation would still have 0.4 s to run after this tick, so a count of 0 shows that the
  // destroyed object ended it.
  world.Tick(0.1f);
  EXPECT_EQ(TweenEngine::Get().ActiveCount(), 0) << "a tween ends with its object";
}

TEST_F(TweenRuns, PathRunsThroughItsPoints) {
  GameObject* go = world.CreateGameObject("o");
  auto tw = engine::Tweens::Path(go->transform(), {{0, 0, 0}, {0, 2, 0}, {0, 0, 0}}, 1);
  tw->SetEase(Ease::Linear);
  // Both legs are 2 long, so half the time at even speed brings the object to the middle point.
  world.Tick(0.5f);
  EXPECT_NEAR(go->transform().position().y, 2, 0.05);
  world.Tick(0.5f);
  EXPECT_NEAR(go->transform().position().y, 0, 1e-4);
}

}  // namespace
