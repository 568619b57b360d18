#pragma once
// The login facade's start-up state. Least form: no login bridge signs in on the desktop, so
// the start-up attempt finishes with no login held.
#include "engine/core/world.h"

class LoginManager {
 public:
  static bool IsInitialized() { return S().initialized; }
  static void SetInitialized(bool value) { S().initialized = value; }
  static bool IsLoggedIn() { return false; }
  static void Logout() {}

 private:
  struct Statics {
    bool initialized = true;
  };
  static Statics& S() { return engine::World::Current().Service<Statics>(); }
};
