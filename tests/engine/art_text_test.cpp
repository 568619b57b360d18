// The art table's families and rich text on text meshes: every family a screen shows draws a
// picture, neighbours on a screen differ, tags style their spans and are never drawn.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/render/art.h"
#include "engine/render/camera.h"
#include "engine/render/frame_report.h"
#include "engine/render/renderer.h"
#include "engine/render/renderers.h"
#include "engine/render/text.h"
#include "tests/engine/ink_rows.h"

namespace {

using engine::Color32;

Color32 PixelOf(SDL_Surface* s, int x, int y) {
  Uint32 v;
  std::memcpy(&v, static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4, 4);
  Color32 c;
  SDL_GetRGBA(v, s->format, &c.r, &c.g, &c.b, &c.a);
  return c;
}

bool SamePicture(SDL_Surface* a, SDL_Surface* b) {
  if (a->w != b->w || a->h != b->h) return false;
  for (int y = 0; y < a->h; ++y)
    if (std::memcmp(static_cast<const Uint8*>(a->pixels) + y * a->pitch, static_cast<const Uint8*>(b->pixels) + y * b->pitch,
                    static_cast<size_t>(a->w) * 4) != 0)
      return false;
  return true;
}

// Sprite names the shipped screens show, one or more a family.
const char* const kShown[] = {
    "bg_main", "deco", "deco_timeattack", "box_package,level", "box_timeattacklevel", "bg_timeattacklevel",
    "titlle_bar", "titlle_bar_timeattack", "arrow", "btn_blue", "btn_pink", "btn_brown", "btn_purple", "btn_red",
    "btn_yellow", "artpack_packagebtn", "bg_info_blue", "bg_info_pink", "bar", "bar_end", "bubble_lock", "icon_key",
    "icon_star", "icon_crown", "icon_palette", "icon_lock", "icon_pack", "icon_hint", "icon_undo", "icn_undo_off",
    "badge_new", "badge_timeattack", "hand", "level_off", "level_red", "level_green", "level_gift", "mark_star",
    "mark_check", "mark_palette", "mark_timer", "btn_on", "btn_off", "btn_x", "btn", "button", "btn_long_green",
    "btn_long_grey", "btn_small_blue", "btn_small_gray", "btn_small_white", "btn_small_yellow", "btn_setting",
    "panel", "popup", "window", "coin", "star", "StarUI", "giftbox_close", "giftbox_open", "colored_paper", "dust",
    "spot", "icn_leave", "icn_sound", "icn_sound_off", "icn_sfx", "icn_sfx_off", "icn_noti", "icon_noti_off",
    "shop_bg_beginner", "shop_bg_weekend", "spinner", "lock", "icon_ad", "freecoin_gift"};

// Pairs that one screen shows side by side.
const std::pair<const char*, const char*> kNeighbours[] = {
    {"level_green", "level_off"}, {"level_red", "level_off"}, {"level_green", "level_gift"}, {"mark_star", "mark_check"},
    {"icon_key", "icon_star"},    {"btn_on", "btn_off"},      {"btn_blue", "artpack_packagebtn"},
    {"icn_sound", "icn_sound_off"}, {"giftbox_close", "giftbox_open"}, {"btn_small_blue", "btn_small_gray"},
    {"titlle_bar", "titlle_bar_timeattack"}, {"btn_blue", "btn_purple"}};

TEST(ArtTable, EveryShownFamilyDrawsAPictureAtEachSize) {
  for (const char* name : kShown)
    for (engine::render::Pose pose : {engine::render::Pose{96, 96}, engine::render::Pose{260, 80}}) {
      SCOPED_TRACE(std::string(name) + " at " + std::to_string(pose.width) + "x" + std::to_string(pose.height));
      SDL_Surface* s = engine::render::DrawArt(name, pose);
      ASSERT_NE(s, nullptr) << "no pattern";
      const Color32 first = PixelOf(s, 0, 0);
      bool varied = false;
      for (int y = 0; y < s->h && !varied; ++y)
        for (int x = 0; x < s->w && !varied; ++x) varied = PixelOf(s, x, y) != first;
      EXPECT_TRUE(varied) << "one colour";
      SDL_FreeSurface(s);
    }
}

TEST(ArtTable, NeighboursOnAScreenDrawDifferentPictures) {
  for (const auto& [a, b] : kNeighbours) {
    SCOPED_TRACE(std::string(a) + " / " + b);
    SDL_Surface* pa = engine::render::DrawArt(a, {120, 120});
    SDL_Surface* pb = engine::render::DrawArt(b, {120, 120});
    ASSERT_TRUE(pa && pb);
    EXPECT_FALSE(SamePicture(pa, pb));
    SDL_FreeSurface(pa);
    SDL_FreeSurface(pb);
  }
}

// Large pictures are painted by several threads, rows shared out among them: every row of a
// picture of any shape and pose is painted (the main background is opaque everywhere).
TEST(ArtTable, PicturesOfAnySizeArePaintedInEveryRow) {
  using engine::render::Pose;
  const Pose poses[] = {{255, 255}, {256, 256},     {1080, 1920},      {70000, 3},
                        {2, 70000}, {1081, 300, 1}, {3, 30001, 3, true, true}};
  for (const Pose& pose : poses) {
    SCOPED_TRACE(std::to_string(pose.width) + "x" + std::to_string(pose.height) + " turned " + std::to_string(pose.quarterTurns));
    SDL_Surface* s = engine::render::DrawArt("bg_main", pose);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->w, pose.width);
    ASSERT_EQ(s->h, pose.height);
    int unpainted = 0, firstRow = -1;
    for (int y = 0; y < s->h; ++y)
      for (int x = 0; x < s->w; ++x)
        if (PixelOf(s, x, y).a != 255 && unpainted++ == 0) firstRow = y;
    EXPECT_EQ(unpainted, 0) << "first in row " << firstRow;
    SDL_FreeSurface(s);
  }
}

