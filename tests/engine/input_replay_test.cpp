// The --input replay format: what each line becomes, strict refusals with their line number, and
// the frame clock: one due event a frame, none before its time.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/input/input_replay.h"

namespace {

using engine::InputEvent;
using engine::InputReplay;
using engine::TouchPhase;

// The seven lines of text give five steps: the comment and the blank line yield none, while the
// CRLF ending, the leading spaces and the tab are accepted as white space.
TEST(InputReplay, LinesBecomeMouseKeyAndQuitSteps) {
  std::string error;
  const auto r = InputReplay::Parse(
      "# a drag and the back key\n\n0 down 10 20.5\n0.5 move 30 40\r\n0.5 up 30 40\n  1\tkey escape\n2 quit\n", error);
  ASSERT_TRUE(r) << error;
  const auto& s = r->steps();
  // Stops the test on a wrong count, because the lines below index up to s[4].
  ASSERT_EQ(s.size(), 5u);
  const TouchPhase phases[] = {TouchPhase::Began, TouchPhase::Moved, TouchPhase::Ended};
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(s[i].frame.size(), 1u);
    EXPECT_EQ(s[i].frame[0].kind, InputEvent::Kind::Mouse);
    EXPECT_EQ(s[i].frame[0].phase, phases[i]);
  }
  EXPECT_EQ(s[0].frame[0].position, (engine::Vector2{10, 20.5f}));
  EXPECT_DOUBLE_EQ(s[1].at, 0.5);
  ASSERT_EQ(s[3].frame.size(), 2u);  // pressed and released within one frame
  EXPECT_TRUE(s[3].frame[0].pressed);
  EXPECT_FALSE(s[3].frame[1].pressed);
  EXPECT_TRUE(s[4].quit);
}

TEST(InputReplay, BadLinesAreRefusedWithTheirLineNumber) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"0 down 1 2\nx down 1 2\n", "line 2: expected the time"},
      {"-1 down 1 2\n", "line 1: expected the time"},
      {"nan down 1 2\n", "line 1: expected the time"},
      {"1 down 1 2\n# back\n0.5 up 1 2\n", "line 3: the time goes back"},
      {"0\n", "line 1: expected an event"},
      {"0 down 1\n", "line 1: 'down' takes a point"},
      {"0 move 1 2 3\n", "line 1: 'move' takes a point"},
      {"0 up 1 y\n", "line 1: expected two numbers"},
      {"0 key enter\n", "line 1: 'key' takes one key"},
      {"0 quit now\n", "line 1: 'quit' takes nothing"},
      {"0 tap 1 2\n", "line 1: unknown event 'tap'"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(InputReplay::Parse(c.text, error)) << c.text;
    // rfind from position 0 can match only at the start, so this is a prefix test and the message
    // may go on after the expected words.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text << " gave: " << error;
  }
  std::string error;
  EXPECT_FALSE(InputReplay::Load("/nonexistent/input.txt", error));
  EXPECT_NE(error.find("/nonexistent/input.txt"), std::string::npos);
}

// A frame is Advance with the absolute time, then Tick, after which Input shows the event. Both
// 0.5 events are due at the second Advance, but it hands over just the down; the up comes with the
// Advance at 0.6.
TEST(InputReplay, DueEventsReachTheInputOneAFrame) {
  engine::World world;
  std::string error;
  auto r = InputReplay::Parse("0.5 down 10 20\n0.5 up 10 20\n1 quit\n", error);
  ASSERT_TRUE(r) << error;
  EXPECT_FALSE(r->Advance(0.4));
  world.Tick(0.1f);
  EXPECT_EQ(engine::Input::touchCount(), 0) << "nothing before its time";
  EXPECT_FALSE(r->Advance(0.5));
  world.Tick(0.1f);
  ASSERT_EQ(engine::Input::touchCount(), 1);
  EXPECT_EQ(engine::Input::GetTouch(0).phase, TouchPhase::Began) << "the up, due too, waits for the next frame";
  EXPECT_TRUE(engine::Input::GetMouseButtonDown(0));
  EXPECT_FALSE(r->Advance(0.6));
  world.Tick(0.1f);
  EXPECT_EQ(engine::Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_TRUE(engine::Input::GetMouseButtonUp(0));
  EXPECT_FALSE(r->Advance(0.9));
  EXPECT_TRUE(r->Advance(1.0)) << "the quit is the back end's to carry out";
  EXPECT_TRUE(r->Done());
}

}  // namespace

TEST(InputReplay, RightButtonHoldsButtonOneWithoutATouch) {
  engine::World world;
  std::string error;
  auto r = InputReplay::Parse("0 rdown 100 200\n0.5 rup 100 200\n", error);
  ASSERT_TRUE(r) << error;
  std::string bad;
  EXPECT_FALSE(InputReplay::Parse("0 rdown 1\n", bad));
  EXPECT_EQ(bad.rfind("line 1: 'rdown' takes a point", 0), 0u) << bad;
  // A step is due once the clock equals its time, so 0 is enough for the first one. The result is
  // ignored because this script has no quit.
  r->Advance(0);
  world.Tick(0.1f);
  EXPECT_TRUE(engine::Input::GetMouseButton(1));
  EXPECT_TRUE(engine::Input::GetMouseButtonDown(1));
  EXPECT_FALSE(engine::Input::GetMouseButton(0)) << "the left button is another";
  EXPECT_FALSE(engine::Input::GetMouseButton(2));
  EXPECT_EQ(engine::Input::touchCount(), 0);
  EXPECT_EQ(engine::Input::mousePosition(), (engine::Vector2{100, 200}));
  // No Advance precedes this frame, so no new event arrives: the held state lasts while the
  // pressed-this-frame state clears.
  world.Tick(0.1f);
  EXPECT_TRUE(engine::Input::GetMouseButton(1)) << "held until released";
  EXPECT_FALSE(engine::Input::GetMouseButtonDown(1));
  r->Advance(0.5);
  world.Tick(0.1f);
  EXPECT_FALSE(engine::Input::GetMouseButton(1));
  EXPECT_TRUE(engine::Input::GetMouseButtonUp(1));
}
