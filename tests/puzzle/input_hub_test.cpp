/*
 * Drives the input hub frame by frame and compares the events it raises with the expected list.
 * Listeners on the hub's static events append a name to one vector; Frame() empties it, queues at
 * most one pointer event, ticks the world and returns what was added. Order within a frame is thus
 * checked as well as content. The later tests cover pausing, the interval between back keys, the
 * platforms on which that key counts, and the conversion of the pointer to a world point.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "puzzle/input/input_manager_with_stylus_pen.h"

namespace {

using engine::Input;
using engine::TouchPhase;
using Hub = InputManagerWithStylusPen;

class InputHub : public ::testing::Test {
 protected:
  InputHub() {
    hub = world.CreateGameObject("input")->AddComponent<Hub>();
    // Each listener is registered under the fixture's address and a name of its own, which keeps
    // the five entries distinct.
    Hub::onMouseDown().Add({this, "down"}, [this] { events.push_back("down"); });
    Hub::onMouseUp().Add({this, "up"}, [this] { events.push_back("up"); });
    Hub::onMousePress().Add({this, "press"}, [this] { events.push_back("press"); });
    Hub::onMouseDrag().Add({this, "drag"}, [this] { events.push_back("drag"); });
    Hub::onEscape().Add({this, "escape"}, [this] { events.push_back("escape"); });
  }

  // One frame with an optional pointer event; returns the events it raised.
  std::vector<std::string> Frame(std::optional<std::pair<TouchPhase, engine::Vector2>> pointer = {},
                                 float dt = 1.0f / 60) {
    // Cleared before the tick, so the result holds the events of this frame only. The pointer
    // event has to be queued before Tick(), which is when the hub sees it.
    events.clear();
    if (pointer) Input::QueueMouse(pointer->second, pointer->first);
    world.Tick(dt);
    return events;
  }
  using V = std::vector<std::string>;

  engine::World world;
  Hub* hub = nullptr;
  std::vector<std::string> events;
};

TEST_F(InputHub, DownPressDragUpInOrder) {
  EXPECT_EQ(Frame({{TouchPhase::Began, {10, 10}}}), (V{"down", "press", "drag"}));  // away from (0, 0)
  EXPECT_EQ(Frame(), (V{"press"}));                                                 // held still
  EXPECT_EQ(Frame(), (V{"press"}));
  EXPECT_EQ(Frame({{TouchPhase::Moved, {12, 10}}}), (V{"press", "drag"}));
  EXPECT_EQ(hub->mousePosition, (engine::Vector3{12, 10, 0}));
  // The frame of the release raises neither a press nor a drag, even though the button was held
  // until then.
  EXPECT_EQ(Frame({{TouchPhase::Ended, {12, 10}}}), (V{"up"}));
  EXPECT_FALSE(hub->buttonDown);
  EXPECT_EQ(Frame(), V{});
  // A new touch where the last gesture ended raises no drag in its first frame.
  EXPECT_EQ(Frame({{TouchPhase::Began, {12, 10}}}), (V{"down", "press"}));
}

TEST_F(InputHub, ScriptedFramesReachTheHubAsLiveInput) {
  using E = engine::InputEvent;
  struct Row {
    engine::InputFrame frame;
    float dt;
    V events;
  };
  // Touch and mouse must lead to the same events, and Canceled must end a gesture just like Ended,
  // or the hub would go on believing that the button is held.
  const std::vector<Row> rows = {
      {{}, 1.0f, V{}},  // past the back key's interval since the start
      {{E::TouchAt(5, TouchPhase::Began, {10, 10})}, 1.0f / 60, V{"down", "press", "drag"}},
      {{}, 1.0f / 60, V{"press"}},
      {{E::TouchAt(5, TouchPhase::Moved, {12, 10})}, 1.0f / 60, V{"press", "drag"}},
      {{E::TouchAt(5, TouchPhase::Ended, {12, 10})}, 1.0f / 60, V{"up"}},
      {{E::MouseAt(TouchPhase::Began, {12, 10})}, 1.0f / 60, V{"down", "press"}},
      {{E::MouseAt(TouchPhase::Canceled, {12, 10})}, 1.0f / 60, V{"up"}},
      {{E::KeyAt(engine::KeyCode::Escape, true), E::KeyAt(engine::KeyCode::Escape, false)},
       1.0f / 60,
       V{"escape"}},
  };
  std::vector<engine::InputFrame> frames;
  for (const Row& r : rows) frames.push_back(r.frame);
  // All frames are handed over in advance and each tick uses up one, so the loop queues nothing
  // itself and has to make exactly one tick per row.
  Input::Feed(frames);
  for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(Frame({}, rows[i].dt), rows[i].events) << "frame " << i;
}

TEST_F(InputHub, ReleaseInAPausedFrameIsNeverSeen) {
  Frame({{TouchPhase::Began, {5, 5}}});
  // At time scale 0 the hub raises no events at all. The release is lost and buttonDown stays
  // true, which is why the new touch continues the old gesture after the pause.
  world.clock().SetTimeScale(0);
  EXPECT_EQ(Frame({{TouchPhase::Ended, {5, 5}}}), V{});
  EXPECT_EQ(Frame({{TouchPhase::Began, {7, 7}}}), V{});
  world.clock().SetTimeScale(1);
  EXPECT_TRUE(hub->buttonDown);
  EXPECT_EQ(Frame(), (V{"press", "drag"}));  // the new gesture: no down, but held and moved
  EXPECT_EQ(Frame({{TouchPhase::Moved, {8, 7}}}), (V{"press", "drag"}));
  EXPECT_EQ(Frame({{TouchPhase::Ended, {8, 7}}}), (V{"up"}));
}

TEST_F(InputHub, BackKeyIsDebounced) {
  struct Case {
    float gap;
    int accepted;
  };
  // The key itself adds one frame to the gap: presses 0.5 s apart plus 1/60 are about 0.52 s and
  // the second is dropped, while about 0.72 s is enough for both.
  for (const Case c : {Case{0.5f, 1}, Case{0.7f, 2}}) {
    // Forgets the key accepted in the previous case, so that each case starts with the same
    // history.
    hub->timeEscape = 0;
    Frame({}, 1.0f);  // past the interval since the start
    int count = 0;
    auto back = [&] {
      Input::QueueBackKey();
      // No pointer event is queued here, so any event counted is an escape.
      count += static_cast<int>(Frame().size());
    };
    back();
    Frame({}, c.gap);
    back();
    EXPECT_EQ(count, c.accepted) << c.gap;
  }
}

TEST_F(InputHub, BackKeyCountsOnAndroidAndInTheEditorOnly) {
  // A full second first, so that a missing event below is due to the platform and not to the
  // interval between back keys.
  Frame({}, 1.0f);
  engine::Application::Settings().platform = engine::RuntimePlatform::IPhonePlayer;
  Input::QueueBackKey();
  EXPECT_EQ(Frame(), V{});
  // The editor flag is enough by itself: the platform is still IPhonePlayer. Exactly one escape is
  // expected, so the key ignored before is not delivered late.
  engine::Application::Settings().isEditor = true;
  Input::QueueBackKey();
  EXPECT_EQ(Frame(), (V{"escape"}));
}

TEST_F(InputHub, BackKeyIsIgnoredWhilePaused) {
  // The interval has passed before the pause begins, which leaves the pause as the only reason for
  // the empty frame.
  Frame({}, 1.0f);
  world.clock().SetTimeScale(0);
  Input::QueueBackKey();
  EXPECT_EQ(Frame(), V{});
  world.clock().SetTimeScale(1);
  Input::QueueBackKey();
  EXPECT_EQ(Frame(), (V{"escape"}));
}

TEST_F(InputHub, MousePosOffsetsTheWorldPoint) {
  auto* cam = world.CreateGameObject("Main Camera");
  cam->tag = "MainCamera";
  cam->AddComponent<engine::Camera>();
  Input::QueueMouse({540, 960}, TouchPhase::Began);  // the screen centre
  world.Tick(1.0f / 60);
  const engine::Vector2 p = InputHandler::GetMousePos();
  // With the camera where it was created, the centre of the screen would map to the origin, so the
  // values seen here are the offset that GetMousePos() adds: 49.95 in x and -1 in y.
  EXPECT_FLOAT_EQ(p.x, 49.95f);
  EXPECT_FLOAT_EQ(p.y, -1.0f);
}

}  // namespace
