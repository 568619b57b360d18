#pragma once
// The social SDK's start-up as the game uses it: initialisation with a completion and app
// activation reports, recorded per world so that tests can read them.
#include <functional>

#include "engine/core/world.h"

namespace sdk::social {

class FB {
 public:
  static bool IsInitialized() { return S().initialized; }
  // Completes at once.
  static void Init(const std::function<void()>& onInitComplete) {
    S().initialized = true;
    if (onInitComplete) onInitComplete();
  }
  static void ActivateApp() { ++S().activations; }
  static int Activations() { return S().activations; }

 private:
  struct Statics {
    bool initialized = false;
    int activations = 0;
  };
  static Statics& S() { return engine::World::Current().Service<Statics>(); }
};

}  // namespace sdk::social
