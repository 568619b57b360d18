#pragma once
// The developer cheat pad. Least form: no adapters exist yet; Init only marks that the start-up
// director registered them.
#include "engine/core/world.h"

class CheatPadHandler {
 public:
  static void Init() { S().initialized = true; }
  static bool IsInitialized() { return S().initialized; }

 private:
  struct Statics {
    bool initialized = false;
  };
  static Statics& S() { return engine::World::Current().Service<Statics>(); }
};
