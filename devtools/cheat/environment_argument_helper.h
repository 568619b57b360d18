#pragma once
// Batch runs from the command line: KEY=VALUE arguments (keys matched without regard to letter
// case; an argument with another number of "=" is ignored) start a run's text log in the folder
// of its run group; StartSolver runs the auto-play runner on them.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "devtools/cheat/solver_manager.h"

class EnvironmentArgumentHelper {
 public:
  // The batch run's window, windowed (InitializeAutoStartSolver sets the screen to it).
  static constexpr int kBatchWidth = 90, kBatchHeight = 160;

  // Load hook before the first scene: the process's arguments (none in this stand-in unless
  // the front end hands them over with SetArguments).
  static void StartApplication();
  static void SetArguments(std::vector<std::string> arguments);
  static void ParseArguments(const std::vector<std::string>& arguments);
  static bool HasArgument();
  static void InitializeAutoStartSolver();
  static void Log(const std::string& s);

  static std::string ExtraParameter();
  static std::string RunGroup();
  static std::string Levels();
  static int PlayCount();
  static float MoveMultiplier();

  static void StartSolver(std::shared_ptr<ZarnModule::CheatPad::IBaseSheetData> sheetHeader,
                          ZarnModule::CheatPad::ISolverHandler* solverHandler, float timeScale);
  static void OnEndGame(const std::shared_ptr<ZarnModule::CheatPad::IBaseSheetData>& result);
  static void OnStopSolver();
  static void QuitApplication();

  static const std::map<std::string, std::string>& parameters();
  static const std::filesystem::path& tempFileName();
};