// Layers with known extents skip their shapes far from their edges: the pictures are those worked
// out from every shape at every pixel, for plates and panels long and tall, small and screen
// sized, turned and mirrored, where the skipped parts meet the edge band.
TEST(ArtTable, KnownExtentsChangeNoPixel) {
  using engine::render::Pose;
  const Pose poses[] = {{96, 96},   {260, 80},  {80, 260},  {540, 150},            {7, 5},
                        {151, 667, 1}, {640, 90, 2, true}, {90, 640, 3, false, true}};
  for (const char* name : {"btn_long_red", "event_gauge_bg", "event_gauge_fill", "event_slot", "daily_board", "daily_panel",
                           "bg_bannericon_blue", "btn_back", "btn_xmas", "btn_blue", "bg_info_pink", "titlle_bar", "window",
                           "consent_panel", "box_package", "btn_small_white"})
    for (const Pose& pose : poses) {
      SCOPED_TRACE(std::string(name) + " at " + std::to_string(pose.width) + "x" + std::to_string(pose.height) + " turned " +
                   std::to_string(pose.quarterTurns));
      SDL_Surface* fast = engine::render::DrawArt(name, pose);
      SDL_Surface* full = engine::render::DrawArt(name, pose, false);
      ASSERT_TRUE(fast && full);
      EXPECT_TRUE(SamePicture(fast, full));
      SDL_FreeSurface(fast);
      SDL_FreeSurface(full);
    }
}

// A pack button's plate is plain across each row of its face: the title, the text box and the
// badge the button lays on it stand on one colour, with nothing peeking out beside them.
TEST(ArtTable, PackPlatesArePlainAcrossTheirFace) {
  for (const char* name : {"btn_blue", "btn_pink", "btn_brown", "btn_purple", "btn_red", "btn_yellow", "artpack_packagebtn"}) {
    SCOPED_TRACE(name);
    SDL_Surface* s = engine::render::DrawArt(name, {600, 160});
    ASSERT_NE(s, nullptr);
    // The face between the rounded ends and inside the rim.
    for (int y = s->h / 5; y < s->h * 4 / 5; ++y) {
      const Color32 first = PixelOf(s, s->w / 5, y);
      int off = 0;
      for (int x = s->w / 5; x < s->w * 4 / 5; ++x) off += PixelOf(s, x, y) != first;
      EXPECT_EQ(off, 0) << "row " << y;
    }
    SDL_FreeSurface(s);
  }
}

TEST(RichText, TagsStyleTheirSpansAndAreNeverText) {
  struct Case {
    const char* text;
    std::string shown;
    bool bold, italic;
    float size;
  };
  for (const Case& c : {Case{"a<b>bold</b>", "bold", true, false, 0}, Case{"a<i>it</i>", "it", false, true, 0},
                        Case{"a<size=30>big</size>", "big", false, false, 30}, Case{"a<color=#FF000080>x</color>", "x", false, false, 0},
                        Case{"a<B>up</B>", "up", true, false, 0}}) {
    SCOPED_TRACE(c.text);
    const auto spans = engine::render::ParseRichText(c.text, true);
    ASSERT_EQ(spans.size(), 2u);
    EXPECT_EQ(spans[0].text, "a");
    EXPECT_EQ(spans[1].text, c.shown);
    EXPECT_EQ(spans[1].bold, c.bold);
    EXPECT_EQ(spans[1].italic, c.italic);
    EXPECT_EQ(spans[1].size, c.size);
  }
  // Unknown tags go; a '<' that opens no tag and text without rich text stay as written.
  auto joined = [](const std::string& t, bool rich) {
    std::string s;
    for (const auto& span : engine::render::ParseRichText(t, rich)) s += span.text;
    return s;
  };
  EXPECT_EQ(joined("<foo>a</foo><sprite=3>b", true), "ab");
  EXPECT_EQ(joined("< Level 3 < 4 >", true), "< Level 3 < 4 >");
  EXPECT_EQ(joined("<b>a</b>", false), "<b>a</b>");
  EXPECT_TRUE(engine::render::HasMarkup("You cleared in <color=yellow>4</color> moves"));
  EXPECT_FALSE(engine::render::HasMarkup("< Level"));
  engine::Color c;
  EXPECT_TRUE(engine::render::TagColor("yellow", c));
  EXPECT_TRUE(engine::render::TagColor("#10203040", c));
  EXPECT_NEAR(c.a, 0x40 / 255.0f, 1e-6f);
  EXPECT_FALSE(engine::render::TagColor("#1020", c));
  EXPECT_FALSE(engine::render::TagColor("no-such-colour", c));
}

