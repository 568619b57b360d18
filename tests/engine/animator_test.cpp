// The animator: triggers, speeds, rebinding, playing a state, and clip events sent by name at
// their times as the frames run.
#include "engine/anim/animator.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/clone.h"
#include "engine/core/log.h"
#include "engine/core/scene_description.h"
#include "engine/core/world.h"

namespace {

using engine::Animator;

// Writes each heard event as "name@frame" (with ":parameter" when one came).
struct Listener : engine::Cloneable<Listener> {
  std::vector<std::string> heard;
  Listener() {
    // The lambda keeps n by value; it points to a string literal, so it stays valid after the loop
    // ends.
    for (const char* n : {"A", "B", "C", "Again", "Jump"})
      OnMessage(n, [this, n](const std::any& arg) {
        std::string e = std::string(n) + "@" + std::to_string(world().clock().frameCount());
        // Only an argument holding a std::string adds a suffix. The tests expect "B@3" and not
        // "B@3:", so an event without a parameter must arrive without a string.
        if (auto* s = std::any_cast<std::string>(&arg)) e += ":" + *s;
        heard.push_back(e);
        // Runs after the event is recorded, so "Jump" is in the list even when the callback
        // changes the animator's state.
        if (std::string(n) == "Jump" && onJump) onJump();
      });
  }
  std::function<void()> onJump;
};

// The events of "show" stand out of time order on purpose: B at 0.25 is listed before A at 0, yet
// A must be heard first. The "spin" transition names no "from" state, so it may start anywhere.
const char* kDescription = R"({"type": "Animator", "speed": 1, "defaultState": "idle",
  "states": [{"name": "idle"},
             {"name": "show", "length": 0.5, "next": "shown",
              "events": [{"time": 0.25, "function": "B"}, {"time": 0, "function": "A", "parameter": "go"},
                         {"time": 0.5, "function": "C"}]},
             {"name": "shown", "length": 1},
             {"name": "spin", "length": 0.25, "loop": true, "events": [{"time": 0.125, "function": "Again"}]},
             {"name": "slow", "length": 1, "speed": 0.5, "events": [{"time": 0.5, "function": "A"}]}],
  "transitions": [{"trigger": "show", "from": "idle", "to": "show"}, {"trigger": "spin", "to": "spin"}]})";

class AnimatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetSink([this](engine::LogType t, const std::string& s) {
      if (t == engine::LogType::Error) errors.push_back(s);
    });
    auto* go = world.CreateGameObject("icon");
    listener = go->AddComponent<Listener>();
    const auto* factory = engine::ComponentTypes::Find("Animator");
    ASSERT_NE(factory, nullptr);
    // Built through the registered factory from JSON, so parsing the description is tested too.
    // The cast relies on the type registered as "Animator" being one.
    animator = static_cast<Animator*>((*factory)(*go, nlohmann::json::parse(kDescription)));
  }
  // The sink captures this fixture, and errors is destroyed before world, so the sink must go
  // before either does.
  void TearDown() override { engine::Log::SetSink(nullptr); }
  // Frames of 0.125 s (exact in binary, so times meet event times exactly).
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Tick(0.125f);
  }
  engine::World world;
  Listener* listener = nullptr;
  Animator* animator = nullptr;
  std::vector<std::string> errors;
};

TEST_F(AnimatorTest, ATriggerPlaysItsStateWhoseEventsComeAtTheirTimes) {
  Frames(1);
  EXPECT_EQ(animator->currentState(), "idle");
  animator->SetTrigger("show");
  EXPECT_TRUE(animator->GetTrigger("show"));
  Frames(1);  // frame 2: entered and moved on; the event at 0 comes first
  EXPECT_EQ(animator->currentState(), "show");
  EXPECT_FALSE(animator->GetTrigger("show")) << "taken by its transition";
  // Frame 3 brings the clip to 0.25 (B) and frame 5 to 0.5 (C), where it ends. The two frames left
  // fall within the one second of "shown".
  Frames(5);
  EXPECT_EQ(listener->heard, (std::vector<std::string>{"A@2:go", "B@3", "C@5"}));
  EXPECT_EQ(animator->currentState(), "shown") << "the clip's end goes on to the next state";
  EXPECT_TRUE(errors.empty());
}

