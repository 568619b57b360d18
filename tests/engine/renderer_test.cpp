// The SDL renderer on a software renderer over a surface: draw order, cameras, meshes, pixel
// textures, sliced sprites, placeholders, culling, the PNG writer, the kept frame redrawn only where
// items changed, and the fit of the screen on targets of any shape.
#include "engine/render/renderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/art.h"
#include "engine/render/camera.h"
#include "engine/render/renderers.h"
#include "engine/render/screen_fit.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect_transform.h"
#include "tests/engine/ink_rows.h"

namespace {

using engine::Color;
using engine::Color32;

constexpr int kW = 108, kH = 192;  // a tenth of the logical screen: 19.2 pixels a world unit
constexpr Color kRed{1, 0, 0, 1}, kBlue{0, 0, 1, 1};

class RendererTest : public ::testing::Test {
 protected:
  RendererTest()
      : surface_(SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888)),
        target_(SDL_CreateSoftwareRenderer(surface_)) {}
  ~RendererTest() override {
    engine::render::ReleaseTextures(world, target_);
    SDL_DestroyRenderer(target_);
    SDL_FreeSurface(surface_);
  }

  engine::Camera* AddCamera(float depth, int mask = -1) {
    auto* go = world.CreateGameObject("cam");
    go->transform().localPosition = {0, 0, -10};
    auto* cam = go->AddComponent<engine::Camera>();
    cam->depth = depth;
    cam->cullingMask = mask;
    return cam;
  }
  // A full square of one colour ("cover" is plain white art), 2 x 2 units at (x, y, z).
  engine::SpriteRenderer* Square(Color c, int order = 0, float x = 0, float y = 0, float z = 0, int layer = 0) {
    auto* go = world.CreateGameObject("square");
    go->layer = layer;
    go->transform().localPosition = {x, y, z};
    auto* s = go->AddComponent<engine::SpriteRenderer>();
    s->spriteName = "cover";
    s->size = {2, 2, 0};
    s->color = c;
    s->sortingOrder = order;
    return s;
  }
  void Draw() { engine::render::DrawFrame(world, target_, kW, kH); }
  // Pixel at the world point, through the first camera's view of the whole screen.
  Color32 At(float x, float y) {
    const int px = static_cast<int>(kW / 2 + x * kH / 10.0f), py = static_cast<int>(kH / 2 - y * kH / 10.0f);
    return Pixel(px, py);
  }
  Color32 Pixel(int px, int py) {
    const auto* p = reinterpret_cast<const Uint32*>(static_cast<const uint8_t*>(surface_->pixels) + py * surface_->pitch) + px;
    Color32 c;
    SDL_GetRGBA(*p, surface_->format, &c.r, &c.g, &c.b, &c.a);
    return c;
  }

  engine::World world;
  SDL_Surface* surface_;
  SDL_Renderer* target_;
};

constexpr Color32 kRed32{255, 0, 0, 255}, kBlue32{0, 0, 255, 255};

TEST_F(RendererTest, SortingOrderThenNearerZThenLaterCreationPaintsOnTop) {
  struct Case {
    const char* what;
    int redOrder, blueOrder;
    float redZ, blueZ;
    bool redFirst;  // created first
    Color32 top;
  };
  const Case cases[] = {
      {"higher sorting order over a later one", 2, 1, 0, 0, false, kRed32},
      {"higher sorting order over a nearer one", 1, 2, -1, 0, true, kBlue32},
      {"same order: the nearer z on top", 0, 0, -1, 0, true, kRed32},
      {"same order: the nearer z on top, made first", 0, 0, 0, -1, false, kBlue32},
      {"same order and z: the later one on top", 0, 0, 0, 0, true, kBlue32},
      {"same order and z: the later one on top, swapped", 0, 0, 0, 0, false, kRed32},
  };
  for (const Case& c : cases) {
    for (auto* go : world.AllObjects()) world.DestroyImmediate(go);
    AddCamera(0);
    if (c.redFirst) {
      Square(kRed, c.redOrder, 0, 0, c.redZ);
      Square(kBlue, c.blueOrder, 0, 0, c.blueZ);
    } else {
      Square(kBlue, c.blueOrder, 0, 0, c.blueZ);
      Square(kRed, c.redOrder, 0, 0, c.redZ);
    }
    Draw();
    EXPECT_EQ(At(0, 0), c.top) << c.what;
  }
}

