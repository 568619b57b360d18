/*
 * Plays a list of levels through a handler, a set number of times each, and logs the results; a
 * second manager records plays it does not start. Starting a run builds the level list and the
 * logger, then begins the first play. OnLevelFinished counts the play, sends its result, moves to
 * the next level when due and queues the next start for the following frame. The run stops when
 * the position passes the end of the list. Results go to the argument helper in a batch run and to
 * a sheet otherwise.
 */
#include "devtools/cheat/solver_manager.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <utility>

#include "devtools/cheat/environment_argument_helper.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "foundation/runtime/native_interface.h"
#include "foundation/runtime/task_manager.h"
#include "foundation/util/format.h"

namespace {

// A decimal integer with blanks around it allowed.
std::optional<int> ParseInt(const std::string& text) {
  const size_t a = text.find_first_not_of(" \t"), b = text.find_last_not_of(" \t");
  if (a == std::string::npos) return std::nullopt;
  int v = 0;
  const char* first = text.data() + a;
  const char* last = text.data() + b + 1;
  // from_chars accepts a minus but not a plus. So " +7 " gives 7, while "7a", blanks alone or an
  // overflowing number give nothing.
  if (*first == '+') ++first;
  const auto [end, ec] = std::from_chars(first, last, v);
  if (ec != std::errc() || end != last) return std::nullopt;
  return v;
}

std::vector<std::string> SplitAll(const std::string& s, char by) {
  // Starts with one empty part, so the result is not empty even for empty text. "5-" gives "5" and
  // "", which is why CreateLevels can read parts[1] once it has seen a dash.
  std::vector<std::string> out{""};
  for (char c : s) {
    if (c == by) out.emplace_back();
    else out.back() += c;
  }
  return out;
}

// More run levels than any pack holds.
constexpr size_t kMaxLevels = 100000;

bool Blank(const std::string& s) { return s.find_first_not_of(" \t\r\n") == std::string::npos; }

}  // namespace

void SolverManager::StartSolver(const SolverSetting& setting) {
  // Tested before anything is changed, so a refused start leaves the earlier run's state alone.
  if (!solverHandler_) {
    NativeInterface::ShowAlert("Error", "Require ISolverHandler", "OK", {});
    return;
  }
  InitializeSolver(setting);
  StartSolver();
}

void SolverManager::InitializeSolver(const SolverSetting& setting) {
  // A new number makes a start queued by the previous run recognise itself as outdated.
  ++run_;
  // Stored first because CreateLevels and CreateLogger read it.
  setting_ = setting;
  CreateLevels();
  isActive_ = true;
  CreateLogger(true, sheetHeader_);
}

void SolverManager::StartSolver() {
  // Also covers an empty level list, which stops the run at once.
  if (levelOrder_ >= static_cast<int>(levels_.size())) {
    StopSolver();
    return;
  }
  if (!solverHandler_) return;
  solverHandler_->StartLevel(levels_[static_cast<size_t>(levelOrder_)]);
  solverHandler_->StartSolver();
}

void SolverManager::StopSolver() {
  // Cleared before the handler is told, so a level end reported while it stops is ignored.
  isActive_ = false;
  if (solverHandler_) solverHandler_->StopSolver();
  if (EnvironmentArgumentHelper::HasArgument()) EnvironmentArgumentHelper::OnStopSolver();
}

void SolverManager::OnLevelFinished(bool isCleared, std::shared_ptr<IBaseSheetData> result) {
  if (!isActive_) return;
  // The count is raised only in JustFinishLevel, hence the + 1: the first play is reported as 1.
  // The callback may stop the run, which is why JustFinishLevel tests isActive_ again.
  if (onLevelFinished) onLevelFinished(isCleared, playCount_ + 1, result);
  JustFinishLevel(isCleared, result);
  // A run stopped (or restarted) before the next frame takes no play from this one.
  ZarnPlatform::Core::TaskManager::DoNextFrame([run = run_] {
    // The instance is looked up anew instead of capturing this, as it may be gone by the next
    // frame.
    if (HasInstance() && Instance().isActive_ && Instance().run_ == run) Instance().StartSolver();
  });
}

