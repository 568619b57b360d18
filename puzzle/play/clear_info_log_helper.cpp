/*
 * Keeps one running clear-info record per world and passes the events of an attempt to it.
 * OnStartGame creates the record, OnContinueGame adds moves to it, and OnEndGame fills in the
 * result and drops it; the last two do nothing while no record runs. The repair is separate and
 * rewrites the perfect flag in the saved level records.
 */
#include "puzzle/play/clear_info_log_helper.h"

#include <cmath>

#include "engine/core/world.h"
#include "foundation/data/data_container.h"
#include "foundation/runtime/debugger.h"
#include "puzzle/data/data_builder.h"
#include "puzzle/data/level_data.h"
#include "puzzle/util/access_opt.h"

using ZarnModule::CommonLog::ClearInfoLogger;
using ZarnModule::CommonLog::TollivanStage;
using ZarnModule::CommonLog::WinInfo;

namespace {

struct ClearInfoLogState {
  std::unique_ptr<ClearInfoLogger> logger;
  std::string level;
};

ClearInfoLogState& S() { return engine::World::Current().Service<ClearInfoLogState>(); }

}  // namespace

ClearInfoLogger* ClearInfoLogHelper::clearInfoLogger() { return S().logger.get(); }
const std::string& ClearInfoLogHelper::level() { return S().level; }

void ClearInfoLogHelper::OnStartGame(const std::string& level, int easyStep, int totalMove, bool isFirstPlay) {
  auto& s = S();
  // Outlives the record: OnEndGame drops the logger but not this name, so level() still answers
  // after the end.
  s.level = level;
  s.logger = std::make_unique<ClearInfoLogger>();
  s.logger->SetDynamicDifficulty(std::to_string(easyStep));
  s.logger->SetAssetBundleVersion("MASTER");
  TollivanStage::SetStageName(level);
  s.logger->StartProcessWith(-1, isFirstPlay, totalMove, std::nullopt);
}

void ClearInfoLogHelper::OnContinueGame(int addMove) {
  if (auto* l = clearInfoLogger()) {
    l->OnEarnMoveCount(addMove);
    l->OnContinue();
  }
}

// 17 of 20 moves leave 15 %, giving 0.85. 7 of 8 leave 12.5 %, which rounds to the even 12 and
// gives 0.88. Going over the total gives more than 1: 22 of 20 is 1.1.
float ClearInfoLogHelper::Narrowness(int moveCount, int totalMove) {
  // A level without moves to make has nothing to be narrow about.
  if (totalMove == 0) return 1;
  const float p = static_cast<float>(totalMove - moveCount) / static_cast<float>(totalMove) * 100.0f;
  const float r = std::nearbyint(p);  // the default rounding mode: halves to even
  return 1.0f - r / 100.0f;
}

void ClearInfoLogHelper::OnEndGame(bool isSuccess, int moveCount, int totalMove, int score) {
  auto& s = S();
  if (!s.logger) return;
  s.logger->SetNarrowness(Narrowness(moveCount, totalMove));
  // A failed attempt reports 0 for the moves left and the score, whatever was passed in.
  s.logger->FinishProcessWith(isSuccess ? WinInfo::WIN : WinInfo::FAIL, isSuccess ? 1 : 0,
                              isSuccess ? totalMove - moveCount : 0, std::nullopt, isSuccess ? score : 0);
  // With the record gone, a second end of the same attempt is ignored.
  s.logger.reset();
}

void SaveBestClear::Repair() {
  if (!AccessOpt::OnlyOnce("SaveBestClear")) return;
  if (auto root = DataContainer<Data::Root>::Data())
    for (auto& pack : root->packs)
      for (auto& level : pack->levels) {
        auto& record = level->record();
        if (!record.isClear) continue;
        // With 6 flow entries, a best of 6 moves is perfect and 7 is not. The cast keeps the
        // unsigned size from distorting the comparison.
        record.isPerfectClear = static_cast<int64_t>(level->flows.size()) >= record.bestMoveCount;
        level->SaveContext();
      }
  ZarnPlatform::Diagnostics::Debugger::Debug("BestClearData is saved!");
}
