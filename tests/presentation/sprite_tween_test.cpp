/*
 * Checks timed colour, rotation, scale and position effects on sprites, the press colour feedback,
 * the text wrapper and the pixel, millimetre and canvas conversions. The tween tests share a
 * fixture with a camera and a red sprite: a call starts an effect, ticks of chosen length advance
 * it, and the object's state is compared with the eased value for that time. The conversion tests
 * set platform, density and resolution themselves.
 */
#include <gtest/gtest.h>

#include "engine/core/application.h"
#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"
#include "engine/input/collider.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "presentation/spritekit/ombtool.h"
#include "presentation/spritekit/scene_object_ext2.h"
#include "presentation/spritekit/sprite_text_wrap.h"
#include "presentation/spritekit/ui_color_up_down.h"
#include "sdk/android/android_device.h"
#include "tests/foundation/log_capture.h"

namespace {

using OmbCommon::SceneObjectExt2;
using engine::Color;
using engine::Vector3;

class SpriteTweens : public ::testing::Test {
 protected:
  testutil::LogCapture logs;
  engine::World world;
  engine::GameObject* go = nullptr;
  engine::SpriteKitSprite* sprite = nullptr;
  void SetUp() override {
    engine::GameObject* cam = world.CreateGameObject("cam");
    cam->tag = "MainCamera";
    cam->AddComponent<engine::Camera>()->orthographicSize = 5;
    go = world.CreateGameObject("target");
    sprite = go->AddComponent<engine::SpriteKitSprite>();
    sprite->color = {1, 0, 0, 1};
    // The height of 2 matters for PositionFromBottom, which places the sprite by its lower edge.
    sprite->size = {1, 2, 0};
  }
  // Alpha after each step of `dt` for `steps` steps.
  std::vector<float> Alphas(int steps, float dt) {
    std::vector<float> out;
    for (int i = 0; i < steps; ++i) {
      world.Tick(dt);
      out.push_back(sprite->color.a);
    }
    return out;
  }
};

TEST_F(SpriteTweens, BlinkHalfCyclesAndCounts) {
  // Two blinks a second make half-cycles of 0.25 s. A step of 0.125 s lands at the middle and end
  // of each, where out-quad gives 0.75 and the full value.
  ASSERT_TRUE(SceneObjectExt2::Blink(go, 2));
  EXPECT_EQ(sprite->color.a, 0);
  auto a = Alphas(8, 0.125f);  // half-cycles of 0.25 s, endlessly
  const std::vector<float> want = {0.75f, 1, 0.75f, 0, 0.75f, 1, 0.75f, 0};
  for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(a[i], want[i], 1e-4) << i;

  // A negative rate starts nothing but still stops the running blink. The tick comes before the
  // count so that the engine can drop the stopped tween.
  EXPECT_EQ(SceneObjectExt2::Blink(go, -1), nullptr);
  world.Tick(0.1f);
  EXPECT_EQ(engine::TweenEngine::Get().ActiveCount(), 0) << "the blink was killed and none started";

  // Three blinks are six half-cycles, each going to alpha 0.8 or back. An even number ends at the
  // starting alpha of 0.
  auto t = SceneObjectExt2::Blink2(go, 3, 1, 0.8f);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->loops(), 6);
  EXPECT_FLOAT_EQ(t->Duration(), 0.5f);
  world.Tick(0.5f);
  EXPECT_NEAR(sprite->color.a, 0.8f, 1e-4);
  for (int i = 0; i < 5; ++i) world.Tick(0.5f);
  EXPECT_FALSE(t->IsActive());
  EXPECT_NEAR(sprite->color.a, 0, 1e-4) << "six half-cycles end where they began";
  // Succeeds even though the blink has already finished, and resets the sprite to opaque white,
  // not to its earlier red.
  EXPECT_TRUE(SceneObjectExt2::StopBlink(go));
  EXPECT_EQ(sprite->color, (Color{1, 1, 1, 1}));
}

TEST_F(SpriteTweens, FadeInStartsTransparentInTheSameColour) {
  SceneObjectExt2::FadeIn(go, 1, 0.5f);
  // The alpha drops to 0 in the call itself, before any tick, so the sprite does not show at full
  // strength for a frame.
  EXPECT_EQ(sprite->color, (Color{1, 0, 0, 0}));
  world.Tick(1);
  EXPECT_EQ(sprite->color, (Color{1, 0, 0, 0.5f}));
  bool done = false;
  // The true flag deactivates the object when the fade ends, in addition to running the callback.
  SceneObjectExt2::FadeOut(go, 0.5f, true, [&] { done = true; });
  world.Tick(0.5f);
  EXPECT_TRUE(done);
  EXPECT_FALSE(go->activeSelf());
}

