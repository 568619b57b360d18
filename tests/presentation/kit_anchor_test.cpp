/*
 * These tests check how the kit's components place, scale and stretch objects to fit the screen,
 * and how scene descriptions fill in their fields. Each fixture sets a screen and a camera whose
 * numbers give round or easily derived results, then lets components wake and compares transforms
 * or sprite dimensions. Banner anchors are placed a frame after a trigger and share static state:
 * a list of enabled anchors, a banner flag and one polling instance. GUIAnchor2 acts as soon as
 * its object is activated, so its fields must be set while the object is inactive. Stretcher does
 * its work during a tick, which leaves time to set its fields after adding it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "economy/ads/ad_manager.h"
#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_description.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/renderers.h"
#include "engine/render/screen.h"
#include "engine/render/sprite_kit.h"
#include "presentation/component_types.h"
#include "presentation/legacy_kit/anchors.h"
#include "presentation/legacy_kit/input_manager.h"
#include "presentation/legacy_kit/ios_switch.h"
#include "presentation/legacy_kit/scroll_view.h"
#include "presentation/spritekit/color_button.h"
#include "presentation/legacy_kit/orientation_observer.h"
#include "tests/economy/ads_fixture.h"
#include "tests/presentation/scene_fixture.h"

namespace {

using engine::ScreenOrientation;
using engine::SpriteKitCamera;
using engine::Vector3;

// Banners of 150 pixels of whatever size is configured.
struct FixedMediation : Ombrix::Promotion::IMediationHelper {
  void Initialize() override {}
  int GetBannerHeightInPixel(Ombrix::Promotion::AdSize) override { return 150; }
  // Runs the action at once, so nothing in these tests has to wait for a mediation start-up.
  void DoWithInitSafety(std::function<void()> action) override { action(); }
};

// A 1080 x 1920 screen of 254 dpi (10 px a millimetre) showing a scene whose toolkit camera has
// a native height of 1920 (1 px a world unit), the camera at y 100, and an ad manager that is
// not running yet.
class BannerAnchorTest : public ::testing::Test {
 protected:
  // The configuration is written before Open(), and the screen, root and camera exist before the
  // manager is initialised. The manager is initialised but not run, so tests choose when the ads
  // start.
  BannerAnchorTest() : ads_("banner_anchor") {
    ads_.Write("adconfig.android.json",
               R"({"order": [], "networks": [], "mediation": "fake", "bannerSize": "Banner"})");
    ads_.Open();
    engine::Application::Settings().platform = engine::RuntimePlatform::LinuxPlayer;
    engine::Screen::SetResolution(1080, 1920);
    engine::Screen::Settings().dpi = 254;
    auto& world = ads_.world();
    root = world.CreateGameObject("TestGameScene");
    root->AddComponent<scenetest::SceneRecorder>();
    auto* camGo = world.CreateGameObject("cam", root);
    camGo->transform().localPosition = {0, 100, -10};
    camGo->AddComponent<engine::Camera>();
    kit = camGo->AddComponent<SpriteKitCamera>();
    // The helper is installed before the manager is created and initialised, so the manager works
    // with the fixed banner height from the start.
    AdManager::SetMediationHelper(std::make_shared<FixedMediation>(),
                                  Ombrix::Promotion::MediationInitTiming::Awake);
    manager = std::make_unique<AdManager>();
    manager->Initialize();
  }
  // Ends the manager while the world in ads_ still exists.
  ~BannerAnchorTest() override { manager.reset(); }

  // The object stays inactive while its fields are set, so the anchor is enabled with its final
  // offset. The x of 7 and z of 3 must survive placement, and the y of 0 marks an anchor that has
  // not been placed yet.
  BannerAnchor* Anchor(const std::string& name, float offsetMilli = 0) {
    auto* go = ads_.world().CreateGameObject(name, root);
    go->SetActive(false);
    go->transform().localPosition = {7, 0, 3};
    auto* a = go->AddComponent<BannerAnchor>();
    a->offsetMilli = offsetMilli;
    go->SetActive(true);
    return a;
  }
  // Runs whole frames of a 60th of a second, so 60 of them are about one second.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) ads_.world().Tick(1.0f / 60);
  }
  static float Y(BannerAnchor* a) { return a->transform().position().y; }

  adstest::AdsWorld ads_;
  engine::GameObject* root;
  SpriteKitCamera* kit;
  std::unique_ptr<AdManager> manager;
};

// The bottom of the view is the camera's y less half the native height, 100 - 960 = -860. A
// running ad manager adds the 150 pixel banner, which is 150 units here, giving -710. An anchor
// does not notice the change by itself when polling is off; something has to trigger a new
// placement.
TEST_F(BannerAnchorTest, SitsOnTheScreenBottomOrOneBannerHigherWhileAdsRun) {
  BannerAnchor* a = Anchor("a");
  BannerAnchor* b = Anchor("b", 2);
  EXPECT_EQ(Y(a), 0) << "placed one frame after enabling";
  Frames(1);
  EXPECT_FLOAT_EQ(Y(a), 100 - 960);
  // 254 dpi divided by 25.4 mm an inch is 10 pixels a millimetre, and one pixel is one world unit
  // here, so 2 mm lifts the anchor by 20.
  EXPECT_FLOAT_EQ(Y(b), 100 - 960 + 20) << "2 mm at 10 px a millimetre";
  EXPECT_EQ(a->transform().position().x, 7);
  EXPECT_EQ(a->transform().position().z, 3);

  manager->Run(273);
  Frames(120);
  EXPECT_FLOAT_EQ(Y(a), 100 - 960) << "without polling, starting the ads moves nothing";

  // Changing the flag serves as the trigger. The banner height is still added although the flag is
  // now false, because the height comes from the running ad manager.
  BannerAnchor::SetBannerActive(false);
  Frames(1);
  EXPECT_FLOAT_EQ(Y(a), 100 - 960 + 150) << "re-placed; the flag does not enter the height";
  EXPECT_FLOAT_EQ(Y(b), 100 - 960 + 150 + 20);

  // Moved away by hand so that a new placement would show. Setting the flag to the value it
  // already has must not cause one.
  a->transform().SetPosition({7, 0, 3});
  BannerAnchor::SetBannerActive(false);
  Frames(1);
  EXPECT_EQ(Y(a), 0) << "the same value does nothing";

  // With a bottom-left origin the camera's own y is the lower edge of the view, so half the height
  // is no longer subtracted: 100 + 150 = 250.
  kit->origin = SpriteKitCamera::Origin::BottomLeft;
  // The event is raised directly, so the anchor's response is tested without turning the screen.
  OrientationObserver::onChange().Invoke(ScreenOrientation::Portrait);
  Frames(1);
  EXPECT_FLOAT_EQ(Y(a), 100 + 0 + 150) << "after a rotation; bottom-left origin: the view's own y";
}

// One anchor does the checking, but a change it finds moves the other anchors too, which is why b
// is checked along with a. The same polling brings the anchors back down once the manager stops.
TEST_F(BannerAnchorTest, PollingFollowsTheAdManagerWithinAPeriod) {
  // Set before the anchors exist, because the polling instance is chosen as an anchor is enabled.
  BannerAnchor::useCheckBannerAnchorAutomatically() = true;
  BannerAnchor* a = Anchor("a");
  BannerAnchor* b = Anchor("b");
  EXPECT_EQ(BannerAnchor::checkInstance().Get(), a) << "the first enabled anchor polls";
  Frames(1);
  manager->Run(273);
  // With the frame before Run this makes 59 frames, just short of a second, and the anchors have
  // not moved. Three more frames pass the check.
  Frames(58);
  EXPECT_FLOAT_EQ(Y(b), 100 - 960);
  Frames(3);
  EXPECT_FLOAT_EQ(Y(a), 100 - 960 + 150);
  EXPECT_FLOAT_EQ(Y(b), 100 - 960 + 150);
  manager->Stop();
  // A little over one period, so a check falls inside it wherever the previous one happened.
  Frames(61);
  EXPECT_FLOAT_EQ(Y(b), 100 - 960);
}

// The role is handed out when an anchor is enabled and the place is free. While a is merely
// disabled the place stays taken, so b does not get it. After a is destroyed, b is not promoted
// either; the next anchor to be enabled, c, takes over.
TEST_F(BannerAnchorTest, ThePollerIsKeptWhileDisabledAndReplacedOnceDestroyed) {
  BannerAnchor::useCheckBannerAnchorAutomatically() = true;
  BannerAnchor* a = Anchor("a");
  a->gameObject()->SetActive(false);
  Anchor("b");
  EXPECT_EQ(BannerAnchor::checkInstance().Get(), a) << "disabling keeps the poller";
  ads_.world().Destroy(a->gameObject());
  Frames(1);
  BannerAnchor* c = Anchor("c");
  EXPECT_EQ(BannerAnchor::checkInstance().Get(), c);
}

TEST_F(BannerAnchorTest, DisabledAnchorsLeaveTheListAndNoAdManagerMovesNothing) {
  BannerAnchor* a = Anchor("a");
  BannerAnchor* b = Anchor("b");
  // The list keeps the order in which the anchors were enabled.
  EXPECT_THAT(BannerAnchor::bannerAnchors(), ::testing::ElementsAre(a, b));
  a->gameObject()->SetActive(false);
  EXPECT_THAT(BannerAnchor::bannerAnchors(), ::testing::ElementsAre(b));
  // The manager goes before the first frame, so the pending placement of b finds none and leaves y
  // at 0.
  manager.reset();
  Frames(1);
  EXPECT_EQ(Y(b), 0);
}

TEST_F(BannerAnchorTest, WithoutACameraTheAnchorStaysAndSaysWhy) {
  // Created outside root, so the camera below root is not found for it although it exists in the
  // same world.
  auto* go = ads_.world().CreateGameObject("Lost");
  go->AddComponent<BannerAnchor>();
  Frames(1);
  EXPECT_EQ(go->transform().position().y, 0);
  EXPECT_THAT(ads_.log.From("BannerAnchor.UpdatePosition()_Camera_is_null_:_Go[Lost]"), ::testing::SizeIs(1));
}

// The main camera at (0, 0, -10) with size 5 on a 1080 x 1920 screen (aspect 0.5625).
class GUIAnchor2Test : public ::testing::Test {
 protected:
  // The camera is tagged as the main one because Make leaves viewCamera empty, and the anchors
  // then measure against the main camera.
  GUIAnchor2Test() {
    engine::Screen::SetResolution(1080, 1920);
    auto* camGo = world.CreateGameObject("Main Camera");
    camGo->tag = "MainCamera";
    camGo->transform().localPosition = {0, 0, -10};
    cam = camGo->AddComponent<engine::Camera>();
  }
  // Fields are set while the object is inactive, and activating it applies the anchor at once.
  // Callers can therefore read the result without a tick. The uneven position and the scale of 2
  // make moves, factors and untouched axes easy to tell apart.
  GUIAnchor2* Make(GUIAnchor2::Anchor anchor, GUIAnchor2::eScaleType scale = GUIAnchor2::eScaleType::NONE,
                   float rate = 1) {
    auto* go = world.CreateGameObject("item");
    go->SetActive(false);
    go->transform().localPosition = {1, 2, 3};
    go->transform().localScale = {2, 2, 2};
    auto* a = go->AddComponent<GUIAnchor2>();
    a->anchor = anchor;
    a->scale = scale;
    a->rate = rate;
    go->SetActive(true);
    return a;
  }
  engine::World world;
  engine::Camera* cam;
};

TEST_F(GUIAnchor2Test, MovesTowardsTheAnchoredEdges) {
  constexpr float s = 5, design = 0.6666667f, a = 0.5625f;
  // At the design aspect half the view is 5 x 0.6667 = 3.333 wide; on this screen it is 5 x 0.5625
  // = 2.8125, so a side item moves in by 0.5208. Vertically the correction is (0.6667 / 0.5625 -
  // 1) x 5 = 0.9259, outwards.
  const float across = s * (design - a), down = (design / a - 1) * s;
  struct Case {
    const char* name;
    GUIAnchor2::Anchor anchor;
    float rate;
    Vector3 want;
  };
  // An item tied to one edge is shifted by a fixed step times its rate. One tied to two opposite
  // edges has its coordinate multiplied instead: x goes from 1 to 0.84375 and y from 2 to 2.3704.
  // The z of 3 stays as it was in the whole table.
  const Case cases[] = {
      {"left", {true, false, false, false}, 1, {1 + across, 2, 3}},
      {"left at half rate", {true, false, false, false}, 0.5f, {1 + across / 2, 2, 3}},
      {"right", {false, true, false, false}, 1, {1 - across, 2, 3}},
      {"both sides", {true, true, false, false}, 1, {1 * a / design, 2, 3}},
      {"bottom", {false, false, false, true}, 1, {1, 2 - down, 3}},
      {"top at half rate", {false, false, true, false}, 0.5f, {1, 2 + down / 2, 3}},
      {"top and bottom", {false, false, true, true}, 1, {1, design * 2 / a, 3}},
      {"left and bottom", {true, false, false, true}, 1, {1 + across, 2 - down, 3}},
      {"none", {}, 1, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    const Vector3 p = Make(c.anchor, GUIAnchor2::eScaleType::NONE, c.rate)->transform().position();
    EXPECT_NEAR(p.x, c.want.x, 1e-5) << c.name;
    EXPECT_NEAR(p.y, c.want.y, 1e-5) << c.name;
    EXPECT_NEAR(p.z, c.want.z, 1e-5) << c.name;
  }
}

TEST_F(GUIAnchor2Test, ScalesByTheAspectRatio) {
  using S = GUIAnchor2::eScaleType;
  constexpr float design = 0.6666667f, a = 0.5625f;
  struct Case {
    S scale;
    Vector3 want;
  };
  // The starting scale is 2. The plain kinds multiply by a / design, 2 x 0.84375 = 1.6875, and
  // shrink on this narrow screen; the ORTH kinds multiply by the inverse, 2 x 1.18519 = 2.3704,
  // and grow. HORIZON changes x, while ORTH_HORIZON changes y.
  const Case cases[] = {
      {S::ALL, {2 * a / design, 2 * a / design, 2 * a / design}},
      {S::HORIZON, {2 * a / design, 2, 2}},
      {S::ORTH_ALL, {2 * design / a, 2 * design / a, 2 * design / a}},
      {S::ORTH_HORIZON, {2, 2 * design / a, 2}},
  };
  for (const Case& c : cases) {
    const Vector3 got = Make({}, c.scale)->transform().localScale;
    EXPECT_NEAR(got.x, c.want.x, 1e-5) << static_cast<int>(c.scale);
    EXPECT_NEAR(got.y, c.want.y, 1e-5) << static_cast<int>(c.scale);
    EXPECT_NEAR(got.z, c.want.z, 1e-5) << static_cast<int>(c.scale);
  }
}

// Two ways to do nothing: the camera already has the design aspect, or the aspect lies outside the
// anchor's range.
TEST_F(GUIAnchor2Test, TheDesignAspectOrOneOutsideTheRangeIsLeftAlone) {
  cam->SetAspect(0.6666667f);
  EXPECT_EQ(Make({true, false, true, false}, GUIAnchor2::eScaleType::ALL)->transform().localScale,
            (Vector3{2, 2, 2}));
  // Goes back to the screen's aspect of 0.5625, which is below the range's minimum of 0.6, so the
  // left anchor does not move its object.
  cam->ResetAspect();
  auto* go = world.CreateGameObject("ranged");
  go->SetActive(false);
  go->transform().localPosition = {1, 2, 3};
  auto* anchor = go->AddComponent<GUIAnchor2>();
  anchor->anchor.left = true;
  anchor->range = {0.6f, 2};
  go->SetActive(true);
  EXPECT_EQ(go->transform().position(), (Vector3{1, 2, 3}));
  EXPECT_EQ(anchor->range.ToString(), "min(0.6), max(2)");
}

TEST_F(GUIAnchor2Test, LandscapeDesignFlipsTheCameraAspect) {
  engine::Screen::SetOrientation(ScreenOrientation::LandscapeLeft);
  // a = 1 / 0.5625, wider than the 1.5 design: sides move apart, the vertical step is skipped.
  const Vector3 p = Make({true, false, false, true})->transform().position();
  // 5 x (1.5 - 1.7778) is -1.3889, so the same formula that moves a left item inwards on a narrow
  // screen moves it outwards here, from 1 to -0.3889.
  EXPECT_NEAR(p.x, 1 + 5 * (1.5f - 1 / 0.5625f), 1e-5);
  EXPECT_EQ(p.y, 2);
}

// A fixed orientation decides by itself, whatever the permissions say. With auto-rotation, one
// permitted landscape side is enough to make the answer false. Unknown counts as portrait even
// with both sides permitted.
TEST_F(GUIAnchor2Test, PortraitFromTheOrientationAndRotationPermissions) {
  struct Case {
    ScreenOrientation o;
    bool left, right, portrait;
  };
  const Case cases[] = {
      {ScreenOrientation::Portrait, true, true, true},
      {ScreenOrientation::PortraitUpsideDown, true, true, true},
      {ScreenOrientation::LandscapeLeft, false, false, false},
      {ScreenOrientation::LandscapeRight, false, false, false},
      {ScreenOrientation::AutoRotation, true, false, false},
      {ScreenOrientation::AutoRotation, false, true, false},
      {ScreenOrientation::AutoRotation, false, false, true},
      {ScreenOrientation::Unknown, true, true, true},
  };
  for (const Case& c : cases) {
    auto& s = engine::Screen::Settings();
    s.orientation = c.o;
    s.autorotateToLandscapeLeft = c.left;
    s.autorotateToLandscapeRight = c.right;
    EXPECT_EQ(GUIAnchor2::IsPortrate(), c.portrait) << static_cast<int>(c.o) << c.left << c.right;
  }
}

TEST_F(GUIAnchor2Test, BothSidesWithoutACameraWarn) {
  testutil::LogCapture log;
  // Make sets no viewCamera, and anchoring both sides warns about that although a main camera
  // exists.
  Make({true, true, false, false});
  EXPECT_THAT(log.From("Invalid Camera !!!"), ::testing::SizeIs(1));
  Make({true, false, false, false});
  // Still one line in total: anchoring a single side without a viewCamera adds no warning.
  EXPECT_THAT(log.From("Invalid Camera !!!"), ::testing::SizeIs(1));
}

// A toolkit camera of native 640 x 960 on a 1080 x 1920 screen: fit height shows 540 native
// units across, fit width 1137.78 down.
class StretcherTest : public ::testing::Test {
 protected:
  StretcherTest() {
    engine::Screen::SetResolution(1080, 1920);
    auto* camGo = world.CreateGameObject("cam");
    camGo->AddComponent<engine::Camera>();
    kit = camGo->AddComponent<SpriteKitCamera>();
    kit->nativeResolutionWidth = 640;
    kit->nativeResolutionHeight = 960;
  }
  engine::World world;
  SpriteKitCamera* kit;
};

TEST_F(StretcherTest, SlicedSpriteDimensionsBySideAndScaleMode) {
  using Mode = SpriteKitCamera::AutoScaleMode;
  using Side = Stretcher::STRETCH_SIDE;
  // At fit width 1080 pixels show 640 units, so 1920 pixels show 1137.78.
  const float fitW = 1920.0f * 640 / 1080;
  struct Case {
    Mode mode;
    Side side;
    bool rate;
    engine::Vector2 want;
  };
  // BOTH takes the view's size outright. HORIZONTAL takes its width and, with rateMaintain, scales
  // the height to match: 100 x 540 / 200 = 270. VIRTICAL keeps the width of 200 even with
  // rateMaintain; in fit width without it the sprite stays 200 x 100. With no scale mode nothing
  // changes.
  const Case cases[] = {
      {Mode::FitHeight, Side::BOTH, true, {540, 960}},
      {Mode::FitHeight, Side::HORIZONTAL, true, {540, 100 * 540 / 200.0f}},
      {Mode::FitHeight, Side::HORIZONTAL, false, {540, 100}},
      {Mode::FitHeight, Side::VIRTICAL, true, {200, 960}},
      {Mode::FitWidth, Side::BOTH, true, {640, fitW}},
      {Mode::FitWidth, Side::HORIZONTAL, true, {640, 100 * 640 / 200.0f}},
      {Mode::FitWidth, Side::HORIZONTAL, false, {640, 100}},
      {Mode::FitWidth, Side::VIRTICAL, true, {200, fitW}},
      {Mode::FitWidth, Side::VIRTICAL, false, {200, 100}},
      {Mode::None, Side::BOTH, true, {200, 100}},
  };
  for (const Case& c : cases) {
    kit->resolutionOverride.autoScaleMode = c.mode;
    auto* go = world.CreateGameObject("bg");
    auto* sprite = go->AddComponent<engine::SpriteKitSlicedSprite>();
    sprite->dimensions = {200, 100};
    auto* s = go->AddComponent<Stretcher>();
    s->cam = kit;
    s->side = c.side;
    s->rateMaintain = c.rate;
    // The first tick does the stretching, after the fields above have been set.
    world.Tick(1.0f / 60);
    EXPECT_NEAR(sprite->dimensions.x, c.want.x, 1e-3)
        << static_cast<int>(c.mode) << static_cast<int>(c.side) << c.rate;
    EXPECT_NEAR(sprite->dimensions.y, c.want.y, 1e-3)
        << static_cast<int>(c.mode) << static_cast<int>(c.side) << c.rate;
  }
}

TEST_F(StretcherTest, PlainRendererIsScaledToTheViewAndNoRendererIsLeftAlone) {
  auto* go = world.CreateGameObject("plain");
  // The scale is assigned, not multiplied: a starting 3 has no part in the results 5.4 and 4.8,
  // and z ends at 1.
  go->transform().localScale = {3, 3, 3};
  go->AddComponent<engine::SpriteRenderer>()->size = {100, 200, 0};
  go->AddComponent<Stretcher>()->cam = kit;
  auto* bare = world.CreateGameObject("bare");
  bare->transform().localScale = {3, 3, 3};
  bare->AddComponent<Stretcher>()->cam = kit;
  world.Tick(1.0f / 60);
  // The view: 1080 x 1920 pixels at 960 native units high is 540 x 960.
  EXPECT_NEAR(go->transform().localScale.x, 540 / 100.0f, 1e-4);
  EXPECT_NEAR(go->transform().localScale.y, 960 / 200.0f, 1e-4);
  EXPECT_EQ(go->transform().localScale.z, 1);
  EXPECT_EQ(bare->transform().localScale, (Vector3{3, 3, 3}));
}

// The kit's components come from scene descriptions with their fields, and their references by
// the names of other objects of the description, found nearest first (a sibling "cam" before a
// far one); a name that matches nothing leaves the reference empty.
TEST(KitDescriptions, ComponentsTakeTheirFieldsAndNamedReferences) {
  engine::World world;
  // The types are registered before the description that names them is parsed and built.
  presentation::RegisterComponentTypes();
  auto scene = engine::SceneDescription::Parse("kit", R"({"objects": [
      {"name": "far", "children": [{"name": "cam", "components": [{"type": "Camera"}]}]},
      {"name": "screen", "children": [
        {"name": "cam", "components": [{"type": "Camera"}, {"type": "SpriteKitCamera"}]},
        {"name": "anchor", "components": [{"type": "GUIAnchor2", "viewCamera": "cam", "range": [0.5, 1.5],
          "anchor": {"top": true}, "scale": "ORTH_ALL", "rate": 2}]},
        {"name": "banner", "components": [{"type": "BannerAnchor", "offsetMilli": 3}]},
        {"name": "stretch", "components": [{"type": "SpriteRenderer"}, {"type": "Stretcher", "cam": "cam", "side": "HORIZONTAL"}]},
        {"name": "target", "components": [{"type": "SpriteKitSprite"}]},
        {"name": "colour", "components": [{"type": "ColorButton", "targetObject": "target", "randomColor": true,
          "downColor": [1, 0, 0]}]},
        {"name": "switch", "components": [{"type": "SpriteKitUIItem"}, {"type": "IOSSwitch", "cam": "cam", "bgFront": "front",
          "handlerOffsetX": 0.2}], "children": [{"name": "front", "components": [{"type": "SpriteKitSprite"}]}]},
        {"name": "input", "components": [{"type": "InputManager"}, {"type": "InputPatternManager", "viewCamera": "none"}]},
        {"name": "list", "components": [{"type": "ScrollView", "itemRoot": "items", "viewCamera": "cam"}],
          "children": [{"name": "items"}]}]}]})",
                                               nullptr);
  // Stops here if the text was not accepted, before the null result would be used.
  ASSERT_TRUE(scene);
  scene->Build(world);
  engine::GameObject* screen = world.Find("screen");
  // Reached through its parent, because two objects are called "cam" and a search of the world by
  // name could return the far one.
  engine::Camera* cam = screen->transform().Find("cam")->gameObject()->GetComponent<engine::Camera>();
  auto* anchor = world.Find("anchor")->GetComponent<GUIAnchor2>();
  EXPECT_EQ(anchor->viewCamera.Get(), cam) << "the sibling, not the far one";
  EXPECT_FLOAT_EQ(anchor->range.min, 0.5f);
  EXPECT_TRUE(anchor->anchor.top);
  EXPECT_EQ(anchor->scale, GUIAnchor2::eScaleType::ORTH_ALL);
  EXPECT_FLOAT_EQ(anchor->rate, 2);
  EXPECT_FLOAT_EQ(world.Find("banner")->GetComponent<BannerAnchor>()->offsetMilli, 3);
  auto* stretch = world.Find("stretch")->GetComponent<Stretcher>();
  // The field's type picks the component: the name "cam" gives the anchor a Camera, and gives the
  // stretcher the SpriteKitCamera on the same object.
  EXPECT_EQ(stretch->cam.Get(), cam->gameObject()->GetComponent<engine::SpriteKitCamera>());
  EXPECT_EQ(stretch->side, Stretcher::STRETCH_SIDE::HORIZONTAL);
  auto* colour = world.Find("colour")->GetComponent<ColorButton>();
  EXPECT_EQ(colour->targetObject.Get(), world.Find("target"));
  EXPECT_TRUE(colour->randomColor);
  auto* sw = world.Find("switch")->GetComponent<IOSSwitch>();
  EXPECT_EQ(sw->cam.Get(), cam);
  // The same holds for sprites, and the name may be that of a child. A field that refers to an
  // object, such as itemRoot below, takes the object itself.
  EXPECT_EQ(sw->bgFront.Get(), world.Find("front")->GetComponent<engine::SpriteKitSprite>());
  EXPECT_FLOAT_EQ(sw->handlerOffsetX, 0.2f);
  EXPECT_NE(world.Find("input")->GetComponent<InputManager>(), nullptr);
  // "none" matches no object, so the reference stays empty and the component is still built.
  EXPECT_EQ(world.Find("input")->GetComponent<InputPatternManager>()->viewCamera.Get(), nullptr);
  auto* list = world.Find("list")->GetComponent<OmbCommon::ScrollView>();
  EXPECT_EQ(list->itemRoot.Get(), world.Find("items"));
  EXPECT_EQ(list->viewCamera.Get(), cam);
}

}  // namespace
