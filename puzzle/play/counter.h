#pragma once
// An animated number label: the shown value walks toward the target by a tenth of the distance
// each update of its animation (at least 1), and lands on the target when the animation ends.
// NORMAL only waits; SCALE also pulses the label (up over the in time, back over the out time).
#include "engine/core/component.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"

namespace engine {
class TextMesh;
}

class Counter : public engine::Component {
 public:
  enum class TYPE : int { NORMAL = 0, SCALE = 1 };

  engine::TextMesh* countText = nullptr;
  float inAniDuration = 0.3f;
  engine::Ease inAniEaseType = engine::Ease::InQuad;
  float outAniDuration = 0.2f;
  engine::Ease outAniEaseType = engine::Ease::InQuad;
  TYPE animationType = TYPE::NORMAL;
  int txcurrentCount = 0;  // shown
  int currentCount = 0;    // target

  // The next value shown on the way from `shown` to `target`.
  static int StepToward(int shown, int target);

  void Init();
  void Set(int count, bool animate);
  void Add(int count);

 protected:
  void OnDestroy() override;

 private:
  void Animate();
  void Show(int value);
  engine::TweenPtr seq;
};
