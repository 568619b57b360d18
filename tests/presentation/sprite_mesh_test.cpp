/*
 * Checks the geometry the sprite components generate: vertex and index counts, corner positions,
 * uvs and bounds. Helpers build small collections from quads with simple sizes, so the expected
 * numbers can be worked out by hand. The tests mostly change a property and read the mesh straight
 * away without ticking the world, so the setters and explicit calls such as Commit, Init,
 * ForceBuild and Refresh must do the rebuilding.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "presentation/spritekit/sprite_mesh.h"

namespace {

using engine::SpriteDefinition;
using engine::Vector2;
using engine::Vector3;
using namespace ZarnModule::SpriteKit;

std::shared_ptr<engine::SpriteCollection> Collection(std::vector<SpriteDefinition> defs) {
  auto c = std::make_shared<engine::SpriteCollection>();
  c->spriteDefinitions = std::move(defs);
  return c;
}

// The bar quad (-1, -0.5) to (1, 0.5) with uvs 0..1.
SpriteDefinition Bar(int flipped = 0) {
  // A nonzero flipped marks a sprite stored rotated in the atlas, for which the horizontal cut
  // below moves v and not u.
  auto d = SpriteDefinition::Quad("bar", {-1, -0.5f}, {1, 0.5f});
  d.flipped = flipped;
  return d;
}

class SpriteMeshTest : public ::testing::Test {
 protected:
  // A 40 x 40 texel sprite of 0.1 units a texel with left and right borders of a quarter.
  engine::SpriteKitSlicedSprite* Sliced(Vector2 dimensions, float border = 0.25f) {
    auto* s = world.CreateGameObject("sliced")->AddComponent<engine::SpriteKitSlicedSprite>();
    s->collection = Collection({SpriteDefinition::Quad("tile", {0, 0}, {4, 4}, {0.1f, 0.1f})});
    s->dimensions = dimensions;
    s->borderLeft = s->borderRight = border;
    s->borderTop = s->borderBottom = 0;
    s->SetSprite(0);
    return s;
  }
  engine::World world;
};

TEST_F(SpriteMeshTest, SpriteIdsByName) {
  auto* s = world.CreateGameObject("s")->AddComponent<engine::SpriteKitSprite>();
  s->collection = Collection({Bar(), SpriteDefinition::Quad("dot", {0, 0}, {1, 1})});
  EXPECT_EQ(s->GetSpriteIdByName("dot"), 1);
  EXPECT_EQ(s->GetSpriteIdByName("none"), -1);
  EXPECT_TRUE(s->SetSprite("dot"));
  // An unknown name is refused and leaves the current sprite in place, as the id and name below
  // confirm.
  EXPECT_FALSE(s->SetSprite("none"));
  EXPECT_EQ(s->spriteId, 1);
  EXPECT_EQ(s->spriteName, "dot");
  s->SetScale({2, 3, 1});
  // Vertices run bottom left, bottom right, top left, top right, so index 3 is the far corner (1,
  // 1) scaled by (2, 3).
  EXPECT_EQ(s->mesh()->vertices[3], (Vector3{2, 3, 0}));
  EXPECT_EQ(s->bounds().size, (Vector3{2, 3, 0}));
}

TEST_F(SpriteMeshTest, TiledMiddleEndsInAPartialTile) {
  // The middle is 20 px; 70 px leaves 50 px of middle: 2.5 tiles.
  auto* s = Sliced({70, 40});
  s->SetIsTiled(true);
  const auto& m = *s->mesh();
  // (3 + 2) x (1 + 2) quads.
  ASSERT_EQ(m.vertices.size(), 60u);
  ASSERT_EQ(m.triangles.size(), 90u);
  // The bottom edge's three tiles follow the four corners; the last covers 5..6 and half the uvs.
  const int last = 4 * 6;
  // After the 1 unit left border the tiles cover 1..3, 3..5 and 5..6. The middle's uvs run from
  // 0.25 to 0.75, so the half tile stops at 0.25 + 0.5 * 0.5 = 0.5, while the full tile before it
  // reaches 0.75.
  EXPECT_FLOAT_EQ(m.vertices[last].x, 5);
  EXPECT_FLOAT_EQ(m.vertices[last + 1].x, 6);
  EXPECT_FLOAT_EQ(m.uv[last + 1].x, 0.5f);
  EXPECT_FLOAT_EQ(m.uv[4 * 5 + 1].x, 0.75f);
  EXPECT_EQ(m.triangles[6 * 6], last);
  EXPECT_FLOAT_EQ(m.bounds.size.x, 7);

  // Fitting takes the 2.5 tiles to 3 whole ones, so the number of quads stays the same and the
  // width grows from 7 to 8.
  s->SetIsFit(true);
  EXPECT_EQ(s->mesh()->vertices.size(), 60u);
  EXPECT_FLOAT_EQ(s->mesh()->bounds.size.x, 8);  // borders 1 + 1 and exactly 3 tiles of 2
}

TEST_F(SpriteMeshTest, BordersLeavingNoMiddleGiveNoMiddleTiles) {
  // Two borders of a half use up the whole 40 px tile, so the repeating part has zero width.
  // Dividing the remaining 30 px by it would give infinite positions, which the finite check
  // guards against.
  auto* s = Sliced({70, 40}, 0.5f);
  s->SetIsTiled(true);
  // No columns in the middle: (0 + 2) x (1 + 2) quads, all finite.
  ASSERT_EQ(s->mesh()->vertices.size(), 24u);
  for (const auto& v : s->mesh()->vertices) EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
}

TEST_F(SpriteMeshTest, SlicedAnchorsAndBorderOnly) {
  auto* s = Sliced({40, 20});
  EXPECT_EQ(s->mesh()->vertices.size(), 36u);  // nine stretched parts
  s->anchor = engine::SpriteKitSlicedSprite::Anchor::UpperRight;
  s->borderOnly = true;
  // Anchor and borderOnly are plain fields, so the mesh changes only after this call. Without the
  // centre, eight quads remain; anchored by the upper right corner, the 4 x 2 sprite is centred at
  // (-2, -1).
  s->ForceBuild();
  EXPECT_EQ(s->mesh()->vertices.size(), 32u);
  EXPECT_EQ(s->mesh()->bounds.center, (Vector3{-2, -1, 0}));
}

TEST_F(SpriteMeshTest, PercentSpriteCutsItsQuad) {
  auto* s = world.CreateGameObject("p")->AddComponent<PercentSprite>();
  s->collection = Collection({Bar()});
  s->SetSprite(0);
  // Only the right edge moves, to -1 + 2 * percent / 100, so 25 gives -0.5. The left flag selects
  // which quarter of the image is shown, u 0..0.25 or 0.75..1. Values over 100 are clamped.
  struct Case {
    float percent;
    bool left;
    float rightX, firstU, secondU;
  } cases[] = {
      {150, false, 1, 0, 1},    // full
      {0, false, -1, 1, 1},     // zero width
      {25, false, -0.5f, 0.75f, 1},  // right part of the image
      {25, true, -0.5f, 0, 0.25f},   // left part
  };
  for (const auto& c : cases) {
    s->SetIsLeftDraw(c.left);
    s->SetPercent(c.percent);
    const auto& m = *s->mesh();
    EXPECT_FLOAT_EQ(m.vertices[1].x, c.rightX) << c.percent;
    EXPECT_FLOAT_EQ(m.vertices[3].x, c.rightX) << c.percent;
    EXPECT_FLOAT_EQ(m.vertices[0].x, -1);
    EXPECT_FLOAT_EQ(m.uv[0].x, c.firstU) << c.percent << c.left;
    EXPECT_FLOAT_EQ(m.uv[1].x, c.secondU) << c.percent << c.left;
  }
  // Rotated in the atlas the cut runs along v.
  s->collection = Collection({Bar(1)});
  s->SetIsLeftDraw(true);
  s->SetPercent(50);
  EXPECT_FLOAT_EQ(s->mesh()->uv[1].y, 0.5f);
}

TEST_F(SpriteMeshTest, SpriteProgressCutsToItsValue) {
  auto* go = world.CreateGameObject("bar");
  auto* sprite = go->AddComponent<engine::SpriteKitSprite>();
  sprite->collection = Collection({Bar()});
  sprite->SetSprite(0);
  auto* p = go->AddComponent<SpriteProgress>();
  // The results below imply default limits of 0 and 10; a value under the minimum counts as the
  // minimum and gives zero width.
  p->value = -3;  // below min
  p->Init();
  EXPECT_FLOAT_EQ(sprite->mesh()->vertices[1].x, -1);
  EXPECT_FLOAT_EQ(sprite->mesh()->bounds.size.x, 0);
  p->value = 5;
  p->Commit();
  // Value 5 is half of the range: -1 + 2 * 0.5 = 0.
  EXPECT_FLOAT_EQ(sprite->mesh()->vertices[3].x, 0);
  EXPECT_FLOAT_EQ(sprite->mesh()->uv[1].x, 0.5f);
  p->eStyle = SpriteProgress::Style::ePORTRATE;
  p->value = 2.5f;
  p->Commit();
  // A quarter of the height: -0.5 + 1 * 0.25 = -0.25. The right edge is back at 1, so each Commit
  // cuts the full quad and not the result of the previous cut.
  EXPECT_FLOAT_EQ(sprite->mesh()->vertices[2].y, -0.25f);
  EXPECT_FLOAT_EQ(sprite->mesh()->vertices[1].x, 1);
  EXPECT_FLOAT_EQ(sprite->mesh()->uv[3].y, 0.25f);
  // Equal limits change nothing.
  p->min = p->max = 3;
  p->value = 0;
  p->Commit();
  EXPECT_FLOAT_EQ(sprite->mesh()->vertices[2].y, -0.25f);
}

// Three by three quads share a 4 x 4 grid of vertices, hence 16 vertices and 54 indices. At scale
// 2 the local border must shrink to 0.1 to remain 0.2 wide in the world, while its uv share stays
// 0.1.
TEST_F(SpriteMeshTest, SpriteExpandKeepsItsBordersWorldWidth) {
  auto borderWorldWidth = [&](float scale) {
    auto* go = world.CreateGameObject("expand");
    go->transform().localScale = {scale, scale, 1};
    auto* sprite = go->AddComponent<engine::SpriteKitSprite>();
    sprite->collection = Collection({Bar()});
    sprite->SetSprite(0);
    auto* e = go->AddComponent<SpriteExpand>();
    e->Init();
    const auto& m = *sprite->mesh();
    EXPECT_EQ(m.vertices.size(), 16u);
    EXPECT_EQ(m.triangles.size(), 54u);
    EXPECT_FLOAT_EQ(m.uv[1].x, 0.1f);
    return (m.vertices[1].x - m.vertices[0].x) * scale;
  };
  EXPECT_FLOAT_EQ(borderWorldWidth(1), 0.2f);
  EXPECT_FLOAT_EQ(borderWorldWidth(2), 0.2f);
}

TEST_F(SpriteMeshTest, StretcherFillsTheScreen) {
  auto* camGo = world.CreateGameObject("cam");
  camGo->AddComponent<engine::Camera>();
  auto* cam = camGo->AddComponent<engine::SpriteKitCamera>();
  const engine::Rect screen = cam->ScreenExtents();
  // A texel is 0.1 units, so width / 0.1 would be the full screen in pixels and width / 0.2 is
  // half of it; Refresh has to double both.
  auto* s = Sliced({screen.width / 0.2f, screen.height / 0.2f});  // half the screen each way
  auto* st = s->gameObject()->AddComponent<SlicedSpriteStretcher>();
  st->cam = cam;
  st->axis = SlicedSpriteStretcher::AXIS::XY;
  st->Refresh();
  EXPECT_FLOAT_EQ(s->dimensions.x, screen.width / 0.1f);
  EXPECT_FLOAT_EQ(s->dimensions.y, screen.height / 0.1f);
}

}  // namespace
