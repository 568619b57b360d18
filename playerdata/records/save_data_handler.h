#pragma once
// Older forms of the clear record, by pack and level positions; kept for old call sites, nothing
// in the game calls them.
#include <utility>

#include "engine/core/component.h"

class SaveDataHandler : public engine::Component {
 public:
  std::string TypeName() const override { return "SaveDataHandler"; }

  // Reloads the level's record, records a clear with the current move count and saves it, then
  // saves the game record with these positions. Positions outside the data: error line, nothing.
  static void SaveCleared(int packIdx, int levelIdx);
  // The position after the last cleared level; (0, 0) when nothing is stored.
  static std::pair<int, int> LoadLastSaved();
};
