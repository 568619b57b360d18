#pragma once
// The help desk: opened through the action the help module binds; nothing when none is bound.
#include <functional>

#include "engine/core/world.h"

class Help {
 public:
  static void ShowHelp() {
    if (auto& action = S().showHelp) action();
  }
  static void Bind(std::function<void()> action) { S().showHelp = std::move(action); }

 private:
  struct Statics {
    std::function<void()> showHelp;
  };
  static Statics& S() { return engine::World::Current().Service<Statics>(); }
};
