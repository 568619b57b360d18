// Scripted input frames reach the input state one refresh at a time, as live input would.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/input/input.h"

namespace {

using namespace engine;
using E = InputEvent;
using P = TouchPhase;

// The touches as "finger:phase" plus the mouse button and back key of the current frame.
std::string Seen() {
  // Indexed by the touch phase cast to int, so the names must stand in the order of the TouchPhase
  // enumerators.
  static const char* kPhase[] = {"began", "moved", "stationary", "ended", "canceled"};
  std::string out;
  for (int i = 0; i < Input::touchCount(); ++i) {
    const Touch t = Input::GetTouch(i);
    // Whole numbers keep the expected strings exact; a fraction of a pixel would be cut off, not
    // rounded.
    out += std::to_string(t.fingerId) + ":" + kPhase[static_cast<int>(t.phase)] + "@" +
           std::to_string(static_cast<int>(t.position.x)) + "," +
           std::to_string(static_cast<int>(t.position.y)) + " ";
  }
  if (Input::GetMouseButtonDown(0)) out += "mouse-down ";
  if (Input::GetMouseButton(0)) out += "mouse-held ";
  if (Input::GetMouseButtonUp(0)) out += "mouse-up ";
  if (Input::BackKeyReleased()) out += "back ";
  return out;
}

TEST(ScriptedInput, EachRefreshAppliesTheNextFrame) {
  struct Row {
    InputFrame frame;
    std::string seen;
  };
  // Each row pairs one frame's events with the state after it. The mouse shows up as finger 0, a
  // touch without an event in its frame turns stationary, and an ended or canceled touch is still
  // listed in that frame and gone in the next.
  const std::vector<Row> rows = {
      {{E::MouseAt(P::Began, {10, 20})}, "0:began@10,20 mouse-down mouse-held "},
      {{}, "0:stationary@10,20 mouse-held "},
      {{E::MouseAt(P::Moved, {30, 20}), E::TouchAt(3, P::Began, {5, 5})},
       "0:moved@30,20 3:began@5,5 mouse-held "},
      {{E::TouchAt(3, P::Moved, {6, 5})}, "0:stationary@30,20 3:moved@6,5 mouse-held "},
      {{E::MouseAt(P::Ended, {30, 20}), E::TouchAt(3, P::Canceled, {6, 5})},
       "0:ended@30,20 3:canceled@6,5 mouse-up "},
      {{}, ""},
      // Escape pressed and released in one frame is the back key of that frame only.
      {{E::KeyAt(KeyCode::Escape, true), E::KeyAt(KeyCode::Escape, false)}, "back "},
      {{E::KeyAt(KeyCode::Escape, true)}, ""},
      {{E::KeyAt(KeyCode::Escape, false)}, "back "},
      {{}, ""},
  };
  // The world has to exist before Feed, which queues frames for the current world.
  World world;
  std::vector<InputFrame> frames;
  for (const Row& r : rows) frames.push_back(r.frame);
  Input::Feed(frames);
  EXPECT_EQ(Input::FramesPending(), static_cast<int>(rows.size()));
  // One tick takes one frame off the queue: of the ten rows, nine are pending after the first tick
  // and none after the last.
  for (size_t i = 0; i < rows.size(); ++i) {
    world.Tick(1.0f / 60);
    EXPECT_EQ(Seen(), rows[i].seen) << "frame " << i;
    EXPECT_EQ(Input::FramesPending(), static_cast<int>(rows.size() - i - 1));
  }
  // The last mouse event was the release in the fifth row, and its position outlives the touch.
  EXPECT_EQ(Input::mousePosition(), (Vector2{30, 20}));
}

TEST(ScriptedInput, FedFramesFollowThoseNotYetAppliedAndStayInTheirWorld) {
  World a;
  Input::Feed({{E::TouchAt(1, P::Began, {1, 1})}});
  Input::Feed({{E::TouchAt(1, P::Ended, {2, 2})}});
  World b;  // current from here on
  EXPECT_EQ(Input::FramesPending(), 0);
  b.Tick(1.0f / 60);
  EXPECT_EQ(Input::touchCount(), 0);
  // Makes a current again, so that Seen reads its input; b's tick left both of a's frames queued.
  World::Scope s(a);
  a.Tick(1.0f / 60);
  EXPECT_EQ(Seen(), "1:began@1,1 ");
  a.Tick(1.0f / 60);
  EXPECT_EQ(Seen(), "1:ended@2,2 ");
}

}  // namespace
