#pragma once
// The jump of a button (the undo button, the pack screen's pointer). The tween is the effects'
// part; until it is built, Do only counts the jumps it was asked for.
#include "engine/core/component.h"

class Jump : public engine::Component {
 public:
  int jumpCount = 0;

  void Do() { ++jumpCount; }
};
