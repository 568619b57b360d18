#pragma once
// The auto-play runner's and the play recorder's managers. The runner plays a list of levels
// through the game's adapter, each a number of times, one result row a play; the recorder holds
// the game's adapter and header row. Both get their adapter at every start.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "devtools/cheat/sheet_data.h"
#include "devtools/cheat/solver_result_logger.h"
#include "engine/core/clone.h"
#include "foundation/core/singleton.h"

namespace ZarnModule::CheatPad {

class ISolverHandler {
 public:
  virtual ~ISolverHandler() = default;
  virtual int GetLastLevelIndex() = 0;
  virtual void StartLevel(int levelIndex) = 0;
  virtual void StartSolver() = 0;
  virtual void StopSolver() = 0;
  virtual std::string GetGoogleSheetId() = 0;
};

class IPlayRecordHandler {
 public:
  virtual ~IPlayRecordHandler() = default;
  virtual std::string GetGoogleSheetId() = 0;
};

struct SolverSetting {
  std::string sheetName;
  std::string levels;
  bool randomMode = false;
  int randomModeCount = 0;
  bool advanceAfterWinning = false;
  int playCount = 1;
  float allowedMoveMultiplier = 3;
};


}  // namespace ZarnModule::CheatPad

class SolverManager : public Singleton<SolverManager> {
 public:
  using ISolverHandler = ZarnModule::CheatPad::ISolverHandler;
  using IBaseSheetData = ZarnModule::CheatPad::IBaseSheetData;
  using SolverSetting = ZarnModule::CheatPad::SolverSetting;

  // Without a handler: the alert "Require ISolverHandler" and nothing else.
  void StartSolver(const SolverSetting& setting);
  void InitializeSolver(const SolverSetting& setting);
  // Plays the level at the current order, or stops at the end of the list.
  void StartSolver();
  void StopSolver();
  // A play ended: its row goes out and, on the next frame, the next play starts.
  void OnLevelFinished(bool isCleared, std::shared_ptr<IBaseSheetData> result);
  void JustFinishLevel(bool isCleared, const std::shared_ptr<IBaseSheetData>& result);
  void GoNextLevel();
  void SendLog(const std::shared_ptr<IBaseSheetData>& result);
  void SendLogToGoogleSheet(const std::shared_ptr<SolverResultLogger>& logger,
                            const std::shared_ptr<IBaseSheetData>& result);
  bool IsReachedLogLevel() const;
  void CreateLogger(bool createSheet, const std::shared_ptr<IBaseSheetData>& header);
  void CreateLevels();
  int GetLastLevelIndex() const;
  static int GetStart(const std::string& text);
  int GetEnd(const std::string& text) const;

  void SetSolverHandler(ISolverHandler* handler) { solverHandler_ = handler; }
  ISolverHandler* solverHandler() const { return solverHandler_; }
  const std::shared_ptr<IBaseSheetData>& SheetHeader() const { return sheetHeader_; }
  void SetSheetHeader(std::shared_ptr<IBaseSheetData> header) { sheetHeader_ = std::move(header); }
  const SolverSetting& GetSolverSetting() const { return setting_; }
  int SendLogLevelCount = 1;
  std::vector<std::shared_ptr<IBaseSheetData>> LogDataList;
  int CurrentPlayCount() const { return playCount_; }
  int CurrentLevelIndex() const;
  int TotalLevelCount() const { return static_cast<int>(levels_.size()); }
  bool IsActive() const { return isActive_; }
  const std::vector<int>& levels() const { return levels_; }
  int levelOrder() const { return levelOrder_; }
  int logRow() const { return logRow_; }
  const std::shared_ptr<SolverResultLogger>& solverResultLogger() const { return solverResultLogger_; }
  // Observer of each reported play while a run is active (tools watch the run with it): the
  // clear, the try number from 1, the row.
  std::function<void(bool, int, const std::shared_ptr<IBaseSheetData>&)> onLevelFinished;

 private:
  int playCount_ = 0;
  ISolverHandler* solverHandler_ = nullptr;
  std::shared_ptr<SolverResultLogger> solverResultLogger_;
  SolverSetting setting_;
  std::vector<int> levels_;
  int levelOrder_ = 0, logRow_ = 2;
  std::shared_ptr<IBaseSheetData> sheetHeader_;
  bool isActive_ = false;
  int run_ = 0;  // counts runs
};

// The play recorder: rows of cleared levels, written in turn from row 2 (a write that fails
// leaves the row for the next one).
class PlayRecordManager : public Singleton<PlayRecordManager> {
 public:
  using IBaseSheetData = ZarnModule::CheatPad::IBaseSheetData;
  void StartRecord(const std::string& sheetName);
  void StopRecord();
  void CreateLogger(const std::string& sheetName, const std::shared_ptr<IBaseSheetData>& header);
  // Waits for the writes before it; advances the row when the write succeeded.
  engine::Task<> SendLog(std::shared_ptr<IBaseSheetData> result);
  bool IsActive() const { return isActive_; }
  int recordRow() const { return recordRow_; }
  const std::string& sheetName() const { return sheetName_; }
  const std::shared_ptr<SolverResultLogger>& solverResultLogger() const { return logger_; }
  // Row writes started and not yet ended.
  int Writing() const { return ticket_ - serving_; }
  void SetPlayRecordHandler(ZarnModule::CheatPad::IPlayRecordHandler* handler) { handler_ = handler; }
  ZarnModule::CheatPad::IPlayRecordHandler* playRecordHandler() const { return handler_; }
  const std::shared_ptr<ZarnModule::CheatPad::IBaseSheetData>& SheetHeader() const { return sheetHeader_; }
  void SetSheetHeader(std::shared_ptr<ZarnModule::CheatPad::IBaseSheetData> header) { sheetHeader_ = std::move(header); }

 private:
  ZarnModule::CheatPad::IPlayRecordHandler* handler_ = nullptr;
  std::shared_ptr<ZarnModule::CheatPad::IBaseSheetData> sheetHeader_;
  std::shared_ptr<SolverResultLogger> logger_;
  std::string sheetName_;
  int recordRow_ = 2;
  bool isActive_ = false;
  int ticket_ = 0, serving_ = 0;  // writes in turn
};
