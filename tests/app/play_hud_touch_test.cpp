// The play scene's HUD answers real touches in the game's own scene description: a press and
// release on a button's collider reaches the button's action.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/input/input_replay.h"
#include "puzzle/play/play_scene_handler.h"
#include "puzzle/play/setting_in_game_ui.h"
#include "tests/app/developer_start.h"
#include "tests/fixtures/played_clips.h"

namespace {

using apptest::EnterStarterLevel;
using apptest::TestFolder;

class HudTouch : public TestFolder {
 protected:
  // Replays the input script for two seconds of frames.
  void Play(engine::World& world, const std::string& script) {
    std::string error;
    auto replay = engine::InputReplay::Parse(script, error);
    ASSERT_TRUE(replay) << error;
    for (int i = 0; i < 120; ++i) {
      replay->Advance(world.clock().unscaledTime());
      world.Tick(1.0f / 60);
    }
  }
};

// Screen points (origin bottom left) of the HUD's bottom row on a 1080 x 1920 screen.
TEST_F(HudTouch, TappedButtonsActAndAMissedTapDoesNot) {
  auto world = EnterStarterLevel(resources_);
  for (int i = 0; i < 30; ++i) world->Tick(1.0f / 60);
  PlayedClips clips;
  Play(*world, "0.2 down 982 202\n0.3 up 982 202\n");  // Setting
  EXPECT_TRUE(SettingInGameUI::active());
  EXPECT_NE(std::find(clips.started.begin(), clips.started.end(), "popup"), clips.started.end());
  Play(*world, "0.2 down 982 202\n0.3 up 982 202\n");
  EXPECT_FALSE(SettingInGameUI::active());

  ASSERT_NE(PlaySceneHandler::Instance(), nullptr);
  Play(*world, "0.2 down 628 202\n0.3 up 628 202\n");  // Reset
  EXPECT_EQ(PlaySceneHandler::Instance()->usedResetCountInLevel, 1);
  Play(*world, "0.2 down 628 202\n0.3 up 540 600\n");  // pressed on Reset, released elsewhere
  EXPECT_EQ(PlaySceneHandler::Instance()->usedResetCountInLevel, 1);
}

}  // namespace