TEST_F(RendererTest, HigherCameraDepthDrawsOverTheOther) {
  for (float redDepth : {1.0f, -1.0f}) {
    for (auto* go : world.AllObjects()) world.DestroyImmediate(go);
    AddCamera(redDepth, 1 << 8);
    AddCamera(0, 1 << 9);
    Square(kRed, 5, 0, 0, 0, 8);  // the higher sorting order loses to the camera order
    Square(kBlue, 0, 0, 0, 0, 9);
    Draw();
    EXPECT_EQ(At(0, 0), redDepth > 0 ? kRed32 : kBlue32) << redDepth;
  }
}

TEST_F(RendererTest, CamerasCullByLayerClipPlanesAndViewport) {
  auto* cam = AddCamera(0, 1 << 3);
  Square(kRed, 0, 0, 0, 0, 2);           // a layer the camera does not show
  Square(kBlue, 0, 0, 3, -10.1f, 3);     // behind the camera
  Square(kBlue, 0, 0, -3, 0, 3);         // shown
  Draw();
  EXPECT_EQ(At(0, 0), engine::render::kBackground);
  EXPECT_EQ(At(0, 3), engine::render::kBackground);
  EXPECT_EQ(At(0, -3), kBlue32);

  // A viewport on the left half draws only there, at half the width.
  cam->rect = {0, 0, 0.5f, 1};
  Square(kRed, 0, 0, 0, 0, 3);
  Draw();
  EXPECT_EQ(Pixel(kW / 4, kH / 2), kRed32);
  EXPECT_EQ(Pixel(kW * 3 / 4, kH / 2), engine::render::kBackground);
}

TEST_F(RendererTest, OrthographicSizeScalesAndRotationTurns) {
  auto* cam = AddCamera(0);
  auto* s = Square(kRed);
  s->size = {4, 0.5f, 0};
  Draw();
  EXPECT_EQ(At(1.5f, 0), kRed32);
  EXPECT_EQ(At(0, 1.5f), engine::render::kBackground);
  s->transform().localRotationZ = 90;
  Draw();
  EXPECT_EQ(At(0, 1.5f), kRed32);
  EXPECT_EQ(At(1.5f, 0), engine::render::kBackground);
  cam->orthographicSize = 10;  // twice the view: the bar's end at 1.5 units moves to 0.75 on the old scale
  s->transform().localRotationZ = 0;
  Draw();
  EXPECT_EQ(At(0.75f, 0), kRed32);
  EXPECT_EQ(At(1.5f, 0), engine::render::kBackground);
}

TEST_F(RendererTest, MeshWithVertexColoursFillsItsTriangles) {
  AddCamera(0);
  auto* m = world.CreateGameObject("mesh")->AddComponent<engine::MeshRenderer>();
  m->mesh = std::make_shared<engine::Mesh>();
  // One triangle over the lower-left half of a 4 x 4 square, all red; a green one over the
  // upper-right quarter with green vertices.
  m->mesh->vertices = {{-2, -2, 0}, {2, -2, 0}, {-2, 2, 0}, {2, 2, 0}, {2, 0, 0}, {0, 2, 0}};
  m->mesh->colors = {kRed, kRed, kRed, {0, 1, 0, 1}, {0, 1, 0, 1}, {0, 1, 0, 1}};
  m->mesh->triangles = {0, 1, 2, 3, 4, 5};
  Draw();
  EXPECT_EQ(At(-1, -1), kRed32);
  EXPECT_EQ(At(1.6f, 1.6f), (Color32{0, 255, 0, 255}));
  EXPECT_EQ(At(0.9f, 0.9f), engine::render::kBackground) << "between the triangles";

  m->mesh->triangles = {0, 1, 7};  // an index past the vertices: nothing is drawn
  Draw();
  EXPECT_EQ(At(-1, -1), engine::render::kBackground);
}