TEST_F(AnimatorTest, ATriggerWithoutATransitionFromTheStateWaits) {
  animator->Play("shown");
  animator->SetTrigger("show");  // only from idle
  Frames(3);
  EXPECT_EQ(animator->currentState(), "shown");
  EXPECT_TRUE(animator->GetTrigger("show"));
  animator->ResetTrigger("show");
  EXPECT_FALSE(animator->GetTrigger("show"));
  animator->SetTrigger("spin");  // from any state
  Frames(1);
  EXPECT_EQ(animator->currentState(), "spin");
}

TEST_F(AnimatorTest, SpeedsScaleTheClipAndZeroHoldsIt) {
  animator->speed = 2;
  animator->SetTrigger("show");
  // 0.125 s at speed 2 covers 0 to 0.25, so A and B both come in this one frame.
  Frames(1);  // 0.25 s of clip
  EXPECT_EQ(listener->heard, (std::vector<std::string>{"A@1:go", "B@1"}));
  animator->speed = 0;
  Frames(5);
  EXPECT_EQ(animator->currentState(), "show");
  EXPECT_FLOAT_EQ(animator->stateTime(), 0.25f);
  animator->speed = 1;
  animator->Play("slow");  // its own speed halves it: the event at 0.5 comes after 1 s
  // Frames 7 to 13 advance the clip by 0.0625 each, to 0.4375, just short of the event; frame 14
  // reaches 0.5.
  Frames(7);
  EXPECT_EQ(listener->heard.size(), 2u);
  Frames(1);
  EXPECT_EQ(listener->heard.back(), "A@14");
}

TEST_F(AnimatorTest, ALoopSendsItsEventsEachLap) {
  animator->Play("spin");
  // Each lap takes two frames and the event lies at its middle, so it is heard in the odd frames.
  Frames(6);  // three laps
  EXPECT_EQ(listener->heard, (std::vector<std::string>{"Again@1", "Again@3", "Again@5"}));
  EXPECT_EQ(animator->currentState(), "spin");
}

TEST_F(AnimatorTest, PlayStartsAtAFractionAndSkipsTheEventsBefore) {
  EXPECT_TRUE(animator->Play("show", 0.5f));
  EXPECT_FLOAT_EQ(animator->stateTime(), 0.25f);
  Frames(2);
  EXPECT_EQ(listener->heard, (std::vector<std::string>{"C@2"})) << "the event at 0.25 is the start, not passed";
  EXPECT_FALSE(animator->Play("nowhere"));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("nowhere"), std::string::npos);
}

TEST_F(AnimatorTest, RebindReturnsToTheDefaultStateAndClearsTriggers) {
  // No frame runs before the Rebind, so even the event at time 0 of "show" must stay unsent.
  animator->Play("show");
  animator->SetTrigger("spin");
  animator->Rebind();
  EXPECT_EQ(animator->currentState(), "idle");
  EXPECT_FALSE(animator->GetTrigger("spin"));
  Frames(3);
  EXPECT_TRUE(listener->heard.empty());
  EXPECT_EQ(animator->Report()["state"], "idle");
}

TEST_F(AnimatorTest, AHandlerThatPlaysAnotherStateEndsTheOldClipsRun) {
  // states[1] is "show". The new event is due in the first frame, after A at 0 and before B at
  // 0.25.
  animator->states[1].clip.events.push_back({0.125f, "Jump", ""});
  listener->onJump = [this] { animator->Play("shown"); };
  animator->Play("show");
  // Left alone, "show" would send B in frame 2 and C in frame 4; neither may come once the handler
  // has moved to "shown".
  Frames(5);
  EXPECT_EQ(listener->heard, (std::vector<std::string>{"A@1:go", "Jump@1"}));
  EXPECT_EQ(animator->currentState(), "shown");
}

TEST_F(AnimatorTest, AnEventWithNoReceiverIsAnErrorLine) {
  animator->states[1].clip.events.push_back({0.25f, "Nobody", ""});
  animator->Play("show");
  // The clip reaches 0.375, passing 0.25 once, hence exactly one error. Listener has no handler
  // named "Nobody".
  Frames(3);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("Nobody"), std::string::npos);
}

TEST_F(AnimatorTest, ACopyCarriesItsStatesAndStartsAtItsDefault) {
  animator->Play("show");
  auto* copy = engine::Instantiate(animator);
  ASSERT_NE(copy, nullptr);
  copy->Rebind();
  EXPECT_EQ(copy->currentState(), "idle");
  // This transition starts only from "idle", so reaching "show" proves that the copy has its own
  // state and transitions while the original is already in "show".
  copy->SetTrigger("show");
  Frames(1);
  EXPECT_EQ(copy->currentState(), "show");
}

}  // namespace
