#pragma once
// Small frame effects and tween helpers of the play scene and the screens around it. Frame
// effects step once per frame (60 frames a second): the first step at once, the next ones at the
// end of each later frame (Gauge: in each later frame). Tween helpers kill their own running
// sequence (without completing it) before they start a new one; their tweens carry the object's
// name as id.
#include <functional>
#include <limits>

#include "engine/core/clone.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "presentation/services/omb_pool.h"

namespace engine {
class GameObject;
class SpriteKitUIItem;
class SpriteRenderer;
}  // namespace engine
class Tile;

// Sprite fades and colour changes of other objects. Copies of a template carry their own.
class Effect : public engine::Cloneable<Effect> {
 public:
  engine::Coroutine coFadeIn, coFadeOut, coChangeColor;

  // (1, 1, 1, 0) -> (1, 1, 1, 1) over dur seconds of frames.
  void FadeIn(engine::GameObject* go, float dur);
  void FadeOut(engine::GameObject* go, float dur);
  // From the sprite's colour when the change starts.
  void ChangeColor(engine::GameObject* go, float dur, engine::Color color);
  void StopAll();

  // The blend factor's step per frame: (1/60) / dur, or 0.01 when that is not positive.
  static float StepOf(float dur);

 private:
  engine::Routine CoChange(engine::GameObject* go, float dur, engine::Color from, engine::Color to, bool fromSprite);
};

// A bar whose width shows a number out of `max`; the bar is the sprite of the same object.
class Gauge : public engine::Component {
 public:
  float minDimension = 0;
  float maxDimension = 0;
  int max = 1;
  float dur = 1;
  float onChangeTiming = 0;
  std::function<void()> onChange;

  void Set(int target);
  // Slides from the bar's width now to that of Set(target) in dur seconds of frames; onChange is
  // raised once, in the first frame whose progress reaches onChangeTiming.
  void ChangeTo(int target);
  float WidthOf(int target) const;

 private:
  engine::Routine CoChange(engine::Vector2 from, engine::Vector2 to);
  engine::Coroutine coChange_;
};

// The ring on the partner hole of a touched tile: it grows and fades out in its colour. Pooled
// under the template name "highlighting".
class Highlighting : public engine::Cloneable<Highlighting, OmbRecycler> {
 public:
  static constexpr const char* kTemplate = "highlighting";
  float speed = 0.1f;
  float startScale = 0.5f;
  float endScale = 1.5f;
  float startColorTransparent = 0.6f;
  bool isShowing = false;
  // World height the spreading ring's top edge stays below (the HUD's board texts); the ring
  // grows no further there. None by default.
  float ceiling = std::numeric_limits<float>::infinity();

  // Ignored while one shows; a tile without colour moves the ring but starts nothing.
  void Show(Tile* tile);
  void Hide();
  void OnCloned(const engine::CloneMap&) override {
    highlight_ = {};
    isShowing = false;
  }

 private:
  engine::Routine CoHighlight(engine::Color start, engine::Color end);
  engine::Coroutine highlight_;
};

// A pulse to (xScale, yScale) and back, `loopCount` times.
class ScaleUpDown : public engine::Component {
 public:
  float xScale = 1.1f, yScale = 1.1f, delay = 0.5f;
  int loopCount = 2;
  void Show();
  void Stop();
};

// A slow breath to (1.05, 0.95) and back, 30 times.
class Breath : public engine::Component {
 public:
  float xScale = 1.05f, yScale = 0.95f, delay = 1;
  void Show();
  void Stop();
};

// Scales its toolkit item up while it is pressed and back on release (linear tweens).
class ButtonScaleUp : public engine::Component {
 public:
  engine::SpriteKitUIItem* uiItem = nullptr;  // the object's own when unset
  engine::Vector3 onUpScale{1.1f, 1.1f, 1.1f};
  float tweenDuration = 0.1f;
  engine::Vector3 onOrgScale{1, 1, 1};  // the scale at creation
  void OnPress();
  void OnRelease();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
};

// Alpha 0 -> 1 -> 0 forever, `blinkfreq` times a second.
class Blink : public engine::Component {
 public:
  float blinkfreq = 1;

 protected:
  void Start() override;
};

// `speed` degrees about z each frame, wrapped to 0 past 360.
class Rotate : public engine::Component {
 public:
  float speed = 10;
  float angle = 0;

 protected:
  void Update() override;
};

// Degrees per second about each axis.
class ShineRotate : public engine::Component {
 public:
  float xSpeed = 0, ySpeed = 0, zSpeed = 0;

 protected:
  void Update() override;
};