TEST_F(RendererTest, PixelTexturesKeepRowZeroAtTheBottomAndFollowApply) {
  AddCamera(0);
  auto tex = std::make_shared<engine::Texture2D>(2, 2);
  tex->SetPixel(0, 0, kRed32);
  tex->SetPixel(1, 0, kRed32);
  tex->SetPixel(0, 1, kBlue32);
  tex->SetPixel(1, 1, kBlue32);
  tex->Apply();
  auto* s = Square({1, 1, 1, 1});
  s->texture = tex;
  Draw();
  EXPECT_EQ(At(0, -0.5f), kRed32);
  EXPECT_EQ(At(0, 0.5f), kBlue32);
  tex->SetPixel(0, 0, kBlue32);
  tex->SetPixel(1, 0, kBlue32);
  tex->Apply();
  Draw();
  EXPECT_EQ(At(0, -0.5f), kBlue32);
}

TEST_F(RendererTest, SlicedSpriteKeepsItsCornersWhileTheMiddleStretches) {
  AddCamera(0);
  auto* s = world.CreateGameObject("panel")->AddComponent<engine::SpriteRenderer>();
  s->spriteName = "panel";
  s->size = {4, 4, 0};
  s->drawMode = engine::SpriteRenderer::DrawMode::Sliced;
  s->sliceBorder = 0.25f;
  Draw();
  const Color32 middle = At(0, 0);
  // The rounded corner stays a quarter unit wide: a point 0.3 units in from the corner is inside.
  EXPECT_EQ(At(1.75f, 1.75f), middle);
  // Drawn simple, interface art is painted at its shown size: its corners stay as round.
  s->drawMode = engine::SpriteRenderer::DrawMode::Simple;
  s->size = {4, 2, 0};
  Draw();
  EXPECT_EQ(At(1.75f, 0.75f), At(0, 0)) << "the corner keeps its radius on a long panel";
}

TEST_F(RendererTest, SlicedSpriteLeavesNoGapAlongItsSliceEdges) {
  // Plain art over a blue square: every pixel inside the sprite, along the lines through its middle
  // that cross all slice edges, is the sprite's own colour, wherever the edges fall between pixels.
  AddCamera(0);
  Square(kBlue, 0, 0, 0, 1)->size = {8, 8, 0};
  auto* s = world.CreateGameObject("panel")->AddComponent<engine::SpriteRenderer>();
  s->spriteName = "cover";
  s->color = kRed;
  s->drawMode = engine::SpriteRenderer::DrawMode::Sliced;
  s->sortingOrder = 1;
  struct Case {
    float x, y, w, h, border;
  } cases[] = {{0, 0, 3, 2, 0.25f}, {0.013f, 0.021f, 3.3f, 2.7f, 0.37f}, {-0.31f, 0.17f, 2.9f, 1.13f, 0.52f}};
  for (const Case& c : cases) {
    s->transform().localPosition = {c.x, c.y, 0};
    s->size = {c.w, c.h, 0};
    s->sliceBorder = c.border;
    Draw();
    const int cx = static_cast<int>(kW / 2 + c.x * kH / 10.0f), cy = static_cast<int>(kH / 2 - c.y * kH / 10.0f);
    const int halfW = static_cast<int>(c.w / 2 * kH / 10.0f) - 1, halfH = static_cast<int>(c.h / 2 * kH / 10.0f) - 1;
    for (int dx = -halfW; dx <= halfW; ++dx) EXPECT_EQ(Pixel(cx + dx, cy), kRed32) << "column " << dx << " of " << c.w;
    for (int dy = -halfH; dy <= halfH; ++dy) EXPECT_EQ(Pixel(cx, cy + dy), kRed32) << "row " << dy << " of " << c.h;
  }
}

