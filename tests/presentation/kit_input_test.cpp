/*
 * Drives the input manager and the gesture pattern manager through a simulated engine world and
 * checks which events come out, in which order and with which positions. A test queues touches or
 * keys, runs one frame, and the handlers registered by the fixture append a line of text to a
 * shared list. Take hands that list over and empties it, so an expectation covers just what
 * happened since the previous Take. Timing tests step the world's own clock forward, so they never
 * wait in real time.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "presentation/legacy_kit/input_manager.h"

namespace {

using engine::TouchPhase;
using engine::Vector2;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A 1080 x 1920 screen, the main camera at (0, 0, -10) with size 5 (192 px a unit), both
// managers, and a record of every event they raise.
class KitInput : public ::testing::Test {
 protected:
  // The closing frame runs after the handlers are added, so a test begins with one frame of 1/60 s
  // already on the clock.
  KitInput() {
    engine::Screen::SetResolution(1080, 1920);
    auto* cam = world.CreateGameObject("Main Camera");
    cam->tag = "MainCamera";
    cam->transform().localPosition = {0, 0, -10};
    cam->AddComponent<engine::Camera>()->orthographicSize = 5;
    input = world.CreateGameObject("InputManager")->AddComponent<InputManager>();
    patterns = world.CreateGameObject("InputPatternManager")->AddComponent<InputPatternManager>();
    // Builds one handler per event name. Coordinates are cut to whole numbers, which loses nothing
    // here because the recorded touches use whole pixels.
    auto record = [this](const char* name) {
      return [this, name](engine::Vector3 p) {
        events.push_back(std::string(name) + " " + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)));
      };
    };
    InputManager::onMouseDown().Add({this, "d"}, record("down"));
    InputManager::onMousePress().Add({this, "p"}, record("press"));
    InputManager::onMouseDrag().Add({this, "m"}, record("drag"));
    InputManager::onMouseUp().Add({this, "u"}, record("up"));
    InputManager::onEscape().Add({this, "e"}, [this] { events.push_back("escape"); });
    Frame();
  }
  void Frame(float dt = 1.0f / 60) { world.Tick(dt); }
  void Mouse(Vector2 at, TouchPhase phase) {
    // The event is queued first and read by the frame that follows, so one call is one input step.
    engine::Input::Feed({{engine::InputEvent::MouseAt(phase, at)}});
    Frame();
  }
  void Back() {
    // Press and release go into the same frame, so the key is not left held when the next press is
    // fed.
    engine::Input::Feed({{engine::InputEvent::KeyAt(engine::KeyCode::Escape, true),
                          engine::InputEvent::KeyAt(engine::KeyCode::Escape, false)}});
    Frame();
  }
  // Runs until the clock reaches t seconds.
  void Until(float t) {
    while (world.clock().time() < t - 1e-4f) Frame();
  }
  std::vector<std::string> Take() { return std::exchange(events, {}); }
  // The key is made of the fixture and the tag. Two calls with the same tag therefore give
  // callbacks with equal keys, which is how a pattern can later be unregistered with a newly built
  // callback.
  InputPatternManager::Callback Recording(const std::string& tag) {
    return {{this, tag}, [this, tag] { events.push_back("pattern " + tag); }};
  }

  engine::World world;
  InputManager* input;
  InputPatternManager* patterns;
  std::vector<std::string> events;
};

// Spot centres in screen pixels: 360 px apart across, 640 px apart down.
Vector2 Spot(int digit) {
  // Digit 1 gives column -1 and row -1, so (180, 320); digit 6 gives column 1 and row 0, so (900,
  // 960). Rows rise with y, which puts 1 2 3 at the smallest y.
  const int col = (digit - 1) % 3 - 1, row = (digit - 1) / 3 - 1;
  return {540.0f + col * 360, 960.0f + row * 640};
}

TEST_F(KitInput, BackKeyIsReportedOncePerInterval) {
  struct Case {
    float gap;
    int reported;
  };
  // The two gaps bracket the interval: a second press after 0.5 s is swallowed, one after 0.7 s is
  // reported.
  for (Case c : {Case{0.5f, 1}, Case{0.7f, 2}}) {
    Until(1);
    Back();
    Until(world.clock().time() + c.gap);
    Back();
    int escapes = 0;
    for (auto& e : Take()) escapes += e == "escape";
    EXPECT_EQ(escapes, c.reported) << "gap " << c.gap;
    // Lets the interval of the last press run out, otherwise the first press of the next case
    // could be swallowed.
    Until(world.clock().time() + 1);
  }
}

TEST_F(KitInput, ResetBlocksTheNextBackKeyForTheInterval) {
  Until(2);
  // The reset starts an interval although no key was pressed: 0.5 s later a press is ignored, 0.7
  // s later one is reported. The ignored press at 2.5 s does not start a new interval, or the one
  // at 2.7 s would be lost too.
  input->ResetAndroidEscapeKeyState();
  Until(2.5f);
  Back();
  EXPECT_THAT(Take(), IsEmpty());
  Until(2.7f);
  Back();
  EXPECT_THAT(Take(), ElementsAre("escape"));
}

TEST_F(KitInput, BackKeyOnlyOnAndroidOrInTheEditor) {
  Until(1);
  engine::Application::Settings().platform = engine::RuntimePlatform::LinuxPlayer;
  Back();
  EXPECT_THAT(Take(), IsEmpty());
  // The next press comes one frame after the refused one and is still reported, so a press refused
  // for its platform starts no interval.
  engine::Application::Settings().isEditor = true;
  Back();
  EXPECT_THAT(Take(), ElementsAre("escape"));
}

TEST_F(KitInput, PointerEventsFollowTheFirstTouch) {
  Mouse({100, 200}, TouchPhase::Began);
  EXPECT_THAT(Take(), ElementsAre("down 100,200", "press 100,200", "drag 100,200"))
      << "the frame of a down also presses and, moved from the last position, drags";
  Frame();
  EXPECT_THAT(Take(), ElementsAre("press 100,200")) << "held still: no drag";
  Mouse({150, 250}, TouchPhase::Moved);
  EXPECT_THAT(Take(), ElementsAre("press 100,200", "drag 150,250")) << "press carries the position so far";
  // The frame of a release raises the up event alone, although the position also changed by 10 px
  // on each axis.
  Mouse({160, 260}, TouchPhase::Ended);
  EXPECT_THAT(Take(), ElementsAre("up 160,260"));
  Frame();
  EXPECT_THAT(Take(), IsEmpty());
}

TEST_F(KitInput, ATouchScreenFingerIsThePointerToo) {
  auto touch = [this](TouchPhase phase, Vector2 at) {
    engine::Input::Feed({{engine::InputEvent::TouchAt(0, phase, at)}});
    Frame();
  };
  touch(TouchPhase::Began, {10, 20});
  touch(TouchPhase::Moved, {30, 40});
  touch(TouchPhase::Ended, {30, 40});
  EXPECT_THAT(Take(), ElementsAre("down 10,20", "press 10,20", "drag 10,20", "press 10,20", "drag 30,40",
                                  "up 30,40"));
}

TEST_F(KitInput, NothingWhilePausedOrWithoutATouch) {
  Until(1);
  world.clock().SetTimeScale(0);
  Mouse({100, 200}, TouchPhase::Began);
  Back();
  // The touch ends while time still stands still, so the second half starts with no finger down.
  Mouse({100, 200}, TouchPhase::Ended);
  EXPECT_THAT(Take(), IsEmpty()) << "time scale 0";

  world.clock().SetTimeScale(1);
  // Only the button state changes here; no touch event goes with it, and the pointer events need a
  // touch.
  engine::Input::Feed({{engine::InputEvent::KeyAt(engine::KeyCode::Mouse0, true)}});
  Frame();
  Frame();
  engine::Input::Feed({{engine::InputEvent::KeyAt(engine::KeyCode::Mouse0, false)}});
  Frame();
  EXPECT_THAT(Take(), IsEmpty()) << "a mouse button without a touch";
}

TEST_F(KitInput, SpotsAreNumberedLikeAKeypad) {
  for (int digit = 1; digit <= 9; ++digit) {
    const Vector2 s = Spot(digit);
    EXPECT_EQ(patterns->PatternIndex({s.x, s.y, 0}), digit);
    // The radius is (W + H) / 10 = 0.78125 units = 150 px.
    EXPECT_EQ(patterns->PatternIndex({s.x + 149, s.y, 0}), digit);
    // One pixel beyond the radius is already outside, and the nearest other spot is too far away
    // to claim the point.
    EXPECT_EQ(patterns->PatternIndex({s.x, s.y - 151, 0}), -1);
  }
  // The point is 180 px across and 320 px down from its four nearest spots, about 367 px away and
  // so well outside the 150 px radius.
  EXPECT_EQ(patterns->PatternIndex({360, 640, 0}), -1) << "between spots";
}

TEST_F(KitInput, GesturesRunTheRegisteredPattern) {
  struct Case {
    const char* name;
    std::vector<Vector2> path;  // down, drags, up
    std::vector<std::string> ran;
  };
  const Vector2 between{360, 640};
  const std::vector<Case> cases = {
      {"1 5 9", {Spot(1), Spot(5), Spot(9), Spot(9)}, {"pattern 159"}},
      {"passing outside between spots", {Spot(1), between, Spot(5), between, Spot(9)}, {"pattern 159"}},
      {"lifted off the spots", {Spot(1), Spot(5), Spot(9), between}, {}},
      {"begun off the spots", {between, Spot(1), Spot(5), Spot(9)}, {}},
      {"another text", {Spot(1), Spot(2), Spot(3)}, {}},
      {"a spot again after another", {Spot(1), Spot(2), Spot(1), Spot(3)}, {"pattern 1213"}},
  };
  InputPatternManager::RegisterPattern("159", Recording("159"));
  InputPatternManager::RegisterPattern("1213", Recording("1213"));
  // All cases share one world, so digits left over from one gesture would spoil the next.
  for (const Case& c : cases) {
    Mouse(c.path.front(), TouchPhase::Began);
    // The last point is fed as a move and again as the release. Staying on a spot must not add its
    // digit twice: "1 5 9" even moves to 9 twice and still reads 159, not 1599.
    for (size_t i = 1; i < c.path.size(); ++i) Mouse(c.path[i], TouchPhase::Moved);
    Mouse(c.path.back(), TouchPhase::Ended);
    std::vector<std::string> ran;
    // The list also holds the pointer events of the gesture, so the pattern lines are picked out.
    for (auto& e : Take())
      if (e.starts_with("pattern")) ran.push_back(e);
    EXPECT_EQ(ran, c.ran) << c.name;
  }
}

TEST_F(KitInput, FirstRegistrationWinsAndOnlyItsOwnCallbackUnregisters) {
  InputPatternManager::RegisterPattern("19", Recording("first"));
  InputPatternManager::RegisterPattern("19", Recording("second"));
  auto draw = [this] {
    Mouse(Spot(1), TouchPhase::Began);
    // The finger jumps from 1 to 9 in one step. The spot 5 on the straight line between them is
    // not added, since just the reported positions count.
    Mouse(Spot(9), TouchPhase::Moved);
    Mouse(Spot(9), TouchPhase::Ended);
    std::vector<std::string> ran;
    for (auto& e : Take())
      if (e.starts_with("pattern")) ran.push_back(e);
    return ran;
  };
  EXPECT_THAT(draw(), ElementsAre("pattern first"));
  // This callback's key differs from the registered one, so the entry stays.
  InputPatternManager::UnRegisterPattern("19", Recording("second"));
  EXPECT_THAT(draw(), ElementsAre("pattern first"));
  InputPatternManager::UnRegisterPattern("19", Recording("first"));
  EXPECT_THAT(draw(), IsEmpty());
  // An empty pattern is not stored. The map being empty also shows that unregistering "19" removed
  // its entry.
  InputPatternManager::RegisterPattern("", Recording("empty"));
  EXPECT_TRUE(patterns->map.empty());
}

}  // namespace
