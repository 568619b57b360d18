#pragma once
// The cross-promotion strip. Least form: the strip has no promoted apps, so showing only
// records the state and zone.
#include <string>

#include "engine/core/world.h"

class CrossPromotionManager {
 public:
  enum class CP_State : int { HIDE = 0, SHOW = 1 };
  enum class CP_Mode : int { ROLLING = 0, LINEUP = 1 };

  static CrossPromotionManager* Instance() { return &engine::World::Current().Service<CrossPromotionManager>(); }
  CP_State state = CP_State::HIDE;
  std::string zone;
  void Show(const std::string& z, CP_Mode) {
    state = CP_State::SHOW;
    zone = z;
  }
  void Hide() { state = CP_State::HIDE; }
};
