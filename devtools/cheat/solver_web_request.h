#pragma once
// The solver log endpoint of desktop batch runs: one GET a row, to the address of the setting
// "solver_log_url" (scheme and host) with the path "/log.xlg". Query values are URL-escaped.
#include <optional>
#include <string>
#include <vector>

#include "foundation/util/format.h"

struct DefaultSolverWebRequestParameter {
  std::string RunGroup;
  int LevelIndex = 0;
  foundation::TimeSpan ExecutionTime;
  std::string EndResult;
  int InitialMoveCount = 0;
  int UsedMoveCount = 0;
  std::optional<std::vector<std::string>> Values;
};

class SolverWebRequest {
 public:
  static constexpr const char* kUrlSetting = "solver_log_url";
  // The request's address; none (with a warning naming the setting) when it is not set.
  static std::optional<std::string> BuildUrl(const DefaultSolverWebRequestParameter& parameter);
  static void SendLog(const DefaultSolverWebRequestParameter& parameter);
  // Requests sent and not yet ended.
  static int Pending();
};
