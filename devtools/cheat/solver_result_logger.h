#pragma once
// The writer of one results sheet: Create finds or makes the sheet (rows already used are kept:
// results land below them) and writes the header to row 1; row writes wait while the sheet is
// being prepared. A sheet that could not be prepared takes no rows (each write fails, logged).
#include <memory>
#include <string>
#include <vector>

#include "devtools/cheat/google_sheet_manager.h"
#include "devtools/cheat/sheet_data.h"

class SolverResultLogger {
 public:
  using IBaseSheetData = ZarnModule::CheatPad::IBaseSheetData;

  explicit SolverResultLogger(std::string sheetId) : sheetManager_(std::move(sheetId)) {}

  // Fails when the sheet cannot be prepared.
  engine::Task<> Create(std::string sheetName, std::shared_ptr<IBaseSheetData> header);
  // Fails when the write gets no reply (or the sheet was not prepared).
  engine::Task<> SetRow(int row, int col, std::shared_ptr<IBaseSheetData> result);
  engine::Task<> SetRange(int row, int col, std::vector<std::shared_ptr<IBaseSheetData>> results);

  const std::string& SheetName() const { return sheetName_; }
  bool IsValidSheet() const { return !sheetName_.empty(); }
  int columnOffset() const { return columnOffset_; }
  bool busy() const { return busy_; }

 private:
  // Waits while busy; false (logged) when the sheet was not prepared.
  engine::Task<bool> Ready(std::shared_ptr<bool> alive);

  std::string sheetName_;
  ZarnModule::GoogleSpreadSheet::GoogleSheetManager sheetManager_;
  int columnOffset_ = 0;
  bool busy_ = false;
  bool failed_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

 public:
  ~SolverResultLogger() { *alive_ = false; }
};