TEST_F(SpriteTweens, ColouredPartsInOrder) {
  EXPECT_EQ(SceneObjectExt2::FindColoredObject(go), sprite);
  engine::GameObject* plain = world.CreateGameObject("plain");
  auto* r = plain->AddComponent<engine::MeshRenderer>();
  EXPECT_EQ(SceneObjectExt2::FindColoredObject(plain), nullptr) << "no material";
  r->sharedMaterial = std::make_shared<engine::Material>();
  EXPECT_EQ(SceneObjectExt2::FindColoredObject(plain), nullptr);
  // Two lookups have failed by now, yet only one line is logged.
  EXPECT_EQ(logs.From("FindColoredObject Fail : plain").size(), 1u);
  // A material alone is not enough: the renderer counts as coloured once its material has a _Color
  // property.
  r->sharedMaterial->SetColor("_Color", {0, 1, 0, 1});
  EXPECT_EQ(SceneObjectExt2::FindColoredObject(plain), r);
  SceneObjectExt2::ChangeColor(plain, 1, Color{0, 0, 1, 1});
  world.Tick(1);
  EXPECT_EQ(r->material()->color(), (Color{0, 0, 1, 1}));
}

TEST_F(SpriteTweens, RoundSpinsBeyond360AndANegativeDurationLoopsOneTurnAFrame) {
  // Two turns in one second at constant speed: -360 degrees at half time and -720 at the end. The
  // angle is not wrapped, which would make whole turns look like no movement.
  SceneObjectExt2::Round(go, 2, 1, true);
  world.Tick(0.5f);
  EXPECT_FLOAT_EQ(go->transform().localRotationZ, -360);
  world.Tick(0.5f);
  EXPECT_FLOAT_EQ(go->transform().localRotationZ, -720);

  auto t = SceneObjectExt2::Round(go, 1, -1, false);
  EXPECT_EQ(t->loops(), -1);
  // Each tick completes exactly one loop, however short the tick, and the tween stays active
  // because its loop count is -1.
  for (int i = 0; i < 3; ++i) world.Tick(0.02f);
  EXPECT_EQ(t->CompletedLoops(), 3);
  EXPECT_TRUE(t->IsActive());
}

TEST_F(SpriteTweens, PopsAndPositionFromBottom) {
  go->transform().localScale = {0, 0, 0};
  go->SetActive(false);
  // Popup has to activate the object itself, since the test hides it first.
  SceneObjectExt2::Popup(go, 0.3f);
  world.Tick(0.3f);
  EXPECT_TRUE(go->activeSelf());
  EXPECT_EQ(go->transform().localScale, (Vector3{1, 1, 1}));
  SceneObjectExt2::Popout(go, 0.2f, false);
  world.Tick(0.2f);
  EXPECT_TRUE(go->activeSelf());
  EXPECT_FALSE(sprite->enabled()) << "without the flag only the renderer is off";

  go->transform().localScale = {1, 1, 1};
  go->transform().localPosition = {1, 7, 3};
  SceneObjectExt2::PositionFromBottom(go, 0);
  // The view's lower edge is at -5 and half the sprite's height is 1, so its centre goes to -4; x
  // and z are kept. The offset is in pixels: 192 of them are 1920 / 10, one unit, which gives -3.
  EXPECT_EQ(go->transform().localPosition, (Vector3{1, -4, 3}));
  SceneObjectExt2::PositionFromBottom(go, 192);
  EXPECT_FLOAT_EQ(go->transform().localPosition.y, -3);
}

TEST_F(SpriteTweens, PressColourKeepsAGreyChildGrey) {
  // The touch at the screen's centre needs a collider to hit, and the object lies at the origin in
  // front of the camera.
  go->AddComponent<engine::BoxCollider>()->size = {2, 2, 1};
  go->AddComponent<engine::SpriteKitUIItem>();
  engine::GameObject* child = world.CreateGameObject("child", go);
  auto* grey = child->AddComponent<engine::SpriteKitSprite>();
  grey->color = {0.5f, 0.5f, 0.5f, 1};
  auto* feedback = go->AddComponent<UIColorUpDown>();
  feedback->isChildTween = true;
  feedback->downColor = {1, 1, 1, 1};
  feedback->upColor = {0.9f, 0.9f, 0.9f, 1};
  world.Tick(0.02f);
  EXPECT_EQ(sprite->color, (Color{0.9f, 0.9f, 0.9f, 1})) << "the target's own sprite rests in upColor";
  engine::Input::Feed({{engine::InputEvent::TouchAt(0, engine::TouchPhase::Began, {540, 960})}});
  // Fifteen ticks make 0.3 s, enough for the colour change to finish before it is compared.
  for (int i = 0; i < 15; ++i) world.Tick(0.02f);
  // The child takes part through isChildTween, yet its grey survives the press while the parent's
  // sprite goes to downColor.
  EXPECT_EQ(grey->color, (Color{0.5f, 0.5f, 0.5f, 1}));
  EXPECT_EQ(sprite->color, (Color{1, 1, 1, 1}));
  engine::Input::Feed({{engine::InputEvent::TouchAt(0, engine::TouchPhase::Ended, {540, 960})}});
  for (int i = 0; i < 15; ++i) world.Tick(0.02f);
  EXPECT_EQ(sprite->color, (Color{0.9f, 0.9f, 0.9f, 1}));
}

