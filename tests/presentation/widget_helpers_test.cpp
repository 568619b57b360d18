/*
 * Exercises the helpers around scene objects, labels, textures, sprites and the screen fader,
 * mostly by calling them on small hierarchies and reading back the result. The fixture gives each
 * test its own world and log capture. The fader is tested twice: first from the overlay it records
 * during ticks, then from real pixels, by drawing the world with a software renderer into a memory
 * surface. In both, a tick has to come before the check, since the overlay is produced in the GUI
 * pass of a frame.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/core/layers.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/render/renderers.h"
#include "engine/render/screen.h"
#include "engine/tween/tween.h"
#include "foundation/core/handler_interfaces.h"
#include "presentation/widgets/gui_scene_fader.h"
#include "presentation/widgets/ombtool.h"
#include "presentation/widgets/scene_object_extension.h"
#include "presentation/widgets/scene_object_helpers.h"
#include "tests/foundation/log_capture.h"

namespace {

using engine::Color32;
using ZarnModule::Core::OmbTool;

// An empty screen: the lookup cares that the interface is present on an object, not what its
// methods do.
struct Handler : engine::Component, IPopupWnd {
  void DoDataExchange() override {}
  void OnEnterPopup(std::any) override {}
  void OnLeavePopup() override {}
};

class WidgetHelpers : public ::testing::Test {
 protected:
  testutil::LogCapture logs;
  engine::World world;
};

TEST_F(WidgetHelpers, FindCameraForObjectTakesTheNearestScreen) {
  // The outer screen has a handler and a camera too, so a search that went straight to the root
  // would return the wrong camera.
  auto* scene = world.CreateGameObject("MainScene");
  scene->AddComponent<Handler>();
  world.CreateGameObject("cam", scene)->AddComponent<engine::Camera>();
  auto* popup = world.CreateGameObject("Popup", scene);
  auto* handler = popup->AddComponent<Handler>();
  auto* popupCam = world.CreateGameObject("cam", popup)->AddComponent<engine::Camera>();
  // The button sits two levels below the popup, and its parent has no handler, so the search has
  // to keep climbing.
  auto* button = world.CreateGameObject("ok", world.CreateGameObject("body", popup));
  EXPECT_EQ(SceneObjectExtension::FindCameraForObject(button), popupCam);
  EXPECT_EQ(SceneObjectExtension::GetHandler(popup), handler);
  // An object with no screen above it gives null instead of some other camera in the world.
  EXPECT_EQ(SceneObjectExtension::FindCameraForObject(world.CreateGameObject("loose")), nullptr);
}

TEST_F(WidgetHelpers, RichTextWrapWritesOnlyOnChange) {
  auto* label = world.CreateGameObject("coins")->AddComponent<engine::RichText>();
  RichTextWrap<int> wrap(label, 5, "");
  EXPECT_EQ(label->text, "5");
  // Text written behind the wrapper's back acts as a marker: it survives for as long as the
  // wrapper does not write.
  label->text = "touched";
  wrap.SetValue(5);
  EXPECT_EQ(label->text, "touched") << "an equal value writes nothing";
  wrap.SetValue(7);
  EXPECT_EQ(label->text, "7");
  wrap.SetCustomConverter([](const int& v) { return "x" + std::to_string(v); });
  // The value has to differ from 7 for a write to happen, so 6 is what brings the new converter
  // into use.
  wrap.SetValue(6);
  EXPECT_EQ(label->text, "x6");
  wrap.SetValue(7);
  EXPECT_EQ(label->text, "x7");
}

TEST_F(WidgetHelpers, TransformsLayersAndTextMeshes) {
  auto* root = world.CreateGameObject("root");
  auto* child = world.CreateGameObject("child", root);
  auto* leaf = world.CreateGameObject("leaf", child);
  ZarnModule::Utility::TransformExtension::ChangeLayersRecursively(&root->transform(), "UI");
  // The layer name resolves to index 5, and the grandchild shows that the change goes deeper than
  // direct children.
  EXPECT_EQ(leaf->layer, 5);
  EXPECT_EQ(ZarnModule::Utility::TransformExtension::GetFullName(&leaf->transform()), "root/child/leaf");
  leaf->transform().localPosition = {1, 2, 3};
  // Replaces y and keeps x and z, which is why all three start out different.
  TransformExt::SetLocalPositionY(&leaf->transform(), 9);
  EXPECT_EQ(leaf->transform().localPosition, (engine::Vector3{1, 9, 3}));
  auto& t = leaf->transform();
  // All three angles are set away from zero, so a reset that covered just one axis would be
  // caught.
  t.localRotationX = 10;
  t.localRotationY = 20;
  t.localRotationZ = 30;
  t.localScale = {2, 2, 2};
  ZarnModule::Utility::TransformExtension::SetDefault(&t);
  EXPECT_EQ(t.localPosition, (engine::Vector3{0, 0, 0}));
  EXPECT_EQ(t.localScale, (engine::Vector3{1, 1, 1}));
  EXPECT_EQ(std::vector<float>({t.localRotationX, t.localRotationY, t.localRotationZ}), std::vector<float>(3, 0))
      << "the whole rotation";
  auto* text = leaf->AddComponent<engine::TextMesh>();
  // Sorting order lives on the MeshRenderer; before one is added, the query gives 0 and logs a
  // line.
  EXPECT_EQ(ZarnModule::Utility::TextMeshExtension::GetSortingOrder(text, 0), 0);
  EXPECT_EQ(logs.From("TextMeshEx.SetSortingOrder : Could not found 'MeshRenderer'.").size(), 1u);
  leaf->AddComponent<engine::MeshRenderer>();
  ZarnModule::Utility::TextMeshExtension::SetSortingOrder(text, 4);
  EXPECT_EQ(ZarnModule::Utility::TextMeshExtension::GetSortingOrder(text, 0), 4);
  // An existing child is returned as it is; an unknown name makes a new object under the given
  // parent.
  EXPECT_EQ(SceneObjectExt::GetOrCreateSceneObjectWithName(root, "child"), child);
  EXPECT_EQ(SceneObjectExt::GetOrCreateSceneObjectWithName(root, "new")->parent(), root);
}

TEST_F(WidgetHelpers, ColourPackingAndTextures) {
  // Alpha fills the top byte and red the next one. The unsigned literal matters, since 128 shifted
  // by 24 does not fit a signed 32-bit int.
  const uint32_t packed = 128u << 24 | 255u << 16;
  const Color32 c = OmbTool::UIntToColor(packed);
  EXPECT_EQ(c, (Color32{255, 0, 0, 128}));
  EXPECT_EQ(OmbTool::ColorToUInt(c), packed);

  // The shared pointers keep the textures alive, while the raw list borrows from them for the
  // merge call.
  std::vector<std::shared_ptr<engine::Texture2D>> parts;
  std::vector<engine::Texture2D*> raw;
  for (uint8_t i = 1; i <= 4; ++i) {
    // The red value carries the texture's position in the list, so one pixel per quarter shows
    // where each part landed.
    parts.push_back(OmbTool::CreateDummyTexture(64, 64, Color32{i, 0, 0, 255}));
    raw.push_back(parts.back().get());
  }
  engine::Texture2D target(128, 128);
  OmbTool::MergeTexture2D(&target, raw, 2, 2);
  EXPECT_EQ(target.GetPixel(0, 127).r, 1) << "first: top left (row 0 is the bottom row of pixels)";
  EXPECT_EQ(target.GetPixel(127, 127).r, 2);
  EXPECT_EQ(target.GetPixel(0, 0).r, 3);
  EXPECT_EQ(target.GetPixel(127, 0).r, 4);

  engine::Texture2D t(100, 100);
  // These two pixels are the corners of the box to keep. Both ends count: 30 - 10 + 1 = 21 wide
  // and 60 - 20 + 1 = 41 high. The second has an alpha of just 10, so faint pixels are kept too.
  t.SetPixel(10, 20, Color32{1, 1, 1, 255});
  t.SetPixel(30, 60, Color32{1, 1, 1, 10});
  ZarnModule::Utility::Texture2DExtension::Trim(&t);
  EXPECT_EQ(t.width(), 21);
  EXPECT_EQ(t.height(), 41);
  // The box's lower left corner becomes the origin: (10, 20) moves to (0, 0) and (30, 60) to (20,
  // 40).
  EXPECT_EQ(t.GetPixel(0, 0).a, 255);
  EXPECT_EQ(t.GetPixel(20, 40).a, 10);
}

TEST_F(WidgetHelpers, SpriteCacheAsksTheAtlasesOnce) {
  auto* go = world.CreateGameObject("sprites");
  // Kept inactive while its lists are filled, so the component becomes active with its atlases and
  // sprites already set.
  go->SetActive(false);
  auto* cache = go->AddComponent<ZarnModule::Utility::SpriteCacheManager>();
  auto first = std::make_shared<engine::SpriteAtlas>(), second = std::make_shared<engine::SpriteAtlas>();
  second->Add(std::make_shared<engine::Sprite>(engine::Sprite{"coin", 1, 1}));
  cache->atlases = {first, second};
  cache->sprites = {std::make_shared<engine::Sprite>(engine::Sprite{"loose", 1, 1})};
  go->SetActive(true);
  EXPECT_TRUE(cache->GetSprite("loose"));
  // A sprite from the component's own list is found without asking an atlas.
  EXPECT_EQ(first->lookups(), 0);
  ASSERT_TRUE(cache->GetSprite("coin"));
  cache->GetSprite("coin");
  // The second request for the same name is answered from the cache, so the atlas counted one
  // lookup for two calls.
  EXPECT_EQ(second->lookups(), 1);
  EXPECT_FALSE(cache->GetSprite("none"));
  EXPECT_EQ(logs.From("<color=red> CANNOT FIND SPRITE: none</color>").size(), 1u);
}

// Headless, the GUI pass records the overlay it would draw: the rectangle and the colour.
TEST_F(WidgetHelpers, FaderFadesAndCoversTheScreenInTheGuiPassOnlyAboveZeroAlpha) {
  GUISceneFader* fader = GUISceneFader::Instance();
  EXPECT_FLOAT_EQ(fader->fadeColor.a, 0.3f) << "starts from black at 0.3";
  fader->FadeOut(0.5f, 1);
  // Five steps of 0.1 s use up the 0.5 s fade exactly.
  for (int i = 0; i < 5; ++i) world.Tick(0.1f);
  EXPECT_FLOAT_EQ(fader->fadeColor.a, 1);
  EXPECT_TRUE(fader->drawnLastPass);
  // The four edge checks accept a rectangle larger than the screen; what matters is that no strip
  // stays uncovered.
  EXPECT_LE(fader->lastRect.x, 0);
  EXPECT_LE(fader->lastRect.y, 0);
  EXPECT_GE(fader->lastRect.x + fader->lastRect.width, static_cast<float>(engine::Screen::width()));
  EXPECT_GE(fader->lastRect.y + fader->lastRect.height, static_cast<float>(engine::Screen::height()));
  ASSERT_TRUE(fader->background);
  EXPECT_EQ(fader->background->GetPixel(3, 3), (Color32{0, 0, 0, 255}));
  fader->FadeIn(0.5f);
  // One step more than the fade takes, so the last GUI pass runs with alpha at zero and draws
  // nothing.
  for (int i = 0; i < 6; ++i) world.Tick(0.1f);
  EXPECT_FLOAT_EQ(fader->fadeColor.a, 0);
  EXPECT_FALSE(fader->drawnLastPass);
}

// The fader draws over every camera: at alpha 0.5 a white screen comes out half as bright, in
// front of a second camera's picture too.
TEST_F(WidgetHelpers, TheFaderDarkensTheWholePicture) {
  // The camera with the greater depth draws later, so an overlay tied to the first camera would be
  // painted over.
  for (float depth : {0.0f, 5.0f}) {
    auto* cam = world.CreateGameObject("cam");
    cam->transform().localPosition = {0, 0, -10};
    cam->AddComponent<engine::Camera>()->depth = depth;
  }
  auto* white = world.CreateGameObject("white")->AddComponent<engine::SpriteRenderer>();
  white->spriteName = "cover";
  white->size = {20, 20, 0};
  GUISceneFader* fader = GUISceneFader::Instance();
  world.Tick(0.1f);
  constexpr int kW = 108, kH = 192;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* target = SDL_CreateSoftwareRenderer(surface);
  auto pixel = [&](int x, int y) {
    Uint8 r, g, b;
    // The pitch is in bytes and may exceed the visible width, so it is divided by the 4 bytes of a
    // pixel to get the row stride.
    SDL_GetRGB(static_cast<Uint32*>(surface->pixels)[y * surface->pitch / 4 + x], surface->format, &r, &g, &b);
    return Color32{r, g, b, 255};
  };
  fader->fadeColor = {0, 0, 0, 0};
  // Changing the colour alone does not alter the picture; the tick lets the GUI pass pick it up
  // before the frame is drawn.
  world.Tick(0.1f);
  engine::render::DrawFrame(world, target, kW, kH);
  EXPECT_EQ(pixel(kW / 2, kH / 2), (Color32{255, 255, 255, 255}));
  fader->fadeColor = {0, 0, 0, 0.5f};
  world.Tick(0.1f);
  engine::render::DrawFrame(world, target, kW, kH);
  // The centre and two opposite corners together show that the overlay spans the whole picture.
  for (auto [x, y] : {std::pair{kW / 2, kH / 2}, std::pair{0, 0}, std::pair{kW - 1, kH - 1}}) {
    const Color32 p = pixel(x, y);
    // Half of 255 is 127.5. Blending the overlay once per camera would give about 64, well outside
    // the tolerance of 2.
    EXPECT_NEAR(p.r, 128, 2) << x << "," << y;
    EXPECT_NEAR(p.g, 128, 2) << x << "," << y;
  }
  // Textures belong to the renderer and the renderer draws into the surface, so they are released
  // in that order.
  engine::render::ReleaseTextures(world, target);
  SDL_DestroyRenderer(target);
  SDL_FreeSurface(surface);
}

}  // namespace
