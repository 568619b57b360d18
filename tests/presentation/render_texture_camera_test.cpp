/*
 * Checks a camera component that renders into a texture on request, and a set of texture helpers.
 * The fixture builds an inactive object with a camera and the capture component, fills the fields
 * and then activates it, so each test starts from a woken component with a blue background.
 * Captures are judged by texture size, single pixels, the number of Apply calls and whether shared
 * render state is put back. One test builds the object from scene data instead.
 */
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/scene_description.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/render_texture.h"
#include "engine/render/screen.h"
#include "presentation/component_types.h"
#include "presentation/legacy_kit/omb_random.h"
#include "presentation/legacy_kit/render_texture_camera.h"
#include "tests/foundation/log_capture.h"

namespace {

using engine::Color32;
using engine::RenderTexture;

// Compares the four channels exactly, alpha included.
bool Same(Color32 a, Color32 b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

class CaptureCameraTest : public ::testing::Test {
 protected:
  // A capture camera set up the way scene data does: fields first, then the object wakes.
  RenderTextureCamera* Make(bool fullScreen, int w, int h, bool mip = false) {
    auto* go = world_.CreateGameObject("capture");
    go->SetActive(false);
    cam_ = go->AddComponent<engine::Camera>();
    cam_->backgroundColor = {0, 0, 1, 1};
    // A mask other than 0 is needed to notice whether Clear puts it back.
    cam_->cullingMask = 5;
    auto* c = go->AddComponent<RenderTextureCamera>();
    c->useFullScreen = fullScreen;
    c->width = w;
    c->height = h;
    c->useMipMap = mip;
    go->SetActive(true);
    return c;
  }
  engine::World world_;
  engine::Camera* cam_ = nullptr;
};

// With useFullScreen the 256 x 128 fields are ignored and the screen size counts. The two corner
// pixels show that the capture fills the texture to its last column and row.
TEST_F(CaptureCameraTest, FullScreenCapturesAtTheScreenSizeAndDrawsOnlyWhenAsked) {
  engine::Screen::SetResolution(1080, 1920);
  auto* c = Make(true, 256, 128, true);
  EXPECT_FALSE(cam_->enabled());
  EXPECT_TRUE(engine::Camera::allCameras().empty()) << "the screen never draws it";
  const auto tex = c->BuildTexture2D();
  ASSERT_NE(tex, nullptr);
  EXPECT_EQ(tex->width(), 1080);
  EXPECT_EQ(tex->height(), 1920);
  EXPECT_EQ(tex->format(), engine::TextureFormat::ARGB32);
  EXPECT_TRUE(tex->mipChain());
  EXPECT_EQ(tex->applyCount(), 1);
  EXPECT_TRUE(Same(tex->GetPixel(0, 0), {0, 0, 255, 255}));
  EXPECT_TRUE(Same(tex->GetPixel(1079, 1919), {0, 0, 255, 255}));
  EXPECT_FALSE(Make(false, 64, 32)->BuildTexture2D()->mipChain());
  EXPECT_EQ(Make(false, 64, 32)->BuildTexture2D()->height(), 32);
}

// The render target pool and the active target are shared, so a capture that kept a target or left
// its own active would disturb later drawing.
TEST_F(CaptureCameraTest, EveryCaptureRestoresTheActiveTargetAndReleasesItsOwn) {
  auto* c = Make(false, 8, 4);
  // Taking a target and returning it at once puts a known one in the pool. If a capture failed to
  // give it back, the request at the end would receive a different object.
  const auto mine = RenderTexture::GetTemporary(8, 4, 16);
  RenderTexture::ReleaseTemporary(mine);
  engine::Texture2D big(10, 10);
  // Runs with no active target and with a foreign 2 x 2 one, since both have to be restored.
  for (auto before : {std::shared_ptr<RenderTexture>(), std::make_shared<RenderTexture>(2, 2, 0)}) {
    RenderTexture::SetActive(before);
    c->BuildTexture2D();
    EXPECT_EQ(RenderTexture::active(), before);
    c->BuildTexture2D(&big);
    EXPECT_EQ(RenderTexture::active(), before);
    c->Clear();
    EXPECT_EQ(RenderTexture::active(), before);
  }
  EXPECT_EQ(cam_->cullingMask, 5) << "Clear renders with 0 and puts the mask back";
  EXPECT_EQ(cam_->targetTexture, nullptr);
  EXPECT_EQ(RenderTexture::GetTemporary(8, 4, 16), mine) << "the one target was given back each time";
}

// The 8 x 4 capture goes into the lower corner of a 10 x 6 texture: pixel (7, 3) is the last one
// inside, and (8, 0) is the first beyond its width.
TEST_F(CaptureCameraTest, CaptureIntoAGivenTexture) {
  auto* c = Make(false, 8, 4);
  engine::Texture2D big(10, 6);
  big.SetPixel(9, 5, {7, 7, 7, 7});
  ASSERT_TRUE(c->BuildTexture2D(&big));
  EXPECT_TRUE(Same(big.GetPixel(7, 3), {0, 0, 255, 255}));
  EXPECT_TRUE(Same(big.GetPixel(8, 0), engine::kClear32)) << "outside width x height";
  EXPECT_TRUE(Same(big.GetPixel(9, 5), {7, 7, 7, 7}));
  EXPECT_EQ(big.applyCount(), 1);

  testutil::LogCapture logs;
  // One texture is a column too narrow and the other a row too short. Each must be refused before
  // a pixel is written, so neither the marker pixel nor the apply count changes.
  for (auto [w, h] : {std::pair{7, 4}, std::pair{8, 3}}) {
    engine::Texture2D small(w, h);
    small.SetPixel(0, 0, {7, 7, 7, 7});
    EXPECT_FALSE(c->BuildTexture2D(&small)) << w << " x " << h;
    EXPECT_TRUE(Same(small.GetPixel(0, 0), {7, 7, 7, 7})) << "unchanged";
    EXPECT_EQ(small.applyCount(), 0);
  }
  EXPECT_FALSE(c->BuildTexture2D(nullptr));
  // Two small textures and the null one make three messages, and null gets the same size wording.
  EXPECT_EQ(logs.From("RenderTextureCamera.BuildTexture2D").size(), 3u);
  EXPECT_EQ(logs.From("is smaller than 8 x 4").size(), 3u);
}

// The data gives no height and a width of 16, yet the capture is 720 x 1280, so useFullScreen has
// been read by the time the size is chosen.
TEST(CaptureCameraScenes, SceneDataSetsTheFieldsBeforeTheCameraWakes) {
  engine::World world;
  presentation::RegisterComponentTypes();
  engine::Screen::SetResolution(720, 1280);
  auto* go = engine::SceneDescription::BuildObject(world, nlohmann::json::parse(R"({"name": "shot", "components": [
      {"type": "Camera", "backgroundColor": [0, 1, 0, 1]},
      {"type": "RenderTextureCamera", "useFullScreen": true, "width": 16, "useMipMap": true}]})"), nullptr);
  auto* c = go->GetComponent<RenderTextureCamera>();
  ASSERT_NE(c, nullptr);
  EXPECT_FALSE(go->GetComponent<engine::Camera>()->enabled());
  const auto tex = c->BuildTexture2D();
  EXPECT_EQ(tex->width(), 720);
  EXPECT_EQ(tex->height(), 1280);
  EXPECT_TRUE(tex->mipChain());
  EXPECT_TRUE(Same(tex->GetPixel(5, 5), {0, 255, 0, 255}));
}

TEST(KitTextureHelpers, AreTheCoreModulesUnderTheKitsName) {
  engine::World world;
  // The integer holds alpha in its top byte, then red, green and blue: 0x80 is alpha 128 and 0xFF
  // is red 255.
  const Color32 red = OmbCommon::OmbTool::UIntToColor(0x80FF0000u);
  EXPECT_TRUE(Same(red, {255, 0, 0, 128}));
  EXPECT_EQ(OmbCommon::OmbTool::ColorToUInt(red), 0x80FF0000u);
  const auto tex = OmbCommon::OmbTool::CreateDummyTexture(3, 2, {1, 2, 3, 4});
  EXPECT_TRUE(Same(tex->GetPixel(2, 1), {1, 2, 3, 4}));
  // Works on the texture in place and raises the alpha of 4 to 255.
  OmbCommon::OmbTool::ConvertToNonTransparent(tex.get());
  EXPECT_EQ(tex->GetPixel(0, 0).a, 255);
  engine::Screen::SetResolution(1080, 1920);
  EXPECT_EQ(OmbCommon::OmbTool::GetScreenPixelSize().y, 1920);
}

}  // namespace
