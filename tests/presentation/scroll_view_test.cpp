/*
 * Plays mouse input against a ScrollView frame by frame and checks where its item root goes, which
 * index is current and which begin, scroll and end events fire. Stage holds the world, the view
 * and the list of events; its pointers are null until Build has run, and TakeEvents empties the
 * list so that the next check covers only what came since. The view scrolls by moving the root:
 * with a spacing of 2, item i is centred when the root is at x = -2i. After a release the root is
 * tweened to its item, which the tests play out with Wait.
 */
#include "presentation/legacy_kit/scroll_view.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <any>
#include <cmath>
#include <functional>
#include <utility>

#include "engine/core/clone.h"
#include "engine/core/world.h"
#include "engine/input/collider.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/tween/tween.h"
#include "tests/foundation/log_capture.h"

namespace {

using engine::Vector3;
using OmbCommon::ScrollView;
using ::testing::ElementsAre;

// Records the messages the scroll view sends, with the name of the object it passes.
struct MessageTarget : engine::Component {
  std::vector<std::string> got;
  MessageTarget() {
    // The lambdas keep only the pointer, which is enough because string literals live as long as
    // the program.
    for (const char* m : {"Began", "Scrolled", "Ended"})
      OnMessage(m, [this, m](const std::any& a) {
        // An argument that isn't a GameObject pointer, or a null one, is recorded as "()".
        auto* go = std::any_cast<engine::GameObject*>(&a);
        got.push_back(std::string(m) + (go && *go ? "(" + (*go)->name() + ")" : "()"));
      });
  }
};

// A 1080 x 1920 screen, the main camera at (0, 0, -10) with size 5 (192 px a unit), and a scroll
// view at the origin whose items lie `spacing` apart along x.
struct Stage {
  void Build(int count, float spacing, const std::function<void(ScrollView&)>& configure = {}) {
    engine::Screen::SetResolution(1080, 1920);
    auto* cam = world_.CreateGameObject("cam");
    cam->tag = "MainCamera";
    cam->transform().localPosition = {0, 0, -10};
    cam->AddComponent<engine::Camera>()->orthographicSize = 5;
    auto* go = world_.CreateGameObject("ScrollView");
    // Stays inactive until the items, the listeners and the configure step are in place, so that
    // activation finds a finished view.
    go->SetActive(false);
    collider_ = go->AddComponent<engine::BoxCollider>();
    collider_->size = {20, 10, 1};
    root_ = world_.CreateGameObject("items", go);
    view_ = go->AddComponent<ScrollView>();
    view_->itemRoot = root_;
    for (int i = 0; i < count; ++i) {
      auto* item = world_.CreateGameObject("item" + std::to_string(i), root_);
      item->transform().localPosition = {i * spacing, 0, 0};
      view_->items.emplace_back(item);
    }
    for (auto* e : {&view_->onScrollBegin(), &view_->onScroll(), &view_->onScrollEnd()}) {
      const char* name = e == &view_->onScrollBegin() ? "begin" : e == &view_->onScroll() ? "scroll" : "end";
      // The listener keeps this Stage's address, so a Stage must not be copied or moved once
      // built.
      e->Add({this, name}, [this, name](ScrollView*) { events_.push_back(name); });
    }
    if (configure) configure(*view_);
    go->SetActive(true);
    Frame();
  }
  // One call is one tick; the default argument stands for a frame without mouse events.
  void Frame(engine::InputFrame input = {}) {
    engine::Input::Feed({std::move(input)});
    world_.Tick(1.0f / 60);
  }
  // World to screen for the camera above: 1920 px over a height of 2 * 5 units is 192 px a unit.
  // Pixel(-1, 0) is (348, 960).
  static engine::Vector2 Pixel(float x, float y) { return {540 + x * 192, 960 + y * 192}; }
  void Down(float x, float y = 0) {
    Frame({engine::InputEvent::MouseAt(engine::TouchPhase::Began, Pixel(x, y))});
  }
  void Move(float x, float y = 0) {
    Frame({engine::InputEvent::MouseAt(engine::TouchPhase::Moved, Pixel(x, y))});
  }
  void Up(float x, float y = 0) {
    Frame({engine::InputEvent::MouseAt(engine::TouchPhase::Ended, Pixel(x, y))});
  }
  void Wait(float seconds) {
    // Rounded, since a float product just below a whole number would otherwise lose a frame: 0.55
    // s is 33 frames.
    for (int i = 0, n = static_cast<int>(std::lround(seconds * 60)); i < n; ++i) Frame();
  }
  Vector3 Root() const { return root_->transform().localPosition; }
  std::vector<std::string> TakeEvents() { return std::exchange(events_, {}); }

