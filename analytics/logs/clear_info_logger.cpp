#include "analytics/logs/clear_info_logger.h"

#include "analytics/analytics_helper.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs_store.h"
#include "foundation/util/format.h"

namespace ZarnModule::CommonLog {

namespace {

constexpr const char* kStageNameKey = "TOLLIVAN_STAGE_NAME_KEY";

double Now() { return engine::World::Current().clock().realtimeSinceStartup(); }

std::string MakeMissionInfo(const MissionInfos& prev, const MissionInfos& cur) {
  if (!prev || !cur || prev->empty()) return "";
  std::string out;
  for (size_t i = 0; i < prev->size(); ++i) {
    const int now = i < cur->size() ? (*cur)[i].Count : 0;
    if (i) out += "/";
    out += foundation::Format("{0}_{1}_{2}", (*prev)[i].Name, (*prev)[i].Count, now);
  }
  return out;
}

}  // namespace

void TollivanStage::SetStageName(const std::string& name) {
  engine::PlayerPrefs::SetString(kStageNameKey, name);
  engine::PlayerPrefs::Save();
}

std::string TollivanStage::StageName() { return engine::PlayerPrefs::GetString(kStageNameKey, ""); }

void ClearInfoLogger::StartProcessWith(int previousStar, bool isFirstTryLevel, int givenMove,
                                       MissionInfos startMissionInfos) {
  phase_ = Phase::PLAYING;
  playStart_ = Now();
  start_ = Start{previousStar, isFirstTryLevel, givenMove, std::move(startMissionInfos)};
}

void ClearInfoLogger::SetNarrowness(float value) { narrowness = foundation::Format("{0:F2}", value); }

void ClearInfoLogger::FinishProcessWith(WinInfo winInfo, int currentStar, int leftMove, MissionInfos finishMissionInfos,
                                        int endScore) {
  phase_ = Phase::FINISHING;
  playEnd_ = Now();
  finish_ = Finish{winInfo, currentStar, leftMove, std::move(finishMissionInfos), endScore};
  SendLog();
  phase_ = Phase::DONE;
}

void ClearInfoLogger::SendLog() {
  if (phase_ == Phase::DONE || !start_ || !finish_) return;
  const int previous = start_->isFirstTryLevel ? -1 : start_->previousStar;
  const int given = start_->givenMove, left = finish_->leftMove;
  const int used = earnMoveCount + given - left;
  std::string mission = MakeMissionInfo(start_->missions, finish_->missions);
  if (mission.size() > 99) mission.resize(99);
  const std::string stage = TollivanStage::StageName();
  AnalyticsHelper::LogEvent(
      "Clearinfo",
      {std::to_string(static_cast<int>(finish_->winInfo)), foundation::Format("{0:F2}", playEnd_ - playStart_),
       stage, foundation::Format("{0}_{1}", previous, finish_->currentStar), narrowness.value_or(""),
       foundation::Format("{0}_{1}_{2}_{3}", given, earnMoveCount, used, left), mission,
       std::to_string(continueCount), failReason.value_or(""), std::to_string(finish_->endScore),
       assetBundleVersion.value_or(""), dynamicDifficulty.value_or(""), std::string(), std::string(), std::string()});
}

}  // namespace ZarnModule::CommonLog