TEST_F(RendererTest, UnknownSpriteDrawsAPlaceholderAndLogsOnce) {
  AddCamera(0);
  std::vector<std::string> lines;
  const int key = engine::Log::AddCallback([&](const std::string& text, const std::string&, engine::LogType) {
    if (text.find("no_such_sprite") != std::string::npos) lines.push_back(text);
  });
  for (float x : {-1.5f, 1.5f}) {
    auto* go = world.CreateGameObject("unknown");
    go->transform().localPosition = {x, 0, 0};
    go->AddComponent<engine::SpriteRenderer>()->spriteName = "no_such_sprite";
  }
  Draw();
  Draw();
  engine::Log::RemoveCallback(key);
  EXPECT_EQ(lines.size(), 1u);
  const Color32 p = At(-1.5f, 0.3f);
  EXPECT_EQ(p.r, p.g);
  EXPECT_EQ(p.g, p.b) << "a neutral grey";
  EXPECT_NE(p, engine::render::kBackground);
}

TEST_F(RendererTest, SavePngWritesThePictureOfTheAskedSize) {
  AddCamera(0);
  Square(kRed);
  const auto path = std::filesystem::temp_directory_path() / ("pp_render_" + std::to_string(::getpid()) + ".png");
  std::string error;
  ASSERT_TRUE(engine::render::SavePng(world, path.string(), 54, 96, error)) << error;
  SDL_Surface* back = IMG_Load(path.string().c_str());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->w, 54);
  EXPECT_EQ(back->h, 96);
  SDL_FreeSurface(back);
  std::filesystem::remove(path);

  EXPECT_FALSE(engine::render::SavePng(world, path.string(), 0, 96, error));
  EXPECT_NE(error.find("size"), std::string::npos);
  EXPECT_FALSE(engine::render::SavePng(world, "/no/such/dir/x.png", 10, 10, error));
  EXPECT_NE(error.find("/no/such/dir/x.png"), std::string::npos);
}

}  // namespace

namespace {

// The end piece's stroke runs from the centre towards the picture's top; its pose turns it.
TEST_F(RendererTest, PipePiecesFollowTheirScaleAndRotation) {
  struct Case {
    engine::Vector3 scale;
    float angle;
    float x, y;  // where the stroke reaches
  };
  const Case cases[] = {{{1, 1, 1}, 0, 0, 0.9f},     {{1, -1, 1}, 0, 0, -0.9f},   {{1, 1, 1}, 90, -0.9f, 0},
                        {{1, -1, 1}, 90, 0.9f, 0},   {{1, 1, 1}, 180, 0, -0.9f},  {{-1, -1, 1}, -90, -0.9f, 0}};
  AddCamera(0);
  auto* s = world.CreateGameObject("end")->AddComponent<engine::SpriteRenderer>();
  s->spriteName = "pipe_start_red";
  s->size = {2, 2, 0};
  for (const Case& c : cases) {
    s->transform().localScale = c.scale;
    s->transform().localRotationZ = c.angle;
    Draw();
    EXPECT_EQ(At(c.x, c.y), (Color32{234, 55, 25, 255})) << c.angle << " " << c.scale.y;
    EXPECT_EQ(At(-c.x, -c.y), engine::render::kBackground) << c.angle << " " << c.scale.y;
  }
}

}  // namespace

