/*
 * Sizes, places, fades and squashes the bar. SetBarData must run before the appearance is updated,
 * since it works out the thumb length that the cubes and the pivot offset use. The three cubes
 * hang from a pivot and share one material, so a fade changes a single colour, and LateUpdate
 * squashes the thumb by placing the same cubes again.
 */
#include "presentation/widgets/scrollbar_ext.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/tween/tween.h"
#include "presentation/spritekit/ombtool.h"
#include "presentation/widgets/scene_object_extension.h"

namespace {
constexpr const char* kMainColor = "Main Color";
}  // namespace

void ScrollbarExt::Awake() {
  mat = std::make_shared<engine::Material>();
  mat->name = "autoScrollMat";
  mat->color() = {0, 0, 0, 0};
}

// Object links are moved to the cloned hierarchy. The material is copied so that a fade of the
// clone doesn't write to the original's material, and the width is cleared to be measured with the
// clone's own camera.
void ScrollbarExt::OnCloned(const engine::CloneMap& map) {
  auto remap = [&map](engine::GameObject*& go) { go = map.MapRef(engine::Ref<engine::GameObject>(go)).Get(); };
  remap(pivot);
  remap(center);
  remap(top);
  remap(bot);
  thumb = map.MapRef(thumb);
  if (mat) mat = std::make_shared<engine::Material>(*mat);
  barWidth_ = 0;
}

engine::Camera* ScrollbarExt::BarCamera() const {
  if (auto* cam = SceneObjectExtension::FindCameraForObject(gameObject())) return cam;
  return engine::Camera::main();
}

float ScrollbarExt::BarWidth() {
  if (barWidth_ <= 0) {
    engine::Camera* cam = BarCamera();
    barWidth_ = cam ? std::max(0.0f, ZarnModule::SpriteKit::OmbTool::ConvertMillimeterToWorldLength(cam, 0.5f)) : 0;
  }
  return barWidth_;
}

void ScrollbarExt::SetBarData(float visibleAreaLength, float contentLength) {
  SpriteKitScrollbar::SetBarData(visibleAreaLength, contentLength);
  engine::Camera* cam = BarCamera();
  if (!cam) {
    engine::Log::Error("ScrollbarExt : no camera for " + gameObject()->name());
    return;
  }
  // The bar is set in world space two bar widths left of the screen's right edge; the local x that
  // results is kept, and local y and z go to 0.
  engine::Vector3 edge = cam->ViewportToWorldPoint({1, 0, 0});
  edge.x -= 2 * BarWidth();
  edge.z = transform().position().z;
  transform().SetPosition(edge);
  rightOffsetX = transform().localPosition.x;
  transform().localPosition = {rightOffsetX, 0, 0};
  // A tenth of the bar is the lower limit, so long content still has a visible thumb: a bar of 10
  // and a thumb of 0.4 give 0.95 * 1 = 0.95.
  thumbImgLength = 0.95f * std::max(0.1f * barLength, thumbLength);
}

void ScrollbarExt::CreateThumb() {
  if (gameObject()->transform().childCount() > 0) return;
  auto child = [](engine::GameObject* parent, const char* name) {
    engine::GameObject* go = parent->world().CreateGameObject(name);
    go->transform().SetParent(&parent->transform(), false);
    return go;
  };
  engine::GameObject* thumbGo = child(gameObject(), "Thumb");
  thumb = thumbGo;
  pivot = child(thumbGo, "Pivot");
  center = engine::CreateUnitCube(pivot, "center");
  top = engine::CreateUnitCube(pivot, "top");
  bot = engine::CreateUnitCube(pivot, "bot");
  mat->SetColor(kMainColor, {0, 0, 0, 0});
  for (auto* part : {center, top, bot}) part->GetComponent<engine::Renderer>()->sharedMaterial = mat;
  UpdateScrollBarAppearance();
}

void ScrollbarExt::PlaceThumb(float length) {
  if (!center || !top || !bot) return;
  const float w = BarWidth();
  center->transform().localScale = {w, length, 1};
  center->transform().localPosition = {};
  top->transform().localScale = {w, w, w};
  bot->transform().localScale = {w, w, w};
  top->transform().localPosition = {0, length / 2, 0};
  bot->transform().localPosition = {0, -length / 2, 0};
}

void ScrollbarExt::UpdateScrollBarAppearance() {
  PlaceThumb(thumbImgLength);
  pivotPosY = -thumbImgLength / 2 - 0.025f * thumbImgLength;
  if (pivot) pivot->transform().localPosition = {0, pivotPosY, 0};
}

// Both signs of the overshoot shorten the thumb, and the pivot moves by half the loss so that one
// end stays put. With an image length of 1.9, a bar of 10, a thumb of 2 and an overshoot of -0.1,
// the length drops by 0.5 to 1.4 and the pivot rises by 0.25, which keeps the top in place.
void ScrollbarExt::ResizeThumb(float flowAmount) {
  if (thumbLength <= 0) return;
  const float s = flowAmount < 0 ? 1.0f : -1.0f;
  const float length = thumbImgLength + s * flowAmount * barLength / thumbLength;
  PlaceThumb(length);
  if (pivot) pivot->transform().localPosition = {0, s * (thumbImgLength - length) / 2 + pivotPosY, 0};
}

void ScrollbarExt::LateUpdate() {
  const float r = rawScrollFraction;
  if (r < -0.0001f) ResizeThumb(r);
  else if (r > 1.0001f) ResizeThumb(r - 1);
}

void ScrollbarExt::FadeTo(float alpha, float duration, float delay) {
  auto& tweens = engine::TweenEngine::Get();
  const std::string id = gameObject()->name();
  // The earlier fade is ended first: a hide still waiting out its delay would otherwise fade a bar
  // that has just been shown.
  tweens.Kill(id);
  tweens
      .To([this] { return matColor; }, [this](engine::Color c) { matColor = c; },
          engine::Color{0, 0, 0, alpha}, duration)
      ->SetId(id)
      .SetLink(this)
      .SetEase(engine::Ease::Linear)
      .SetDelay(delay)
      .OnUpdate([this] { ApplyColor(); })
      .OnComplete([this] { ApplyColor(); });
}

void ScrollbarExt::ApplyColor() {
  if (mat) mat->SetColor(kMainColor, matColor);
}

void ScrollbarExt::AnimateShow() { FadeTo(0.5f, 0.2f, 0); }
void ScrollbarExt::AnimateHide() { FadeTo(0, 0.3f, 0.35f); }