void SolverManager::JustFinishLevel(bool isCleared, const std::shared_ptr<IBaseSheetData>& result) {
  if (!isActive_) return;
  engine::Log::Info(foundation::Format("<color=lime>OnLevelFinished: {0}</color>", isCleared));
  // Count, then log, then advance: the batch test in IsReachedLogLevel needs the new count
  // together with the level just played.
  ++playCount_;
  SendLog(result);
  // With playCount 3 a level is played three times, or left after the first win if
  // advanceAfterWinning is set. A playCount of 0 still gives one play.
  if ((setting_.advanceAfterWinning && isCleared) || playCount_ >= setting_.playCount) GoNextLevel();
}

void SolverManager::GoNextLevel() {
  playCount_ = 0;
  ++levelOrder_;
}

void SolverManager::SendLog(const std::shared_ptr<IBaseSheetData>& result) {
  if (EnvironmentArgumentHelper::HasArgument()) {
    EnvironmentArgumentHelper::OnEndGame(result);
    return;
  }
  SendLogToGoogleSheet(solverResultLogger_, result);
}

void SolverManager::SendLogToGoogleSheet(const std::shared_ptr<SolverResultLogger>& logger,
                                         const std::shared_ptr<IBaseSheetData>& result) {
  if (Blank(setting_.sheetName) || !result) return;
  if (SendLogLevelCount > 1) {
    LogDataList.push_back(result);
    // With SendLogLevelCount 2 and playCount 3, six results are gathered and written together, and
    // logRow_ goes from 2 to 8.
    if (IsReachedLogLevel()) {
      if (logger) logger->SetRange(logRow_, 1, LogDataList).Forget();
      logRow_ += static_cast<int>(LogDataList.size());
      LogDataList.clear();
    }
    return;
  }
  if (logger) logger->SetRow(logRow_, 1, result).Forget();
  // Moves on without waiting for the write, so the next result gets its own row even if this one
  // is still under way.
  ++logRow_;
}

bool SolverManager::IsReachedLogLevel() const {
  if (static_cast<int>(LogDataList.size()) == SendLogLevelCount * setting_.playCount) return true;
  // Sends a partial batch at the end: levels 1 to 5 with one play each and SendLogLevelCount 2
  // leave one result over after level 4.
  return !levels_.empty() && CurrentLevelIndex() == levels_.back() && playCount_ == setting_.playCount;
}

void SolverManager::CreateLogger(bool createSheet, const std::shared_ptr<IBaseSheetData>& header) {
  // Dropped first, so a blank name or missing document id does not leave the previous run's logger
  // in use.
  solverResultLogger_.reset();
  if (Blank(setting_.sheetName)) {
    engine::Log::Info("시트 이름을 적지 않으면 로그를 보내지 않습니다.");
    return;
  }
  // An unset document id is named by the handler; no sheet is written then.
  const std::string sheetId = solverHandler_ ? solverHandler_->GetGoogleSheetId() : std::string();
  if (sheetId.empty()) return;
  solverResultLogger_ = std::make_shared<SolverResultLogger>(sheetId);
  if (createSheet) solverResultLogger_->Create(setting_.sheetName, header).Forget();
}

