#pragma once
// The game's adapters of the auto-play runner and the play recorder, with their rows.
#include <string>
#include <utility>
#include <vector>

#include "devtools/cheat/solver_manager.h"

class PlaySceneHandler;

class SolverSheetHeader : public ZarnModule::CheatPad::IBaseSheetData {
 public:
  std::vector<std::string> GetValue() const override {
    return {"RepoId",       "LevelIndex",   "TryNumber",   "EndResult",       "InitialMoveCount", "UsedMoveCount",
            "ShuffleCount", "LeftMissions", "LeftEntities", "MoveCoordinates", "CascadeCount",     "MaxCascadeCount"};
  }
};

// One solver play's row, its cells in the header's order.
class CustomSolverResult : public ZarnModule::CheatPad::IBaseSheetData {
 public:
  std::string RepoId;
  int RetryCount = 0;
  int ShuffleCount = 0;
  std::vector<std::pair<std::string, int>> LeftMissions, LeftEntities;
  std::vector<std::pair<int, int>> MoveCoordinates;
  int CascadeCount = 0, MaxCascadeCount = 0;
  std::vector<std::string> GetValue() const override;
};

enum class GameEndReason { WIN = 0, MOVE = 1, TIME_BOMB = 2 };
const char* ToString(GameEndReason reason);

class SolverHandler : public ZarnModule::CheatPad::ISolverHandler, public Singleton<SolverHandler> {
 public:
  // Hands the game's adapter and a new header row to SolverManager.
  static bool Init();

  // The pack that runs play (the second of the data unless a tool says otherwise).
  int packIndex = 1;

  int GetLastLevelIndex() override;
  void StartLevel(int levelIndex) override;
  void StartSolver() override;
  void StopSolver() override;
  std::string GetGoogleSheetId() override { return sheetId; }
  std::string sheetId;

  void OnStartGame(int) {}
  // A solver-mode play ended: its row goes to the runner.
  void OnEndGame(GameEndReason result, PlaySceneHandler* sceneHandler);
  float MoveMultiplier() const { return SolverManager::Instance().GetSolverSetting().allowedMoveMultiplier; }
  int RetryCount() const { return SolverManager::Instance().GetSolverSetting().playCount; }

 private:
  bool skipped_ = false;  // the level asked for is not in the pack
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
