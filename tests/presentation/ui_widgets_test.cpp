/*
 * Runs small scenes through an in-memory world and checks the state the widgets leave after a
 * known number of frames. A shared fixture supplies the world, a root canvas and captured log
 * lines, and its helpers build objects and tick time by a sixtieth of a second, so frame counts
 * stand for durations. Two derived fixtures add a recycled list with its row generator and a
 * button with a shadow. Most tests follow one path: build the hierarchy, tick so components
 * settle, act through the public interface or fed pointer input, tick again, then read positions,
 * anchors or callbacks. Screen and application settings are changed through static accessors, so
 * tests that depend on them set them before ticking.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/application.h"
#include "engine/core/scene_description.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/screen.h"
#include "presentation/component_types.h"
#include "presentation/widgets/button_effects.h"
#include "presentation/widgets/canvas_convert_utils.h"
#include "presentation/widgets/safe_area.h"
#include "presentation/widgets/scroll_rect_level.h"
#include "presentation/widgets/vertical_auto_content.h"
#include "tests/foundation/log_capture.h"

namespace {

using engine::RectTransform;
using engine::Vector2;
using ZarnModule::HorizontalScrollRectSnap;

class Widgets : public ::testing::Test {
 protected:
  // Declared ahead of the world, so it is constructed first and destroyed last and is in place for
  // whatever the world logs while it is built or torn down.
  testutil::LogCapture logs;
  engine::World world;
  engine::GameObject* canvas = nullptr;

  // Every widget here hangs under this canvas; the world owns it, and the fixture keeps a plain
  // pointer.
  Widgets() {
    canvas = world.CreateGameObject("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<engine::Canvas>();
  }
  RectTransform* Rect(const std::string& name, engine::GameObject* parent, Vector2 size) {
    auto* rt = world.CreateGameObject(name, parent)->AddComponent<RectTransform>();
    rt->SetSizeDelta(size);
    return rt;
  }
  // One fixed step makes time countable: 6 frames are 0.1 s and 60 frames are one second.
  void Frame() { world.Tick(1.0f / 60); }

  // A snap scroller over `items` items 600 wide in an 800-wide view, refreshed.
  HorizontalScrollRectSnap* Snap(int items, bool screenSpacing = false) {
    auto* view = Rect("view", canvas, {800, 400});
    auto* scroll = view->gameObject()->AddComponent<engine::ScrollRect>();
    // The content starts at zero size; the scroller's layout gives it its width once the items are
    // counted.
    scroll->content = Rect("content", view->gameObject(), {0, 0});
    for (int i = 0; i < items; ++i) Rect("item", scroll->content->gameObject(), {600, 300});
    // Added after the items exist, so the refresh in the frame below finds all of them as children
    // of the content.
    auto* snap = view->gameObject()->AddComponent<HorizontalScrollRectSnap>();
    snap->UseScreenSpacing = screenSpacing;
    Frame();  // Refresh at the end of the first frame
    return snap;
  }
  // The content moves left to reveal later items, so this value falls as the index rises: with
  // screen spacing, item n rests at -700 * n, from 600 of item plus 100 of gap.
  static float X(HorizontalScrollRectSnap* s) { return s->scrollRect()->content->anchoredPosition().x; }
};

TEST_F(Widgets, SnapLaysOutItemsToCentreInTheView) {
  // Each pass builds a separate view under the same canvas, so the second spacing mode does not
  // inherit layout from the first.
  for (bool spacing : {false, true}) {
    auto* snap = Snap(3, spacing);
    // The side padding is what centres the first and last item: (800 - 600) / 2 = 100 on each
    // side.
    EXPECT_EQ(snap->layout()->padding.left, 100);
    EXPECT_EQ(snap->layout()->padding.right, 100);
    EXPECT_EQ(snap->layout()->spacing, spacing ? 100 : 0);
    EXPECT_EQ(snap->items().size(), 3u);
    // Three items have two gaps: 200 of padding + 1800 of items = 2000, and 2 * 100 of spacing
    // brings it to 2200.
    EXPECT_EQ(snap->scrollRect()->content->rect().width, 200 + 1800 + (spacing ? 200 : 0));
  }
}

TEST_F(Widgets, SnapHalvesTheDistanceThenLands) {
  auto* snap = Snap(3, true);
  snap->Move(1, false);
  // Distance still to travel: item 1 rests at -700 and the content starts at 0, so the frames
  // should leave 350, 175, 87.5 and so on.
  float previous = 700;
  while (snap->target()) {
    Frame();
    const float left = 700 + X(snap);
    // On the landing frame the target is cleared and the content is set exactly on the item, so
    // the halving rule is checked just while a target remains.
    if (snap->target()) {
      EXPECT_NEAR(left, previous / 2, 1e-3);
      previous = left;
    }
  }
  // Nine halvings of 700 leave about 1.37, which shows that the motion goes on to within two units
  // before it lands instead of jumping early.
  EXPECT_LT(previous, 2);
  EXPECT_EQ(X(snap), -700);
  EXPECT_EQ(snap->lastIndex, 1);
}

TEST_F(Widgets, SnapPrevNextAndMove) {
  auto* snap = Snap(3, true);
  std::vector<int> changes;
  // Collects the index of every reported change, so re-targeting the current item can be told
  // apart from a real page turn.
  snap->OnChangeItem().Add({nullptr, "t"}, [&](int i, RectTransform*) { changes.push_back(i); });
  snap->Prev(true);  // at item 0: targets it again, animated
  EXPECT_EQ(snap->target(), snap->items()[0]);
  Frame();
  // An immediate move replaces the animation begun by Prev and places the content within the call;
  // no frame runs before the check.
  snap->Move(1, true);
  EXPECT_EQ(X(snap), -700);
  snap->Next(true);  // item 1 jumps to 2
  EXPECT_EQ(X(snap), -1400);
  Frame();
  // A jump leaves nothing to animate, so the target is gone after one frame.
  EXPECT_EQ(snap->target(), nullptr);
  snap->Next(false);  // item 2 targets itself
  EXPECT_EQ(snap->target(), snap->items()[2]);
  // Prev at the first item and Next at the last one set targets without reporting, which leaves
  // just the two jumps in the list.
  EXPECT_EQ(changes, (std::vector<int>{1, 2}));
  // Outside the items: an error line and no change.
  snap->Move(3, true);
  // Valid indices are 0 to 2; a request for 3 leaves the content where it was.
  EXPECT_EQ(X(snap), -1400);
  EXPECT_EQ(logs.From("HorizontalScrollRectSnap.Move").size(), 1u);
}

TEST_F(Widgets, SnapQuickFlickTurnsAPageASlowDragSnapsToTheNearest) {
  // One drag: how many frames it lasts, its total horizontal travel in pixels, and the item
  // expected once the scroller is at rest. Items stand 700 apart, so the nearest one changes at
  // 350: -240 is still nearest item 0, while -480 is nearest item 1.
  struct Case {
    int frames;
    float dx;
    int index;
  } cases[] = {
      {6, -240, 1},   // 0.1 s: a flick turns from the nearest item (0) to the next
      {18, -240, 0},  // 0.3 s: too slow, the nearest item
      {6, 240, 0},    // flick right at item 0: item 0 again
      {6, -480, 2},   // the content stands nearest item 1 when the flick ends
      {18, -480, 1},
  };
  for (const Case& c : cases) {
    auto* snap = Snap(3, true);
    snap->gameObject()->AddComponent<engine::UIImage>();  // what the pointer hits
    // With no threshold, the first small movement already counts as a drag, so the whole travel
    // reaches the scroll view.
    engine::EventSystem::current().pixelDragThreshold = 0;
    using engine::InputEvent;
    using engine::TouchPhase;
    // The press takes a frame of its own, then the pointer moves in equal steps and lifts at the
    // full distance. For 6 frames and -240, step 3 is at 540 - 120 = 420.
    std::vector<engine::InputFrame> frames{{InputEvent::MouseAt(TouchPhase::Began, {540, 960})}};
    for (int i = 1; i <= c.frames; ++i)
      frames.push_back({InputEvent::MouseAt(i == c.frames ? TouchPhase::Ended : TouchPhase::Moved, {540 + c.dx * i / c.frames, 960})});
    engine::Input::Feed(frames);
    // Sixty frames outlast the longest input, 19 frames with the press, and leave about forty for
    // the snap, which needs roughly ten halvings.
    for (int i = 0; i < 60; ++i) Frame();
    EXPECT_EQ(snap->lastIndex, c.index) << c.frames << " frames, " << c.dx;
    EXPECT_EQ(X(snap), -700.0f * c.index);
    // The next case puts its view at the same place, so the old one has to go at once or both
    // would lie under the pointer.
    world.DestroyImmediate(snap->gameObject());
  }
}

TEST_F(Widgets, ACopiedSnapScrollerPagesItsOwnItems) {
  auto* snap = Snap(3, true);
  int heard = 0;
  snap->OnChangeItem().Add({nullptr, "t"}, [&](int, RectTransform*) { ++heard; });
  auto* copy = engine::Instantiate(snap, canvas);
  // The copy collects its items during a frame, just as the source did, so it needs one before its
  // list can be read.
  Frame();
  ASSERT_EQ(copy->items().size(), 3u);
  // The parent check proves that references inside the copied hierarchy point to the copy's own
  // content and not to the source's.
  EXPECT_EQ(copy->items()[0]->gameObject()->parent(), copy->scrollRect()->content->gameObject());
  copy->Move(2, true);
  // The copy turned a page and the source's listener stayed silent, so listeners are not carried
  // over by instantiation.
  EXPECT_EQ(heard, 0);
  EXPECT_EQ(X(snap), 0);
  EXPECT_EQ(X(copy), -1400);
}

TEST_F(Widgets, SnapPullsContentRightOfZeroBackToZero) {
  auto* snap = Snap(3, true);
  // A positive x is beyond the left end, where no item rests; item 0 is still the closest, and its
  // resting place is 0.
  snap->scrollRect()->content->SetAnchoredPosition({150, 0});
  EXPECT_EQ(snap->Closest(), snap->items()[0]);
  snap->Move(0, false);  // already item 0: no change, but a target
  // The limit of 20 keeps a scroller that fails to land from hanging the test; 150 falls below two
  // units after seven halvings.
  for (int i = 0; i < 20 && snap->target(); ++i) Frame();
  EXPECT_EQ(X(snap), 0);
}

TEST_F(Widgets, SnapDotsAreCentredAndMarkTheCurrentItem) {
  auto* snap = Snap(4);
  snap->ActiveIcon = std::make_shared<engine::Sprite>(engine::Sprite{"dotOn", 20, 20});
  snap->DeactiveIcon = std::make_shared<engine::Sprite>(engine::Sprite{"dotOff", 20, 20});
  snap->SetIndicatorInterval(10);
  snap->SetItemIndicatorAlign(ZarnModule::ITEM_INDICATOR_ALIGN::BOTTOM);
  ASSERT_EQ(snap->icons().size(), 4u);
  // Icons 20 wide with an interval of 10 stand 30 apart; four of them span 90 between the outer
  // centres, so they run from -45 to 45.
  const float xs[] = {-45, -15, 15, 45};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(snap->icons()[i]->rectTransform()->anchoredPosition().x, xs[i]);
  EXPECT_EQ(snap->indicator()->anchoredPosition(), (Vector2{0, 10}));
  // Moving swaps the sprites: the dot at the new index takes the active icon and the dot of the
  // item left behind takes the inactive one.
  snap->Move(2, true);
  EXPECT_EQ(snap->icons()[2]->sprite->name, "dotOn");
  EXPECT_EQ(snap->icons()[0]->sprite->name, "dotOff");
}

TEST_F(Widgets, ScenesCarryTheSnapScroller) {
  // The scene text names its components by string, so the types are registered before it is parsed
  // and built.
  presentation::RegisterComponentTypes();
  const std::string item = R"({"name": "item", "components": [{"type": "RectTransform", "sizeDelta": [600, 300]}]})";
  auto scene = engine::SceneDescription::Parse("pager", R"({"objects": [{"name": "UI", "components": [
      {"type": "RectTransform"}, {"type": "Canvas"}], "children": [{"name": "pager", "components": [
      {"type": "RectTransform", "sizeDelta": [800, 400]}, {"type": "UIImage"}, {"type": "ScrollRect", "content": "content"},
      {"type": "HorizontalScrollRectSnap", "UseScreenSpacing": true}], "children": [{"name": "content",
      "components": [{"type": "RectTransform"}], "children": [)" + item + "," + item + "]}]}]}]}", nullptr);
  ASSERT_TRUE(scene);
  scene->Build(world);
  Frame();
  auto snaps = world.FindObjectsOfType<HorizontalScrollRectSnap>();
  ASSERT_EQ(snaps.size(), 1u);
  EXPECT_EQ(snaps[0]->items().size(), 2u);
  // The spacing of 100 is (800 - 600) / 2, so the flag and the sizes from the text reached the
  // layout.
  EXPECT_EQ(snaps[0]->layout()->spacing, 100);
}

// Records callbacks in arrival order, so a test can check both which cells were reported and in
// what sequence.
struct LevelListener : engine::Component, ZarnModule::IScrollRectLevel {
  std::vector<std::pair<int, int>> levels;
  int pages = 0;
  void OnUpdatePage(int, RectTransform*) override { ++pages; }
  void OnUpdateLevel(int page, int level, RectTransform*) override { levels.emplace_back(page, level); }
};

TEST_F(Widgets, LevelGridFillsPagesAndReusesCells) {
  auto* snap = Snap(0);
  auto* grid = snap->gameObject()->AddComponent<ZarnModule::ScrollRectLevel>();
  auto* listenerGo = world.CreateGameObject("listener");
  auto* listener = listenerGo->AddComponent<LevelListener>();
  grid->EventListener = listenerGo;
  grid->SetLevelTemplate(Rect("template", nullptr, {80, 80}));
  // Two pages, three columns, four rows: 2 * 3 * 4 = 24 cells.
  grid->Rebuild(2, 3, 4);
  ASSERT_EQ(grid->pages().size(), 2u);
  EXPECT_EQ(listener->pages, 2);
  ASSERT_EQ(listener->levels.size(), 24u);
  // Cells are numbered from zero on each page, row by row. With 12 per page, call 13 is page 1,
  // level 1.
  for (int i = 0; i < 24; ++i) EXPECT_EQ(listener->levels[i], std::make_pair(i / 12, i % 12));
  // The nesting is page, row, column, level, so the first child index picks a row and the second a
  // column. The reference stays usable below because the smaller rebuild reuses this page.
  auto& page0 = grid->pages()[0]->gameObject()->transform();
  EXPECT_EQ(page0.gameObject()->name(), "Page 0");
  EXPECT_EQ(page0.GetChild(3)->GetChild(2)->gameObject()->name(), "Col 2");
  EXPECT_EQ(page0.GetChild(3)->GetChild(2)->GetChild(0)->gameObject()->name(), "Level");
  EXPECT_EQ(snap->items().size(), 2u);

  listener->levels.clear();
  // Shrinking hides surplus pages, rows and columns and keeps them for later; the pool still holds
  // the second page.
  grid->Rebuild(1, 2, 2);
  EXPECT_FALSE(grid->pagePool()[1]->gameObject()->activeSelf());
  EXPECT_FALSE(page0.GetChild(2)->gameObject()->activeSelf());
  EXPECT_FALSE(page0.GetChild(0)->GetChild(2)->gameObject()->activeSelf());
  EXPECT_TRUE(page0.GetChild(1)->GetChild(1)->gameObject()->activeSelf());
  std::vector<int> indices;
  for (auto& [page, level] : listener->levels) indices.push_back(level);
  // All twelve existing cells of page 0 are reported, hidden ones too, each numbered row * 2 +
  // column with the new width. Row 0 gives 0, 1, 2 and row 1 starts again at 2, hence the repeats.
  EXPECT_EQ(indices, (std::vector<int>{0, 1, 2, 2, 3, 4, 4, 5, 6, 6, 7, 8}));
  EXPECT_EQ(snap->items().size(), 1u);

  // Negative widths are clamped to zero, and a grid without columns yields no pages.
  grid->SetWidth(-3);
  EXPECT_EQ(grid->Width(), 0);
  grid->Rebuild();
  EXPECT_TRUE(grid->pages().empty());
}

TEST_F(Widgets, LevelGridInTheEditorRebuildsOnEveryChange) {
  auto* snap = Snap(0);
  auto* grid = snap->gameObject()->AddComponent<ZarnModule::ScrollRectLevel>();
  // Outside play mode each setter rebuilds on its own, so no explicit Rebuild call appears in this
  // test.
  engine::Application::Settings().isPlaying = false;
  grid->SetLevelTemplate(Rect("template", nullptr, {80, 80}));
  grid->SetPageCount(2);
  grid->SetWidth(1);
  EXPECT_TRUE(grid->pages().empty());  // no rows yet
  grid->SetHeight(1);
  ASSERT_EQ(grid->pages().size(), 2u);
  // This reference turns false when its object is destroyed, which separates a page that was kept
  // from one that was remade.
  engine::Ref<RectTransform> first = grid->pages()[0];
  grid->SetHeight(1);  // unchanged: nothing happens
  EXPECT_TRUE(first);
  grid->SetPageCount(1);  // the editor destroys and remakes its pages
  EXPECT_FALSE(first);
  EXPECT_EQ(grid->pagePool().size(), 1u);
  EXPECT_EQ(grid->pages()[0]->gameObject()->name(), "Page 0");
}

// Rows of given heights, recycled through a pool.
struct Rows : ZarnModule::Utility::IAutoContentGenerator {
  engine::World& world;
  std::vector<float> heights;
  std::vector<RectTransform*> pool;
  std::vector<int> made;
  int released = 0;
  explicit Rows(engine::World& w) : world(w) {}
  void OnRelease(RectTransform* row) override {
    ++released;
    row->gameObject()->SetActive(false);
    pool.push_back(row);
  }
  RectTransform* OnInstantiate() override {
    if (!pool.empty()) {
      auto* r = pool.back();
      pool.pop_back();
      return r;
    }
    return world.CreateGameObject("row")->AddComponent<RectTransform>();
  }
  void OnUpdateItemInfo(int index, RectTransform*) override { made.push_back(index); }
  float GetTotalSize() override {
    float t = 0;
    for (float h : heights) t += h;
    return t;
  }
  // Indices outside the list have size 0, so the list may probe past either end without reading
  // out of bounds.
  float GetSize(int index) override {
    return index >= 0 && index < static_cast<int>(heights.size()) ? heights[index] : 0;
  }
};

class AutoList : public Widgets {
 protected:
  // The base fixture is constructed first, so the world exists when this reference is bound to it.
  Rows rows{world};
  ZarnModule::Utility::VerticalAutoContent* list = nullptr;
  RectTransform* content = nullptr;

  void Make(std::vector<float> heights) {
    auto* view = Rect("view", canvas, {400, 300});
    content = Rect("content", view->gameObject(), {0, 0});
    list = content->gameObject()->AddComponent<ZarnModule::Utility::VerticalAutoContent>();
    list->viewRectTransform = view;
    rows.heights = std::move(heights);
    // Comes last because the total height is read in this call: the content already has its size
    // before any frame runs.
    list->SetGenerator(&rows);
  }
  // Larger values scroll down the list. The visible span is y to y + 300, and rows are updated in
  // the frame that follows.
  void ScrollTo(float y) {
    content->gameObject()->transform().localPosition.y = y;
    Frame();
  }
  std::vector<int> Shown() const {
    std::vector<int> out;
    // The indices come out in the container's order, which the tests expect to be ascending.
    for (auto& [i, r] : list->createdObjects) out.push_back(i);
    return out;
  }
};

TEST_F(AutoList, KeepsOnlyTheRowsInView) {
  Make(std::vector<float>(100, 50));
  EXPECT_EQ(content->sizeDelta().y, 5000);
  ScrollTo(0);
  // Six rows of 50 fill the 300 high view exactly, so a row that would start at its bottom edge is
  // not made.
  EXPECT_EQ(Shown(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(list->displayedMin, 0);
  EXPECT_EQ(list->displayedMax, 300);
  // Rows are placed by their centre, downwards from the content's top: -(50 + 25) = -75.
  EXPECT_EQ(list->createdObjects[1]->localPosition().y, -75);
  rows.made.clear();
  ScrollTo(60);
  // The view now spans 60 to 360. Row 0 ends at 50 and leaves, row 1 is still partly visible, and
  // row 7, from 350 to 400, covers the lower edge; just the two new rows are filled in.
  EXPECT_EQ(rows.made, (std::vector<int>{6, 7}));
  EXPECT_EQ(Shown(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(list->displayedMin, 50);
  EXPECT_EQ(list->displayedMax, 400);
}

TEST_F(AutoList, ARowOfSizeZeroFailsThePassAndTheNextFrameGoesOn) {
  Make(std::vector<float>(100, 50));
  rows.heights[6] = 0;
  // Row 6 is outside this first view, so its zero size does no harm until the scroll to 60 needs
  // it.
  ScrollTo(0);
  ScrollTo(60);
  // A row of no height cannot move the lower edge beyond 300, so the pass stops with an error line
  // instead of looping.
  EXPECT_EQ(logs.From("displayedMax Must"), (std::vector<std::string>{"displayedMax Must Increase: 300"}));
  rows.heights[6] = 50;
  ScrollTo(60);
  EXPECT_GE(list->displayedMax, 360);
  EXPECT_EQ(logs.From("displayedMax Must").size(), 1u);
}

TEST_F(AutoList, AJumpShowsTheRowsAtTheNewPositionEitherWay) {
  std::vector<float> heights;
  // Heights repeat as 30, 70, 70, or 170 for three rows, so an offset cannot be found by a plain
  // multiplication.
  for (int i = 0; i < 1000; ++i) heights.push_back(i % 3 == 0 ? 30.0f : 70.0f);
  Make(heights);
  auto topOf = [&](int index) {
    float t = 0;
    for (int i = 0; i < index; ++i) t += heights[i];
    return t;
  };
  ScrollTo(0);
  // Goes far down, back up, to the last row, to the first and on to a nearby one, so rows are
  // dropped and added at both ends.
  for (int target : {500, 20, 999, 0, 7}) {
    // One unit past the row's top makes it the first visible row; exactly at the top, the row
    // before would end on the edge.
    const float y = topOf(target) + 1;
    ScrollTo(y);
    const auto shown = Shown();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), target);
    EXPECT_EQ(list->displayedMin, topOf(shown.front()));
    EXPECT_EQ(list->displayedMax, topOf(shown.back() + 1));
    // Near the end the rows cannot fill the view: row 999 starts at 56610 and the total is 56640,
    // so the total is the bound there.
    EXPECT_GE(list->displayedMax, std::min(rows.GetTotalSize(), y + 300));
    for (auto& [i, r] : list->createdObjects) EXPECT_EQ(r->localPosition().y, -topOf(i) - heights[i] / 2);
  }
}

TEST_F(AutoList, NothingBeforeAGeneratorAndNothingReleasedWithout) {
  auto* view = Rect("view", canvas, {400, 300});
  content = Rect("content", view->gameObject(), {0, 123});
  list = content->gameObject()->AddComponent<ZarnModule::Utility::VerticalAutoContent>();
  list->viewRectTransform = view;
  Frame();
  EXPECT_TRUE(list->createdObjects.empty());
  EXPECT_TRUE(logs.lines().empty());
  list->SetGenerator(&rows);
  rows.heights = {50, 50};
  Frame();
  list->SetGenerator(nullptr);
  EXPECT_EQ(content->sizeDelta().y, 0);
  // Removing the generator forgets the rows and sets the height to zero without calling OnRelease.
  EXPECT_TRUE(list->createdObjects.empty());
  EXPECT_EQ(rows.released, 0);
}

class Press : public Widgets {
 protected:
  engine::Shadow* shadow = nullptr;
  ZarnModule::SelectableEffectShadow* effect = nullptr;
  engine::PointerEventData e;
  // Runs `event` in the input phase of one new frame, as the event system does.
  void Deliver(std::function<void()> event) {
    const int key = world.AddFrameHook(engine::FramePhase::Input, event);
    Frame();
    world.RemoveFrameHook(key);
  }
  Press() {
    auto* rt = Rect("button", canvas, {200, 100});
    rt->gameObject()->AddComponent<engine::UIImage>();
    shadow = rt->gameObject()->AddComponent<engine::Shadow>();
    // The resting offset; a press moves it to (0, 0) and a release brings it back.
    shadow->effectDistance = {4, -4};
    // 0.1 s is six frames, the divisor used in the expected values below.
    rt->gameObject()->AddComponent<engine::Button>()->colors.fadeDuration = 0.1f;
    effect = rt->gameObject()->AddComponent<ZarnModule::SelectableEffectShadow>();
  }
};

TEST_F(Press, ShadowSinksLinearlyAndRisesBack) {
  effect->OnPointerEnter(e);
  Deliver([&] { effect->OnPointerDown(e); });
  for (int i = 1; i <= 6; ++i) {
    // Deliver has already spent one frame, so the first check sees 1/6 of the way: x is 4 - 4/6,
    // about 3.33.
    const float k = std::min(1.0f, i / 6.0f);
    EXPECT_NEAR(shadow->effectDistance.x, 4 - 4 * k, 1e-4) << i;
    EXPECT_NEAR(shadow->effectDistance.y, -4 + 4 * k, 1e-4) << i;
    Frame();
  }
  EXPECT_TRUE(effect->downTweens.empty());  // ended in the frame after both reached 0
  Deliver([&] { effect->OnPointerUp(e); });
  for (int i = 1; i <= 6; ++i) {
    EXPECT_NEAR(shadow->effectDistance.x, 4 * std::min(1.0f, i / 6.0f), 1e-4) << i;
    Frame();
  }
  EXPECT_EQ(shadow->effectDistance, (Vector2{4, -4}));
  EXPECT_TRUE(effect->upTweens.empty());
}

TEST_F(Press, LeavingWhileHeldRisesAndComingBackSinks) {
  effect->OnPointerEnter(e);
  Deliver([&] { effect->OnPointerDown(e); });
  // Six frames complete the sink and one more lets its tweens end, so leaving starts from a fully
  // pressed shadow.
  for (int i = 0; i < 7; ++i) Frame();
  Deliver([&] { effect->OnPointerExit(e); });
  Frame();
  EXPECT_NEAR(shadow->effectDistance.x, 4 * 2 / 6.0f, 1e-4);
  // The sink starts a third of the way: it first jumps to the base and takes a third of the
  // time, so one frame brings it half-way.
  Deliver([&] { effect->OnPointerEnter(e); });
  // A third of 0.1 s is two frames: from the base of 4, the first takes x to 2 and the second to
  // 0.
  EXPECT_NEAR(shadow->effectDistance.x, 2, 1e-3);
  EXPECT_TRUE(effect->upTweens.empty());
  Frame();
  EXPECT_NEAR(shadow->effectDistance.x, 0, 1e-3);
}

TEST_F(Press, ButtonGraphicsTintsEveryGraphicUnderItsTarget) {
  auto* rt = Rect("tinted", canvas, {200, 100});
  auto* image = rt->gameObject()->AddComponent<engine::UIImage>();
  auto* icon = Rect("icon", rt->gameObject(), {20, 20})->gameObject()->AddComponent<engine::UIImage>();
  auto* label = Rect("label", rt->gameObject(), {20, 20})->gameObject()->AddComponent<engine::UIText>();
  auto* button = rt->gameObject()->AddComponent<ZarnModule::ButtonGraphics>();
  button->colors.pressedColor = {1, 0, 0, 1};
  button->OnPointerDown(e);
  for (int i = 0; i < 7; ++i) Frame();
  // The tint reaches the button's own image and the graphics of its children, text as well as
  // images.
  for (engine::Graphic* g : std::vector<engine::Graphic*>{image, icon, label}) EXPECT_EQ(g->drawnColor(), (engine::Color{1, 0, 0, 1}));
  EXPECT_EQ(button->graphics().size(), 3u);
}

struct SafeCase {
  int w, h;
  bool portrait, editor, fakeNotch;
  float xMin, xMax, yMin, yMax;
};

TEST_F(Widgets, SafeAreaFitsTheAnchors) {
  // The second case limits width to 0.75 of height: the aspect is 1.3333, so (1.3333 - 0.75) /
  // 1.3333 / 2 = 0.21875 is cut from each side. The tall first screen is below that limit, and the
  // third has no portrait component, so its square keeps the full width.
  const SafeCase cases[] = {
      {1080, 2340, true, false, false, 0, 1, 0, 1},
      {2048, 1536, true, false, false, 0.21875f, 0.78125f, 0, 1},
      {1000, 1000, false, true, true, 0, 1, 0.05f, 0.95f},
  };
  for (const SafeCase& c : cases) {
    engine::Screen::SetResolution(c.w, c.h);
    engine::Application::Settings().isEditor = c.editor;
    auto* rt = Rect("safe", canvas, {0, 0});
    auto* area = rt->gameObject()->AddComponent<ZarnModule::Utility::ExtensibleSafeArea>();
    area->fakeNotch = c.fakeNotch;
    if (c.portrait) rt->gameObject()->AddComponent<ZarnModule::Utility::PortraitSafeArea>();
    Frame();
    EXPECT_NEAR(rt->anchorMin.x, c.xMin, 1e-5) << c.w << "x" << c.h;
    EXPECT_NEAR(rt->anchorMax.x, c.xMax, 1e-5);
    EXPECT_NEAR(rt->anchorMin.y, c.yMin, 1e-5);
    EXPECT_NEAR(rt->anchorMax.y, c.yMax, 1e-5);
    world.DestroyImmediate(rt->gameObject());
  }
}

TEST_F(Widgets, SafeAreaFollowsOnlyWhatAnExtensionAsksFor) {
  engine::Screen::SetResolution(1080, 1920);
  auto* portrait = Rect("portrait", canvas, {0, 0});
  portrait->gameObject()->AddComponent<ZarnModule::Utility::ExtensibleSafeArea>();
  portrait->gameObject()->AddComponent<ZarnModule::Utility::PortraitSafeArea>();
  auto* notch = Rect("notch", canvas, {0, 0});
  notch->gameObject()->AddComponent<ZarnModule::Utility::ExtensibleSafeArea>();
  notch->gameObject()->AddComponent<ZarnModule::Utility::IosNotchOffsetSafeAreaExtension>();
  // Both areas settle on the upright screen first, so what follows tests the reaction to a change
  // and not the initial fit.
  Frame();
  Frame();
  engine::Screen::SetResolution(1920, 1080);
  auto& s = engine::Screen::Settings();
  s.hasSafeArea = true;
  s.safeArea = {0, 0, 960, 1080};
  Frame();
  // At an aspect of 1.7778 the portrait limit cuts about 0.289 from each side, so this area did
  // follow the new resolution.
  EXPECT_NEAR(portrait->anchorMin.x, (16.0f / 9 - 0.75f) / (16.0f / 9) / 2, 1e-5);
  // Half the screen width, 960 of 1920, would give 0.5; staying at 1 shows that this extension did
  // not ask for a refit.
  EXPECT_EQ(notch->anchorMax.x, 1);
}

TEST_F(Widgets, CanvasHelpers) {
  auto* scaler = canvas->AddComponent<engine::CanvasScaler>();
  scaler->referenceResolution = {540, 960};
  auto* rt = Rect("r", canvas, {100, 40});
  rt->SetAnchoredPosition({10, 20});
  const engine::Bounds b = ZarnModule::Utility::RectTransformExtension::GetBounds(*rt);
  EXPECT_EQ(b.center, (engine::Vector3{550, 980, 0}));
  EXPECT_EQ(b.size, (engine::Vector3{100, 40, 0}));
  // A reference of 540 by 960 at a ratio of 2 on both axes matches a 1080 by 1920 screen; the next
  // call divides by that ratio, so (4, 6, 8) becomes (2, 3, 4).
  EXPECT_EQ(CanvasConvertUtils::GetCanvasRealSizeRatio(*rt), (Vector2{2, 2}));
  EXPECT_EQ(CanvasConvertUtils::AdjustCanvasPositionToRealCanvasSize(*rt, {4, 6, 8}), (engine::Vector3{2, 3, 4}));
  EXPECT_EQ(CanvasConvertUtils::GetHighestComponentInHierarchy<engine::Canvas>(rt->gameObject()->transform()),
            canvas->GetComponent<engine::Canvas>());
  const engine::Vector3 p{1, 2, 3};
  // Without a canvas or a camera the conversion returns its input unchanged and logs a line, one
  // for each of these two calls.
  EXPECT_EQ(CanvasConvertUtils::ConvertToCanvasPosition(p, nullptr), p);
  EXPECT_EQ(CanvasConvertUtils::ConvertToCanvasPosition(p, canvas->GetComponent<engine::Canvas>()), p);  // no camera
  EXPECT_EQ(logs.From("CanvasConvertUtils.ConvertToCanvasPosition").size(), 2u);
  auto* cam = world.CreateGameObject("cam")->AddComponent<engine::Camera>();
  // The canvas names no camera yet, so the conversion finds this one through its tag.
  cam->gameObject()->tag = "MainCamera";
  const engine::Vector3 centre = CanvasConvertUtils::ConvertToCanvasPosition({0, 0, 0}, canvas->GetComponent<engine::Canvas>());
  EXPECT_NEAR(centre.x, 0, 1e-3);
  EXPECT_NEAR(centre.y, 0, 1e-3);
  // An overlay canvas that names a camera still lies on the screen: its points convert without it.
  canvas->GetComponent<engine::Canvas>()->worldCamera = cam;
  const engine::Vector3 named = CanvasConvertUtils::ConvertToCanvasPosition({0, 0, 0}, canvas->GetComponent<engine::Canvas>());
  EXPECT_NEAR(named.x, 0, 1e-3);
  EXPECT_NEAR(named.y, 0, 1e-3);
}

}  // namespace
