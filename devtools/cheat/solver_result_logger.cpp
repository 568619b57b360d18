/*
 * Writes result rows to one sheet through coroutines. Create works out how far rows shift
 * (columnOffset_) and clears busy_; SetRow and SetRange pass through Ready, which holds them a
 * frame at a time until then. Each coroutine keeps its own copy of alive_ and tests it before
 * using members again, so a logger destroyed during a wait is not touched.
 */
#include "devtools/cheat/solver_result_logger.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/log.h"

engine::Task<> SolverResultLogger::Create(std::string sheetName, std::shared_ptr<IBaseSheetData> header) {
  auto alive = alive_;
  sheetName_ = sheetName;
  busy_ = true;
  failed_ = false;
  try {
    const bool exists = co_await sheetManager_.HasSheet(sheetName);
    if (!*alive) co_return;
    if (exists) {
      const int last = co_await sheetManager_.GetLastRow(sheetName);
      if (!*alive) co_return;
      // Callers count rows from 2, below the header. With 10 rows used the offset is 9, so row 2
      // lands on row 11; with 0 or 1 used it is 0 and row 2 stays row 2.
      columnOffset_ = std::max(0, last - 1);
    } else {
      co_await sheetManager_.CreateSheet(sheetName);
      if (!*alive) co_return;
      columnOffset_ = 0;
    }
  } catch (...) {
    if (*alive) {
      busy_ = false;
      failed_ = true;
    }
    throw;
  }
  // Cleared before the header is written, so waiting rows do not wait for the header; a header
  // without a reply throws but leaves failed_ false.
  busy_ = false;
  if (header) {
    const auto reply = co_await sheetManager_.SetRow(sheetName, 1, 1, header->GetValue());
    if (!reply) throw std::runtime_error("SolverResultLogger: the header of sheet " + sheetName + " was not written");
  }
}

engine::Task<bool> SolverResultLogger::Ready(std::shared_ptr<bool> alive) {
  while (*alive && busy_) co_await engine::NextFrame();
  if (!*alive) co_return false;
  if (failed_) {
    engine::Log::Error("SolverResultLogger: sheet " + sheetName_ + " was not prepared: the row is not written");
    co_return false;
  }
  co_return true;
}

engine::Task<> SolverResultLogger::SetRow(int row, int col, std::shared_ptr<IBaseSheetData> result) {
  if (sheetName_.empty() || !result) co_return;
  auto alive = alive_;
  const bool ready = co_await Ready(alive);
  if (!ready) throw std::runtime_error("SolverResultLogger: row " + std::to_string(row) + " not written");
  const auto reply = co_await sheetManager_.SetRow(sheetName_, row + columnOffset_, col, result->GetValue());
  if (!reply) throw std::runtime_error("SolverResultLogger: row " + std::to_string(row) + " not written");
}

engine::Task<> SolverResultLogger::SetRange(int row, int col, std::vector<std::shared_ptr<IBaseSheetData>> results) {
  if (sheetName_.empty() || results.empty()) co_return;
  auto alive = alive_;
  const bool ready = co_await Ready(alive);
  if (!ready) throw std::runtime_error("SolverResultLogger: rows from " + std::to_string(row) + " not written");
  // The first row sets the width: at 3 columns, a row of 5 cells is cut to 3 and one of 2 gets an
  // empty third cell. A null row stays as a blank line, so the rows after it keep their places.
  const size_t columns = results.front() ? results.front()->GetValue().size() : 0;
  std::vector<std::vector<std::string>> block;
  for (const auto& r : results) {
    std::vector<std::string> line(columns);
    if (r) {
      const auto cells = r->GetValue();
      for (size_t c = 0; c < columns && c < cells.size(); ++c) line[c] = cells[c];
    }
    block.push_back(std::move(line));
  }
  const auto reply = co_await sheetManager_.SetRange(sheetName_, row + columnOffset_, col, std::move(block));
  if (!reply) throw std::runtime_error("SolverResultLogger: rows from " + std::to_string(row) + " not written");
}