TEST(SpriteTextWrap, RewritesOnlyOnChange) {
  engine::World world;
  auto* mesh = world.CreateGameObject("t")->AddComponent<engine::SpriteKitTextMesh>();
  SpriteTextWrap<int> wrap(mesh, 3, "{0}");
  EXPECT_EQ(mesh->text, "3");
  EXPECT_EQ(mesh->commits(), 1);
  wrap.SetValue(3);
  EXPECT_EQ(mesh->commits(), 1);
  // Setting a converter does not rewrite the text by itself: the total of two commits below is the
  // constructor's "3" and the later "x4".
  wrap.SetCustomConverter([](const int& v) { return "x" + std::to_string(v); });
  wrap.SetValue(4);
  EXPECT_EQ(mesh->text, "x4");
  wrap.setValue(4);
  EXPECT_EQ(mesh->commits(), 2) << "the same text is not committed again";
}

TEST(SpriteKitOmbTool, DensityAndConversions) {
  using ZarnModule::SpriteKit::OmbTool;
  testutil::LogCapture logs;
  engine::World world;
  engine::Application::Settings().platform = engine::RuntimePlatform::LinuxPlayer;
  EXPECT_EQ(OmbTool::GetScreenDPI(), 160);
  EXPECT_EQ(logs.From("This device is not supported. Default DPI Return.").size(), 1u);
  engine::Application::Settings().platform = engine::RuntimePlatform::Android;
  // 254 dots per inch is 254 / 25.4 = 10 pixels per millimetre, which keeps the conversions below
  // simple.
  sdk::android::AndroidDevice::Current().ydpi = 254;
  EXPECT_EQ(OmbTool::GetScreenDPI(), 254);

  // Without a camera each conversion returns -1 and logs one assertion, hence the three lines
  // counted afterwards.
  for (float r : {OmbTool::ConvertPixelToMillimeter(nullptr, 10), OmbTool::ConvertPixelToWorldLength(nullptr, 10),
                  OmbTool::ConvertMillimeterToWorldLength(nullptr, 10)})
    EXPECT_EQ(r, -1);
  EXPECT_EQ(logs.From("[ASSERT]_Camera_is_null").size(), 3u);
  auto* cam = world.CreateGameObject("cam")->AddComponent<engine::Camera>();
  EXPECT_FLOAT_EQ(OmbTool::ConvertPixelToMillimeter(cam, 100), 10);
  EXPECT_FLOAT_EQ(OmbTool::ConvertPixelToWorldLength(cam, 192), 1);
  // One millimetre is 10 pixels, and a pixel is 10 / 1920 units, so the result is about 0.052.
  EXPECT_FLOAT_EQ(OmbTool::ConvertMillimeterToWorldLength(cam, 1), 10.0f / 1920 * 10);
}

TEST(SpriteKitOmbTool, RateCanvasPixelFollowsTheLongSideOfAHeightMatchedScaler) {
  using ZarnModule::SpriteKit::OmbTool;
  testutil::LogCapture logs;
  engine::World world;
  engine::CanvasScaler scaler;
  scaler.referenceResolution = {720, 1280};
  scaler.matchWidthOrHeight = 1;
  engine::Screen::SetResolution(1080, 1920);
  // The portrait rate is 1920 / 1280 = 1.5. In landscape the screen's width is divided by the
  // reference width of 720, giving about 3.56.
  EXPECT_FLOAT_EQ(OmbTool::GetRateCanvasPixel(&scaler), 1.5f) << "portrait: by height";
  engine::Screen::SetResolution(2560, 1440);
  EXPECT_FLOAT_EQ(OmbTool::GetRateCanvasPixel(&scaler), 2560.0f / 720) << "landscape: by width";
  // Checked before the two bad calls below, so it shows that valid scalers log no assertion in
  // either orientation.
  EXPECT_TRUE(logs.From("[ASSERT]_").empty());
  scaler.matchWidthOrHeight = 0;
  OmbTool::GetRateCanvasPixel(&scaler);
  EXPECT_EQ(OmbTool::GetRateCanvasPixel(nullptr), 1);
  EXPECT_EQ(logs.From("[ASSERT]_CanvasScaler_does_not_match_by_height").size(), 1u);
  EXPECT_EQ(logs.From("[ASSERT]_CanvasScaler_is_null").size(), 1u);
  // The resolution is static state, so it is put back for tests that touch the centre at (540,
  // 960).
  engine::Screen::SetResolution(1080, 1920);
}

}  // namespace
