#pragma once
// The jump of a button (the undo button, the pack screen's pointer): up by targetPos, then a
// bounce back to the rest position. A new jump restarts from the rest position; the tweens carry
// the object's name as their id.
#include "engine/core/component.h"
#include "engine/core/math.h"

class Jump : public engine::Component {
 public:
  engine::Vector3 targetPos{0, 0.3f, 0};
  float upDur = 0.2f;
  float downDur = 1;
  // The rest position, taken from the first jump (zero until then).
  engine::Vector3 prevPos{0, 0, 0};
  // Jumps started (read by tools and tests).
  int jumpCount = 0;

  void Do();
  bool IsJumping() const;
};
