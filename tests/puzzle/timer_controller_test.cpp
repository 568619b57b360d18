/*
 * Pins down a countdown clock: the seconds given for a board width and their text, then one timer
 * driven by world ticks through set, run, pause and its single completion. The second test is one
 * sequence, so each expected time builds on the ticks before it.
 */
#include "puzzle/play/timer_controller.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/render/renderers.h"
#include "presentation/director/scene.h"
#include "puzzle/play/setting_in_game_ui.h"

namespace {

TEST(TimerController, SecondsByWidthAndTheirText) {
  // Widths 4 and 16 fall outside 5 to 15 and get the same 375 seconds as width 15.
  const struct {
    int width, seconds;
  } cases[] = {{5, 45}, {6, 60}, {7, 75}, {8, 90}, {9, 120}, {10, 150}, {11, 180}, {12, 225},
               {13, 270}, {14, 315}, {15, 375}, {4, 375}, {16, 375}};
  for (const auto& c : cases) EXPECT_EQ(TimerController::GetTimerTick(c.width), c.seconds) << c.width;
  // The fraction is cut, not rounded, so 59.9 stays below a minute.
  EXPECT_EQ(TimerController::GetSecondedString(59.9f), "00:59");
  EXPECT_EQ(TimerController::GetSecondedString(60), "01:00");
  EXPECT_EQ(TimerController::GetSecondedString(45), "00:45");
  EXPECT_EQ(TimerController::GetSecondedString(375), "06:15");
}

TEST(TimerController, CountsDownStandsWhileThePanelIsOpenAndCompletesOnce) {
  engine::World world;
  auto* go = world.CreateGameObject("Timer");
  auto* timer = go->AddComponent<TimerController>();
  timer->txtTimer = world.CreateGameObject("txt", go)->AddComponent<engine::TextMesh>();
  int completed = 0;
  TimerController::onTimerComplete().Add({nullptr, "count"}, [&] { ++completed; });
  timer->Set(1);
  EXPECT_EQ(timer->txtTimer->text, "00:01");
  world.Tick(0.5f);
  EXPECT_FLOAT_EQ(timer->Timer, 1) << "idle until run";
  timer->Run();
  world.Tick(0.25f);
  EXPECT_FLOAT_EQ(timer->Timer, 0.75f);
  EXPECT_FLOAT_EQ(timer->Percent(), 0.75f);
  SettingInGameUI::active() = true;
  world.Tick(0.25f);
  EXPECT_FLOAT_EQ(timer->Timer, 0.75f) << "the pause panel stops it";
  SettingInGameUI::active() = false;
  // The 0.75 left takes three ticks of 0.25; the fourth goes past zero, and completion must still
  // count once.
  for (int i = 0; i < 4; ++i) world.Tick(0.25f);
  EXPECT_EQ(timer->txtTimer->text, "0");
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(timer->IsRunning());
}

}  // namespace
