// Render targets: temporary pool, the active target, a camera's headless render and reading
// pixels back into a texture.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/render_texture.h"
#include "engine/render/texture.h"
#include "tests/foundation/log_capture.h"

namespace {

using engine::Color32;
using engine::RenderTexture;

bool Same(Color32 a, Color32 b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

TEST(RenderTarget, TemporariesComeBackOnlyAfterReleaseAndOnlyForTheirSize) {
  engine::World world;
  auto a = RenderTexture::GetTemporary(4, 2, 16);
  EXPECT_EQ(a->width(), 4);
  EXPECT_EQ(a->depth(), 16);
  auto b = RenderTexture::GetTemporary(4, 2, 16);
  EXPECT_NE(a, b) << "one in use is not handed out twice";
  RenderTexture::ReleaseTemporary(a);
  // Released twice on purpose: if the pool listed it twice, two later callers would share one
  // target.
  RenderTexture::ReleaseTemporary(a);
  EXPECT_NE(RenderTexture::GetTemporary(4, 2, 24), a) << "another depth";
  EXPECT_NE(RenderTexture::GetTemporary(2, 4, 16), a) << "another size";
  EXPECT_EQ(RenderTexture::GetTemporary(4, 2, 16), a);
  // The line above took `a` out again, so a second entry left in the pool would surface here.
  EXPECT_NE(RenderTexture::GetTemporary(4, 2, 16), a) << "a double release gives it out once";
  {
    engine::World other;
    EXPECT_EQ(RenderTexture::active(), nullptr) << "each world starts on the screen";
  }
}

TEST(RenderTarget, CameraRenderFillsItsTargetWithTheBackground) {
  engine::World world;
  auto* cam = world.CreateGameObject("cam")->AddComponent<engine::Camera>();
  cam->backgroundColor = {1, 0, 0, 0.5f};
  cam->Render();  // on the screen: nothing kept, nothing breaks
  cam->targetTexture = std::make_shared<RenderTexture>(3, 2, 0);
  // With no layer shown, the background is all that can reach the target.
  cam->cullingMask = 0;
  cam->SetEnabled(false);
  // An explicit Render works on a disabled camera too. The background's alpha of 0.5 is 127.5 of
  // 255 and is expected rounded up to 128.
  cam->Render();
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_TRUE(Same(cam->targetTexture->GetPixel(x, y), {255, 0, 0, 128})) << x << "," << y;
}

TEST(RenderTarget, ReadPixelsCopiesAFittingBlockOfTheActiveTarget) {
  engine::World world;
  testutil::LogCapture logs;
  engine::Texture2D tex(4, 4);
  // A marker in the corner that the refused copies would overwrite first.
  tex.SetPixel(0, 0, {9, 9, 9, 9});
  EXPECT_FALSE(tex.ReadPixels({0, 0, 1, 1}, 0, 0)) << "the screen keeps no pixels headless";
  auto target = std::make_shared<RenderTexture>(2, 2, 0);
  target->Fill({1, 2, 3, 4});
  RenderTexture::SetActive(target);
  struct Case {
    engine::Rect source;
    int x, y;
  };
  // The target is 2 x 2 and the texture 4 x 4. The first two sources end at x = 3, past the
  // target; the next block would end at x = 5, past the texture; the last two start at -1.
  for (const Case& c : {Case{{0, 0, 3, 1}, 0, 0}, Case{{1, 1, 2, 1}, 0, 0}, Case{{0, 0, 2, 2}, 3, 0},
                        Case{{0, 0, 2, 2}, -1, 0}, Case{{-1, 0, 1, 1}, 0, 0}}) {
    EXPECT_FALSE(tex.ReadPixels(c.source, c.x, c.y)) << c.source.x << "," << c.source.width << " at " << c.x;
    EXPECT_TRUE(Same(tex.GetPixel(0, 0), {9, 9, 9, 9}));
  }
  // One line for the attempt on the screen and one for each of the five blocks that do not fit.
  EXPECT_EQ(logs.From("ReadPixels").size(), 6u);
  // Two by two pixels placed at (2, 1) cover x 2 to 3 and y 1 to 2, just touching the right edge.
  // The pixels (1, 1) and (2, 3) checked below are direct neighbours of that block.
  ASSERT_TRUE(tex.ReadPixels({0, 0, 2, 2}, 2, 1));
  EXPECT_TRUE(Same(tex.GetPixel(2, 1), {1, 2, 3, 4}));
  EXPECT_TRUE(Same(tex.GetPixel(3, 2), {1, 2, 3, 4}));
  EXPECT_TRUE(Same(tex.GetPixel(1, 1), engine::kClear32)) << "outside the block";
  EXPECT_TRUE(Same(tex.GetPixel(2, 3), engine::kClear32));
}

}  // namespace
