// In-text links: parsing "<link=ID>" spans and finding the link under a screen point with the
// stand-in's text metric (half a font size a character, a full one for wide characters).
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/render/screen.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_links.h"

namespace {

using engine::Vector2;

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
    text->text = c.text;
    text->alignment = c.alignment;
    EXPECT_EQ(At(c.x, c.y), c.link) << c.text << " at " << c.x << "," << c.y;
  }
}

TEST_F(TextLinksTest, CentresOfLinksAndCharactersAreScreenPoints) {
  text->text = "ab <link=X>cd</link>\n<link=Y>ef</link>";
  const auto x = engine::TextLinks::LinkCenter(*text, "X", nullptr);
  ASSERT_TRUE(x);
  EXPECT_FLOAT_EQ(x->x, 540 - 60);
  EXPECT_FLOAT_EQ(x->y, 960 + 10);
  EXPECT_EQ(engine::TextLinks::FindIntersectingLink(*text, *x, nullptr), 0);
  const auto e = engine::TextLinks::CharacterCenter(*text, 5, nullptr);
  ASSERT_TRUE(e);
  EXPECT_FLOAT_EQ(e->x, 540 - 95);
  EXPECT_FLOAT_EQ(e->y, 960 - 10);
  EXPECT_FALSE(engine::TextLinks::CharacterCenter(*text, 7, nullptr));
  EXPECT_FALSE(engine::TextLinks::LinkCenter(*text, "Q", nullptr));
}

}  // namespace
