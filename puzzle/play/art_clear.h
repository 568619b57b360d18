#pragma once
// The art level reveal and the clear pop-up's progress gauges.
//
// ArtClear: after an art level is cleared the screen dims, the board shrinks a little and every
// drawn line is recoloured tile by tile with the picture's colours; then the callback runs. A
// touch before the colouring starts jumps to the dimmed, shrunk board and calls back
// `skipDelay` seconds later.
//
// ArtPackGauge: how many cleared levels remain until the art pack (target: unlockLevelNumber
// of packs[2], 0 without that pack), the daily puzzle (30) or time attack (50) unlocks. Its bar
// grows from the count shown last time to the current one over 60 frames (dur 1).
#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {
class GameObject;
class SpriteRenderer;
class TextMesh;
class Transform;
}  // namespace engine
class Logic;

class ArtClear : public engine::Component {
 public:
  engine::SpriteRenderer* artClearCurtain = nullptr;
  Logic* logic = nullptr;
  engine::Transform* tileRoot = nullptr;
  float fadeSpeed = 0.05f;
  float boardZoomSpeed = 0.01f;
  float delayBeforeShine = 0.5f;
  float delayAfterShine = 1;
  float colorAlpha = 1;
  float skipDelay = 1.5f;
  std::function<void()> callback;

  static constexpr engine::Color kDimmed{0, 0, 0, 0.8f};

  // 5 / the larger board side x 0.9: an art board's normal scale.
  static engine::Vector3 OriginScale();
  // The art colour index of a cell: the first artColors entry listing it, else 0.
  static int ArtColorIndex(int cell);

  void Show(std::function<void()> onDone);
  void Skip();
  void Reset();
  void ColorCovers(int colorIdx);
  // Between Show and the start of the colouring a touch skips.
  bool IsSkippable() const { return subscribed_; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  engine::Routine CoReveal();
  engine::Routine CoSkip();
  engine::Routine CoColorCovers(int colorIdx);
  void Unsubscribe();
  void Finish();
  engine::Coroutine reveal_;
  bool subscribed_ = false;
};

class ArtPackGauge : public engine::Component {
 public:
  engine::Transform* bg_root = nullptr;
  engine::Transform* contents = nullptr;
  engine::GameObject* gauge = nullptr;
  engine::Transform* btns = nullptr;
  engine::SpriteRenderer* bar = nullptr;
  engine::TextMesh* gaugelabel = nullptr;
  engine::Transform* contentsCenter = nullptr;
  int cleared = 1;
  float dur = 1;
  bool isArtGauge = true;
  bool isTimeAttackGauge = false;

  static constexpr float kBarHeight = 35;
  int UnlockCount() const;
  // 30 + 345 x m / UnlockCount; a target of 0 or less counts as reached.
  float BarWidth(int m) const;

  void Show();
  void Reset();
  bool IsOn() const;

 protected:
  void Awake() override;

 private:
  void StretchBG();
  void ResetBG();
  void Label();
  void SetBar(float width);
  engine::Routine CoFill();
  engine::Coroutine fill_;
};