void SolverManager::CreateLevels() {
  // A run stopped halfway leaves no plays counted against the next run's first level.
  playCount_ = 0;
  levelOrder_ = 0;
  // Results begin at row 2, leaving row 1 free.
  logRow_ = 2;
  levels_.clear();
  // "3-5,8" gives 3, 4, 5, 8. An open side is filled in: "-5" starts at 1 and "5-" runs to the
  // handler's last level. "5-3" gives no levels, and an item that is no number is dropped.
  for (const std::string& item : SplitAll(setting_.levels, ',')) {
    if (item.find('-') != std::string::npos) {
      const auto parts = SplitAll(item, '-');
      const int start = GetStart(parts[0]), end = GetEnd(parts[1]);
      // Counted wide: a range up to the largest integer ends.
      for (int64_t n = start; n <= end && levels_.size() < kMaxLevels; ++n) levels_.push_back(static_cast<int>(n));
    } else if (const auto n = ParseInt(item); n && levels_.size() < kMaxLevels) {
      levels_.push_back(*n);
    }
  }
  if (levels_.size() >= kMaxLevels)
    engine::Log::Error("SolverManager: the level list is cut at " + std::to_string(kMaxLevels) + " levels");
  // Shuffles by sorting on a random key per level, then keeps the first randomModeCount. A level
  // is not drawn twice unless it was listed twice.
  if (setting_.randomMode) {
    std::vector<std::pair<float, int>> keyed;
    for (int n : levels_) keyed.emplace_back(engine::Random::value(), n);
    std::stable_sort(keyed.begin(), keyed.end(), [](auto& a, auto& b) { return a.first < b.first; });
    levels_.clear();
    // A negative count becomes 0 before the cast, which would otherwise turn it into a huge size.
    const size_t keep = static_cast<size_t>(std::max(setting_.randomModeCount, 0));
    for (size_t i = 0; i < keyed.size() && i < keep; ++i) levels_.push_back(keyed[i].second);
  }
  LogDataList.clear();
}

int SolverManager::GetLastLevelIndex() const { return solverHandler_ ? solverHandler_->GetLastLevelIndex() : -1; }

int SolverManager::GetStart(const std::string& text) { return ParseInt(text).value_or(1); }

int SolverManager::GetEnd(const std::string& text) const { return ParseInt(text).value_or(GetLastLevelIndex()); }

int SolverManager::CurrentLevelIndex() const {
  if (levels_.empty()) return 0;
  // After the last level levelOrder_ is one past the end; clamping then gives the last level
  // instead of reading outside the list.
  const int i = std::clamp(levelOrder_, 0, static_cast<int>(levels_.size()) - 1);
  return levels_[static_cast<size_t>(i)];
}

// --- play record ---------------------------------------------------------------

void PlayRecordManager::StartRecord(const std::string& sheetName) {
  isActive_ = true;
  recordRow_ = 2;
  sheetName_ = sheetName;
  CreateLogger(sheetName, sheetHeader_);
}

void PlayRecordManager::StopRecord() {
  // Writes still waiting compare their logger with this one and give up when it has changed.
  logger_.reset();
  isActive_ = false;
}

void PlayRecordManager::CreateLogger(const std::string& sheetName, const std::shared_ptr<IBaseSheetData>& header) {
  logger_.reset();
  if (Blank(sheetName)) {
    engine::Log::Info("시트 이름을 적지 않으면 로그를 보내지 않습니다.");
    return;
  }
  const std::string sheetId = handler_ ? handler_->GetGoogleSheetId() : std::string();
  if (sheetId.empty()) return;
  logger_ = std::make_shared<SolverResultLogger>(sheetId);
  logger_->Create(sheetName, header).Forget();
}

engine::Task<> PlayRecordManager::SendLog(std::shared_ptr<IBaseSheetData> result) {
  if (!isActive_ || !logger_) co_return;
  // Holds the logger through the waits, though StopRecord may reset the member, and marks which
  // recording the result belongs to.
  auto logger = logger_;
  // Taken before the first wait, so results are written in the order of the calls.
  const int ticket = ticket_++;
  // The writes go in turn, so each knows the row the one before it took.
  struct Turn {
    int ticket;
    // Passes the turn on even if the write throws or the recording has stopped; otherwise later
    // tickets would wait without end.
    ~Turn() {
      if (engine::World::CurrentOrNull() && HasInstance()) ++Instance().serving_;
    }
  } turn{ticket};
  while (HasInstance() && Instance().serving_ != ticket) co_await engine::NextFrame();
  if (!HasInstance() || logger != Instance().logger_) co_return;  // the record stopped meanwhile
  co_await logger->SetRow(Instance().recordRow_, 1, result);
  // Skipped if another recording began during the write, since that one counts its own rows from
  // 2.
  if (HasInstance() && logger == Instance().logger_) ++Instance().recordRow_;
}
