#pragma once
// The game-side sync controller as the play scene uses it: push the local data when cloud sync
// is connected. Until the login facade exists no login is ever held, so sync never connects.
#include <string>

class DataSyncController {
 public:
  static inline std::string syncIdExternal;
  static inline std::string syncOption;

  // Internet reachable and a login held.
  static bool IsDataSyncConnect();
  // "local" uploads the local data, "server" adopts the staged server copies; nothing while
  // sync is not connected.
  static void SelectData(const std::string& fromData, const std::string& syncId, bool isByPlay);
};
