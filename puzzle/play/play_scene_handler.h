#pragma once
// The play scene "PlayScene": one level played from entry to its end. The statics say which
// pack and level are played (or were played last) and in which mode; they live as long as the
// current world and are read by the board, the line rules and the screens around the play.
//
// Entry parameter: std::vector<std::any> {pack index (int), level index (int), source (string)}.
#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/world.h"
#include "foundation/core/handler_interfaces.h"

namespace Data {
class Level;
class Package;
}  // namespace Data
namespace engine {
class GameObject;
class SpriteKitCamera;
class SpriteRenderer;
class TextMesh;
class Transform;
}  // namespace engine
class ArtClear;
class Band;
class Board;
class Circle;
class CoinUIControl;
class Highlighting;
class Hint;
class Jump;
class Logic;
class PlaySceneUI;
class ScaleUpDown;
class SettingInGameUI;
class TimerController;
class StopWatch;
class Tutorial;

enum class PLAYSCENE_STATUS : int { DEFAULT = 0, TUTORIAL = 1, DAILY = 2, EDITOR = 3, TRIAL = 4 };

class PlaySceneHandler : public engine::Component, public IGameScene {
 public:
  static PlaySceneHandler*& Instance() { return Shared().Instance; }
  static PLAYSCENE_STATUS& status() { return Shared().status; }
  static std::string& lastSceneName() { return Shared().lastSceneName; }
  static int& packIdx() { return Shared().packIdx; }
  static int& levelIdx() { return Shared().levelIdx; }
  static bool& enableBtn() { return Shared().enableBtn; }
  static engine::Vector2& lastLevel() { return Shared().lastLevel; }
  static std::optional<std::string>& pluperfectSceneName() { return Shared().pluperfectSceneName; }
  static bool& isLastLevelSaved() { return Shared().isLastLevelSaved; }

  static bool IsSolverMode() { return Shared().isSolverMode_; }
  static void SetIsSolverMode(bool value) { Shared().isSolverMode_ = value; }
  // Editor level pack; the daily pack while a daily level is played outside the hub; else
  // packs[packIdx] (none for a negative or unknown index).
  static std::shared_ptr<Data::Package> CurrentPack();
  static std::shared_ptr<Data::Level> CurrentLevel();
  // Screen width / height within [0.65, 0.75]: the tablet layout.
  static bool isIpad();

  static void SaveLastLevel();
  static void EnableBtn(bool value) { enableBtn() = value; }

  // The status an entry from `source` into pack `pack` takes.
  static PLAYSCENE_STATUS ChooseStatus(const std::string& source, int pack);

  // Score of a stage end: 100 within the minimum, 10 less per move beyond it, never below 0.
  static int GetScore(int moves, int minMoves);
  // Level quality: a clear gives moves/minimum up to 1, else that ratio x 25 in [1, 99]
  // truncated; an unfinished level -99 without moves, else ((moves + 1) / minimum x 99 - 99) in
  // [-99, -1] truncated.
  static float GetLevelQuality(bool cleared, int moves, int minMoves);
  // "000_NORMAL/<pack name>/<level number>@<author or unknown>". Plain text: it goes to the
  // analytics and log calls as a value, never as a format.
  static std::string authorInfo();

  // Scene references; Awake makes the ones a scene leaves unset.
  engine::Transform* tileRootTfm = nullptr;
  Board* board = nullptr;
  Logic* logic = nullptr;
  Hint* hint = nullptr;
  Band* band = nullptr;
  Band* band2 = nullptr;  // the time-attack countdown, child "Band2"
  TimerController* timerController = nullptr;  // child "Timer"
  engine::TextMesh* bestLabel = nullptr;
  PlaySceneUI* ui = nullptr;  // the heads-up display, child "UI"
  SettingInGameUI* setting = nullptr;  // the pause panel, "UI/setting/settingPanel"
  engine::SpriteRenderer* BG = nullptr;
  engine::SpriteKitCamera* cam = nullptr;
  engine::Transform* boardTfm = nullptr;
  Tutorial* tutorial = nullptr;  // the tutorial overlay, child "Tutorial"
  // Under the finger and on the partner hole: the children "Circle" and "Highlighting", else
  // copies from the pool, taken at the entry (the pool drops its copies on an engine scene switch).
  engine::Ref<Circle> circle;
  engine::Ref<Highlighting> highlighting;
  // The HUD's economy buttons (play_buttons.cpp finds them under "UI").
  engine::SpriteRenderer* reward_bg = nullptr;
  engine::GameObject* rewardBtn = nullptr;
  engine::GameObject* rewardBtnHintIcon = nullptr;
  StopWatch* rewardTimer = nullptr;
  ScaleUpDown* hintBtnZoomCatcher = nullptr;
  ScaleUpDown* rewardBtnZoomCatcher = nullptr;
  engine::Transform* btnHintTr = nullptr;
  engine::TextMesh* freeCoinsTextMesh = nullptr;
  engine::GameObject* offsetUR = nullptr;
  CoinUIControl* coinUIControl = nullptr;
  ArtClear* artClear = nullptr;  // the art reveal, child "ArtClear"