  engine::World world_;
  ScrollView* view_ = nullptr;
  engine::GameObject* root_ = nullptr;
  engine::BoxCollider* collider_ = nullptr;
  std::vector<std::string> events_;
};

TEST(ScrollView, FirstFrameAnnouncesAnEndAndPlacesTheCurrentItem) {
  Stage s;
  MessageTarget* target = nullptr;
  s.Build(3, 2, [&](ScrollView& v) {
    v.currentIndex = 2;
    target = s.world_.CreateGameObject("listener")->AddComponent<MessageTarget>();
    v.targetObject = target->gameObject();
    v.messageScrollBegin = "Began";
    v.messageScroll = "Scrolled";
    v.messageScrollEnd = "Ended";
  });
  // The starting index is placed without a scroll event, although it isn't 0.
  EXPECT_THAT(s.TakeEvents(), ElementsAre("end"));
  EXPECT_THAT(target->got, ElementsAre("Ended(ScrollView)"));
  EXPECT_EQ(s.Root(), (Vector3{-4, 0, 0}));
  EXPECT_EQ(s.view_->GetScrollIndex(), 2);
  s.Down(0);
  s.Move(-1);
  s.Up(-1);
  // Item 2 is the last, so the drag changes no index and the release only starts a snap back; its
  // Ended is still to come.
  EXPECT_THAT(target->got, ElementsAre("Ended(ScrollView)", "Began(ScrollView)", "Scrolled(ScrollView)"));
}

TEST(ScrollView, AShortReleaseSnapsBackInTheSquareRootOfTheDistance) {
  Stage s;
  s.Build(3, 2);
  s.TakeEvents();
  s.Down(0);
  // Below a quarter of the spacing, 2 / 4 = 0.5, so the release returns to item 0.
  s.Move(-0.36f);
  EXPECT_NEAR(s.Root().x, -0.36f, 1e-4);
  s.Up(-0.36f);
  EXPECT_THAT(s.TakeEvents(), ElementsAre("begin", "scroll"));
  EXPECT_EQ(s.view_->GetScrollIndex(), 0);
  // sqrt(0.36) / bounceBackSpeed 1 = 0.6 s.
  s.Wait(0.55f);
  // 33 of the snap's 36 frames have passed; the three below complete it.
  EXPECT_TRUE(s.TakeEvents().empty());
  EXPECT_TRUE(engine::TweenEngine::Get().IsPlaying(&s.root_->transform()));
  s.Wait(0.05f);
  EXPECT_FALSE(engine::TweenEngine::Get().IsPlaying(&s.root_->transform()));
  EXPECT_THAT(s.TakeEvents(), ElementsAre("end"));
  EXPECT_NEAR(s.Root().x, 0, 1e-6);
}

TEST(ScrollView, PastAQuarterMovesOnAndPastTheItemSwitchesMidDrag) {
  Stage s;
  s.Build(3, 2);
  s.TakeEvents();
  s.Down(0);
  // 0.6 is past the quarter of 0.5, so the release goes on to item 1.
  s.Move(-0.6f);
  s.Up(-0.6f);
  EXPECT_EQ(s.view_->GetScrollIndex(), 1);
  s.Wait(2);
  EXPECT_NEAR(s.Root().x, -2, 1e-4);
  // The short release gave one scroll event; the second one here goes with the change of index.
  EXPECT_THAT(s.TakeEvents(), ElementsAre("begin", "scroll", "scroll", "end"));

  // Dragging 2.5 further passes item 2: the index changes during the drag and the drag goes on.
  s.Down(0);
  s.Move(-2.5f);
  // From -2 the drag would reach -4.5, but the switch puts the root on item 2 at -4 and drops the
  // extra 0.5. The next move counts from there: 0.2 further at half speed gives -4.1.
  EXPECT_EQ(s.view_->GetScrollIndex(), 2);
  EXPECT_NEAR(s.Root().x, -4, 1e-4);
  s.Move(-2.7f);
  EXPECT_NEAR(s.Root().x, -4.1f, 1e-4) << "the last item's only neighbour is behind: half speed";
  s.Up(-2.7f);
  s.Wait(1);
  EXPECT_NEAR(s.Root().x, -4, 1e-4);
  EXPECT_EQ(s.view_->GetScrollIndex(), 2);
}

TEST(ScrollView, AwayFromTheOnlyNeighbourMovesAtHalfSpeedAndSnapsBack) {
  struct Case {
    int count, start;
    float drag;
  };
  // The first item pulled right, the last pulled left, and a single item pulled both ways: none
  // has a neighbour on the side the drag would bring in.
  for (const Case& c : {Case{3, 0, 1}, Case{3, 2, -1}, Case{1, 0, 1}, Case{1, 0, -1}}) {
    SCOPED_TRACE("items " + std::to_string(c.count) + " at " + std::to_string(c.start) + " drag " +
                 std::to_string(c.drag));
    Stage s;
    s.Build(c.count, 2, [&](ScrollView& v) { v.currentIndex = c.start; });
    const float x0 = s.Root().x;
    s.Down(0);
    s.Move(c.drag);
    EXPECT_NEAR(s.Root().x - x0, c.drag / 2, 1e-4);
    // The pointer is now drag * 2 from the press, so at half speed the shift is drag in total.
    // That 1 unit is past the quarter of 0.5, yet the index stays.
    s.Move(c.drag * 2);
    EXPECT_NEAR(s.Root().x - x0, c.drag, 1e-4);
    EXPECT_EQ(s.view_->GetScrollIndex(), c.start);
    s.Up(c.drag * 2);
    // A snap over 1 unit takes sqrt(1) = 1 s, well inside the wait.
    s.Wait(3);
    EXPECT_NEAR(s.Root().x, x0, 1e-4);
    EXPECT_EQ(s.view_->GetScrollIndex(), c.start);
  }
}

TEST(ScrollView, MarginHoldsTheContentUntilExceeded) {
  Stage s;
  s.Build(3, 2, [](ScrollView& v) { v.margin = 0.5f; });
  s.TakeEvents();
  s.Down(0);
  // Inside the margin of 0.5 the drag has begun, but the content holds still.
  s.Move(-0.4f);
  EXPECT_EQ(s.Root().x, 0);
  EXPECT_THAT(s.TakeEvents(), ElementsAre("begin"));
  s.Move(-0.7f);
  // The full 0.7 counts once the margin is exceeded; the 0.5 isn't taken off.
  EXPECT_NEAR(s.Root().x, -0.7f, 1e-4);
  s.Move(-0.3f);
  EXPECT_NEAR(s.Root().x, -0.3f, 1e-4) << "once open, the margin stays open for this drag";
  // Both moves shifted the content, but the drag announces scrolling once.
  EXPECT_THAT(s.TakeEvents(), ElementsAre("scroll"));
}

TEST(ScrollView, SteepDragsAndPausedTimeMoveNothing) {
  Stage s;
  s.Build(3, 2);
  s.Down(0);
  // 1 up for 0.2 across is about 79 degrees from the x axis.
  s.Move(-0.2f, 1);
  EXPECT_EQ(s.Root().x, 0) << "more than 60 degrees off the axis";
  s.Up(-0.2f, 1);
  // Lets any recentring finish, so that the position stored next is at rest.
  s.Wait(3);
  const Vector3 settled = s.Root();
  // At time scale 0 the frames still tick, but the whole drag below must leave no event and no
  // shift.
  s.world_.clock().SetTimeScale(0);
  s.TakeEvents();
  s.Down(0);
  s.Move(-1);
  s.Up(-1);
  EXPECT_TRUE(s.TakeEvents().empty());
  EXPECT_EQ(s.Root(), settled);
}

TEST(ScrollView, APressOutsideStillRecentresOnRelease) {
  Stage s;
  s.Build(3, 2);
  // The collider now spans x from -1 to 1, so the press at 2 misses it.
  s.collider_->size = {2, 2, 1};
  // Moved off centre by hand to give the release something to correct; sqrt(0.8) is about 0.9 s,
  // so 2 s are enough.
  s.root_->transform().localPosition = {-0.8f, 0, 0};
  s.TakeEvents();
  s.Down(2, 0);
  s.Up(2, 0);
  EXPECT_TRUE(s.TakeEvents().empty()) << "no begin outside the collider";
  s.Wait(2);
  EXPECT_NEAR(s.Root().x, 0, 1e-6);
  EXPECT_THAT(s.TakeEvents(), ElementsAre("end"));
}

TEST(ScrollView, ANewPressCompletesTheSnapFirst) {
  Stage s;
  s.Build(3, 2);
  s.Down(0);
  // Past the quarter, so the release heads for item 1 at -2.
  s.Move(-1);
  s.Up(-1);
  s.TakeEvents();
  s.Down(0);
  // The press comes one frame after the release, yet the root is already at its goal, and the
  // snap's end is announced before the new begin.
  EXPECT_NEAR(s.Root().x, -2, 1e-6);
  EXPECT_THAT(s.TakeEvents(), ElementsAre("end", "begin"));
}

TEST(ScrollView, SetScrollIndexClampsAndKeepsItsYRules) {
  struct Case {
    int index;
    float spacing, itemY;
    bool expend;
    int current;
    Vector3 root;
  };
  // The first two rows clamp: 5 becomes 2 and -3 becomes 0. The expected root y fits the item's y
  // negated, plus 1 where the item's x is negative or its y is -12, minus 2 with haveExpendSlot.
  // So the sixth row gives 1 - 2 = -1 and the seventh 12 + 1 = 13, while -9 gives a plain 9.
  for (const Case& c : {Case{5, 2, 0, false, 2, {-4, 0, 0}}, Case{-3, 2, 0, false, 0, {0, 0, 0}},
                        Case{0, 2, 0, true, 0, {0, -2, 0}}, Case{1, 2, 0, false, 1, {-2, 0, 0}},
                        Case{1, -2, 0, false, 1, {2, 1, 0}}, Case{1, -2, 0, true, 1, {2, -1, 0}},
                        Case{0, 2, -12, false, 0, {0, 13, 0}}, Case{0, 2, -9, false, 0, {0, 9, 0}}}) {
    SCOPED_TRACE("index " + std::to_string(c.index) + " spacing " + std::to_string(c.spacing) + " y " +
                 std::to_string(c.itemY) + (c.expend ? " expend" : ""));
    Stage s;
    s.Build(3, c.spacing, [&](ScrollView& v) { v.haveExpendSlot = c.expend; });
    // Set after Build, so that the placing in the first frame doesn't see it and SetScrollIndex
    // does.
    for (auto& item : s.view_->items) item->transform().localPosition.y = c.itemY;
    s.TakeEvents();
    // With a duration of 0 the root is placed and the end announced within the call; no frame
    // follows.
    s.view_->SetScrollIndex(c.index, 0);
    EXPECT_EQ(s.view_->GetScrollIndex(), c.current);
    EXPECT_EQ(s.view_->targetIndex, c.current);
    EXPECT_EQ(s.Root(), c.root);
    // Index 0 is already current after Build, so choosing it again announces an end but no scroll.
    if (c.current == 0)
      EXPECT_THAT(s.TakeEvents(), ElementsAre("end"));
    else
      EXPECT_THAT(s.TakeEvents(), ElementsAre("scroll", "end"));
  }
}

TEST(ScrollView, SetScrollIndexOverTimeEndsWhenTheTweenDoes) {
  Stage s;
  s.Build(3, 2);
  s.TakeEvents();
  s.view_->SetScrollIndex(2, 0.5f);
  // The scroll event comes with the call itself, before any frame; the end waits for the tween.
  EXPECT_THAT(s.TakeEvents(), ElementsAre("scroll"));
  s.Wait(0.25f);
  // After 15 of the 30 frames the root is half of the way from 0 to -4.
  EXPECT_NEAR(s.Root().x, -2, 0.05f) << "in-out cubic is half-way at half time";
  EXPECT_TRUE(s.TakeEvents().empty());
  s.Wait(0.25f);
  EXPECT_NEAR(s.Root().x, -4, 1e-6);
  EXPECT_THAT(s.TakeEvents(), ElementsAre("end"));
}

TEST(ScrollView, CreationWarnsAboutAMisplacedRoot) {
  Stage s;
  testutil::LogCapture log;
  // Breaks two rules before the view is activated, the root's unit scale and the item's place
  // under the root, so the checks at creation find both.
  s.Build(2, 2, [&](ScrollView& v) {
    s.root_->transform().localScale = {2, 2, 2};
    v.items[1]->transform().SetParent(nullptr);
  });
  EXPECT_THAT(log.From("must be"), ElementsAre("must be Vector3.one!!!", "must be ItemRoot!!!"));
  EXPECT_THAT(log.From("Item Root's LocalScale"), ::testing::SizeIs(1));
}

TEST(ScrollView, ACopyScrollsItsOwnItems) {
  Stage s;
  s.Build(3, 2);
  auto* copyGo = engine::Instantiate(s.view_->gameObject());
  auto* copy = copyGo->GetComponent<ScrollView>();
  ASSERT_TRUE(copy);
  ASSERT_EQ(copy->items.size(), 3u);
  // The copied view must refer to the copied root and items; if it kept the original's, scrolling
  // the copy would move the original.
  EXPECT_EQ(copy->itemRoot->parent(), copyGo);
  EXPECT_EQ(copy->items[2]->parent(), copy->itemRoot.Get());
  int copyEvents = 0;
  copy->onScroll().Add({&copyEvents, "n"}, [&](ScrollView*) { ++copyEvents; });
  s.TakeEvents();
  copy->SetScrollIndex(2, 0);
  EXPECT_EQ(copy->itemRoot->transform().localPosition, (Vector3{-4, 0, 0}));
  EXPECT_EQ(s.Root(), (Vector3{0, 0, 0}));
  // One scroll event for the jump from 0 to 2, not one for each item passed.
  EXPECT_EQ(copyEvents, 1);
  EXPECT_TRUE(s.TakeEvents().empty()) << "the copy has its own events";
}

}  // namespace
