// UI canvases on the software renderer: images in their colours, shadows, texts, draw order.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/core/world.h"
#include "engine/render/art.h"
#include "engine/render/renderer.h"
#include "engine/render/screen.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect_transform.h"
#include "tests/engine/ink_rows.h"

namespace {

using engine::Color32;

constexpr int kW = 216, kH = 384;  // a fifth of the logical screen

class UIDraw : public ::testing::Test {
 protected:
  engine::World world;
  engine::GameObject* canvas;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* target = SDL_CreateSoftwareRenderer(surface);

  UIDraw() {
    canvas = world.CreateGameObject("Canvas");
    canvas->AddComponent<engine::RectTransform>();
    canvas->AddComponent<engine::Canvas>();
  }
  ~UIDraw() override {
    engine::render::ReleaseTextures(world, target);
    SDL_DestroyRenderer(target);
    SDL_FreeSurface(surface);
  }
  template <class G>
  G* Add(engine::Vector2 size, engine::Vector2 pos, engine::Color c) {
    auto* rt = world.CreateGameObject("g", canvas)->AddComponent<engine::RectTransform>();
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(pos);
    auto* g = rt->gameObject()->template AddComponent<G>();
    g->color = c;
    return g;
  }
  // Pixel at screen point (x, y) of the 1080 x 1920 logical screen, y up.
  Color32 At(float x, float y) {
    engine::render::DrawFrame(world, target, kW, kH);
    SDL_RenderFlush(target);
    const int px = static_cast<int>(x / 5), py = kH - 1 - static_cast<int>(y / 5);
    const auto* row = static_cast<const uint8_t*>(surface->pixels) + py * surface->pitch;
    uint32_t v;
    std::memcpy(&v, row + px * 4, 4);
    Color32 c;
    SDL_GetRGBA(v, surface->format, &c.r, &c.g, &c.b, &c.a);
    return c;
  }
};

TEST_F(UIDraw, ImagesAndShadowsInTheirColoursLaterOnTop) {
  Add<engine::UIImage>({400, 200}, {0, 0}, {1, 0, 0, 1});
  auto* blue = Add<engine::UIImage>({100, 100}, {100, 0}, {0, 0, 1, 1});
  auto* shadow = blue->gameObject()->AddComponent<engine::Shadow>();
  shadow->effectDistance = {0, -150};
  shadow->effectColor = {0, 1, 0, 1};
  EXPECT_EQ(At(540 - 100, 960), (Color32{255, 0, 0, 255}));
  EXPECT_EQ(At(540 + 100, 960), (Color32{0, 0, 255, 255}));
  EXPECT_EQ(At(540 + 100, 960 - 150), (Color32{0, 255, 0, 255}));
  EXPECT_EQ(At(100, 100), engine::render::kBackground);
  // A sprite is tinted by the colour ("cover" is plain white art).
  auto* sprite = Add<engine::UIImage>({100, 100}, {-400, 600}, {1, 1, 0, 1});
  sprite->sprite = std::make_shared<engine::Sprite>(engine::Sprite{"cover", 8, 8});
  EXPECT_EQ(At(140, 1560), (Color32{255, 255, 0, 255}));
  blue->gameObject()->SetActive(false);
  EXPECT_EQ(At(540 + 100, 960), (Color32{255, 0, 0, 255}));
}

TEST_F(UIDraw, TextIsDrawnWithoutItsTagsInItsColourSpans) {
  auto* text = Add<engine::UIText>({800, 200}, {0, 0}, {1, 1, 1, 1});
  text->fontSize = 120;
  text->alignment = 4;
  text->text = "<b>HH<color=#00FF00>HH</color></b>";
  engine::render::DrawFrame(world, target, kW, kH);
  SDL_RenderFlush(target);
  int lit = 0, green = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      uint32_t v;
      std::memcpy(&v, static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch + x * 4, 4);
      Color32 c;
      SDL_GetRGBA(v, surface->format, &c.r, &c.g, &c.b, &c.a);
      if (c.r > 200 && c.g > 200) {
        ++lit;
        EXPECT_LT(x, kW / 2);        // the white half comes first
        EXPECT_NEAR(y, kH / 2, 20);  // the middle line, centred
      }
      if (c.g > 200 && c.r < 60) {
        ++green;
        EXPECT_GT(x, kW / 2 - 4);
      }
    }
  EXPECT_GT(lit, 20);
  EXPECT_GT(green, 20);
}

// A line break starts a new line, colour spans running across it; each line is placed by the
// alignment's column, the block by its row.
TEST_F(UIDraw, LineBreaksStartNewLinesPlacedByTheAlignment) {
  auto* text = Add<engine::UIText>({800, 600}, {0, 0}, {1, 1, 1, 1});
  text->fontSize = 120;  // 24 pixels a line
  text->richText = true;
  struct Case {
    int alignment;
    const char* text;
  };
  for (const Case& c : {Case{0, "HHHH\nHH"}, Case{4, "HH<color=#00FF00>HH\nH</color>H"}, Case{8, "HH\nHHHH"}}) {
    SCOPED_TRACE(c.text);
    text->alignment = c.alignment;
    text->text = c.text;
    engine::render::DrawFrame(world, target, kW, kH);
    SDL_RenderFlush(target);
    const auto runs = testutil::InkRuns(surface);
    ASSERT_EQ(runs.size(), 2u);
    const auto& a = runs[0];
    const auto& b = runs[1];
    EXPECT_LT(b.top - a.bottom, 24);  // the next line, not one further down
    const int col = c.alignment % 3, row = c.alignment / 3;
    // The box is 160 x 120 pixels around the middle (108, 192).
    if (col == 0) {
      EXPECT_NEAR(a.left, b.left, 1);
    }
    if (col == 1) {
      EXPECT_NEAR(a.left + a.right, b.left + b.right, 2);
    }
    if (col == 2) {
      EXPECT_NEAR(a.right, b.right, 1);
    }
    if (row == 0) {
      EXPECT_LT(a.top, 192 - 60 + 12);
    }
    if (row == 1) {
      EXPECT_TRUE(a.bottom < 192 && b.top >= 192);
    }
    if (row == 2) {
      EXPECT_GT(b.bottom, 192 + 60 - 12);
    }
  }
}

}  // namespace
