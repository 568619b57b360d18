/*
 * Tests the paged scroller, the scrollable area it sits on and the scrollbar extension, each in a
 * small world built in code. The area holds a value that runs from 0 to 1 over the content; the
 * scroller turns presses and releases into page changes and snaps that value to a page, and the
 * bar draws it. Some tests raise the area's events by hand, while others feed touches through the
 * engine input to cover hit testing too. Results are read from the value, the page objects and a
 * listener that logs each callback.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "presentation/component_types.h"
#include "presentation/widgets/paged_scroller.h"
#include "presentation/widgets/scrollbar_ext.h"
#include "tests/foundation/log_capture.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Listens in two ways: the page and level callbacks arrive through IScrollLevel, the end of a
// swipe as a message. Both page events and swipe ends land in calls, so their order can be
// compared.
class Recorder : public engine::Component, public IScrollLevel {
 public:
  std::vector<std::string> calls;
  std::vector<bool> enableSeen;
  // So high by default that every level stays enabled unless a test lowers it.
  int enableBelow = 1 << 30;
  Recorder() {
    OnMessage("OnCompleteSwipe", [this](const std::any& a) { calls.push_back("Complete" + std::to_string(std::any_cast<int>(a))); });
  }
  void OnChangedPage(PagedScroller*, engine::GameObject* page, int i) override {
    calls.push_back("Changed " + page->name() + " " + std::to_string(i));
  }
  void OnUpdatePage(PagedScroller*, engine::GameObject* page, int i) override {
    calls.push_back("Update " + page->name() + " " + std::to_string(i));
  }
  // The enable flag goes both ways. What came in is recorded first, then it is overwritten with
  // the answer for this level.
  void OnUpdateLevel(PagedScroller*, engine::GameObject*, int, int levelIndex, bool& enable) override {
    enableSeen.push_back(enable);
    lastLevel = levelIndex;
    enable = levelIndex < enableBelow;
  }
  int lastLevel = -1;
};

// A scroller under a toolkit camera (page width 1080) with authored or recycled pages.
struct PagerScene {
  // A grid width of 0 means no level packages. With withArea false, area stays null and Press and
  // Release must not be used.
  explicit PagerScene(int pages, bool recycled = false, int gridW = 0, int gridH = 0, bool withArea = true) {
    auto* cam = world.CreateGameObject("Camera");
    cam->AddComponent<engine::Camera>();
    auto* kit = cam->AddComponent<engine::SpriteKitCamera>();
    recorder = world.CreateGameObject("listener")->AddComponent<Recorder>();
    go = world.CreateGameObject("Scroller");
    // The object stays inactive until its fields are filled in, so that components see the final
    // setup when they are activated.
    go->SetActive(false);
    go->AddComponent<engine::BoxCollider>();
    if (withArea) area = go->AddComponent<engine::SpriteKitScrollableArea>();
    pager = go->AddComponent<PagedScroller>();
    pager->pageCamera = kit;
    pager->eventListener = recorder->gameObject();
    pager->designInEditor = !recycled;
    if (gridW) {
      pager->useLevelPackage = true;
      pager->packageWidth = gridW;
      pager->packageHeight = gridH;
    }
    // Authored pages have to be in the list before activation; recycled ones get their count
    // afterwards, through SetPageCount.
    if (!recycled)
      for (int i = 0; i < pages; ++i) pager->customPages.push_back(world.CreateGameObject("p" + std::to_string(i)));
    go->SetActive(true);
    if (recycled) pager->SetPageCount(pages);
    world.Tick(kDt);
  }
  // Raises the event directly, without hit testing. The value is set first so that the handler
  // finds it in place.
  void Press(float v) {
    area->SetValue(v);
    area->backgroundUIItem->OnDown.Raise(area->backgroundUIItem.Get());
  }
  void Release(float v) {
    area->SetValue(v);
    area->backgroundUIItem->OnRelease.Raise(area->backgroundUIItem.Get());
  }
  // Rounds to whole frames at 60 a second, so 0.6 s is 36 ticks.
  void Run(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) world.Tick(kDt);
  }
  static constexpr float kDt = 1.0f / 60;
  testutil::LogCapture log;
  engine::World world;
  engine::GameObject* go;
  engine::SpriteKitScrollableArea* area = nullptr;
  PagedScroller* pager;
  Recorder* recorder;
};

TEST(PagedScroller, PageCountSetsTheScrollArithmetic) {
  PagerScene s(5);
  // Five pages have four steps between them, so a page is 1/4 of the range, and the drag threshold
  // is a fifth of that.
  EXPECT_FLOAT_EQ(s.pager->valuePerPage, 0.25f);
  EXPECT_FLOAT_EQ(s.pager->threshold, 0.05f);
  EXPECT_FLOAT_EQ(s.area->ContentLength(), 5 * 1080);
  EXPECT_FLOAT_EQ(s.pager->designPages()[3]->transform().localPosition.x, 3 * 1080);
  s.pager->ChangePage(2, false, 0);
  s.pager->SetPageCount(5);  // the same count changes nothing
  EXPECT_EQ(s.pager->PageIndex(), 2);

  PagerScene one(1);
  // A single page has no step to divide by, so the whole range counts as one page and the
  // threshold becomes 0.2.
  EXPECT_FLOAT_EQ(one.pager->valuePerPage, 1);
  EXPECT_FLOAT_EQ(one.pager->threshold, 0.2f);
  one.Press(0.3f);
  one.Release(0.3f);
  one.Run(0.6f);
  EXPECT_EQ(one.pager->PageIndex(), 0);
  EXPECT_FLOAT_EQ(one.area->Value(), 0);  // snapped back
}

// With five pages the threshold is 0.05. The two slow drags lie on either side of it, at 0.04 and
// 0.06; the last case is quick but covers no distance, so it stays.
TEST(PagedScroller, FlicksMoveAPageAndSlowShortDragsDoNot) {
  struct Case {
    float seconds, delta;
    int page;
  } cases[] = {{0.2f, 0.05f, 1}, {1.0f, 0.04f, 0}, {1.0f, 0.06f, 1}, {0.1f, 0.0f, 0}};
  for (const auto& c : cases) {
    PagerScene s(5);
    s.Press(0);
    // The time between press and release is what separates a flick from a slow drag.
    s.Run(c.seconds);
    s.Release(c.delta);
    s.Run(0.6f);
    EXPECT_EQ(s.pager->PageIndex(), c.page) << c.seconds << " " << c.delta;
    EXPECT_FLOAT_EQ(s.area->Value(), c.page * 0.25f) << c.seconds << " " << c.delta;
  }
}

TEST(PagedScroller, ChangePageClampsAndTheCurrentPageOnlyRefreshes) {
  PagerScene s(5);
  s.pager->ChangePage(7, false, 0);
  EXPECT_EQ(s.pager->PageIndex(), 4);
  // 7 is cut to the last page, 4. That page is filled first, then its one existing neighbour, and
  // the change is reported only after both.
  EXPECT_THAT(s.recorder->calls, ElementsAre("Update Page4 4", "Update Page3 3", "Changed Page4 4"));
  EXPECT_FLOAT_EQ(s.area->Value(), 1);
  EXPECT_FALSE(s.pager->designPages()[0]->activeSelf());
  s.recorder->calls.clear();
  // Asking for the current page refreshes it and its neighbour but reports no change and starts no
  // tween, even though an animated move was requested.
  s.pager->ChangePage(4, true, 0.5f);
  EXPECT_THAT(s.recorder->calls, ElementsAre("Update Page4 4", "Update Page3 3"));
  EXPECT_FALSE(s.pager->IsTweening());
}

TEST(PagedScroller, APressKillsThePageTweenAndAFinishedOneReportsThePreviousPage) {
  PagerScene s(5);
  s.pager->ChangePage(2, true, 0.5f);
  EXPECT_TRUE(s.pager->IsTweening());
  s.Run(0.1f);
  s.Press(s.area->Value());
  EXPECT_FALSE(s.pager->IsTweening());
  // Longer than the whole tween, so a completion that was only delayed would show up here.
  s.Run(0.6f);
  EXPECT_THAT(s.recorder->calls, ::testing::Not(Contains(::testing::StartsWith("Complete"))));
  s.recorder->calls.clear();
  s.pager->GoToNextPage();
  s.Run(0.6f);
  // The killed tween never finished, so the previous page is still 0 although the scroller had
  // moved on to 2. The next tween goes to 3, reports 0 when it ends, and only then is 3 stored.
  EXPECT_THAT(s.recorder->calls, Contains("Complete0"));
  EXPECT_EQ(s.pager->prevPageIndex, 3);
}

TEST(PagedScroller, RecycledPagesAndTheirLevels) {
  PagerScene s(5, true, 5, 6);
  const auto& pages = s.pager->pages();
  // Three page objects serve all five pages. On page 0 the one before it has no page to show, so
  // it is named "Page-1" and hidden.
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_EQ(pages[0]->name(), "Page-1");
  EXPECT_FALSE(pages[0]->activeSelf());
  // Enables levels 60 and 61 only, which puts the limit inside page 2.
  s.recorder->enableBelow = 62;
  s.pager->ChangePage(2, false, 0);
  EXPECT_EQ(pages[1]->name(), "Page2");
  // The middle page is filled first: page 2's levels are 60..89, the second one 61.
  ASSERT_EQ(s.recorder->enableSeen.size(), 90u);
  auto* package = pages[1]->GetComponent<PackagePage>();
  ASSERT_NE(package, nullptr);
  EXPECT_EQ(package->levels.size(), 30u);
  EXPECT_FALSE(s.recorder->enableSeen[0]);  // false before a page's first level
  EXPECT_TRUE(s.recorder->enableSeen[1]);   // then what the previous call left
  EXPECT_TRUE((*package)[1]->activeSelf());
  EXPECT_FALSE((*package)[2]->activeSelf());
  // An index past the last level gives null.
  EXPECT_EQ((*package)[30], nullptr);
}

TEST(PagedScroller, PackageGridIsCentredRowZeroOnTop) {
  PagerScene s(3, true, 2, 2);
  // The grid was built with the default sizes, so the new ones count only after the Reset below.
  s.pager->levelSize = {100, 100};
  s.pager->packageMargin = {10, 10};
  auto* package = s.pager->pages()[1]->GetComponent<PackagePage>();
  package->Reset(s.pager);
  // Cells of 100 with a margin of 10 lie 110 apart, so two columns centred on zero sit at -55 and
  // 55. Level 0 is top left, level 3 bottom right.
  EXPECT_EQ((*package)[0]->transform().localPosition, (engine::Vector3{-55, 55, -1}));
  EXPECT_EQ((*package)[3]->transform().localPosition, (engine::Vector3{55, -55, -1}));
}

TEST(PagedScroller, WithoutPagesOrItsAreaNothingHappens) {
  PagerScene empty(0);
  empty.pager->ChangePage(3, true, 0.5f);
  empty.pager->GoToNextPage();
  EXPECT_EQ(empty.pager->PageIndex(), 0);
  EXPECT_FALSE(empty.pager->IsTweening());
  EXPECT_THAT(empty.recorder->calls, IsEmpty());

  // The last argument leaves the area out. The scroller logs what it needs, stays not ready, and
  // ignores ChangePage without a callback.
  PagerScene bare(3, false, 0, 0, false);
  EXPECT_FALSE(bare.pager->ready());
  EXPECT_THAT(bare.log.From("PagedScroller needs"), ElementsAre("PagedScroller needs a SpriteKitScrollableArea on Scroller"));
  bare.pager->ChangePage(1, false, 0);
  EXPECT_THAT(bare.recorder->calls, IsEmpty());
}

TEST(PagedScroller, PageIconsMarkTheCurrentPage) {
  PagerScene s(3);
  auto* active = s.world.CreateGameObject("on");
  auto* inactive = s.world.CreateGameObject("off");
  s.pager->activePageIcon = active;
  s.pager->deactivePageIcon = inactive;
  s.pager->pageIconAlign = PagedScroller::PAGE_ICON_ALIGN::BOTTOM;
  s.pager->ChangePage(2, false, 0);
  engine::GameObject* icons = nullptr;
  for (auto* t : s.go->transform().children())
    if (t->gameObject()->name() == "PageIcons") icons = t->gameObject();
  ASSERT_NE(icons, nullptr);
  EXPECT_FLOAT_EQ(icons->transform().localPosition.y, -1);  // the icon margin below an empty page
  ASSERT_EQ(icons->transform().childCount(), 3);
  int activeAt = -1;
  // Icons are 0.5 apart and centred, so three of them sit at -0.5, 0 and 0.5. Dividing by 0.5 and
  // adding 1 turns the position into an index: 0.5 gives 2.
  for (auto* t : icons->transform().children())
    if (t->gameObject()->name() == "on(Clone)") activeAt = static_cast<int>(t->localPosition.x / 0.5f + 1);
  EXPECT_EQ(activeAt, 2);
}

TEST(PagedScroller, DraggingTheBackgroundMovesTheValue) {
  PagerScene s(3);
  auto* cam = engine::Camera::allCameras().front();
  cam->gameObject()->tag = "MainCamera";
  // Moves the camera back so that the colliders near z = 0 lie in front of it.
  cam->transform().localPosition.z = -10;
  auto* box = s.area->backgroundUIItem->gameObject()->GetComponent<engine::BoxCollider>();
  box->size = {1080, 1920, 1};
  box->center.z = -1;  // in front of the scroller's own collider
  const float y = cam->pixelHeight() / 2;
  engine::Input::QueueTouch({0, engine::TouchPhase::Began, {540, y}});
  s.world.Tick(PagerScene::kDt);
  ASSERT_TRUE(s.area->backgroundUIItem->isPressed());
  // The finger moves a fifth of a 1080 pixel screen to the left, which is 216 units of the 2160
  // the content can travel, or a value of 0.1.
  engine::Input::QueueTouch({0, engine::TouchPhase::Moved, {540 - 216, y}});
  s.world.Tick(PagerScene::kDt);
  // The content (2 x 1080 longer than the view) moved left by a fifth of a screen.
  EXPECT_NEAR(s.area->Value(), 216.0f / cam->pixelWidth() * 1080 / 2160, 1e-4);
  EXPECT_NEAR(s.area->contentContainer->transform().localPosition.x, -s.area->Value() * 2160, 1e-3);
}

// A finger stroke from a to b over the frames, one engine input frame each, then a frame more.
void Stroke(engine::World& world, engine::Vector2 a, engine::Vector2 b, int frames) {
  std::vector<engine::InputFrame> script{{engine::InputEvent::TouchAt(0, engine::TouchPhase::Began, a)}};
  // The last step sends Ended at b itself, so the final bit of movement arrives together with the
  // release.
  for (int i = 1; i <= frames; ++i) {
    const float f = static_cast<float>(i) / static_cast<float>(frames);
    script.push_back({engine::InputEvent::TouchAt(0, i == frames ? engine::TouchPhase::Ended : engine::TouchPhase::Moved,
                                                  {a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f})});
  }
  engine::Input::Feed(std::move(script));
  // The script has frames + 1 entries, counting Began; the loop ticks once more so that the
  // release is handled before the caller looks.
  for (int i = 0; i <= frames + 1; ++i) world.Tick(PagerScene::kDt);
}

// Strokes that begin on a button inside the area (not its background) page it like the
// background does: short slow ones spring back, long or quick ones turn one page, and nothing
// goes before the first page or after the last.
TEST(PagedScroller, FingerStrokesOnItemsInsideTheAreaTurnPages) {
  // Three pages make a page worth 0.5 and the threshold 0.1. A slow 200 pixel drag is 200/2160,
  // about 0.093, and falls short; 700 pixels is about 0.32. Nine frames last 0.15 s, sixty a full
  // second.
  struct Case {
    const char* what;
    int startPage;
    float dx;
    int frames;
    int page;
  } cases[] = {
      {"a slow short drag springs back", 0, -200, 60, 0},
      {"a slow long drag turns", 0, -700, 60, 1},
      {"a quick flick turns", 0, -540, 9, 1},
      {"a flick towards the previous page on the first stays", 0, 540, 9, 0},
      {"a flick back", 1, 540, 9, 0},
      {"nothing after the last", 2, -540, 9, 2},
  };
  for (const auto& c : cases) {
    PagerScene s(3);
    auto* button = s.world.CreateGameObject("button");
    // As a child of the content the button moves along with the pages, as a real item would.
    button->transform().SetParent(&s.area->contentContainer->transform(), false);
    auto* box = button->AddComponent<engine::BoxCollider>();
    box->size = {1080 * 3, 1920, 1};
    // Centred on the second page and three pages wide, the collider lies under the finger on each
    // start page. The z of -1 puts it in front.
    box->center = {1080, 0, -1};
    s.pager->ChangePage(c.startPage, false, 0);
    const float y = 960;
    Stroke(s.world, {540, y}, {540 + c.dx, y}, c.frames);
    s.Run(0.6f);
    EXPECT_EQ(s.pager->PageIndex(), c.page) << c.what;
    EXPECT_NEAR(s.area->Value(), c.page * 0.5f, 1e-4) << c.what << ": the tween ends on the page";
  }
}

// A vertical list: the finger drags it (a stroke across does not), a flick glides on after the
// release and slows to a stop, and a pull past the end springs back to the end.
TEST(ScrollableArea, AVerticalListFollowsTheFingerGlidesAndSpringsBack) {
  engine::World world;
  auto* camGo = world.CreateGameObject("cam");
  camGo->transform().localPosition = {0, 0, -10};
  camGo->AddComponent<engine::Camera>()->orthographicSize = 5;  // 192 pixels a unit
  auto* go = world.CreateGameObject("list");
  // Axis, inertia and bounce are set while the object is inactive, before the area starts up.
  go->SetActive(false);
  auto* area = go->AddComponent<engine::SpriteKitScrollableArea>();
  area->scrollAxes = engine::SpriteKitScrollableArea::Axes::YAxis;
  area->inertia = area->bounceBack = true;
  go->SetActive(true);
  area->SetVisibleAreaLength(10);
  // 20 units of content in a view of 10 leave 10 units of travel, so one unit moves the value by
  // 0.1.
  area->SetContentLength(20);
  auto* row = world.CreateGameObject("row");
  row->transform().SetParent(&area->contentContainer->transform(), false);
  // The row is the touch target. It is far taller than the view, so a stroke still starts on it
  // after the list has scrolled.
  row->AddComponent<engine::BoxCollider>()->size = {6, 40, 1};
  world.Tick(PagerScene::kDt);

  // 360 pixels across against 20 up: the stroke counts as sideways, and even its small vertical
  // part doesn't move the list.
  Stroke(world, {540, 960}, {900, 980}, 20);
  EXPECT_FLOAT_EQ(area->Value(), 0) << "a stroke across the list";
  Stroke(world, {540, 700}, {540, 700 + 192}, 30);
  EXPECT_NEAR(area->Value(), 0.1f, 0.02f) << "one unit of ten";
  EXPECT_NEAR(area->contentContainer->transform().localPosition.y, area->Value() * 10, 1e-4);
  const float released = area->Value();
  EXPECT_TRUE(area->IsGliding());
  for (int i = 0; i < 120; ++i) world.Tick(PagerScene::kDt);
  EXPECT_GT(area->Value(), released + 0.01f) << "the list glided on";
  EXPECT_FALSE(area->IsGliding()) << "and stopped";

  // 1840 pixels are about 9.6 units. On top of the tenth already scrolled, that takes the value
  // past 1.
  Stroke(world, {540, 60}, {540, 1900}, 90);
  EXPECT_GT(area->Value(), 1) << "pulled past the end";
  for (int i = 0; i < 90; ++i) world.Tick(PagerScene::kDt);
  EXPECT_FLOAT_EQ(area->Value(), 1) << "sprang back";
  EXPECT_FLOAT_EQ(area->contentContainer->transform().localPosition.y, 10);
}

class ScrollbarExtTest : public ::testing::Test {
 protected:
  // The tagged camera is created before the bar, so it is there from the bar's first use.
  ScrollbarExtTest() {
    auto* cam = world.CreateGameObject("cam");
    cam->tag = "MainCamera";
    cam->AddComponent<engine::Camera>();
    bar = world.CreateGameObject("bar")->AddComponent<ScrollbarExt>();
  }
  engine::World world;
  ScrollbarExt* bar;
};

TEST_F(ScrollbarExtTest, APullPastTheEndShortensTheThumb) {
  bar->InitScrollBar(10, 20);
  // The thumb's share of the bar is the view's share of the content: 10 x 10/20 = 5. The image is
  // 95 percent of that.
  EXPECT_FLOAT_EQ(bar->thumbLength, 5);
  EXPECT_FLOAT_EQ(bar->thumbImgLength, 0.95f * 5);
  ASSERT_NE(bar->center, nullptr);
  EXPECT_EQ(bar->center->transform().parent()->gameObject(), bar->pivot);
  const float length = bar->center->transform().localScale.y;
  bar->rawScrollFraction = 1.1f;
  world.Tick(0.1f);
  // A pull of 0.1 beyond the end takes 0.2 off the length, and the top piece moves in to half of
  // the new length.
  EXPECT_NEAR(bar->center->transform().localScale.y, length - 0.2f, 1e-5);
  EXPECT_NEAR(bar->top->transform().localPosition.y, (length - 0.2f) / 2, 1e-5);
  // The same pull before the start shortens the thumb equally. The result is measured from the
  // full length, so the two pulls don't add up.
  bar->rawScrollFraction = -0.1f;
  world.Tick(0.1f);
  EXPECT_NEAR(bar->center->transform().localScale.y, length - 0.2f, 1e-5);
  EXPECT_GT(bar->BarWidth(), 0);
  // Creating the thumb again adds nothing.
  bar->CreateThumb();
  EXPECT_EQ(bar->transform().childCount(), 1);
}

TEST_F(ScrollbarExtTest, FadesInWhileSwipedAndOutAfterADelay) {
  bar->InitScrollBar(10, 20);
  bar->AnimateShow();
  for (int i = 0; i < 20; ++i) world.Tick(1.0f / 60);
  EXPECT_FLOAT_EQ(bar->mat->GetColor("Main Color").a, 0.5f);
  // The thumb shares this one material, so fading its colour fades what is drawn.
  EXPECT_EQ(bar->center->GetComponent<engine::Renderer>()->sharedMaterial, bar->mat);
  bar->AnimateHide();
  // 18 frames are 0.3 s and fall within the delay; the 30 that follow cover the rest of it and the
  // whole fade.
  for (int i = 0; i < 18; ++i) world.Tick(1.0f / 60);
  EXPECT_FLOAT_EQ(bar->mat->GetColor("Main Color").a, 0.5f);  // still in its delay
  for (int i = 0; i < 30; ++i) world.Tick(1.0f / 60);
  EXPECT_FLOAT_EQ(bar->mat->GetColor("Main Color").a, 0);
}

TEST_F(ScrollbarExtTest, TheAreaMeasuresItsBar) {
  auto* area = world.CreateGameObject("area")->AddComponent<engine::SpriteKitScrollableArea>();
  area->scrollBar = bar;
  area->SetVisibleAreaLength(10);
  EXPECT_FALSE(bar->gameObject()->activeSelf());  // content no longer than the view
  area->SetContentLength(40);
  EXPECT_TRUE(bar->gameObject()->activeSelf());
  // 10 x 10/40 = 2.5.
  EXPECT_FLOAT_EQ(bar->thumbLength, 2.5f);
  area->SetValue(1.2f);
  // The raw fraction keeps the overshoot, which the bar needs to shorten its thumb, while
  // scrollFraction is held at 1.
  EXPECT_FLOAT_EQ(bar->rawScrollFraction, 1.2f);
  EXPECT_FLOAT_EQ(bar->scrollFraction, 1);
}

TEST_F(ScrollbarExtTest, AnAreaWithTheAutoBarMakesItsOwn) {
  // Registration has to come before activation, because the area creates its bar when it becomes
  // active.
  presentation::RegisterComponentTypes();
  auto* go = world.CreateGameObject("area");
  go->SetActive(false);
  auto* area = go->AddComponent<engine::SpriteKitScrollableArea>();
  area->autoScrollBar = true;
  go->SetActive(true);
  auto* made = dynamic_cast<ScrollbarExt*>(area->scrollBar.Get());
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->gameObject()->name(), "AutoScrollBar");
  EXPECT_NE(made->center, nullptr);
}

}  // namespace
