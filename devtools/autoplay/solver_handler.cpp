/*
 * Plays levels automatically through the play scene and turns finished games into rows for result
 * sheets. SolverHandler opens a level, switches solver mode on and reports its end to
 * SolverManager, while PlayRecordHandler times ordinary games and sends a row on a win. Solver
 * mode, held by PlaySceneHandler, keeps the two apart: the first ignores ends outside it, the
 * second ignores games inside it. Each Init hands the handler and a sheet header to its manager.
 */
#include "devtools/autoplay/solver_handler.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "foundation/config/configuration.h"
#include "foundation/util/format.h"
#include "metagame/director/director.h"
#include "foundation/data/data_container.h"
#include "foundation/runtime/debugger.h"
#include "foundation/runtime/task_manager.h"
#include "presentation/director/scene.h"
#include "puzzle/data/data_builder.h"
#include "puzzle/data/level_data.h"
#include "puzzle/play/play_scene_handler.h"

using ZarnPlatform::Diagnostics::Debugger;

namespace {

// Gives null when the data is absent or the index is negative or past the end, so callers must
// test the result before using it.
std::shared_ptr<Data::Package> PackAt(int idx) {
  auto root = DataContainer<Data::Root>::Data();
  if (!root || idx < 0 || idx >= static_cast<int>(root->packs.size())) return nullptr;
  return root->packs[static_cast<size_t>(idx)];
}

// Writes pairs as "key:value" joined by commas, so {1, 2} and {3, 4} give "1:2,3:4". An empty list
// gives an empty cell.
template <class P>
std::string Joined(const std::vector<P>& pairs) {
  std::string out;
  for (const auto& [a, b] : pairs) {
    if (!out.empty()) out += ",";
    // Text keys are appended as they are, since std::to_string takes only numbers. The binding
    // comes from a const reference, hence the const in the compared type.
    if constexpr (std::is_same_v<decltype(a), const std::string>) out += a;
    else out += std::to_string(a);
    out += ":" + std::to_string(b);
  }
  return out;
}

// A document id setting; a warning naming it when unset.
std::string SheetId(const char* setting, const char* consequence) {
  std::string id = ZarnModule::ConfigurationSystem::Configuration::Get<std::string>(setting, "");
  if (id.empty()) engine::Log::Warning(std::string("Setting \"") + setting + "\" is not set: " + consequence);
  return id;
}

float Now() { return static_cast<float>(engine::World::Current().clock().realtimeSinceStartup()); }

}  // namespace

const char* ToString(GameEndReason reason) {
  switch (reason) {
    case GameEndReason::WIN: return "WIN";
    case GameEndReason::MOVE: return "MOVE";
    case GameEndReason::TIME_BOMB: return "TIME_BOMB";
  }
  return "";
}

std::vector<std::string> CustomSolverResult::GetValue() const {
  // The cells carry no names, so their order alone ties them to the sheet's columns. A change here
  // needs the same change in the header set by Init.
  return {RepoId,
          std::to_string(LevelIndex),
          std::to_string(RetryCount),
          EndResult,
          std::to_string(InitialMoveCount),
          std::to_string(UsedMoveCount),
          std::to_string(ShuffleCount),
          Joined(LeftMissions),
          Joined(LeftEntities),
          Joined(MoveCoordinates),
          std::to_string(CascadeCount),
          std::to_string(MaxCascadeCount)};
}

bool SolverHandler::Init() {
  SolverManager::Instance().SetSolverHandler(&Instance());
  SolverManager::Instance().SetSheetHeader(std::make_shared<SolverSheetHeader>());
  return true;
}

int SolverHandler::GetLastLevelIndex() {
  auto pack = PackAt(0);
  return pack ? static_cast<int>(pack->levels.size()) : 0;
}

// Checks the level before any scene change. A missing one moves the manager on, while a valid one
// opens the play scene with the pack, the level and the "solver" mark as parameters.
void SolverHandler::StartLevel(int levelIndex) {
  auto pack = PackAt(packIndex);
  if (!pack || levelIndex < 0 || levelIndex >= static_cast<int>(pack->levels.size())) {
    // An empty board would count as cleared: the level is passed over, with no row.
    Debugger::Error("SolverHandler.StartLevel: no level " + std::to_string(levelIndex) + " in pack " +
                    std::to_string(packIndex));
    auto& manager = SolverManager::Instance();
    manager.GoNextLevel();
    // The next start waits a frame. By then the run may have stopped or the manager may be gone,
    // so both are tested again inside the task.
    ZarnPlatform::Core::TaskManager::DoNextFrame([] {
      if (SolverManager::HasInstance() && SolverManager::Instance().IsActive()) SolverManager::Instance().StartSolver();
    });
    // Stays set until StartLevel finds a valid level, so that StartSolver does nothing for the one
    // passed over.
    skipped_ = true;
    if (onLevelMissing) onLevelMissing(packIndex, levelIndex);
    return;
  }
  skipped_ = false;
  // On before the change: a change without a transition enters the play scene within it.
  PlaySceneHandler::SetIsSolverMode(true);
  Scene::ChangeTo("PlayScene", std::vector<std::any>{packIndex, levelIndex, std::string("solver")});
}

