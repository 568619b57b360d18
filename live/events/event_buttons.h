#pragma once
// The event buttons of the hub; pooled. The blink count says how many blink for a collectable
// reward (none while no event round runs).
#include "presentation/services/omb_pool.h"

class EventButtons : public engine::Cloneable<EventButtons, OmbRecycler> {
 public:
  static int& ActiveBlinkCount() { return engine::World::Current().Service<Blink>().count; }

 private:
  struct Blink {
    int count = 0;
  };
};
