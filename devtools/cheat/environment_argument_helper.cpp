/*
 * Drives an unattended solver run from key=value arguments and reports its results. Parsing fills
 * a parameter map and, if that is not empty, opens a log and sets the window size. StartSolver
 * later turns the map into a setting for SolverManager, which calls back OnEndGame after a play
 * and OnStopSolver at the end of the run. The last step waits for pending requests and then quits.
 * Arguments must be set before StartApplication, and the state lives in a service of the current
 * world.
 */
#include "devtools/cheat/environment_argument_helper.h"

#include <charconv>
#include <fstream>
#include <optional>

#include "devtools/cheat/solver_web_request.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/screen.h"
#include "engine/time/clock.h"
#include "foundation/runtime/task_manager.h"
#include "foundation/util/date_time.h"
#include "foundation/util/format.h"
#include "foundation/util/hash_util.h"

namespace {

struct ArgStatics {
  std::vector<std::string> arguments;
  std::map<std::string, std::string> parameters;
  std::filesystem::path tempFileName;
  // Optional because a stopwatch needs the world's clock; Watch creates it at first use.
  std::optional<engine::Stopwatch> playTime, executionTime;
};
ArgStatics& S() { return engine::World::Current().Service<ArgStatics>(); }

engine::Stopwatch& Watch(std::optional<engine::Stopwatch>& w) {
  if (!w) w.emplace(engine::World::Current().clock());
  return *w;
}

// Folds ASCII letters alone, independent of locale. Storing and lookup both use it, so keys match
// in whatever case they were typed.
std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// The fallback applies only to an absent key: "Levels=" is present and gives an empty text, not
// "1".
std::string Get(const std::string& key, const std::string& fallback) {
  auto& p = S().parameters;
  auto it = p.find(Lower(key));
  return it == p.end() ? fallback : it->second;
}

// The run's requests end (30 s at most) before the game quits.
engine::Routine QuitWhenSent() {
  // Measured in real time, since StartSolver may have set another time scale.
  const double until = engine::World::Current().clock().realtimeSinceStartup() + 30;
  while (SolverWebRequest::Pending() > 0 && engine::World::Current().clock().realtimeSinceStartup() < until)
    co_yield nullptr;
  EnvironmentArgumentHelper::QuitApplication();
}

}  // namespace

void EnvironmentArgumentHelper::StartApplication() { ParseArguments(S().arguments); }

void EnvironmentArgumentHelper::SetArguments(std::vector<std::string> arguments) { S().arguments = std::move(arguments); }

// Adds to parameters already present; for a repeated key the last value wins.
void EnvironmentArgumentHelper::ParseArguments(const std::vector<std::string>& arguments) {
  auto& p = S().parameters;
  for (const auto& a : arguments) {
    const size_t eq = a.find('=');
    // "Levels=1-5" is stored as levels with value 1-5, while "batch" and "a=b=c" are skipped.
    if (eq == std::string::npos || a.find('=', eq + 1) != std::string::npos) continue;
    p[Lower(a.substr(0, eq))] = a.substr(eq + 1);
  }
  if (!p.empty()) InitializeAutoStartSolver();
}

bool EnvironmentArgumentHelper::HasArgument() { return !S().parameters.empty(); }

void EnvironmentArgumentHelper::InitializeAutoStartSolver() {
  auto& s = S();
  // Starts the time for the whole run, which OnStopSolver reports.
  Watch(s.executionTime).Restart();
  const std::filesystem::path group = RunGroup();
  std::error_code ec;
  // The error_code form does not throw, so a folder that can't be made is logged and the run goes
  // on.
  std::filesystem::create_directories(group, ec);
  if (ec) engine::Log::Error("EnvironmentArgumentHelper: cannot make the folder " + group.string() + ": " + ec.message());
  // A new GUID keeps runs that share a group folder in separate files. It must be set before the
  // Log calls below, which do nothing while the name is empty.
  s.tempFileName = group / (foundation::NewGuid() + ".txt");
  Log(foundation::Format("StartApplication: {0}", foundation::DateTime::Now().ToString()));
  for (const auto& [key, value] : s.parameters) Log("Parameter: " + key + ": " + value);
  engine::Screen::SetResolution(kBatchWidth, kBatchHeight, false);
}