namespace {

// Text grows from its anchor; glyphs DejaVu Sans lacks come from Noto Sans CJK.
TEST_F(RendererTest, TextsSitOnTheirAnchorsAndFallBackForCjk) {
  AddCamera(0);
  auto* go = world.CreateGameObject("label");
  auto* text = go->AddComponent<engine::TextMesh>();
  text->text = "HHHH";
  text->fontSize = 10;
  text->characterSize = 1;  // one unit high
  auto ink = [&](float x0, float x1, float y0, float y1) {
    int n = 0;
    for (float x = x0; x < x1; x += 0.05f)
      for (float y = y0; y < y1; y += 0.05f) n += At(x, y) != engine::render::kBackground;
    return n;
  };
  struct Case {
    engine::TextAnchor anchor;
    bool right, below;  // where the text lies from the object
  };
  for (const Case& c : {Case{engine::TextAnchor::UpperLeft, true, true}, Case{engine::TextAnchor::LowerRight, false, false},
                        Case{engine::TextAnchor::UpperRight, false, true}}) {
    text->anchor = c.anchor;
    Draw();
    const float xa = c.right ? 0.05f : -2.5f, xb = c.right ? 2.5f : -0.05f;
    const float ya = c.below ? -1.0f : 0.05f, yb = c.below ? -0.05f : 1.0f;
    EXPECT_GT(ink(xa, xb, ya, yb), 20) << static_cast<int>(c.anchor);
    EXPECT_EQ(ink(-xb, -xa, -yb, -ya), 0) << static_cast<int>(c.anchor);
  }
  // A CJK glyph from the fallback font has more strokes than the missing-glyph box.
  text->anchor = engine::TextAnchor::MiddleCenter;
  text->text = "\xE9\xBE\x98";  // U+9F98, a glyph of many strokes
  Draw();
  const int cjk = ink(-1, 1, -0.6f, 0.6f);
  text->text = "\xEF\xBF\xBF";  // U+FFFF, in no font: the missing-glyph box
  Draw();
  EXPECT_GT(cjk, ink(-1, 1, -0.6f, 0.6f) * 3 / 2);
}

// Each line of a text is drawn on its own, the lines one under the other and placed in the block
// by the anchor's column; an empty line keeps its place.
TEST_F(RendererTest, LineBreaksStartNewLinesPlacedByTheAnchor) {
  AddCamera(0);
  auto* text = world.CreateGameObject("label")->AddComponent<engine::TextMesh>();
  text->fontSize = 10;
  text->characterSize = 1;  // one unit (19.2 pixels) a line
  using A = engine::TextAnchor;
  struct Case {
    const char* text;
    A anchor;
    int lines;
    int column;  // 0: the lines start together, 1: share a centre, 2: end together
  };
  const Case cases[] = {
      {"HHHH\nHH", A::UpperLeft, 2, 0}, {"HH\r\nHHHH", A::LowerRight, 2, 2}, {"HHHH\nHH", A::MiddleCenter, 2, 1},
      {"HHHH", A::UpperLeft, 1, 0},     {"HH\n\nHH", A::UpperLeft, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    text->text = c.text;
    text->anchor = c.anchor;
    Draw();
    const auto runs = testutil::InkRuns(surface_);
    ASSERT_EQ(runs.size(), static_cast<size_t>(c.lines));
    if (c.lines < 2) continue;
    const auto& a = runs[0];
    const auto& b = runs[1];
    EXPECT_LT(a.bottom - a.top, 20);  // each run one line high
    if (c.column == 0) {
      EXPECT_NEAR(a.left, b.left, 1);
    }
    if (c.column == 1) {
      EXPECT_NEAR(a.left + a.right, b.left + b.right, 2);
    }
    if (c.column == 2) {
      EXPECT_NEAR(a.right, b.right, 1);
    }
    // The block grows from the object (the middle of the target) as the anchor's row says.
    const int middle = kH / 2;
    if (c.anchor == A::UpperLeft) {
      EXPECT_GE(a.top, middle);
    }
    if (c.anchor == A::LowerRight) {
      EXPECT_LT(b.bottom, middle);
    }
    if (c.anchor == A::MiddleCenter) {
      EXPECT_TRUE(a.bottom < middle && b.top >= middle);
    }
    // The empty line keeps a line's room between the two.
    EXPECT_EQ(b.top - a.bottom > 19, std::string(c.text).find("\n\n") != std::string::npos) << b.top - a.bottom;
  }
}

}  // namespace

namespace {

// Frames drawn over the kept last frame are the frames a fresh target draws, after each kind of
// change: under, between and over other items, items gone, new, reordered and switched off and on,
// a text, a moved camera.
TEST_F(RendererTest, FramesRedrawnOverTheKeptFrameMatchFreshDrawings) {
  auto* cam = AddCamera(0);
  std::vector<engine::SpriteRenderer*> squares;
  for (int i = 0; i < 6; ++i) squares.push_back(Square(i % 2 ? kRed : kBlue, i, -2.5f + i, 0.3f * i));
  auto* label = world.CreateGameObject("label")->AddComponent<engine::TextMesh>();
  label->text = "12";
  label->fontSize = 10;
  auto fresh = [&] {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
    engine::render::DrawFrame(world, r, kW, kH);
    engine::render::ReleaseTextures(world, r);
    SDL_DestroyRenderer(r);
    return s;
  };
  struct Change {
    const char* what;
    std::function<void()> apply;
  };
  const Change changes[] = {
      {"nothing", [] {}},
      {"the bottom square's colour", [&] { squares[0]->color = {0, 1, 0, 1}; }},
      {"a middle square moved", [&] { squares[3]->transform().localPosition = {1, -2, 0}; }},
      {"the top square turned", [&] { squares[5]->transform().localRotationZ = 30; }},
      {"a square gone", [&] { world.DestroyImmediate(squares[2]->gameObject()); }},
      {"a new square between", [&] { Square({1, 1, 0, 1}, 2, 0, -1); }},
      {"the text", [&] { label->text = "345"; }},
      {"a square hidden", [&] { squares[1]->color.a = 0; }},
      {"the top square sent to the bottom", [&] { squares[5]->sortingOrder = -1; }},
      {"a square switched off", [&] { squares[4]->gameObject()->SetActive(false); }},
      {"and on again", [&] { squares[4]->gameObject()->SetActive(true); }},
      {"the camera moved", [&] { cam->transform().localPosition = {0.5f, 0, -10}; }},
  };
  Draw();
  for (const Change& c : changes) {
    c.apply();
    for (int frame = 0; frame < 3; ++frame) {
      Draw();
      SDL_Surface* want = fresh();
      bool same = true;
      for (int y = 0; y < kH && same; ++y)
        same = std::memcmp(static_cast<uint8_t*>(surface_->pixels) + y * surface_->pitch,
                           static_cast<uint8_t*>(want->pixels) + y * want->pitch, kW * 4) == 0;
      SDL_FreeSurface(want);
      EXPECT_TRUE(same) << c.what << ", frame " << frame;
    }
  }
}

// A target of another shape shows the logical screen whole, centred, at one scale; its pixels map
// back to the screen points they show.
TEST_F(RendererTest, ATargetOfAnotherShapeLetterboxesTheScreen) {
  AddCamera(0);
  Square(kRed, 0, 0, 4);  // near the top of the view (5 units up)
  constexpr int w = 400, h = 192;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
  engine::render::DrawFrame(world, r, w, h);
  auto at = [&](int x, int y) {
    Color32 c;
    SDL_GetRGBA(*(reinterpret_cast<const Uint32*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch) + x), s->format,
                &c.r, &c.g, &c.b, &c.a);
    return c;
  };
  // 1080 x 1920 at 0.1: 108 pixels wide in the middle of 400.
  EXPECT_EQ(at(200, 192 / 2 - 4 * 19), kRed32);
  EXPECT_EQ(at(200, 192 / 2 + 4 * 19), engine::render::kBackground);
  const auto fit = engine::render::ScreenFit::Of(w, h);
  EXPECT_FLOAT_EQ(fit.left, 146);
  EXPECT_FLOAT_EQ(fit.top, 0);
  const engine::Vector2 p = fit.ToScreen(200, 20);
  EXPECT_NEAR(p.x, 545, 1e-2);  // the pixel centre, half a pixel right of the middle
  EXPECT_NEAR(p.y, 1920 - 205, 1e-2);
  const engine::Vector2 back = fit.ToTarget(p);
  EXPECT_NEAR(back.x, 200.5f, 1e-3);
  EXPECT_NEAR(back.y, 20.5f, 1e-3);
  EXPECT_LT(fit.ToScreen(0, 0).x, 0) << "a letterbox pixel lies off the screen";
  EXPECT_GT(fit.ToScreen(399, 0).x, 1080) << "a letterbox pixel lies off the screen";
  engine::render::ReleaseTextures(world, r);
  SDL_DestroyRenderer(r);
  SDL_FreeSurface(s);
}

}  // namespace

