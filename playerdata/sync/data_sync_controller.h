#pragma once
// The game-side sync controller as the play scene uses it: push the local data when cloud sync
// is connected. On the desktop no login bridge signs in, so sync connects only when a login is
// set by hand (tools, tests).
#include <functional>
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
  // Raised when a sync changed the cleared-level count.
  static std::function<void()>& starChangedCallback() { return Shared().starChangedCallback; }
  // The daily puzzle's sync text: eight values joined by "#".
  static std::string GetStringDailyPuzzle();

 private:
  struct Statics {
    std::string syncIdExternal;
    std::string syncOption;
    std::function<void()> starChangedCallback;
  };
  static Statics& Shared() { return engine::World::Current().Service<Statics>(); }
};
