#pragma once
// The auto-play runner's and the play recorder's managers: each holds the game's adapter and
// the header row that the game hands over at every start.
#include <memory>

#include "devtools/cheat/sheet_data.h"
#include "engine/core/clone.h"
#include "foundation/core/singleton.h"

namespace ZarnModule::CheatPad {

class ISolverHandler {
 public:
  virtual ~ISolverHandler() = default;
};

class IPlayRecordHandler {
 public:
  virtual ~IPlayRecordHandler() = default;
};

// The "Solver" and "PlayRecord" tabs' view components.
class SolverView : public engine::Cloneable<SolverView> {};
class PlayRecordView : public engine::Cloneable<PlayRecordView> {};

}  // namespace ZarnModule::CheatPad

class SolverManager : public Singleton<SolverManager> {
 public:
  void SetSolverHandler(ZarnModule::CheatPad::ISolverHandler* handler) { solverHandler_ = handler; }
  ZarnModule::CheatPad::ISolverHandler* solverHandler() const { return solverHandler_; }
  const std::shared_ptr<ZarnModule::CheatPad::IBaseSheetData>& SheetHeader() const { return sheetHeader_; }
  void SetSheetHeader(std::shared_ptr<ZarnModule::CheatPad::IBaseSheetData> header) { sheetHeader_ = std::move(header); }

 private:
  ZarnModule::CheatPad::ISolverHandler* solverHandler_ = nullptr;
  std::shared_ptr<ZarnModule::CheatPad::IBaseSheetData> sheetHeader_;
};

class PlayRecordManager : public Singleton<PlayRecordManager> {
 public:
  void SetPlayRecordHandler(ZarnModule::CheatPad::IPlayRecordHandler* handler) { handler_ = handler; }
  ZarnModule::CheatPad::IPlayRecordHandler* playRecordHandler() const { return handler_; }
  const std::shared_ptr<ZarnModule::CheatPad::IBaseSheetData>& SheetHeader() const { return sheetHeader_; }
  void SetSheetHeader(std::shared_ptr<ZarnModule::CheatPad::IBaseSheetData> header) { sheetHeader_ = std::move(header); }

 private:
  ZarnModule::CheatPad::IPlayRecordHandler* handler_ = nullptr;
  std::shared_ptr<ZarnModule::CheatPad::IBaseSheetData> sheetHeader_;
};