// A text mesh through a camera on the software renderer.
class TextMeshDraw : public ::testing::Test {
 protected:
  static constexpr int kW = 216, kH = 384;  // 38.4 pixels a world unit
  engine::World world;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* target = SDL_CreateSoftwareRenderer(surface);
  engine::TextMesh* text;

  TextMeshDraw() {
    auto* cam = world.CreateGameObject("cam");
    cam->transform().localPosition = {0, 0, -10};
    cam->AddComponent<engine::Camera>();
    auto* go = world.CreateGameObject("label");
    text = go->AddComponent<engine::TextMesh>();
    text->fontSize = 10;
    text->characterSize = 0.8f;
    text->anchor = engine::TextAnchor::MiddleCenter;
  }
  ~TextMeshDraw() override {
    engine::render::ReleaseTextures(world, target);
    SDL_DestroyRenderer(target);
    SDL_FreeSurface(surface);
  }
  std::vector<testutil::InkRun> Ink(const std::string& t) {
    text->text = t;
    engine::render::DrawFrame(world, target, kW, kH);
    SDL_RenderFlush(target);
    return testutil::InkRuns(surface);
  }
  int Count(bool (*match)(Color32)) {
    int n = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) n += match(PixelOf(surface, x, y));
    return n;
  }
};

TEST_F(TextMeshDraw, ColourSpansInTheirColourAndNoTagDrawn) {
  const auto plain = Ink("HHHH");
  ASSERT_EQ(plain.size(), 1u);
  for (const char* tagged : {"HH<color=#00FF00>HH</color>", "HH<color=lime>HH</color>", "<b></b>HH<foo>HH</foo>"}) {
    SCOPED_TRACE(tagged);
    const auto runs = Ink(tagged);
    ASSERT_EQ(runs.size(), 1u);
    // As wide as the four letters: no '<' or tag letters beside them.
    EXPECT_NEAR(runs[0].right - runs[0].left, plain[0].right - plain[0].left, 3);
  }
  Ink("HH<color=#00FF00>HH</color>");
  EXPECT_GT(Count([](Color32 c) { return c.g > 200 && c.r < 60 && c.b < 60; }), 20);
  EXPECT_GT(Count([](Color32 c) { return c.r > 200 && c.g > 200 && c.b > 200; }), 20);
  // Bold letters carry more ink; a bigger size is taller.
  Ink("HHHH");
  const int thin = Count([](Color32 c) { return c.r > 128; });
  Ink("<b>HHHH</b>");
  EXPECT_GT(Count([](Color32 c) { return c.r > 128; }), thin * 11 / 10);
  const auto big = Ink("<size=20>HHHH</size>");
  ASSERT_EQ(big.size(), 1u);
  EXPECT_GT(big[0].bottom - big[0].top, (plain[0].bottom - plain[0].top) * 3 / 2);
}

TEST_F(TextMeshDraw, ABoxShrinksTheTextWithBestFitElseCutsIt) {
  const auto wide = Ink("HHHHHHHHHH");
  ASSERT_EQ(wide.size(), 1u);
  ASSERT_GT(wide[0].right - wide[0].left, 100);  // about 3.5 units
  text->box = {2, 1};                            // 77 pixels wide
  auto& report = engine::render::LastFrame(world);
  report.enabled = true;
  const auto cut = Ink("HHHHHHHHHH");
  ASSERT_EQ(cut.size(), 1u);
  EXPECT_LE(cut[0].right - cut[0].left, 78);
  EXPECT_EQ(cut[0].bottom - cut[0].top, wide[0].bottom - wide[0].top);  // cut, not shrunk
  ASSERT_EQ(report.texts.size(), 1u);
  EXPECT_TRUE(report.texts[0].clipped);
  text->bestFit = true;
  const auto fit = Ink("HHHHHHHHHH");
  ASSERT_EQ(fit.size(), 1u);
  EXPECT_LE(fit[0].right - fit[0].left, 78);
  EXPECT_LT(fit[0].bottom - fit[0].top, wide[0].bottom - wide[0].top);  // shrunk
  ASSERT_EQ(report.texts.size(), 1u);
  EXPECT_FALSE(report.texts[0].clipped);
  EXPECT_EQ(report.texts[0].text, "HHHHHHHHHH");
  EXPECT_EQ(report.texts[0].object, "label");
}

TEST(TextGlyphs, JapaneseTextsFindTheirGlyphs) {
  engine::render::TextCache cache;
  EXPECT_TRUE(cache.HasGlyphs("レベルクリア！"));
  EXPECT_TRUE(cache.HasGlyphs("Level 3\nnext"));
  EXPECT_FALSE(cache.HasGlyphs("\xEF\xBF\xBF"));  // U+FFFF is in no font
}

}  // namespace
