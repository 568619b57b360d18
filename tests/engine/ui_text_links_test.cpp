// In-text links: parsing "<link=ID>" spans and finding the link under a screen point: the
// character boxes follow the drawn fonts, so a tap anywhere on a drawn link finds it.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/core/world.h"
#include "engine/render/renderer.h"
#include "engine/render/screen.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_links.h"

namespace {

using engine::Vector2;

// The label is 200 by 40 and centred on a 1080 by 1920 screen, so its rectangle spans x 440 to 640
// and y 940 to 980. At font size 20 two lines fill that height, with their centres 10 above and 10
// below the middle; the offsets in the tests rest on these numbers.
class TextLinksTest : public ::testing::Test {
 protected:
  engine::World world;
  engine::UIText* text = nullptr;

  TextLinksTest() {
    engine::Screen::SetResolution(1080, 1920);
    auto* canvas = world.CreateGameObject("Canvas");
    canvas->AddComponent<engine::RectTransform>();
    canvas->AddComponent<engine::Canvas>();
    auto* go = world.CreateGameObject("label", canvas);
    go->AddComponent<engine::RectTransform>()->SetSizeDelta({200, 40});
    text = go->AddComponent<engine::UIText>();
    text->fontSize = 20;
  }
  // Points relative to the screen centre, where the label's rectangle is centred.
  int At(float x, float y) { return engine::TextLinks::FindIntersectingLink(*text, {540 + x, 960 + y}, nullptr); }
};

TEST_F(TextLinksTest, ParsingDropsTagsAndKeepsTheLinksRanges) {
  // first and last count characters over all lines together, without tags or line breaks, and last
  // is one past the end. X covers 3 to 5 of "ab cd"; Y starts at 5 because that line holds five
  // characters and the break adds nothing.
  const auto parsed = engine::LinkedText::Parse("ab <color=#fff><link=X>cd</link></color>\n<link=\"Y\">ef</link> <b>g</b>", true);
  ASSERT_EQ(parsed.lines.size(), 2u);
  EXPECT_EQ(parsed.lines[0], U"ab cd");
  EXPECT_EQ(parsed.lines[1], U"ef g");
  ASSERT_EQ(parsed.links.size(), 2u);
  EXPECT_EQ(parsed.links[0].id, "X");
  EXPECT_EQ(parsed.links[0].first, 3u);
  EXPECT_EQ(parsed.links[0].last, 5u);
  EXPECT_EQ(parsed.links[1].id, "Y");
  EXPECT_EQ(parsed.links[1].first, 5u);
  EXPECT_EQ(parsed.lines[0].size() + parsed.lines[1].size(), 9u);
  EXPECT_TRUE(engine::LinkedText::Parse("<link=X>cd</link>", false).links.empty()) << "plain text has no links";
  EXPECT_EQ(engine::LinkedText::Parse("a < b", true).lines[0], U"a < b") << "a '<' that opens no tag stays";
}

TEST_F(TextLinksTest, APointFindsTheLinkUnderIt) {
  // x and y are offsets from the label's centre; link is the expected index in order of
  // appearance, or -1 for none. "ab " takes about 31 units from the left edge at -100, so 'c'
  // begins near -69 and x = -65 hits it. Centred, the line is about 55 wide and 'c' begins near 4,
  // so x = 10 hits and -65 misses.
  struct Case {
    const char* text;
    int alignment;
    float x, y;
    int link;
  } cases[] = {
      {"ab <link=X>cd</link>\n<link=Y>ef</link>", 0, -65, 10, 0},   // 'c' on the first line
      {"ab <link=X>cd</link>\n<link=Y>ef</link>", 0, -95, 10, -1},  // 'a'
      {"ab <link=X>cd</link>\n<link=Y>ef</link>", 0, -95, -10, 1},  // 'e' on the second line
      {"ab <link=X>cd</link>\n<link=Y>ef</link>", 0, 50, 10, -1},   // past the line's end
      {"ab <link=X>cd</link>\n<link=Y>ef</link>", 0, -65, 30, -1},  // outside the rectangle
      {"ab <link=X>cd</link>", 4, 10, 0, 0},                        // centred: 'c' moves right
      {"ab <link=X>cd</link>", 4, -65, 0, -1},
      {"가<link=Z>나</link>", 0, -70, 10, 0},                        // wide characters
      {"가<link=Z>나</link>", 0, -85, 10, -1},
  };
  for (const auto& c : cases) {
    // No frame runs between setting the text and asking, so the lookup has to work from the
    // component's present values, not from something left by the last drawing.
    text->text = c.text;
    text->alignment = c.alignment;
    EXPECT_EQ(At(c.x, c.y), c.link) << c.text << " at " << c.x << "," << c.y;
  }
}

TEST_F(TextLinksTest, CentresOfLinksAndCharactersAreScreenPoints) {
  text->text = "ab <link=X>cd</link>\n<link=Y>ef</link>";
  const auto x = engine::TextLinks::LinkCenter(*text, "X", nullptr);
  ASSERT_TRUE(x);
  // "ab " is 1.566 font sizes wide, "cd" 1.185 (DejaVu Sans).
  EXPECT_NEAR(x->x, 540 - 100 + 20 * (1.566f + 1.185f / 2), 0.01f);
  EXPECT_FLOAT_EQ(x->y, 960 + 10);
  EXPECT_EQ(engine::TextLinks::FindIntersectingLink(*text, *x, nullptr), 0);
  // Index 5 is 'e': the five characters of the first line come before it. The text has seven
  // characters, so index 7 is one past the last and yields nothing.
  const auto e = engine::TextLinks::CharacterCenter(*text, 5, nullptr);
  ASSERT_TRUE(e);
  EXPECT_NEAR(e->x, 540 - 100 + 20 * 0.615f / 2, 0.01f);
  EXPECT_FLOAT_EQ(e->y, 960 - 10);
  EXPECT_FALSE(engine::TextLinks::CharacterCenter(*text, 7, nullptr));
  EXPECT_FALSE(engine::TextLinks::LinkCenter(*text, "Q", nullptr));
}

// The link drawn in its own colour on the software renderer: a tap just inside either end of its
// ink finds it, one just outside does not.
TEST_F(TextLinksTest, TapsAtBothEndsOfADrawnLinkFindIt) {
  constexpr int kW = 1080, kH = 1920;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* target = SDL_CreateSoftwareRenderer(surface);
  ASSERT_TRUE(target);
  text->rectTransform()->SetSizeDelta({1000, 60});
  text->fontSize = 40;
  text->alignment = 3;  // middle left
  text->color = {1, 1, 1, 1};
  const char* cases[] = {
      "I agree to Ombrix's <color=#00FF00><link=X>Terms of Service</link></color> now",
      "(Required) I agree to the <color=#00FF00><link=X>Privacy Policy</link></color> too",
      "Ombrix\uc758 <color=#00FF00><link=X>\uac1c\uc778\uc815\ubcf4 \ucc98\ub9ac\ubc29\uce68</link></color>\uc5d0 \ub3d9\uc758",
      "\uff08\u5fc5\u9808\uff09<color=#00FF00><link=X>\u5229\u7528\u898f\u7d04</link></color>\u306b\u540c\u610f",
  };
  for (const char* c : cases) {
    SCOPED_TRACE(c);
    text->text = c;
    engine::render::DrawFrame(world, target, kW, kH);
    // Queued drawing must reach the surface before its pixels are read directly.
    SDL_RenderFlush(target);
    // The box starts inside out, so the first matching pixel sets all four edges. If none matches,
    // left stays 1080 and right -1, and the assertion below stops the test.
    int left = kW, right = -1, top = kH, bottom = -1;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        Uint32 v;
        std::memcpy(&v, static_cast<const Uint8*>(surface->pixels) + y * surface->pitch + x * 4, 4);
        Uint8 r, g, b, a;
        SDL_GetRGBA(v, surface->format, &r, &g, &b, &a);
        // The white text around the link fails the red and blue bounds. The green bound also
        // leaves out faint edge pixels, so the box encloses the solid ink.
        if (g > 160 && r < 90 && b < 90) left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
      }
    ASSERT_LT(left, right) << "the link is drawn";
    const float y = static_cast<float>(kH - (top + bottom) / 2);  // screen y runs up
    auto at = [&](int x) { return engine::TextLinks::FindIntersectingLink(*text, {static_cast<float>(x), y}, nullptr); };
    EXPECT_EQ(at(left + 2), 0) << "first letter at " << left;
    EXPECT_EQ(at(right - 2), 0) << "last letter at " << right;
    EXPECT_EQ(at(left - 12), -1);
    EXPECT_EQ(at(right + 12), -1);
  }
  // Textures belong to the renderer and the renderer draws into the surface, so they are released
  // in that order.
  engine::render::ReleaseTextures(world, target);
  SDL_DestroyRenderer(target);
  SDL_FreeSurface(surface);
}

}  // namespace
