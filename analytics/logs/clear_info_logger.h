#pragma once
// The per-level clear-info record of the common log module: opened when a level starts,
// finished and sent as the event "Clearinfo" when it ends. The stage name it reports is the
// one saved by TollivanStage.
#include <optional>
#include <string>
#include <vector>

namespace ZarnModule::CommonLog {

enum class WinInfo : int { WIN = 1, FAIL = 0, CANCEL = -1, FORCEQUIT = -1 };

struct MissionInfo {
  std::string Name;
  int Count = 0;
};
using MissionInfos = std::optional<std::vector<MissionInfo>>;

// The running stage name, saved under "TOLLIVAN_STAGE_NAME_KEY".
class TollivanStage {
 public:
  // Writes the name and flushes the store.
  static void SetStageName(const std::string& name);
  // The saved name, the empty text when none.
  static std::string StageName();
};

class ClearInfoLogger {
 public:
  enum class Phase { PENDING, PLAYING, FINISHING, DONE };

  int earnMoveCount = 0;
  int continueCount = 0;
  std::optional<std::string> failReason;
  std::optional<std::string> narrowness;
  std::optional<std::string> assetBundleVersion;
  std::optional<std::string> dynamicDifficulty;

  void StartProcessWith(int previousStar, bool isFirstTryLevel, int givenMove, MissionInfos startMissionInfos);
  void OnEarnMoveCount(int moveCount) { earnMoveCount += moveCount; }
  void OnContinue() { ++continueCount; }
  // Kept with two decimals.
  void SetNarrowness(float value);
  void SetDynamicDifficulty(std::string text) { dynamicDifficulty = std::move(text); }
  void SetAssetBundleVersion(std::string text) { assetBundleVersion = std::move(text); }
  void FinishProcessWith(WinInfo winInfo, int currentStar, int leftMove, MissionInfos finishMissionInfos,
                         int endScore);

  Phase phase() const { return phase_; }
  bool IsProcessing() const { return phase_ != Phase::DONE; }

 private:
  struct Start {
    int previousStar;
    bool isFirstTryLevel;
    int givenMove;
    MissionInfos missions;
  };
  struct Finish {
    WinInfo winInfo;
    int currentStar;
    int leftMove;
    MissionInfos missions;
    int endScore;
  };
  void SendLog();

  Phase phase_ = Phase::PENDING;
  double playStart_ = 0, playEnd_ = 0;
  std::optional<Start> start_;
  std::optional<Finish> finish_;
};

}  // namespace ZarnModule::CommonLog
