// The play scene's HUD answers real touches in the game's own scene description: a press and
// release on a button's collider reaches the button's action.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/input/input_replay.h"
#include "app/composition/play_screens.h"
#include "engine/render/camera.h"
#include "engine/render/renderers.h"
#include "puzzle/logic/touch_script.h"
#include "puzzle/play/play_scene_handler.h"
#include "puzzle/play/play_scene_ui.h"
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

// Undo through engine input: the first press takes the last stroke back and refreshes the HUD;
// the button then greys out and a second press changes nothing.
TEST_F(HudTouch, UndoTakesTheLastStrokeBackOnceAndRefreshesTheHud) {
  auto world = EnterStarterLevel(resources_);
  for (int i = 0; i < 30; ++i) world->Tick(1.0f / 60);
  TouchPlayer finger(game::PlaySceneCamera());
  auto stroke = [&](const std::vector<int>& cells) {
    finger.Play({TouchToken::Kind::Down, cells.front()});
    for (size_t i = 1; i < cells.size(); ++i) finger.Play({TouchToken::Kind::Drag, cells[i]});
    finger.Play({TouchToken::Kind::Up});
    for (int i = 0; i < 60; ++i) world->Tick(1.0f / 60);
  };
  auto* play = PlaySceneHandler::Instance();
  ASSERT_NE(play, nullptr);
  PlaySceneUI* ui = play->ui;
  stroke({0, 5, 10, 15, 20});
  const std::string oneStroke = ui->pipeLabel->text;
  stroke({21, 22, 23, 24, 19, 14});
  ASSERT_EQ(ui->moveLabel->text, "Move: 2/5");
  ASSERT_NE(ui->pipeLabel->text, oneStroke);
  ASSERT_TRUE(PlaySceneUI::IsEnabled(ui->undoBtn));

  const engine::Vector3 at = game::PlaySceneCamera()->WorldToScreenPoint(ui->undoBtn->transform().position());
  const std::string tap = "0.2 down " + std::to_string(at.x) + " " + std::to_string(at.y) + "\n0.3 up " +
                          std::to_string(at.x) + " " + std::to_string(at.y) + "\n";
  Play(*world, tap);
  EXPECT_EQ(ui->moveLabel->text, "Move: 1/5");
  EXPECT_EQ(ui->pipeLabel->text, oneStroke);
  EXPECT_FALSE(PlaySceneUI::IsEnabled(ui->undoBtn)) << "nothing left to take back";
  EXPECT_EQ(ui->undo_sprite_icon->spriteName, "icn_undo_off");
  const int percent = play->CurrentPercent();

  Play(*world, tap);
  EXPECT_EQ(ui->moveLabel->text, "Move: 1/5");
  EXPECT_EQ(play->CurrentPercent(), percent) << "the first line stays";
}

}  // namespace
