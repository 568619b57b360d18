// The play board's touch feedback in the game's own scene description, drawn by the offscreen
// renderer: a circle in the touched colour under the held finger, a ring spreading from the
// partner hole when the touch begins, both gone after the release; the Undo button jumps on a spoiled line.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "app/composition/play_screens.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/render/screen.h"
#include "puzzle/board/board.h"
#include "puzzle/board/tile.h"
#include "puzzle/data/common_data.h"
#include "puzzle/effects/circle.h"
#include "puzzle/effects/effects.h"
#include "puzzle/logic/touch_script.h"
#include "puzzle/play/play_scene_handler.h"
#include "puzzle/play/play_scene_ui.h"
#include "tests/app/board_picture.h"
#include "tests/app/developer_start.h"

namespace {

using apptest::Picture;
using apptest::EnterStarterLevel;
using apptest::PixelOf;

class TouchFeedback : public apptest::TestFolder {
 protected:
  Picture Snap(engine::World& world, const std::string& name) {
    const auto path = dir_ / (name + ".png");
    std::string error;
    EXPECT_TRUE(engine::render::SavePng(world, path.string(), engine::Screen::width(), engine::Screen::height(), error))
        << error;
    SDL_Surface* loaded = IMG_Load(path.c_str());
    EXPECT_NE(loaded, nullptr) << IMG_GetError();
    Picture rgba = apptest::Rgba(loaded);
    SDL_FreeSurface(loaded);
    return rgba;
  }
  static void Frames(engine::World& world, int n) {
    for (int i = 0; i < n; ++i) world.Tick(1.0f / 60);
  }
  // Pixels in the square of half side `half` around the screen point (origin bottom left) that
  // differ between the two pictures.
  static int Changed(SDL_Surface* a, SDL_Surface* b, engine::Vector2 at, int half) {
    int n = 0;
    const int cx = static_cast<int>(at.x), cy = a->h - 1 - static_cast<int>(at.y);
    for (int y = std::max(0, cy - half); y <= std::min(a->h - 1, cy + half); ++y)
      for (int x = std::max(0, cx - half); x <= std::min(a->w - 1, cx + half); ++x)
        n += !apptest::Near(PixelOf(a, x, y), PixelOf(b, x, y), 2);
    return n;
  }
  static const Tile* Cell(int index) {
    for (const Tile* t : Board::tileList())
      if (t->index == index) return t;
    return nullptr;
  }
};

TEST_F(TouchFeedback, CircleUnderTheHeldFingerAndRingOnThePartnerHole) {
  auto world = EnterStarterLevel(resources_);
  Frames(*world, 30);
  TouchPlayer finger(game::PlaySceneCamera());
  const Tile* touched = Cell(0);
  ASSERT_NE(touched, nullptr);
  ASSERT_TRUE(touched->IsHole());
  const auto partner = std::find_if(Board::tileList().begin(), Board::tileList().end(), [&](const Tile* t) {
    return t != touched && t->IsHole() && t->holeColorIdx == touched->holeColorIdx;
  });
  ASSERT_NE(partner, Board::tileList().end());
  const int partnerCell = (*partner)->index;

  const Picture idle = Snap(*world, "idle");
  finger.Play({TouchToken::Kind::Down, 0});
  Frames(*world, 4);
  const Picture ringing = Snap(*world, "down");
  finger.Play({TouchToken::Kind::Drag, 5});
  Frames(*world, 30);  // the circle has grown to full size
  const Picture held = Snap(*world, "held");
  finger.Play({TouchToken::Kind::Up});
  Frames(*world, 60);
  const Picture released = Snap(*world, "released");

  // A tile is about 200 px wide here and the circle some 300 px across. Beside the drawn line,
  // within the circle's radius, the board is tinted towards the touched colour; beyond it and
  // after the release nothing has changed.
  const engine::Vector2 at = finger.Pixel(5);
  const engine::Vector2 inside{at.x + 110, at.y}, outside{at.x + 200, at.y};
  EXPECT_EQ(Changed(held.get(), idle.get(), inside, 10), 21 * 21) << "the circle covers the finger's surroundings";
  EXPECT_EQ(Changed(held.get(), idle.get(), outside, 10), 0) << "nothing beyond the circle";
  EXPECT_EQ(Changed(released.get(), idle.get(), inside, 10), 0) << "gone after the release";
  const engine::Color32 colour = CommonData::tileColor()[static_cast<size_t>(touched->holeColorIdx)];
  const int x = static_cast<int>(inside.x), y = held->h - 1 - static_cast<int>(inside.y);
  const engine::Color32 under = PixelOf(idle.get(), x, y), over = PixelOf(held.get(), x, y);
  auto closer = [](uint8_t from, uint8_t to, uint8_t target) { return std::abs(to - target) < std::abs(from - target); };
  EXPECT_TRUE(closer(under.r, over.r, colour.r) && closer(under.b, over.b, colour.b));

  EXPECT_GT(Changed(ringing.get(), idle.get(), finger.Pixel(partnerCell), 110), 200)
      << "the ring shows on the partner hole as the touch begins";
  EXPECT_EQ(Changed(held.get(), idle.get(), finger.Pixel(partnerCell), 110), 0) << "and has faded out";
}

// Lines drawn across another colour's line leave it spoiled; at the release the Undo button
// jumps up and settles back where it stood.
TEST_F(TouchFeedback, UndoButtonJumpsWhenALineCutsAnother) {
  auto world = EnterStarterLevel(resources_);
  Frames(*world, 30);
  TouchPlayer finger(game::PlaySceneCamera());
  PlaySceneUI* ui = PlaySceneHandler::Instance()->ui;
  engine::Transform& undo = ui->undoBtn->transform();
  const float rest = undo.localPosition.y;
  auto stroke = [&](std::initializer_list<int> cells) {
    finger.Play({TouchToken::Kind::Down, *cells.begin()});
    for (auto it = cells.begin() + 1; it != cells.end(); ++it) finger.Play({TouchToken::Kind::Drag, *it});
    finger.Play({TouchToken::Kind::Up});
  };
  stroke({21, 22, 23, 24, 19, 14});  // one colour's whole line
  Frames(*world, 90);
  stroke({8, 13, 18, 23});  // another colour's stroke ends on it
  float highest = rest;
  for (int i = 0; i < 20; ++i) {
    Frames(*world, 1);
    highest = std::max(highest, undo.localPosition.y);
  }
  EXPECT_GT(highest, rest + 0.3f);
  Frames(*world, 90);
  EXPECT_FLOAT_EQ(undo.localPosition.y, rest);
}

}  // namespace
