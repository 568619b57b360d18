// The play scene's board through the offscreen renderer: every tile centre shows its floor or
// its hole in the palette colour, walls show on their tile edges, and a laid line's tiles carry
// the line's colour.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/render/art.h"
#include "engine/render/renderer.h"
#include "engine/render/screen.h"
#include "puzzle/data/common_data.h"
#include "tests/puzzle/play_fixture.h"

namespace {

class RenderBoard : public playtest::PlaySceneTest {
 protected:
  static constexpr int kW = 540, kH = 960;

  // A camera in front of the board that holds it whole; the other cameras show nothing.
  void Look() {
    for (auto* c : engine::Camera::allCameras()) c->cullingMask = 0;
    auto* go = world_->CreateGameObject("RenderCamera");
    go->transform().localPosition = {0, 0, -10};
    camera_ = go->AddComponent<engine::Camera>();
    camera_->orthographicSize = 10;
  }

  // Draws the frame to a PNG and reads it back.
  void Snap() {
    const auto path = dir_ / "board.png";
    std::string error;
    ASSERT_TRUE(engine::render::SavePng(*world_, path.string(), kW, kH, error)) << error;
    if (picture_) SDL_FreeSurface(picture_);
    SDL_Surface* loaded = IMG_Load(path.string().c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    picture_ = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(picture_, nullptr);
  }
  ~RenderBoard() override {
    if (picture_) SDL_FreeSurface(picture_);
  }

  // The picture's pixel at a point in the tile's own units (its box runs from -1 to 1).
  engine::Color32 At(const Tile* t, float x, float y) {
    const engine::Vector3 s = camera_->WorldToScreenPoint(t->transform().TransformPoint({x, y, 0}));
    const int px = static_cast<int>(s.x * kW / engine::Screen::width());
    const int py = kH - 1 - static_cast<int>(s.y * kH / engine::Screen::height());
    const auto* p = static_cast<const uint8_t*>(picture_->pixels) + py * picture_->pitch + px * 4;
    return {p[0], p[1], p[2], p[3]};
  }

  engine::Camera* camera_ = nullptr;
  SDL_Surface* picture_ = nullptr;
};

TEST_F(RenderBoard, TileCentresShowFloorsAndHolesAndWallsTheirEdges) {
  editRoot = [](pb::Data::Root& root) {
    auto* lv = root.mutable_packs(1)->mutable_levels(0);
    lv->add_walls(std::string{7, 8});   // right wall of cell 7
    lv->add_walls(std::string{1, 6});   // up wall of cell 1
  };
  Start();
  Enter(1, 0, "LevelScene");
  Look();
  Snap();
  int holes = 0, walls = 0;
  for (const Tile* t : Board::tileList()) {
    const engine::Color32 want = t->IsHole() ? CommonData::tileColor()[static_cast<size_t>(t->holeColorIdx)]
                                             : engine::render::kTileFloor;
    EXPECT_EQ(At(t, 0, 0), want) << "tile " << t->index;
    holes += t->IsHole();
    EXPECT_EQ(At(t, 0.96f, 0) == engine::render::kWall, t->hasRightWall) << "right edge of tile " << t->index;
    EXPECT_EQ(At(t, 0, 0.96f) == engine::render::kWall, t->hasUpWall) << "top edge of tile " << t->index;
    walls += t->hasRightWall + t->hasUpWall;
  }
  EXPECT_EQ(holes, 10);
  EXPECT_EQ(walls, 2);
}

TEST_F(RenderBoard, ALaidLineColoursItsTiles) {
  Start();
  Enter(1, 0, "LevelScene");
  Stroke({5, 6, 7, 8, 9});  // the bar of colour 1 along the second row
  Look();
  Snap();
  for (const Tile* t : Board::tileList()) {
    const engine::Color32 c = At(t, 0, 0);
    if (t->index >= 5 && t->index <= 9) {
      EXPECT_EQ(c, CommonData::tileColor()[1]) << "tile " << t->index;
    } else if (!t->IsHole()) {
      EXPECT_EQ(c, engine::render::kTileFloor) << "tile " << t->index;
    }
  }
  // Between two line tiles the pipe runs on; the floor under it is tinted.
  const Tile* a = Board::tileList()[0];
  for (const Tile* t : Board::tileList())
    if (t->index == 6) a = t;
  EXPECT_EQ(At(a, 0.9f, 0), CommonData::tileColor()[1]);
  EXPECT_NE(At(a, 0.7f, 0.7f), engine::render::kTileBack) << "the coloured floor covers the tile";
}

// The renderer draws pipes from their names alone; its colour words are the game's palette.
TEST(RenderPalette, EveryPipeColourWordIsThePaletteColour) {
  for (int k = 0; k < CommonData::ColorCount; ++k) {
    const std::string& name = CommonData::straight_spriteNames()[static_cast<size_t>(k)];
    engine::Color32 c;
    ASSERT_TRUE(engine::render::PaletteColor(name.substr(5), c)) << name;
    EXPECT_EQ(c, CommonData::tileColor()[static_cast<size_t>(k)]) << name;
    for (const auto* names : {&CommonData::bent_spriteNames(), &CommonData::end_spriteNames(),
                              &CommonData::ring_spriteNames(), &CommonData::hole_spriteNames()}) {
      SDL_Surface* art = engine::render::DrawArt((*names)[static_cast<size_t>(k)]);
      EXPECT_NE(art, nullptr) << (*names)[static_cast<size_t>(k)];
      SDL_FreeSurface(art);
    }
  }
}

}  // namespace