namespace {

// The renderer puts a world point where its camera's screen conversion and the screen's fit on
// the target say, for a plain camera, one with a view offset (the sprite toolkit's cameras) and
// one with a viewport, on targets of the screen's shape and of others.
TEST_F(RendererTest, WorldPointsAreDrawnWhereTheirCameraPutsThemOnTheScreen) {
  struct Case {
    const char* what;
    engine::Vector2 offset;
    engine::Rect viewport;
    int w, h;
  };
  const Case cases[] = {{"plain", {}, {0, 0, 1, 1}, 108, 192},   {"plain, wide target", {}, {0, 0, 1, 1}, 300, 120},
                        {"offset", {2, -3}, {0, 0, 1, 1}, 108, 192}, {"offset, tall target", {2, -3}, {0, 0, 1, 1}, 90, 300},
                        {"viewport", {}, {0.5f, 0.25f, 0.5f, 0.5f}, 216, 384}};
  for (const Case& c : cases) {
    for (auto* go : world.AllObjects()) world.DestroyImmediate(go);
    auto* cam = AddCamera(0);
    cam->viewOffset = c.offset;
    cam->rect = c.viewport;
    const engine::Vector3 at{c.offset.x + 1.5f, c.offset.y - 2, 0};
    Square(kRed, 0, at.x, at.y)->size = {0.6f, 0.6f, 0};
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, c.w, c.h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
    engine::render::DrawFrame(world, r, c.w, c.h);
    const engine::Vector3 screen = cam->WorldToScreenPoint(at);
    const engine::Vector2 p = engine::render::ScreenFit::Of(c.w, c.h).ToTarget({screen.x, screen.y});
    Color32 got;
    SDL_GetRGBA(*(reinterpret_cast<const Uint32*>(static_cast<const uint8_t*>(s->pixels) + static_cast<int>(p.y) * s->pitch) +
                  static_cast<int>(p.x)),
                s->format, &got.r, &got.g, &got.b, &got.a);
    EXPECT_EQ(got, kRed32) << c.what << " at " << p.x << "," << p.y;
    engine::render::ReleaseTextures(world, r);
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(s);
  }
}

}  // namespace

