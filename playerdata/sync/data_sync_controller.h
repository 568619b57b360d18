#pragma once
// The game-side sync controller as the play scene uses it: push the local data when cloud sync
// is connected. Until the login facade exists no login is ever held, so sync never connects.
#include <string>

#include "engine/core/world.h"

class DataSyncController {
 public:
  static std::string& syncIdExternal() { return Shared().syncIdExternal; }
  static std::string& syncOption() { return Shared().syncOption; }

  // Internet reachable and a login held.
  static bool IsDataSyncConnect();
  // "local" uploads the local data, "server" adopts the staged server copies; nothing while
  // sync is not connected.
  static void SelectData(const std::string& fromData, const std::string& syncId, bool isByPlay);

 private:
  struct Statics {
    std::string syncIdExternal;
    std::string syncOption;
  };
  static Statics& Shared() { return engine::World::Current().Service<Statics>(); }
};
