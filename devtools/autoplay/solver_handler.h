#pragma once
// The game's adapters of the auto-play runner and the play recorder, with their rows.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "devtools/cheat/solver_manager.h"

class PlaySceneHandler;
namespace Data {
class Level;
}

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
  // Observer of each run level the pack lacks (tools report them): the pack, the level.
  std::function<void(int, int)> onLevelMissing;

  int GetLastLevelIndex() override;
  void StartLevel(int levelIndex) override;
  void StartSolver() override;
  void StopSolver() override;
  // The setting "solver_sheet_id"; unset: empty, with a warning naming it.
  std::string GetGoogleSheetId() override;
  static constexpr const char* kSheetIdSetting = "solver_sheet_id";

  void OnStartGame(int) {}
  // A solver-mode play ended: its row goes to the runner.
  void OnEndGame(GameEndReason result, PlaySceneHandler* sceneHandler);
  // The held row's cascade and shuffle counts (nothing without a held row).
  void OnCascade(int count);
  void OnShuffle();
  // The first play of a level gets the run's multiple of its allowed moves; later plays the moves.
  int ApplyMoveMultiplier(int levelAllowedMoves) const;
  // A row held for the next report and logged with it when EnableLog is on; nothing sets them.
  std::shared_ptr<CustomSolverResult> Result;
  bool EnableLog = false;
  float MoveMultiplier() const { return SolverManager::Instance().GetSolverSetting().allowedMoveMultiplier; }
  int RetryCount() const { return SolverManager::Instance().GetSolverSetting().playCount; }

 private:
  bool skipped_ = false;  // the level asked for is not in the pack
};

// The play recorder's adapter: times each try of a level and writes a row at its clear.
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
  // One cleared level's row.
  class Result : public ZarnModule::CheatPad::IBaseSheetData {
   public:
    int LevelNum = 0;
    float PlayTime = 0;
    int Retry = 0;
    int StarCount = 0;
    int RemainMoveCountWhenCleared = 0;
    std::vector<std::pair<std::string, int>> LeftMissionsWhenFailed;
    std::vector<std::string> GetValue() const override;
  };

  static constexpr const char* kSheetIdSetting = "playrecord_sheet_id";

  static bool Init();
  // A record is active, the play scene is not in solver mode and the developer condition holds.
  static bool IsAvailable();
  static void OnStartGame(int levelGlobalIndex);
  static void OnEndGame(GameEndReason reason, const Data::Level* currentLevel, PlaySceneHandler* sceneHandler);
  void SendLog(const Data::Level& currentLevel);
  static void Reset();
  // The setting "playrecord_sheet_id"; unset: empty, with a warning naming it.
  std::string GetGoogleSheetId() override;

  static int RetryCount() { return Instance().retryCount_; }
  static void SetRetryCount(int v) { Instance().retryCount_ = v; }
  static float GameStartTime() { return Instance().gameStartTime_; }
  static void SetGameStartTime(float v) { Instance().gameStartTime_ = v; }

 private:
  int retryCount_ = 0;
  float gameStartTime_ = 0;
};
