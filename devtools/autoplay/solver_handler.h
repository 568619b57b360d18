#pragma once
// The game's adapters of the auto-play runner and the play recorder, with their header rows.
#include <string>
#include <vector>

#include "devtools/cheat/solver_manager.h"

class SolverSheetHeader : public ZarnModule::CheatPad::IBaseSheetData {
 public:
  std::vector<std::string> GetValue() const override {
    return {"RepoId",       "LevelIndex",   "TryNumber",   "EndResult",       "InitialMoveCount", "UsedMoveCount",
            "ShuffleCount", "LeftMissions", "LeftEntities", "MoveCoordinates", "CascadeCount",     "MaxCascadeCount"};
  }
};

class SolverHandler : public ZarnModule::CheatPad::ISolverHandler, public Singleton<SolverHandler> {
 public:
  // Hands the game's adapter and a new header row to SolverManager.
  static bool Init();
};

class PlayRecordHandler : public ZarnModule::CheatPad::IPlayRecordHandler, public Singleton<PlayRecordHandler> {
 public:
  class SheetHeader : public ZarnModule::CheatPad::IBaseSheetData {
   public:
    std::vector<std::string> GetValue() const override {
      return {"LevelNum",      "PlayTime",
              "RetryCount",    "StarCount",
              "UsedMoveCount", "RemainMoveCountWhenCleared",
              "LeftMissionsWhenFailed"};
    }
  };
  static bool Init();
};
