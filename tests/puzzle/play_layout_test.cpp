// The HUD's phone and tablet layouts, chosen on every entry by the screen's aspect.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/render/screen.h"
#include "puzzle/play/play_scene_ui.h"
#include "tests/puzzle/play_fixture.h"

namespace {

using playtest::PlaySceneTest;

// The HUD object and its children are created once and serve all four cases, so an entry has to
// write the values again even where the case before left others. Start lists the packs in index
// order: pack 1 is the 9 x 9 one and pack 2 the 7 x 7 one.
TEST_F(PlaySceneTest, HudLayoutFollowsTheAspectAndTheBoardWidth) {
  Start({{"tutorial", 1}, {"nine", 1, true, false, 0, 9, 9}, {"seven", 1, true, false, 0, 7, 7}});
  engine::GameObject* hud = Handler()->ui->gameObject();
  for (const char* name : {"anchorUL", "boardInfos", "outglowUp", "outglowDown"}) world_->CreateGameObject(name, hud);
  auto at = [hud](const char* name) { return hud->transform().Find(name); };
  struct Case {
    int w, h, pack;
    float glow, infoY, infoScale, corner;
  } cases[] = {
      {1400, 2000, 1, 0.7f, 5.28f, 0.5f, 0.7f},   // tablet 0.7, 9 wide
      {1080, 1920, 1, 0.7f, 5.55f, 0.9f, 1.0f},   // phone, 9 wide
      {1080, 1920, 2, 1.0f, 5.55f, 0.9f, 1.0f},   // phone, 7 wide
      {1500, 2000, 2, 0.7f, 5.28f, 0.5f, 0.7f},   // 0.75 is still the tablet
  };
  // The glow shrinks to 0.7 for either reason, a tablet or a 9 wide board; only the 7 wide board
  // on the phone, 1080 / 1920 = 0.5625, keeps 1.0.
  for (const auto& c : cases) {
    engine::Screen::SetResolution(c.w, c.h);
    Enter(c.pack, 0, "LevelScene");
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " pack " + std::to_string(c.pack));
    EXPECT_FLOAT_EQ(at("outglowUp")->localScale.y, c.glow);
    EXPECT_FLOAT_EQ(at("outglowDown")->localScale.y, c.glow);
    EXPECT_FLOAT_EQ(at("outglowUp")->localScale.x, 1);
    EXPECT_FLOAT_EQ(at("boardInfos")->localPosition.y, c.infoY);
    EXPECT_FLOAT_EQ(at("boardInfos")->localScale.x, c.infoScale);
    EXPECT_FLOAT_EQ(at("anchorUL")->localScale.z, c.corner);
  }
  // The resolution is set through a static call, not on the world, so the phone size is put back
  // for tests that run later.
  engine::Screen::SetResolution(1080, 1920);
}

}  // namespace