void EnvironmentArgumentHelper::Log(const std::string& s) {
  const auto& file = S().tempFileName;
  if (file.empty()) return;
  // Opened and closed for each line, so earlier lines are already written if the game ends
  // abruptly.
  std::ofstream out(file, std::ios::app | std::ios::binary);
  if (!out) {
    engine::Log::Error("EnvironmentArgumentHelper: cannot write " + file.string());
    return;
  }
  out << s << "\n";
}

std::string EnvironmentArgumentHelper::ExtraParameter() { return Get("ExtraParameter", ""); }
std::string EnvironmentArgumentHelper::RunGroup() { return Get("RunGroup", "RunGroup"); }
std::string EnvironmentArgumentHelper::Levels() { return Get("Levels", "1"); }

int EnvironmentArgumentHelper::PlayCount() {
  const std::string t = Get("PlayCount", "1");
  int v = 0;
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  // The whole text must be a number: "5" gives 5, while "5x" and an empty text give 1. Zero and
  // negative numbers pass through.
  return ec == std::errc() && end == t.data() + t.size() ? v : 1;
}

float EnvironmentArgumentHelper::MoveMultiplier() {
  const std::string t = Get("MoveMultiplier", "3");
  try {
    size_t used = 0;
    const float v = std::stof(t, &used);
    // "2.5" gives 2.5; "2.5x" parses in part and falls back to 3. Text with no number or one out
    // of range makes stof throw, with the same fallback.
    return used == t.size() ? v : 3.0f;
  } catch (const std::exception&) {
    return 3.0f;
  }
}

void EnvironmentArgumentHelper::StartSolver(std::shared_ptr<ZarnModule::CheatPad::IBaseSheetData> sheetHeader,
                                            ZarnModule::CheatPad::ISolverHandler* solverHandler, float timeScale) {
  Watch(S().playTime).Restart();
  ZarnModule::CheatPad::SolverSetting setting;
  setting.sheetName = RunGroup();
  setting.levels = Levels();
  setting.randomMode = false;
  setting.randomModeCount = 0;
  // With this off, a win does not cut a level short: it is played PlayCount times.
  setting.advanceAfterWinning = false;
  setting.playCount = PlayCount();
  setting.allowedMoveMultiplier = MoveMultiplier();
  engine::World::Current().clock().SetTimeScale(timeScale);
  auto& manager = SolverManager::Instance();
  // Header and handler go in before the start, which refuses to run without a handler and uses the
  // header for the sheet.
  manager.SetSheetHeader(std::move(sheetHeader));
  manager.SetSolverHandler(solverHandler);
  manager.StartSolver(setting);
}

// A null result still sends the run group and the play time, with the other fields at their
// defaults.
void EnvironmentArgumentHelper::OnEndGame(const std::shared_ptr<ZarnModule::CheatPad::IBaseSheetData>& result) {
  auto& w = Watch(S().playTime);
  const double seconds = w.IsRunning() ? w.ElapsedSeconds() : 0.0;
  DefaultSolverWebRequestParameter p;
  p.RunGroup = RunGroup();
  p.ExecutionTime = foundation::TimeSpan::FromSeconds(seconds);
  if (result) {
    p.LevelIndex = result->LevelIndex;
    p.EndResult = result->EndResult;
    p.InitialMoveCount = result->InitialMoveCount;
    p.UsedMoveCount = result->UsedMoveCount;
    p.Values = result->GetValue();
  }
  SolverWebRequest::SendLog(p);
  Log(foundation::Format("OnEndGame: {0}", seconds));
  // The next play is timed from here, so its time includes the gap before it begins.
  w.Restart();
}

void EnvironmentArgumentHelper::OnStopSolver() {
  const double seconds = Watch(S().executionTime).ElapsedSeconds();
  DefaultSolverWebRequestParameter p;
  p.RunGroup = RunGroup();
  p.ExecutionTime = foundation::TimeSpan::FromSeconds(seconds);
  // Sets the row with the whole run's time apart from the rows of single plays.
  p.EndResult = "TOTAL";
  SolverWebRequest::SendLog(p);
  Log(foundation::Format("OnEndSolver: {0}", seconds));
  // The total is handed over first, because the routine quits once no request is pending.
  ZarnPlatform::Core::TaskManager::StartRoutine(QuitWhenSent(), "EnvironmentArgumentHelper.Quit");
}

void EnvironmentArgumentHelper::QuitApplication() { engine::World::Current().RequestQuit(); }

const std::map<std::string, std::string>& EnvironmentArgumentHelper::parameters() { return S().parameters; }

const std::filesystem::path& EnvironmentArgumentHelper::tempFileName() { return S().tempFileName; }
