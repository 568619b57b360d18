// The play HUD of the game's own scene description on phone and tablet screens: a phone keeps the
// layout it is drawn for; a tablet scales and moves the layout groups and its view fits the board
// with the HUD around it, nothing out of the view and no button over another or over the board.
// The overlays follow what they belong to: the tutorial's guides the board, its instruction and
// the partner hole's ring keep off the board texts, the coin counter stays under the settings
// curtain, and a later entry on a screen of the other kind takes that screen's places.
#include <SDL.h>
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
#include "engine/render/frame_report.h"
#include "engine/render/renderer.h"
#include "engine/render/renderers.h"
#include "engine/render/screen.h"
#include "foundation/data/data_container.h"
#include "live/events/event_controller.h"
#include "metagame/coins/coin_ui_control.h"
#include "puzzle/board/board.h"
#include "puzzle/board/tile.h"
#include "puzzle/data/data_builder.h"
#include "puzzle/data/level_data.h"
#include "puzzle/effects/effects.h"
#include "puzzle/play/setting_in_game_ui.h"
#include "puzzle/play/timer_controller.h"
#include "puzzle/tutorial/tutorial.h"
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
  // The play scene of that pack and level on a screen of that size, in a new world.
  void Enter(int w, int h, int pack = 1, int level = 0) {
    engine::World::Options options;
    options.resourcesRoot = resources_;
    world_ = std::make_unique<engine::World>(options);
    engine::Screen::SetResolution(w, h);
    std::string error;
    game::UseShippedLevelData();
    ASSERT_TRUE(game::LoadPlayScreens(*world_, error)) << error;
    Reenter(w, h, pack, level);
  }
  // The play scene entered again in the same world, on a screen of that size.
  void Reenter(int w, int h, int pack, int level) {
    engine::Screen::SetResolution(w, h);
    game::EnterPlayScene(pack, level);
    Frames(30);
    play_ = PlaySceneHandler::Instance();
    ASSERT_NE(play_, nullptr);
    hud_ = play_->ui->gameObject();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world_->Tick(1.0f / 60);
  }

  // One frame drawn at the screen's size; what it drew, in draw order.
  const engine::render::FrameReport& Draw() {
    auto& report = engine::render::LastFrame(*world_);
    report.enabled = true;
    const int w = engine::Screen::width(), h = engine::Screen::height();
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* target = SDL_CreateSoftwareRenderer(surface);
    engine::render::DrawFrame(*world_, target, w, h);
    engine::render::ReleaseTextures(*world_, target);
    SDL_DestroyRenderer(target);
    SDL_FreeSurface(surface);
    return report;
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

using engine::render::DrawnBox;

bool Overlap(const DrawnBox& a, const DrawnBox& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

bool PathHas(const std::string& path, const char* name) {
  return path.find(name) != std::string::npos;
}

// The boxes of the drawn texts of the objects whose path holds that name.
std::vector<DrawnBox> TextsOf(const engine::render::FrameReport& r, const char* name) {
  std::vector<DrawnBox> out;
  for (const auto& t : r.texts)
    if (PathHas(t.object, name)) out.push_back(t.box);
  return out;
}

const char* const kBoardTexts[] = {"levelLabel", "bestLabel", "sizeLabel", "moveLabel", "pipeLabel"};

// The tutorial's dotted guides move with the board (raised on a tablet); its instruction is drawn
// apart from every board text and off the board, on the phone as on the tablet.
TEST_F(TabletLayout, TutorialGuidesFollowTheBoardAndItsInstructionKeepsOffTheTexts) {
  struct Case {
    ScreenSize size;
    float boardY;
  } const cases[] = {{{1080, 1920}, 0}, {{1536, 2048}, 0.77f}, {{1300, 2000}, 0.77f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size.Name());
    Enter(c.size.w, c.size.h, 0, 0);
    ASSERT_EQ(PlaySceneHandler::status(), PLAYSCENE_STATUS::TUTORIAL);
    Tutorial* tutorial = play_->tutorial;
    ASSERT_NE(tutorial, nullptr);
    ASSERT_EQ(tutorial->dotLines.size(), 2u);
    EXPECT_NEAR(tutorial->dotLines[0]->transform().localPosition.y, 2 + c.boardY, 1e-4f);
    EXPECT_NEAR(tutorial->dotLines[1]->transform().localPosition.y, -4 + c.boardY, 1e-4f);

    const auto& drawn = Draw();
    const std::vector<DrawnBox> desc = TextsOf(drawn, "Tutorial/desc");
    ASSERT_EQ(desc.size(), 1u);
    for (const char* name : kBoardTexts)
      for (const DrawnBox& b : TextsOf(drawn, name)) EXPECT_FALSE(Overlap(desc[0], b)) << "over " << name;
    const Box board = Board();
    const float y = tutorial->desc->gameObject()->transform().position().y;
    const float half = tutorial->desc->fontSize * tutorial->desc->characterSize / 20 *
                       tutorial->desc->gameObject()->transform().lossyScale().y;
    EXPECT_TRUE(y - half > board.y1 || y + half < board.y0) << "over the board";
    EXPECT_TRUE(y - half > View().y0 && y + half < View().y1) << "out of the view";
  }
}

// The partner hole's ring, spread to its widest on any tile of the top row, stays off the board
// texts.
TEST_F(TabletLayout, PartnerRingOnTheTopRowKeepsOffTheBoardTexts) {
  for (const ScreenSize s : {ScreenSize{1536, 2048}, {1080, 1920}}) {
    SCOPED_TRACE(s.Name());
    Enter(s.w, s.h);
    Highlighting* ring = play_->highlighting.Get();
    ASSERT_NE(ring, nullptr);
    float top = -1e9f;
    for (const Tile* t : Board::tileList()) top = std::max(top, t->transform().position().y);
    int shown = 0;
    for (Tile* t : Board::tileList()) {
      if (t->transform().position().y < top - 1e-3f || t->ColorIdx() < 0) continue;
      SCOPED_TRACE(t->index);
      ring->Show(t);
      Frames(9);  // the last frame it is drawn, at its widest
      const auto& drawn = Draw();
      bool seen = false;
      for (const auto& item : drawn.items) {
        if (!PathHas(item.object, "Highlighting")) continue;
        seen = true;
        for (const char* name : kBoardTexts)
          for (const DrawnBox& b : TextsOf(drawn, name))
            EXPECT_FALSE(Overlap(item.box, b)) << "over " << name << ": ring y " << item.box.y << ".." << item.box.y + item.box.h
                                               << ", text y " << b.y << ".." << b.y + b.h;
      }
      EXPECT_TRUE(seen);
      Frames(5);
      ++shown;
    }
    EXPECT_GT(shown, 0) << "no coloured tile on the top row";
  }
}

// With the settings panel open the curtain is drawn after (over) the whole coin counter.
TEST_F(TabletLayout, SettingsCurtainDimsTheCoinCounter) {
  for (const ScreenSize s : {ScreenSize{1536, 2048}, {1080, 1920}}) {
    SCOPED_TRACE(s.Name());
    Enter(s.w, s.h);
    ASSERT_NE(play_->setting, nullptr);
    play_->setting->Activate(true, true);
    Frames(5);
    const auto& drawn = Draw();
    int curtain = -1, coins = 0;
    for (size_t i = 0; i < drawn.items.size(); ++i) {
      const std::string& path = drawn.items[i].object;
      if (PathHas(path, "settingCurtain")) curtain = static_cast<int>(i);
      else if (PathHas(path, "CoinUI")) {
        ++coins;
        EXPECT_EQ(curtain, -1) << path << " is drawn over the curtain";
      }
    }
    EXPECT_GE(curtain, 0);
    EXPECT_GT(coins, 0);
  }
}

// A later entry on a screen of the other kind puts the time-attack timer and the coin counter
// where that screen has them.
TEST_F(TabletLayout, ScreenOfTheOtherKindOnALaterEntryTakesItsPlaces) {
  struct Place {
    engine::Vector3 timer, timerScale, coin;
  };
  const Place phone{{0, 5.95f, -1.5f}, {1, 1, 1}, {-1.17f, -0.54f, 0}};
  const Place tablet{{0.12f, 5.99f, 0}, {0.5f, 0.5f, 1}, {-1.72f, -0.68f, 0}};
  struct Case {
    ScreenSize first, then;
    const Place& place;
  } const cases[] = {{{1536, 2048}, {1080, 1920}, phone}, {{1080, 1920}, {1536, 2048}, tablet}};
  auto near = [](engine::Vector3 a, engine::Vector3 b) {
    return std::abs(a.x - b.x) < 1e-4f && std::abs(a.y - b.y) < 1e-4f && std::abs(a.z - b.z) < 1e-4f;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first.Name() + " then " + c.then.Name());
    Enter(c.first.w, c.first.h);
    DataContainer<Data::Root>::Data()->packs.at(1)->packCategory = "TIME";
    ASSERT_TRUE(EventController::IsPackTimeAttack(DataContainer<Data::Root>::Data()->packs.at(1).get()));
    Reenter(c.first.w, c.first.h, 1, 0);
    Reenter(c.then.w, c.then.h, 1, 0);
    ASSERT_TRUE(play_->hasPlayTimeAttack);
    const engine::Transform& timer = play_->timerController->transform();
    EXPECT_TRUE(near(timer.localPosition, c.place.timer));
    EXPECT_TRUE(near(timer.localScale, c.place.timerScale));
    ASSERT_NE(play_->coinUIControl, nullptr);
    EXPECT_TRUE(near(play_->coinUIControl->transform().localPosition, c.place.coin));
  }
}

}  // namespace
