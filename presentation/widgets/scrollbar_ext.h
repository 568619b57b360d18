#pragma once
// A thin, semi-transparent vertical scroll bar at the right edge of the screen: a three-piece
// thumb that fades in while the content is swiped, fades out afterwards and squashes when the
// content is pulled past its ends.
#include <memory>

#include "engine/render/camera.h"
#include "engine/render/renderers.h"
#include "engine/render/sprite_kit.h"

class ScrollbarExt : public engine::Cloneable<ScrollbarExt, engine::SpriteKitScrollbar> {
 public:
  static constexpr float SCROLLBAR_OFFSET_MULIPLE = 0.05f;

  engine::Color matColor{0, 0, 0, 0};
  std::shared_ptr<engine::Material> mat;
  engine::GameObject *pivot = nullptr, *center = nullptr, *top = nullptr, *bot = nullptr;
  float rightOffsetX = 0, pivotPosY = 0, thumbImgLength = 0;

  void InitScrollBar(float visibleAreaLength, float contentLength) {
    SetBarData(visibleAreaLength, contentLength);
    CreateThumb();
  }
  void UpdateScrollBar(float visibleAreaLength, float contentLength) {
    SetBarData(visibleAreaLength, contentLength);
    UpdateScrollBarAppearance();
  }
  void SetBarData(float visibleAreaLength, float contentLength) override;
  void CreateThumb() override;
  void UpdateScrollBarAppearance() override;
  void AnimateShow() override;
  void AnimateHide() override;
  // Shortens the thumb by the overshoot (in thumb units) towards the end being pulled.
  void ResizeThumb(float flowAmount);
  // Half a millimetre as a world length for the bar's camera (its screen's, else the main one);
  // 0 is measured again next time.
  float BarWidth();
  void OnCloned(const engine::CloneMap& map) override;

 protected:
  void Awake() override;
  void LateUpdate() override;

 private:
  engine::Camera* BarCamera() const;
  void PlaceThumb(float length);
  void FadeTo(float alpha, float duration, float delay);
  void ApplyColor();
  float barWidth_ = 0;
};
