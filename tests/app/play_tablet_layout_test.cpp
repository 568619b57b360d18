// The play HUD of the game's own scene description on phone and tablet screens: a phone keeps the
// layout it is drawn for; a tablet scales and moves the layout groups and its view fits the board
// with the HUD around it, nothing out of the view and no button over another or over the board.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/composition/play_screens.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/input/collider.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "puzzle/board/board.h"
#include "puzzle/board/tile.h"
#include "puzzle/play/play_scene_handler.h"
#include "puzzle/play/play_scene_ui.h"
#include "tests/app/developer_start.h"

namespace {

using apptest::TestFolder;

struct Box {
  float x0, y0, x1, y1;
  bool Inside(const Box& o) const { return x0 >= o.x0 && x1 <= o.x1 && y0 >= o.y0 && y1 <= o.y1; }
  bool Overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

class TabletLayout : public TestFolder {
 protected:
  // The play scene of pack 1, level 0 on a screen of that size.
  void Enter(int w, int h) {
    engine::World::Options options;
    options.resourcesRoot = resources_;
    world_ = std::make_unique<engine::World>(options);
    engine::Screen::SetResolution(w, h);
    std::string error;
    game::UseShippedLevelData();
    ASSERT_TRUE(game::LoadPlayScreens(*world_, error)) << error;
    game::EnterPlayScene(1, 0);
    for (int i = 0; i < 30; ++i) world_->Tick(1.0f / 60);
    play_ = PlaySceneHandler::Instance();
    ASSERT_NE(play_, nullptr);
    hud_ = play_->ui->gameObject();
  }

  engine::Transform& At(const char* name) {
    engine::GameObject* go = PlaySceneUI::Item(hud_, name);
    EXPECT_NE(go, nullptr) << name;
    return go ? go->transform() : hud_->transform();
  }

  // Where an item stands in the HUD's own space.
  engine::Vector3 InHud(const char* name) { return hud_->transform().InverseTransformPoint(At(name).position()); }

  // The camera's view in world units.
  Box View() {
    const engine::Rect e = play_->cam->ScreenExtents();
    const engine::Vector3 c = play_->cam->transform().position();
    return {c.x + e.x, c.y + e.y, c.x + e.x + e.width, c.y + e.y + e.height};
  }

  // A button's touch box in world units.
  Box Button(const char* name) {
    engine::Transform& t = At(name);
    const auto* box = t.gameObject()->GetComponent<engine::BoxCollider>();
    EXPECT_NE(box, nullptr) << name;
    const engine::Vector3 s = t.lossyScale(), p = t.position();
    const float w = box ? box->size.x * s.x / 2 : 0, h = box ? box->size.y * s.y / 2 : 0;
    return {p.x - w, p.y - h, p.x + w, p.y + h};
  }

  // The tiles' area in world units.
  Box Board() {
    Box b{1e9f, 1e9f, -1e9f, -1e9f};
    const auto& tiles = Board::tileList();
    if (tiles.size() < 2) return b;
    const float half = std::abs(tiles[1]->transform().position().x - tiles[0]->transform().position().x) / 2;
    for (const Tile* t : tiles) {
      const engine::Vector3 p = t->transform().position();
      b = {std::min(b.x0, p.x - half), std::min(b.y0, p.y - half), std::max(b.x1, p.x + half), std::max(b.y1, p.y + half)};
    }
    return b;
  }

