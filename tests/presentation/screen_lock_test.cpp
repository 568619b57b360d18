/*
 * Checks a plain on/off screen lock and a counted one by their state, the look of their indicator
 * and the touches that still reach objects behind them. Input is fed first and takes effect as the
 * world ticks, so the touch helpers do both in that order. The lock's touch catcher is placed from
 * the cameras present at the Lock call, so a camera made later needs another Lock. The last test
 * also draws into a memory surface and reads back a pixel to measure the dimming.
 */
#include "presentation/widgets/screen_lock.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/input/collider.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/render/renderers.h"
#include "engine/render/screen.h"
#include "presentation/widgets/indicator_with_message.h"
#include "tests/foundation/log_capture.h"

namespace {

using ZarnModule::Core::IndicatorWithMessage;
using ZarnModule::Core::ScreenLock;
using ZarnModule::Core::ScreenMultiLock;

engine::World::Options Opts() {
  engine::World::Options o;
  o.resourcesRoot = PP_SOURCE_DIR "/assets/Resources";
  return o;
}

// Counts the touches that reach its object.
struct TouchRecorder : engine::Component {
  // Began and Ended both add one, so a tap that gets through counts 2.
  int touches = 0;
  TouchRecorder() {
    OnMessage("OnTouchBegan", [this](const std::any&) { ++touches; });
    OnMessage("OnTouchEnded", [this](const std::any&) { ++touches; });
  }
};

class ScreenLockTest : public ::testing::Test {
 protected:
  testutil::LogCapture logs;
  engine::World world{Opts()};
};

TEST_F(ScreenLockTest, CoreLockIsOneFlagWithTheIndicatorsLook) {
  ScreenLock::Lock();
  // Nothing in the test makes an indicator, so Lock itself has to supply it.
  auto* ind = IndicatorWithMessage::instance();
  ASSERT_TRUE(ind);
  EXPECT_TRUE(ScreenLock::IsLock());
  EXPECT_TRUE(ind->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(ind->curtain->color.a, 0) << "invisible";
  EXPECT_FALSE(ind->indicator->activeSelf());
  // Invisible, it still catches touches: a button behind it hears none until the unlock.
  auto* cam = world.CreateGameObject("cam");
  cam->tag = "MainCamera";
  cam->transform().localPosition = {0, 0, -10};
  cam->AddComponent<engine::Camera>();
  auto* behind = world.CreateGameObject("behind");
  // Centred on the camera's axis and 20 units wide, it lies under the middle of the screen, where
  // the touch lands.
  behind->AddComponent<engine::BoxCollider>()->size = {20, 20, 1};
  auto* heard = behind->AddComponent<TouchRecorder>();
  ScreenLock::Lock();  // the catcher follows the main camera made above
  auto touch = [&] {
    const engine::Vector2 centre{engine::Screen::width() / 2.0f, engine::Screen::height() / 2.0f};
    // Began and Ended go into separate input frames; the three ticks below leave one to spare.
    engine::Input::Feed({{engine::InputEvent::TouchAt(0, engine::TouchPhase::Began, centre)},
                         {engine::InputEvent::TouchAt(0, engine::TouchPhase::Ended, centre)}});
    for (int i = 0; i < 3; ++i) world.Tick(1.0f / 60);
  };
  touch();
  EXPECT_EQ(heard->touches, 0) << "the lock caught the touch";
  // One Unlock undoes the two Lock calls above, since the lock is a flag and not a count.
  ScreenLock::Unlock();
  touch();
  EXPECT_EQ(heard->touches, 2) << "unlocked, the touch goes through";
  ScreenLock::Lock();
  ScreenLock::Lock(true);
  EXPECT_FLOAT_EQ(ind->curtain->color.a, 0.8f);
  EXPECT_EQ(ScreenLock::Text(), "Loading...");
  EXPECT_TRUE(ind->indicator->activeSelf());
  // A text given without the indicator is dropped, so Text() is empty and not "hidden".
  ScreenLock::Lock(false, "hidden");
  EXPECT_EQ(ScreenLock::Text(), "");
  // Also a check of the overload: a string literal converts to bool more readily than to
  // std::string, so with just those two parameter types it would arrive as true.
  ScreenLock::Lock("Wait");
  EXPECT_EQ(ZarnModule::Utility::ScreenLock::Text(), "Wait");
  ScreenLock::Unlock();
  EXPECT_FALSE(ScreenLock::IsLock());
  EXPECT_FALSE(ind->gameObject()->activeSelf());
}

TEST_F(ScreenLockTest, TheCollectorMovesOneUnitInFrontOfTheMainCamera) {
  auto* cam = world.CreateGameObject("cam");
  cam->tag = "MainCamera";
  cam->transform().localPosition = {1, 2, -10};
  cam->AddComponent<engine::Camera>();
  ZarnModule::Utility::ScreenLock::Lock();
  // One unit along z from the camera: -10 + 1 = -9, with x and y taken over.
  EXPECT_EQ(IndicatorWithMessage::instance()->boxCollider->transform().position(), (engine::Vector3{1, 2, -9}));
}

TEST_F(ScreenLockTest, CountedLockCountsAndKeepsItsOwnIndicator) {
  ScreenMultiLock::Lock();
  ScreenMultiLock::Lock(true);
  ScreenMultiLock::Unlock();
  // Two locks less one unlock leave a count of 1, so the screen is still locked.
  EXPECT_TRUE(ScreenMultiLock::IsLock());
  EXPECT_EQ(ScreenMultiLock::lockCount(), 1);
  ScreenLock::Lock();
  ScreenLock::Unlock();
  EXPECT_EQ(ScreenMultiLock::Text(), "Loading...") << "the core unlock hides only its own indicator";
  ScreenMultiLock::Unlock();
  EXPECT_FALSE(ScreenMultiLock::IsLock());
  logs.Clear();
  // The level is lowered to Verbose so that the message below isn't filtered out.
  ZarnPlatform::Diagnostics::Debugger::SetCurrentLogLevel(ZarnPlatform::Diagnostics::LogLevel::Verbose);
  // An unlock too many is logged and leaves the count at 0 instead of taking it to -1.
  ScreenMultiLock::Unlock();
  EXPECT_EQ(ScreenMultiLock::lockCount(), 0);
  EXPECT_EQ(logs.From("Cannot Unlock").size(), 1u);
  EXPECT_EQ(logs.From("Cannot Unlock")[0], "Cannot Unlock: check your Lock,Unlock pair");
}

// Only Ended counts here, so a tap that gets through adds 1.
struct Taps : engine::Component {
  int ended = 0;
  Taps() {
    OnMessage("OnTouchEnded", [this](const std::any&) { ++ended; });
  }
};

// Without a main camera the lock's collider stands in front of the frontmost camera: a tap on a
// button below it reaches nothing until the unlock; with the curtain the picture is 80 % darker.
TEST_F(ScreenLockTest, TheLockDimsAndBlocksTapsOnTheScreenBelow) {
  // Both cameras stand at the same spot without the MainCamera tag; the one at depth 3 is in
  // front.
  for (float depth : {0.0f, 3.0f}) {
    auto* cam = world.CreateGameObject("cam");
    cam->transform().localPosition = {0, 0, -10};
    cam->AddComponent<engine::Camera>()->depth = depth;
  }
  auto* button = world.CreateGameObject("button");
  // Five units from the cameras at z -10, so the lock's collider has to stand nearer than that to
  // catch the tap.
  button->transform().localPosition = {0, 0, -5};
  button->AddComponent<engine::BoxCollider>()->size = {2, 2, 0.2f};
  auto* taps = button->AddComponent<Taps>();
  auto* white = world.CreateGameObject("white")->AddComponent<engine::SpriteRenderer>();
  white->spriteName = "cover";
  // Large enough to fill the picture, so the centre pixel reads 255 when nothing dims it.
  white->size = {20, 20, 0};
  auto tap = [&] {
    engine::Input::Feed({{engine::InputEvent::TouchAt(0, engine::TouchPhase::Began, {540, 960})},
                         {engine::InputEvent::TouchAt(0, engine::TouchPhase::Ended, {540, 960})}});
    for (int i = 0; i < 3; ++i) world.Tick(1.0f / 60);
  };
  // A tenth of 1080 x 1920 each way, which keeps the aspect ratio and makes drawing cheap.
  constexpr int kW = 108, kH = 192;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
  // The renderer draws straight into the surface's pixels, so the surface has to outlive it.
  SDL_Renderer* target = SDL_CreateSoftwareRenderer(surface);
  auto red = [&] {
    engine::render::DrawFrame(world, target, kW, kH);
    Uint8 r, g, b;
    // pitch is in bytes and a pixel takes 4, so the row offset is divided by 4. With a pitch of
    // 432, the centre is at index 96 * 432 / 4 + 54 = 10422.
    SDL_GetRGB(static_cast<Uint32*>(surface->pixels)[(kH / 2) * surface->pitch / 4 + kW / 2], surface->format, &r, &g, &b);
    return static_cast<int>(r);
  };

  ScreenLock::Lock(true);
  tap();
  EXPECT_EQ(taps->ended, 0) << "the lock catches the tap";
  // 20 % of 255 is 51; the tolerance of 3 allows for rounding in the blend.
  EXPECT_NEAR(red(), 51, 3) << "80 % black over white";
  ScreenLock::Unlock();
  tap();
  EXPECT_EQ(taps->ended, 1);
  EXPECT_EQ(red(), 255);
  // Textures belong to their renderer and must go before it, and the surface it draws on goes
  // last.
  engine::render::ReleaseTextures(world, target);
  SDL_DestroyRenderer(target);
  SDL_FreeSurface(surface);
}

}  // namespace