namespace {

// UI canvases stand in the screen's fitted area too: on a wide target an image right of the
// middle is where the fit puts its screen point, not stretched out with the target.
TEST_F(RendererTest, UiCanvasesStandInTheFittedScreen) {
  auto* canvas = world.CreateGameObject("Canvas");
  canvas->AddComponent<engine::RectTransform>();
  canvas->AddComponent<engine::Canvas>();
  auto* rt = world.CreateGameObject("image", canvas)->AddComponent<engine::RectTransform>();
  rt->SetSizeDelta({100, 100});
  rt->SetAnchoredPosition({300, 0});  // screen point (840, 960)
  rt->gameObject()->AddComponent<engine::UIImage>()->color = kRed;
  constexpr int w = 400, h = 192;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
  engine::render::DrawFrame(world, r, w, h);
  SDL_RenderFlush(r);
  auto at = [&](int x, int y) {
    Color32 c;
    SDL_GetRGBA(*(reinterpret_cast<const Uint32*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch) + x), s->format,
                &c.r, &c.g, &c.b, &c.a);
    return c;
  };
  const engine::Vector2 p = engine::render::ScreenFit::Of(w, h).ToTarget({840, 960});
  EXPECT_EQ(at(static_cast<int>(p.x), static_cast<int>(p.y)), kRed32);
  EXPECT_EQ(at(static_cast<int>(840.0f * w / 1080), static_cast<int>(p.y)), engine::render::kBackground)
      << "not where a stretched screen would put it";
  engine::render::ReleaseTextures(world, r);
  SDL_DestroyRenderer(r);
  SDL_FreeSurface(s);
}

}  // namespace
