/*
 * Checks rectangle geometry, canvas scaling, layout groups, colour fades, pointer events,
 * scrolling, buttons and access to members by name. Each test hangs its objects under one canvas
 * of 1080 x 1920 and either reads geometry straight away, with no tick in between, or passes input
 * frames through the world to the event system. Expected numbers follow from anchors, pivots and
 * sizes, with the origin at the canvas centre and y pointing up. Anything that fades or reacts to
 * the pointer needs ticks, each worth a sixtieth of a second.
 */
#include <gtest/gtest.h>

#include "engine/core/members.h"
#include "engine/core/scene_description.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/screen.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"

namespace {

using engine::RectTransform;
using engine::Vector2;

// Owns a world with a root canvas and offers shortcuts for rectangles and input frames.
class UI : public ::testing::Test {
 protected:
  engine::World world;
  engine::GameObject* canvasGo = nullptr;

  // The resolution is set anew for each test, because the canvas takes its size from the screen
  // and one test below changes it.
  UI() {
    engine::Screen::SetResolution(1080, 1920);
    canvasGo = world.CreateGameObject("Canvas");
    canvasGo->AddComponent<RectTransform>();
    canvasGo->AddComponent<engine::Canvas>();
  }
  // Anchors and pivot keep their defaults, the centre, so the position is an offset from the
  // parent's centre until a test changes the anchors.
  RectTransform* Rect(const std::string& name, engine::GameObject* parent, Vector2 size, Vector2 pos = {}) {
    auto* rt = world.CreateGameObject(name, parent)->AddComponent<RectTransform>();
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(pos);
    return rt;
  }
  // Queues one frame and ticks once, so that its events are handled before the next check.
  void Frame(std::vector<engine::InputEvent> events = {}) {
    engine::Input::Feed({events});
    world.Tick(1.0f / 60);
  }
};

TEST_F(UI, RectangleFollowsAnchorsPivotAndParent) {
  auto* parent = Rect("parent", canvasGo, {400, 200});
  auto* child = Rect("child", parent->gameObject(), {-20, -10}, {5, 0});
  child->anchorMin = {0, 0};
  child->anchorMax = {1, 1};
  // Stretched over the parent, the size delta is added to the parent's size: 400 - 20 = 380 and
  // 200 - 10 = 190. The rectangle is relative to its own pivot, so it starts at minus half of
  // each.
  EXPECT_EQ(child->rect(), (engine::Rect{-190, -95, 380, 190}));
  // The lower left corner is at 5 - 190 = -185, which is 15 inside the parent's edge at -200.
  EXPECT_EQ(child->offsetMin(), (Vector2{15, 5}));
  EXPECT_EQ(child->offsetMax(), (Vector2{-5, -5}));
  // The root canvas is the screen: its centre is (540, 960) in pixels.
  const auto corners = child->GetWorldCorners();
  // Corner 0 is the lower left one and corner 2 the upper right one, both shifted by the anchored
  // x of 5.
  EXPECT_EQ(corners[0], (engine::Vector3{540 - 190 + 5, 960 - 95, 0}));
  EXPECT_EQ(corners[2], (engine::Vector3{540 + 190 + 5, 960 + 95, 0}));
  // A parent that grows keeps the anchored position, so the local position moves.
  child->anchorMin = child->anchorMax = {1, 0.5f};
  parent->SetSizeDelta({600, 200});
  EXPECT_EQ(child->anchoredPosition(), (Vector2{5, 0}));
  // The right edge of the wider parent is 300 from its centre, plus the anchored 5.
  EXPECT_EQ(child->localPosition().x, 305);
  child->SetOffsetMin({-30, -10});
  EXPECT_EQ(child->offsetMin(), (Vector2{-30, -10}));
}

TEST_F(UI, DescribedRectanglesStandAtTheirAnchors) {
  // A description that leaves out the anchored position means zero: the rectangle is placed by
  // its anchors, wherever the object's local position started.
  struct Case {
    const char* fields;
    Vector2 anchored, local;
  } cases[] = {
      {R"("anchorMin": [1, 1], "anchorMax": [1, 1], "sizeDelta": [100, 100])", {0, 0}, {540, 960}},
      {R"("anchorMin": [0, 0.35], "anchorMax": [1, 0.45], "sizeDelta": [0, 0])", {0, 0}, {0, -960 + 0.4f * 1920}},
      {R"("anchorMin": [0, 0], "anchorMax": [0, 0], "anchoredPosition": [10, 20])", {10, 20}, {-530, -940}},
  };
  // The described position of (7, 7) must not show in any result. In the second case the anchors
  // span 0.35 to 0.45 of the height, so the middle is at 0.4 * 1920 = 768 above the lower edge, or
  // -192 from the centre. In the third the corner (-540, -960) is moved by (10, 20).
  for (const Case& c : cases) {
    auto* go = engine::SceneDescription::BuildObject(
        world, nlohmann::json::parse(std::string(R"({"name": "r", "position": [7, 7, 0], "components": [{"type": "RectTransform", )") +
                                     c.fields + "}]}"),
        canvasGo);
    auto* rt = go->GetComponent<RectTransform>();
    EXPECT_EQ(rt->anchoredPosition(), c.anchored) << c.fields;
    EXPECT_NEAR(rt->localPosition().x, c.local.x, 1e-3) << c.fields;
    EXPECT_NEAR(rt->localPosition().y, c.local.y, 1e-3) << c.fields;
  }
}

TEST_F(UI, RootCanvasIsTheScreenOverItsScale) {
  auto* scaler = canvasGo->AddComponent<engine::CanvasScaler>();
  struct Case {
    engine::CanvasScaler::ScaleMode mode;
    float match;
    int w, h;
    float factor;
  } cases[] = {
      {engine::CanvasScaler::ScaleMode::ConstantPixelSize, 0, 1080, 1920, 1},
      {engine::CanvasScaler::ScaleMode::ScaleWithScreenSize, 0, 540, 960, 0.5f},
      {engine::CanvasScaler::ScaleMode::ScaleWithScreenSize, 1, 1080, 3840, 2},
      {engine::CanvasScaler::ScaleMode::ScaleWithScreenSize, 0.5f, 2160, 1920, std::sqrt(2.0f)},
  };
  scaler->referenceResolution = {1080, 1920};
  // The factor is the screen's size over the reference: by width 540 / 1080 = 0.5, by height 3840
  // / 1920 = 2. A match of 0.5 blends the two ratios 2 and 1 as powers, which gives the square
  // root of 2 and not their mean of 1.5.
  for (const Case& c : cases) {
    scaler->uiScaleMode = c.mode;
    scaler->matchWidthOrHeight = c.match;
    engine::Screen::SetResolution(c.w, c.h);
    // Read with no tick after the change of resolution, so size and factor must be worked out on
    // demand.
    const auto r = canvasGo->GetComponent<RectTransform>()->rect();
    EXPECT_NEAR(canvasGo->GetComponent<engine::Canvas>()->scaleFactor(), c.factor, 1e-4) << c.w << "x" << c.h;
    // The canvas is measured in its own units: 540 pixels at a factor of 0.5 are 1080 units.
    EXPECT_NEAR(r.width, c.w / c.factor, 1e-2);
    EXPECT_NEAR(r.height, c.h / c.factor, 1e-2);
  }
}

TEST_F(UI, CameraCanvasFillsItsCameraView) {
  auto* camGo = world.CreateGameObject("cam");
  camGo->transform().localPosition = {3, 0, -10};
  auto* cam = camGo->AddComponent<engine::Camera>();
  auto* canvas = canvasGo->GetComponent<engine::Canvas>();
  canvas->renderMode = engine::RenderMode::ScreenSpaceCamera;
  canvas->worldCamera = cam;
  canvas->planeDistance = 5;
  auto* full = Rect("full", canvasGo, {0, 0});
  full->anchorMin = {0, 0};
  full->anchorMax = {1, 1};
  // Covers x from 0 to 216 right of the centre, so that the two raycasts below fall inside and
  // just outside its left edge.
  auto* image = Rect("image", canvasGo, {216, 192}, {108, 0})->gameObject()->AddComponent<engine::UIImage>();
  const auto corners = full->GetWorldCorners();
  // The view reaches 5 world units up and down, so half its width is 5 * 1080 / 1920 = 2.8125, and
  // the left edge is at 3 - 2.8125 = 0.1875. The plane lies 5 in front of the camera at z = -10,
  // hence z = -5.
  EXPECT_NEAR(corners[0].x, 3 - 5 * 1080.0f / 1920, 1e-4);
  EXPECT_NEAR(corners[2].y, 5, 1e-4);
  EXPECT_NEAR(corners[0].z, -5, 1e-4);
  EXPECT_EQ(canvas->eventCamera(), cam);
  EXPECT_EQ(engine::EventSystem::RaycastTop({540 + 150, 960}), image->gameObject());
  EXPECT_EQ(engine::EventSystem::RaycastTop({540 - 10, 960}), nullptr);
  Vector2 local;
  // The screen's upper right corner comes back in canvas units, (540, 960), not in world units.
  engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(*full, {1080, 1920}, cam, local);
  EXPECT_NEAR(local.x, 540, 1e-2);
  EXPECT_NEAR(local.y, 960, 1e-2);
}

TEST_F(UI, LayoutGroupsPlaceAndSizeTheirChildren) {
  auto* row = Rect("row", canvasGo, {0, 100});
  auto* group = row->gameObject()->AddComponent<engine::HorizontalLayoutGroup>();
  // Left 10 and right 20; the unequal values show which side each one is applied to.
  group->padding = {10, 20, 0, 0};
  group->spacing = 5;
  group->childAlignment = 3;
  auto* fitter = row->gameObject()->AddComponent<engine::ContentSizeFitter>();
  fitter->horizontalFit = engine::ContentSizeFitter::FitMode::MinSize;
  auto* a = Rect("a", row->gameObject(), {50, 40});
  auto* b = Rect("b", row->gameObject(), {30, 60});
  // Inactive children take no room: this one would add 1000 to the width, and its share of the
  // spacing.
  Rect("hidden", row->gameObject(), {1000, 10})->gameObject()->SetActive(false);
  // Uncontrolled children keep their size; the fitter's width is read current.
  EXPECT_EQ(row->rect().width, 10 + 50 + 5 + 30 + 20);
  // Placed from the left and top edges, centred vertically.
  EXPECT_EQ(a->anchoredPosition(), (Vector2{35, -50}));
  // Left padding 10, the first child's 50, spacing 5 and half of its own 30 give 80; y is half the
  // row's height down from the top.
  EXPECT_EQ(b->anchoredPosition(), (Vector2{80, -50}));
  EXPECT_EQ(a->sizeDelta(), (Vector2{50, 40}));
  // Resizing a child is enough for the row to follow without a tick: 10 + 50 + 5 + 70 + 20 = 155.
  b->SetSizeDelta({70, 60});
  EXPECT_EQ(row->rect().width, 155);

  // Controlled and force-expanded children share the column.
  auto* column = Rect("column", canvasGo, {200, 300});
  auto* v = column->gameObject()->AddComponent<engine::VerticalLayoutGroup>();
  // With both sizes controlled, the 1 x 1 given to the children below is overridden.
  v->childControlWidth = v->childControlHeight = true;
  v->spacing = 10;
  auto* top = Rect("top", column->gameObject(), {1, 1});
  auto* bottom = Rect("bottom", column->gameObject(), {1, 1});
  // The spacing comes off first, then the rest is shared: (300 - 10) / 2 = 145.
  EXPECT_EQ(top->rect().height, 145);
  EXPECT_EQ(bottom->rect().width, 200);
  EXPECT_EQ(bottom->anchoredPosition().y, -(145 + 10 + 72.5f));
}

TEST_F(UI, CrossFadeRunsOnScaledOrUnscaledTime) {
  auto* image = Rect("img", canvasGo, {10, 10})->gameObject()->AddComponent<engine::UIImage>();
  // With the clock stopped, only a fade on unscaled time can move.
  world.clock().SetTimeScale(0);
  image->CrossFadeColor({0, 0, 0, 0}, 0.1f, true, false);
  // Three frames are 0.05 s, half of the fade from white to black.
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_NEAR(image->drawnColor().r, 0.5f, 1e-4);
  EXPECT_EQ(image->drawnColor().a, 1);  // without alpha
  // This fade follows scaled time, so the colour must stay where the first one had brought it.
  image->CrossFadeColor({1, 1, 1, 1}, 0.1f, false, true);
  Frame();
  EXPECT_NEAR(image->drawnColor().r, 0.5f, 1e-4);  // paused
  // A duration of 0 takes effect at once, without a frame in between.
  image->CrossFadeAlpha(0.25f, 0, true);
  EXPECT_EQ(image->drawnColor().a, 0.25f);
}

// Notes the pointer callbacks in the order they arrive, so that a test can compare whole
// sequences. It does not consume or change the event data.
struct Recorder : engine::Component,
                  engine::IPointerEnterHandler,
                  engine::IPointerExitHandler,
                  engine::IPointerDownHandler,
                  engine::IPointerUpHandler,
                  engine::IPointerClickHandler {
  std::vector<std::string> calls;
  void OnPointerEnter(engine::PointerEventData&) override { calls.push_back("enter"); }
  void OnPointerExit(engine::PointerEventData&) override { calls.push_back("exit"); }
  void OnPointerDown(engine::PointerEventData&) override { calls.push_back("down"); }
  void OnPointerUp(engine::PointerEventData&) override { calls.push_back("up"); }
  void OnPointerClick(engine::PointerEventData&) override { calls.push_back("click"); }
};

TEST_F(UI, PointerEventsReachTheNearestHandlerOfTheTopmostGraphic) {
  // The move of 5 pixels below stays under this threshold, so the press remains a click and does
  // not become a drag.
  engine::EventSystem::current().pixelDragThreshold = 10;
  auto* button = Rect("button", canvasGo, {200, 100});
  button->gameObject()->AddComponent<engine::UIImage>();
  auto* recorder = button->gameObject()->AddComponent<Recorder>();
  auto* label = Rect("label", button->gameObject(), {100, 50})->gameObject()->AddComponent<engine::UIText>();
  // Spans 890 to 990 on the screen, clear of the button, which ends at 640.
  auto* cover = Rect("cover", canvasGo, {100, 100}, {400, 0})->gameObject()->AddComponent<engine::UIImage>();
  using engine::InputEvent;
  using engine::TouchPhase;
  Frame({InputEvent::MouseAt(TouchPhase::Began, {540, 960})});  // on the label: passed up
  Frame({InputEvent::MouseAt(TouchPhase::Moved, {545, 960})});
  Frame({InputEvent::MouseAt(TouchPhase::Ended, {545, 960})});
  // The exit comes last here because the pointer is still over the button when it is released.
  EXPECT_EQ(recorder->calls, (std::vector<std::string>{"enter", "down", "up", "click", "exit"}));
  recorder->calls.clear();
  // Released off the button: up without a click.
  Frame({InputEvent::MouseAt(TouchPhase::Began, {540, 960})});
  // Lands on the cover: the pointer leaves the button first, which is why exit comes before up.
  // The pressed object is still told of the release.
  Frame({InputEvent::MouseAt(TouchPhase::Ended, {900, 960})});
  EXPECT_EQ(recorder->calls, (std::vector<std::string>{"enter", "down", "exit", "up"}));
  // A graphic that is no raycast target lets the pointer through; one on top catches it.
  EXPECT_EQ(engine::EventSystem::RaycastTop({940, 960}), cover->gameObject());
  cover->raycastTarget = false;
  label->raycastTarget = false;
  EXPECT_EQ(engine::EventSystem::RaycastTop({940, 960}), nullptr);
  // With the label out of the way, the button's own image is what the ray meets.
  EXPECT_EQ(engine::EventSystem::RaycastTop({540, 960}), button->gameObject());
}

TEST_F(UI, DragMovesTheScrollContentWithThePointer) {
  // With no threshold the first move already drags, and its full distance counts.
  engine::EventSystem::current().pixelDragThreshold = 0;
  auto* view = Rect("view", canvasGo, {800, 400});
  view->gameObject()->AddComponent<engine::UIImage>();
  auto* scroll = view->gameObject()->AddComponent<engine::ScrollRect>();
  // 1200 wider than the view, so when centred the content can move 600 either way.
  auto* content = Rect("content", view->gameObject(), {2000, 400});
  scroll->content = content;
  scroll->vertical = false;
  scroll->movementType = engine::ScrollRect::MovementType::Clamped;
  // Without inertia the content moves only with the pointer, so the positions are exact.
  scroll->inertia = false;
  using engine::InputEvent;
  using engine::TouchPhase;
  Frame({InputEvent::MouseAt(TouchPhase::Began, {540, 960})});
  Frame({InputEvent::MouseAt(TouchPhase::Moved, {440, 1000})});
  // The pointer moved by (-100, 40), but the vertical part is ignored because that axis is off.
  EXPECT_EQ(content->anchoredPosition(), (Vector2{-100, 0}));
  Frame({InputEvent::MouseAt(TouchPhase::Moved, {1240, 1000})});  // clamped at the left edge
  // 700 to the right of the press would be too far, so the content stops at 600.
  EXPECT_EQ(content->anchoredPosition(), (Vector2{600, 0}));
  Frame({InputEvent::MouseAt(TouchPhase::Ended, {1240, 1000})});
  EXPECT_FALSE(scroll->dragging());
}

TEST_F(UI, ButtonTintsItsTargetAndClicksWhenInteractable) {
  auto* rt = Rect("button", canvasGo, {200, 100});
  auto* image = rt->gameObject()->AddComponent<engine::UIImage>();
  // No target is assigned; the tint is expected on the image of the same object.
  auto* button = rt->gameObject()->AddComponent<engine::Button>();
  int clicks = 0;
  button->onClick.push_back([&] { ++clicks; });
  using engine::InputEvent;
  using engine::TouchPhase;
  Frame({InputEvent::MouseAt(TouchPhase::Began, {540, 960})});
  // The tint fades in over time; six frames are 0.1 s, enough to arrive at the pressed colour.
  for (int i = 0; i < 6; ++i) Frame();
  EXPECT_NEAR(image->drawnColor().r, button->colors.pressedColor.r, 1e-4);
  Frame({InputEvent::MouseAt(TouchPhase::Ended, {540, 960})});
  EXPECT_EQ(clicks, 1);
  button->SetInteractable(false);
  Frame({InputEvent::MouseAt(TouchPhase::Began, {540, 960})});
  Frame({InputEvent::MouseAt(TouchPhase::Ended, {540, 960})});
  // Still one: the second press and release had no effect on the disabled button.
  EXPECT_EQ(clicks, 1);
  for (int i = 0; i < 6; ++i) Frame();
  EXPECT_NEAR(image->drawnColor().a, button->colors.disabledColor.a, 1e-4);
}

TEST_F(UI, MembersByName) {
  auto* rt = Rect("r", canvasGo, {30, 40});
  auto* text = rt->gameObject()->AddComponent<engine::UIText>();
  text->text = "hi";
  EXPECT_EQ(engine::GetPropValue<std::string>(*text, "text"), "hi");           // field
  EXPECT_EQ(engine::GetPropValue<Vector2>(*rt, "sizeDelta"), (Vector2{30, 40}));  // property
  // An unknown name is no error when reading: the type's default value comes back.
  EXPECT_EQ(engine::GetPropValue<int>(*text, "missing"), 0);
  // A known name read as the wrong type does throw, so a mismatch is not mistaken for a missing
  // member.
  EXPECT_THROW(engine::GetPropValue<int>(*text, "text"), engine::InvalidCastException);
  engine::SetPropValue<Vector2>(*rt, "sizeDelta", {7, 8});
  engine::SetPropValue<int>(*text, "fontSize", 30);
  // Writing to an unknown name is ignored in the same way.
  engine::SetPropValue<int>(*text, "missing", 1);
  EXPECT_EQ(rt->sizeDelta(), (Vector2{7, 8}));
  EXPECT_EQ(text->fontSize, 30);
  // Types must match exactly: the font size is an int, and a float is not converted.
  EXPECT_THROW(engine::SetPropValue<float>(*text, "fontSize", 1.0f), engine::InvalidCastException);
  // The scaler's factor is a field; the canvas's is a read-only property.
  EXPECT_EQ(engine::GetPropValue<float>(*canvasGo->GetComponent<engine::Canvas>(), "scaleFactor"), 1);
}

}  // namespace