void SolverHandler::StartSolver() {
  if (skipped_) return;
  PlaySceneHandler::SetIsSolverMode(true);
  auto pack = PackAt(packIndex);
  const int level = SolverManager::Instance().CurrentLevelIndex();
  Debugger::Assert(pack && level >= 0 && level < static_cast<int>(pack->levels.size()), "");
}

void SolverHandler::StopSolver() {
  PlaySceneHandler::SetIsSolverMode(false);
  // Puts the time scale back to 1 whatever it was during the run, so later play goes at normal
  // speed.
  engine::World::Current().clock().SetTimeScale(1);
}

void SolverHandler::OnEndGame(GameEndReason result, PlaySceneHandler*) {
  // Games played by hand end here too and must not reach the solver's results.
  if (!PlaySceneHandler::IsSolverMode()) return;
  if (EnableLog && Result) {
    std::string text;
    for (const auto& cell : Result->GetValue()) text += (text.empty() ? "" : "\n") + cell;
    engine::Log::Info(text);
  }
  auto row = std::make_shared<CustomSolverResult>();
  auto level = PlaySceneHandler::CurrentLevel();
  row->RepoId = "vonderil";
  row->LevelIndex = level ? level->num : 0;
  row->EndResult = ToString(result);
  row->InitialMoveCount = 0;
  row->UsedMoveCount = level ? level->MinMoveCount() : 0;
  row->RetryCount = 0;
  // Only WIN counts as a success; running out of moves and a time bomb are both reported as
  // failures.
  SolverManager::Instance().OnLevelFinished(result == GameEndReason::WIN, row);
}

// Keeps a running sum and the largest single count. With a sum of 3 and a maximum of 2, a count of
// 4 gives 7 and 4.
void SolverHandler::OnCascade(int count) {
  if (!Result) return;
  Result->CascadeCount += count;
  Result->MaxCascadeCount = std::max(Result->MaxCascadeCount, count);
}

void SolverHandler::OnShuffle() {
  if (Result) ++Result->ShuffleCount;
}

// The multiplier applies only while the play count is 0; later plays get the level's own
// allowance. The cast drops the fraction, so 1.5 times 15 moves gives 22.
int SolverHandler::ApplyMoveMultiplier(int levelAllowedMoves) const {
  if (SolverManager::Instance().CurrentPlayCount() != 0) return levelAllowedMoves;
  return static_cast<int>(MoveMultiplier() * static_cast<float>(levelAllowedMoves));
}

std::string SolverHandler::GetGoogleSheetId() { return SheetId(kSheetIdSetting, "no result sheet is written"); }

// --- play record ---------------------------------------------------------------

std::vector<std::string> PlayRecordHandler::Result::GetValue() const {
  return {foundation::Format("{0}", LevelNum),
          foundation::Format("{0}", PlayTime),
          foundation::Format("{0}", Retry),
          foundation::Format("{0}", StarCount),
          foundation::Format("{0}", UsedMoveCount),
          foundation::Format("{0}", RemainMoveCountWhenCleared),
          Joined(LeftMissionsWhenFailed)};
}

bool PlayRecordHandler::Init() {
  PlayRecordManager::Instance().SetPlayRecordHandler(&Instance());
  PlayRecordManager::Instance().SetSheetHeader(std::make_shared<SheetHeader>());
  return true;
}

// Needs an active manager, a game outside solver mode and the developer condition, all at once. It
// is asked again at both start and end, so a change in between takes effect.
bool PlayRecordHandler::IsAvailable() {
  return PlayRecordManager::Instance().IsActive() && !PlaySceneHandler::IsSolverMode() &&
         Director::IsDeveloperCondition();
}

void PlayRecordHandler::OnStartGame(int) {
  if (IsAvailable()) SetGameStartTime(Now());
}

// A failure only counts a retry and restarts the timing; a win sends the row and clears both.
// After two failures and a win, Retry is 2 and PlayTime covers the third try alone.
void PlayRecordHandler::OnEndGame(GameEndReason reason, const Data::Level* currentLevel, PlaySceneHandler*) {
  if (!IsAvailable()) return;
  try {
    if (reason != GameEndReason::WIN) {
      SetRetryCount(RetryCount() + 1);
      SetGameStartTime(Now());  // the next try is timed from here
      return;
    }
    // Without a level no row is sent, but the counters are still cleared below.
    if (currentLevel) Instance().SendLog(*currentLevel);
    Reset();
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("PlayRecordHandler.OnEndGame: ") + e.what());
    // Passed on after logging, so the caller still learns of the failure.
    throw;
  }
}

void PlayRecordHandler::SendLog(const Data::Level& currentLevel) {
  auto row = std::make_shared<Result>();
  row->LevelNum = currentLevel.num;
  // Reads the start time and the retry count, so this must run before Reset sets them to 0.
  row->PlayTime = Now() - GameStartTime();
  row->Retry = RetryCount();
  row->StarCount = 3;
  row->UsedMoveCount = currentLevel.MinMoveCount();
  // The send is not waited for, so OnEndGame goes on to Reset at once. The row already holds its
  // own copies of the values.
  PlayRecordManager::Instance().SendLog(row).Forget();
}

void PlayRecordHandler::Reset() {
  SetRetryCount(0);
  SetGameStartTime(0);
}

std::string PlayRecordHandler::GetGoogleSheetId() { return SheetId(kSheetIdSetting, "no play record is written"); }