  int numFreeCoins = 0;
  bool hasPlayTimeAttack = false;
  float clearWaitTime = 0.5f;
  int usedResetCountInLevel = 0;
  float startTime = 0;
  float elapseTime = 0;
  bool isEmphasizedHint = false;
  bool isEmphasizedReward = false;
  int retryCount = 0;
  bool isPlaying = false;
  bool skipBand2 = false;

  PlaySceneHandler();

  // (s, s, 1), s = 5 / the larger side of CurrentLevel, x 0.9 for an art or gapped board outside
  // the tutorial.
  engine::Vector3 TileRootScale() const;
  // Occupied board tiles in percent, truncated.
  int CurrentPercent() const;

  // Game-scene interface (reached by the director's messages).
  void OnEnterScene(std::any param) override;
  void OnLeaveScene() override;
  void DoDataExchange() override {}
  void OnEscape();

  void StartLevel();
  void LeaveGame();
  void LeaveInternal();
  void CheckDataSync();

  // Level end.
  void CheckClear();
  void RefreshUI();
  void ClearLevel();
  // The level on the board was cleared since it started; the board alone cannot tell once an
  // art reveal has replaced its lines with the picture.
  bool IsLevelCleared() const { return levelCleared_; }
  void ShowClearPopup();
  void ShowGiftPopup();
  void ShowHavingFunPopup();
  void ShowRateUsPopup();
  void ShowFeedbackPopup();
  void DoReplay(bool isContinue);
  void SaveClearInfo();
  // The time-attack timer ran out: the fail pop-up with the new retry count.
  void OnTimerComplete();

  // Time attack. CheckTimer(-1) arms a fresh start, any other value a continue of that many
  // seconds; outside a time-attack pack, the tutorial and the daily puzzle the timer is hidden.
  void CheckTimer(float startTick);
  int GetTimerTick() const;
  void StopTimer();
  // The press of a HUD item; "Band2" skips the countdown.
  void OnClickDown(engine::GameObject* item);
  void ShowBand2(std::function<void()> callback);
  // HUD buttons and rewards (play_buttons.cpp).
  static constexpr int kHintPrice = 20;
  // By the item's name: Reset, Prev, Next, Undo, Setting, Reward, Back, Hint; nothing while the
  // buttons are disabled.
  void OnClick(engine::GameObject* item);
  void RefreshRewardBtn();
  void DisableRewardBtn();
  static bool IsGetAbleRewardLevel(int level);
  static void SetRewardLevel(int level);
  void BlowCoin();
  // On every finger lift: after 80 s of play, the emphasis rule.
  void EmphasizeHintBtn();
  // The tutorial after a cleared board: the band, then the next board or the way back.
  engine::Routine CoTutorialClear();

  // Stage events and logs.
  void StartStageEvent();
  void EndStageEvent(bool clear);
  void ClearStageEvent(bool clear);
  void SendClearLog();
  void SetTollivanLogerPackageInfoPostfix();

 protected:
  void Awake() override;
  void OnDestroy() override;
  // While a level is played with no pop-up and the panel closed, pausing or resuming opens it.
  void OnApplicationPause(bool paused) override;

 private:
  struct Statics {
    PlaySceneHandler* Instance = nullptr;
    PLAYSCENE_STATUS status = PLAYSCENE_STATUS::DEFAULT;
    std::string lastSceneName;
    int packIdx = -1;
    int levelIdx = -1;
    bool enableBtn = true;
    engine::Vector2 lastLevel{0, 0};
    std::optional<std::string> pluperfectSceneName;
    bool isLastLevelSaved = false;
    bool isSolverMode_ = false;
  };
  static Statics& Shared() { return engine::World::Current().Service<Statics>(); }

  void Subscribe();
  void Unsubscribe();
  void AllHoleConnectedButNotCleared();
  void OnClearPopupClosed(const std::any& result);
  bool levelCleared_ = false;
  engine::Routine CoBandThen(bool gift);
  engine::Routine CoBand2(std::function<void()> callback);
  engine::Routine CoSolver();
  int Moves() const;
  // Entry steps of the HUD buttons, the coin overlay and the tutorial (play_buttons.cpp).
  void BindButtons();
  void EnterButtons();
  void EnterCoinOverlay();
  void ClickHint();
  void ClickNext();
  void OnRewardSuccess();
  void Emphasize();
  void RefreshUIWithEvent();
  // Finger hooks of the touch hub (play_touch_hooks.cpp), each acting while the logic is on.
  void BindTouchEffects();
  void SubscribeTouch(bool on);
  void ZoomInCircle();
  void ZoomOutCircle();
  void ThickCircle();
  void FollowCircle();
  void HighlightTile();
  bool subscribed_ = false;
  engine::Coroutine countdown_;
  // The timer's place in the scene, which a phone screen keeps; recorded before a tablet moves it.
  struct TimerFrame {
    bool kept = false;
    engine::Vector3 position, scale;
  } timerFrame_;
};