  std::unique_ptr<engine::World> world_;
  PlaySceneHandler* play_ = nullptr;
  engine::GameObject* hud_ = nullptr;
};

struct ScreenSize {
  int w, h;
  std::string Name() const { return std::to_string(w) + "x" + std::to_string(h); }
};

const char* const kButtons[] = {"Back", "Prev", "Next", "Undo", "Reset", "Hint", "Setting", "Reward"};

// A phone screen, narrow or tall, shows the HUD where the scene lays it out.
TEST_F(TabletLayout, PhoneScreensKeepTheSceneLayout) {
  struct Item {
    const char* name;
    float x, y;
  } const items[] = {{"Back", -4.75f, 8.7f}, {"levelLabel", 0, 8.7f},  {"bestLabel", -5.3f, 7.55f},
                     {"pipeLabel", 5.3f, 6.7f}, {"Prev", -4.6f, -7.9f}, {"Undo", -0.92f, -7.9f},
                     {"Setting", 4.6f, -7.9f}, {"Reward", 3.55f, -5.95f}, {"hintCount", 3.36f, -7.3f}};
  for (const ScreenSize s : {ScreenSize{1080, 1920}, {1080, 2340}, {1200, 1920}}) {
    SCOPED_TRACE(s.Name());
    Enter(s.w, s.h);
    ASSERT_FALSE(PlaySceneHandler::isIpad());
    EXPECT_FLOAT_EQ(play_->cam->zoomFactor, 1);
    for (const auto& it : items) {
      const engine::Vector3 p = InHud(it.name);
      EXPECT_NEAR(p.x, it.x, 1e-4f) << it.name;
      EXPECT_NEAR(p.y, it.y, 1e-4f) << it.name;
    }
    EXPECT_FLOAT_EQ(At("anchorUL").localScale.x, 1);
    EXPECT_FLOAT_EQ(At("boardInfos").localScale.x, 0.9f);
    EXPECT_FLOAT_EQ(At("LLBannerAnchor").localScale.x, 1.43f);
    EXPECT_FLOAT_EQ(At("LCBannerAnchor").localScale.x, 1.11f);
    EXPECT_FLOAT_EQ(play_->boardTfm->localPosition.y, 0);
  }
}

// A tablet screen takes the tablet values of the layout groups; the view then holds every button,
// apart from each other and from the board, and the board texts between the board and the top.
TEST_F(TabletLayout, TabletScreensScaleTheGroupsAndFitTheView) {
  for (const ScreenSize s : {ScreenSize{1536, 2048}, {1668, 2388}, {1300, 2000}}) {
    SCOPED_TRACE(s.Name());
    Enter(s.w, s.h);
    ASSERT_TRUE(PlaySceneHandler::isIpad());
    EXPECT_FLOAT_EQ(At("anchorUL").localScale.y, 0.7f);
    EXPECT_FLOAT_EQ(At("anchorUR").localScale.z, 0.7f);
    EXPECT_FLOAT_EQ(At("boardInfos").localPosition.y, 5.28f);
    EXPECT_FLOAT_EQ(At("boardInfos").localScale.x, 0.5f);
    EXPECT_FLOAT_EQ(play_->boardTfm->localPosition.y, 0.77f);
    EXPECT_FLOAT_EQ(At("LLBannerAnchor").localPosition.x, 5);
    EXPECT_FLOAT_EQ(At("LLBannerAnchor").localPosition.z, 7);
    EXPECT_FLOAT_EQ(At("LRBannerAnchor").localPosition.x, -0.36f);
    EXPECT_FLOAT_EQ(At("LRBannerAnchor").localScale.y, 0.95f);
    EXPECT_FLOAT_EQ(At("LCBannerAnchor").localScale.x, 0.72f);
    EXPECT_FLOAT_EQ(At("outglowUp").localScale.y, 0.7f) << "every level is narrow; the tablet rule alone";

    const Box view = View(), board = Board();
    EXPECT_TRUE(board.Inside(view));
    std::vector<Box> boxes;
    for (const char* name : kButtons) {
      const Box b = Button(name);
      EXPECT_TRUE(b.Inside(view)) << name << " out of the view";
      EXPECT_FALSE(b.Overlaps(board)) << name << " over the board";
      for (size_t i = 0; i < boxes.size(); ++i) EXPECT_FALSE(b.Overlaps(boxes[i])) << name << " over " << kButtons[i];
      boxes.push_back(b);
    }
    for (const char* name : {"levelLabel", "bestLabel", "moveLabel"}) {
      const float y = At(name).position().y;
      EXPECT_GT(y, board.y1) << name;
      EXPECT_LT(y, view.y1) << name;
    }
  }
}

}  // namespace
