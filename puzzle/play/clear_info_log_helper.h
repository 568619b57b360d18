#pragma once
// The play scene's bridge to the clear-info record: one record per attempt, opened at the level
// start and finished at its end. State is kept per world.
#include <memory>
#include <string>

#include "analytics/logs/clear_info_logger.h"
#include "engine/core/component.h"

class ClearInfoLogHelper {
 public:
  // The record of the running attempt; none between attempts.
  static ZarnModule::CommonLog::ClearInfoLogger* clearInfoLogger();
  static const std::string& level();

  // A record left running by an earlier attempt is dropped unfinished.
  static void OnStartGame(const std::string& level, int easyStep, int totalMove, bool isFirstPlay);
  static void OnContinueGame(int addMove);
  static void OnEndGame(bool isSuccess, int moveCount, int totalMove, int score);

  // 1 - round-half-even((totalMove - moveCount) / totalMove x 100) / 100.
  static float Narrowness(int moveCount, int totalMove);
};

// One-time repair of saved level records: the perfect flag of every cleared level recomputed
// with the clear rule (flow entries, empty ones included, at least the best move count).
class SaveBestClear : public engine::Component {
 public:
  // Also what Start runs.
  static void Repair();

 protected:
  void Start() override { Repair(); }
};
