#pragma once
// The per-level clear-info record of the common log module: opened when a level starts,
// finished and sent as the event "Clearinfo" when it ends. The stage name it reports is the
// one saved by TollivanStage, with the running level's session id.
#include <optional>
#include <string>
#include <vector>

#include "foundation/startup/application_event_helper.h"

namespace ZarnModule::CommonLog {

enum class WinInfo : int { WIN = 1, FAIL = 0, CANCEL = -1, FORCEQUIT = -1 };

struct MissionInfo {
  std::string Name;
  int Count = 0;
};
using MissionInfos = std::optional<std::vector<MissionInfo>>;

// The running stage name, saved under "TOLLIVAN_STAGE_NAME_KEY", and the running level's
// session id (absent between levels).
class TollivanStage {
 public:
  static constexpr const char* StageNameKey = "TOLLIVAN_STAGE_NAME_KEY";
  // Writes the name and flushes the store.
  static void SetStageName(const std::string& name);
  // The saved name (the empty text when none), then "&" and the session id while one is set.
  static std::string StageName();
  static std::optional<std::string>& Session();
};

class ICommonLogger {
 public:
  virtual ~ICommonLogger() = default;
  virtual void OnApplicationPause(bool isPaused) = 0;
};

// The world's registered loggers; told of application pause and resume.
class CommonLoggerManager : public ZarnPlatform::Base::IApplicationEventListener {
 public:
  static CommonLoggerManager& Instance();
  static void Register(ICommonLogger* logger);
  static void Unregister(ICommonLogger* logger);
  const std::vector<ICommonLogger*>& chanceLoggers() const { return chanceLoggers_; }

  int callbackOrder() const override { return 0; }
  void OnApplicationFocus(bool) override {}
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override {}

 private:
  std::vector<ICommonLogger*> chanceLoggers_;
  bool listening_ = false;
};

class ClearInfoLogger : public ICommonLogger {
 public:
  enum class Phase { PENDING, PLAYING, FINISHING, DONE };
  static constexpr const char* SaveKey = "ClearInfoLogger_SaveKey";
  static constexpr const char* SaveStartLogKey = "ClearInfoMaker_SaveStartLogKey";
  static constexpr const char* SaveEndLogKey = "ClearInfoMaker_SaveEndLogKey";

  // Registers with the manager and sends a pending record of an earlier run.
  ClearInfoLogger();
  ~ClearInfoLogger() override;
  ClearInfoLogger(const ClearInfoLogger&) = delete;
  ClearInfoLogger& operator=(const ClearInfoLogger&) = delete;

  int earnMoveCount = 0;
  int continueCount = 0;
  std::optional<std::string> failReason;
  std::optional<std::string> narrowness;
  std::optional<std::string> assetBundleVersion;
  std::optional<std::string> dynamicDifficulty;
  std::string v15;
  std::vector<std::string> usedItems, inventoryItems;

  void StartProcessWith(int previousStar, bool isFirstTryLevel, int givenMove,
                        MissionInfos startMissionInfos);
  void OnEarnMoveCount(int moveCount) { earnMoveCount += moveCount; }
  void OnContinue() { ++continueCount; }
  // Two decimals in the current culture.
  void SetNarrowness(float value);
  void SetDynamicDifficulty(std::string text) { dynamicDifficulty = std::move(text); }
  void SetAssetBundleVersion(std::string text) { assetBundleVersion = std::move(text); }
  void FinishProcessWith(WinInfo winInfo, int currentStar, int leftMove, MissionInfos finishMissionInfos,
                         int endScore);
  // On resume the pending-record keys are deleted.
  void OnApplicationPause(bool isPaused) override;
  static bool HasLog();

  Phase phase() const { return phase_; }
  bool IsProcessing() const { return phase_ != Phase::DONE; }

  // "{name}_{prev count}_{cur count}" per previous mission, joined by "/"; "" without both lists.
  static std::string MakeMissionInfo(const MissionInfos& prev, const MissionInfos& cur);

 private:
  struct Start {
    int previousStar = 0;
    bool isFirstTryLevel = false;
    int givenMove = 0;
    MissionInfos missions;
  };
  struct Finish {
    WinInfo winInfo = WinInfo::FAIL;
    int currentStar = 0;
    int leftMove = 0;
    MissionInfos missions;
    int continueCount = 0;
    std::optional<std::string> failReason, narrowness;
    int endScore = 0;
  };
  void SendLog();
  void SendPendingRecord();

  Phase phase_ = Phase::PENDING;
  double playStart_ = 0, playEnd_ = 0;
  std::optional<Start> start_;
  std::optional<Finish> finish_;
};

}  // namespace ZarnModule::CommonLog
