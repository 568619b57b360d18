// The play scene's entry, level start, leaving, level end and stage events.
#include <climits>
#include <vector>

#include "analytics/analytics_helper.h"
#include "analytics/help/help.h"
#include "analytics/logs/play_logs.h"
#include "devtools/autoplay/solver_handler.h"
#include "economy/store/tollivan.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/input/collider.h"
#include "engine/prefs/prefs_store.h"
#include "engine/render/camera.h"
#include "engine/render/renderers.h"
#include "foundation/data/data_container.h"
#include "foundation/runtime/debugger.h"
#include "foundation/startup/profile.h"
#include "foundation/util/date_time.h"
#include "live/daily/daily_puzzle.h"
#include "live/events/event_controller.h"
#include "metagame/director/director.h"
#include "metagame/hub/main_scene_handler.h"
#include "metagame/packs/package_manager.h"
#include "playerdata/sync/data_sync_controller.h"
#include "presentation/director/scene.h"
#include "presentation/services/omb_sound_helper.h"
#include "puzzle/board/board.h"
#include "puzzle/board/data_util.h"
#include "puzzle/board/tile.h"
#include "puzzle/data/data_builder.h"
#include "puzzle/data/level_data.h"
#include "puzzle/effects/band.h"
#include "puzzle/effects/jump.h"
#include "puzzle/effects/circle.h"
#include "puzzle/effects/effects.h"
#include "puzzle/input/input_manager_with_stylus_pen.h"
#include "puzzle/logic/hint.h"
#include "puzzle/logic/logic.h"
#include "puzzle/play/art_clear.h"
#include "puzzle/play/clear_info_log_helper.h"
#include "puzzle/play/play_scene_handler.h"
#include "puzzle/play/play_scene_ui.h"
#include "puzzle/play/setting_in_game_ui.h"
#include "puzzle/play/timer_controller.h"
#include "puzzle/popups/fail_popup_handler.h"
#include "puzzle/tutorial/tutorial.h"
#include "puzzle/util/access_opt.h"
#include "puzzle/util/child_part.h"

using ZarnPlatform::Diagnostics::Debugger;

namespace {

// Gives null for a negative index, an index past the end or level data that is not loaded, so
// callers must test the result before reading it.
std::shared_ptr<Data::Package> PackAt(int idx) {
  if (idx < 0) return nullptr;
  auto root = DataContainer<Data::Root>::Data();
  if (!root || idx >= static_cast<int>(root->packs.size())) return nullptr;
  return root->packs[idx];
}

// startTime and the elapsed seconds must come from this same clock, or their difference means
// nothing.
float Now() { return engine::World::Current().clock().time(); }

// Invariant lower case: ASCII letters only, every other byte as it stands.
std::string ToLowerInvariant(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// A null component or an object without a box collider is passed over silently.
void SetCollider(engine::Component* c, bool on) {
  if (auto* box = c ? c->gameObject()->GetComponent<engine::BoxCollider>() : nullptr) box->SetEnabled(on);
}

// A result of another type, or none at all, compares as unequal instead of throwing.
bool IsText(const std::any& a, const char* text) {
  const auto* s = std::any_cast<std::string>(&a);
  return s && *s == text;
}

// The last level of packs[packIdx] is played (whatever the status).
bool IsPackClear() {
  auto pack = PackAt(PlaySceneHandler::packIdx());
  // With 30 levels, index 29 gives 30 == 30. This looks at packs[packIdx], not at CurrentPack, so
  // a daily play needs its own test first, as OnClearPopupClosed does.
  return pack && static_cast<int>(pack->levels.size()) == PlaySceneHandler::levelIdx() + 1;
}

}  // namespace

// Messages arrive as std::any, and the pointer casts drop one whose payload is not a GameObject
// pointer.
PlaySceneHandler::PlaySceneHandler() {
  OnMessage("OnEscape", [this](const std::any&) { OnEscape(); });
  OnMessage("OnClickDown", [this](const std::any& item) {
    if (auto* go = std::any_cast<engine::GameObject*>(&item)) OnClickDown(*go);
  });
  // HUD items and the panel's buttons both report here; the panel's go to the panel.
  OnMessage("OnClick", [this](const std::any& a) {
    auto* const* item = std::any_cast<engine::GameObject*>(&a);
    if (!item || !*item) return;
    const std::string& name = (*item)->name();
    // These three names belong to the settings panel; any other name goes to the HUD dispatch in
    // OnClick, which ignores names it does not know.
    if (setting && (name == "btnSound" || name == "btnMusic" || name == "btnLeave")) setting->OnClick(*item);
    else OnClick(*item);
  });
}

void PlaySceneHandler::Awake() {
  // The first handler awake becomes the shared instance. OnDestroy clears it just when it is this
  // one, so a second handler going away does not unset the first.
  if (!Instance()) Instance() = this;
  auto& world = engine::World::Current();
  engine::GameObject* self = gameObject();
  // The board frame holds the tiles and the background "BG" that Board::Stretch measures.
  if (!cam)
    if (engine::Transform* c = self->transform().Find("cam")) cam = c->gameObject()->GetComponent<engine::SpriteKitCamera>();
  if (!boardTfm) boardTfm = self->transform().Find("board");
  if (boardTfm && !tileRootTfm) tileRootTfm = boardTfm->Find("TileRoot");
  if (boardTfm && !BG)
    if (engine::Transform* bg = boardTfm->Find("BG")) BG = bg->gameObject()->GetComponent<engine::SpriteRenderer>();
  // Comes after the search inside the board frame, so a root placed there wins. StartLevel uses
  // tileRootTfm without a test and relies on this fallback.
  if (!tileRootTfm) tileRootTfm = &world.CreateGameObject("TileRoot", self)->transform();
  if (!board) board = world.CreateGameObject("Board", self)->AddComponent<Board>();
  if (!hint) hint = world.CreateGameObject("Hint", self)->AddComponent<Hint>();
  if (!band) band = puzzleutil::ChildPart<Band>(self, "Band");
  if (!band2) band2 = puzzleutil::ChildPart<Band>(self, "Band2");
  if (!timerController) timerController = puzzleutil::ChildPart<TimerController>(self, "Timer");
  if (!logic) {
    logic = world.CreateGameObject("Logic", self)->AddComponent<Logic>();
    logic->instances = world.CreateGameObject("instances", self);
  }
  // The two point at each other, so both must exist before either link is set.
  logic->hint = hint;
  hint->logic = logic;
  // Takes the scene's "UI" object if there is one, adds the component if that lacks it, and builds
  // both otherwise. The settings panel, the Undo button and BindButtons below hang on it, so it
  // must come before them.
  if (!ui) {
    engine::Transform* found = self->transform().Find("UI");
    engine::GameObject* uiObject = found ? found->gameObject() : world.CreateGameObject("UI", self);
    ui = uiObject->GetComponent<PlaySceneUI>();
    if (!ui) ui = uiObject->AddComponent<PlaySceneUI>();
  }
  ui->playScene = this;
  if (!setting) {
    // The panel is looked for under the HUD item "setting"; if it is missing there, an empty one
    // is made so that OnEscape and OnEnterScene can call it untested.
    engine::GameObject* group = PlaySceneUI::Item(ui->gameObject(), "setting");
    engine::Transform* found = group ? group->transform().Find("settingPanel") : nullptr;
    setting = found ? found->gameObject()->GetComponent<SettingInGameUI>() : nullptr;
    if (!setting) setting = world.CreateGameObject("settingPanel", ui->gameObject())->AddComponent<SettingInGameUI>();
  }
  ui->logic = logic;
  // The Undo button itself jumps.
  if (!logic->undoBtnJump) {
    engine::GameObject* undo = PlaySceneUI::ItemOrNew(ui->gameObject(), "Undo");
    logic->undoBtnJump = undo->GetComponent<Jump>();
    if (!logic->undoBtnJump) logic->undoBtnJump = undo->AddComponent<Jump>();
  }
  if (!bestLabel) bestLabel = ui->bestLabel;
  if (!artClear) {
    engine::Transform* found = self->transform().Find("ArtClear");
    artClear = found ? found->gameObject()->GetComponent<ArtClear>() : nullptr;
    if (!artClear) artClear = world.CreateGameObject("ArtClear", self)->AddComponent<ArtClear>();
  }
  artClear->logic = logic;
  artClear->tileRoot = tileRootTfm;
  // Comes last because it searches for the buttons under ui, which has to be set by then.
  BindButtons();
}

void PlaySceneHandler::OnDestroy() {
  Unsubscribe();
  // The timer event is reached statically and does not belong to this object, so an entry left in
  // it would call a destroyed handler.
  TimerController::onTimerComplete().Remove(this, &PlaySceneHandler::OnTimerComplete);
  if (Instance() == this) Instance() = nullptr;
}

int PlaySceneHandler::Moves() const { return Logic::moveCount(); }

// --- entry -------------------------------------------------------------------

void PlaySceneHandler::OnEnterScene(std::any param) {
  EnterButtons();
  BindTouchEffects();
  // Removed before it is added, so entering again without a leave in between does not make one
  // timer end count twice.
  TimerController::onTimerComplete().Remove(this, &PlaySceneHandler::OnTimerComplete);
  TimerController::onTimerComplete().Add(this, &PlaySceneHandler::OnTimerComplete);
  MainSceneHandler::ResetScene();
  const auto* values = std::any_cast<std::vector<std::any>>(&param);
  // The entry value is [pack index (int), level index (int), source scene (std::string)]. The
  // casts want exactly these types: a source given as a plain character pointer yields null and
  // the entry is refused.
  const int* pack = values && values->size() >= 3 ? std::any_cast<int>(&(*values)[0]) : nullptr;
  const int* level = values && values->size() >= 3 ? std::any_cast<int>(&(*values)[1]) : nullptr;
  const auto* source = values && values->size() >= 3 ? std::any_cast<std::string>(&(*values)[2]) : nullptr;
  Debugger::Assert(pack && level && source, "");
  // Without the three entry values there is nothing to play; the previous state stays.
  if (!pack || !level || !source) return;
  packIdx() = *pack;
  levelIdx() = *level;
  lastSceneName() = *source;

  // Reads the status the previous entry left.
  if (status() != PLAYSCENE_STATUS::TUTORIAL) {
    engine::PlayerPrefs::SetInt("LAST_PACKAGE_PLAYED", packIdx());
    engine::PlayerPrefs::SetInt("LAST_LEVEL_PLAYED", levelIdx());
    engine::PlayerPrefs::Save();
  }
  isPlaying = false;
  // Any tutorial from the previous entry is closed first; the overlay comes back on below just
  // when the new status asks for it.
  tutorial->End();
  tutorial->gameObject()->SetActive(false);

  // Must be settled before StartLevel, CheckTimer and EnterCoinOverlay run, because they branch on
  // the status.
  status() = ChooseStatus(lastSceneName(), packIdx());
  if (status() == PLAYSCENE_STATUS::TUTORIAL) {
    tutorial->gameObject()->SetActive(true);
    tutorial->Begin(0);
  }

  if (auto current = CurrentPack()) {
    // Marks the pack as played once, under its name: a pack "Easy" gets "Easy_played". Later
    // entries find the mark and skip the write.
    const std::string played = current->name.value_or("") + "_played";
    if (engine::PlayerPrefs::GetInt(played) == 0) {
      engine::PlayerPrefs::SetInt(played, 1);
      engine::PlayerPrefs::Save();
    }
  }
  SetTollivanLogerPackageInfoPostfix();
  setting->Init();
  Subscribe();
  ui->FitToScreen(cam);
  if (cam && boardTfm) board->Stretch(cam, *boardTfm);
  if (circle) circle->ResetProperty();
  StartLevel();
  // StartLevel returns before its own refresh after an entry from the editor or a failed load, so
  // the button gets its state here as well.
  RefreshRewardBtn();
  ui->AdjustUIForIPadPro();
  if (tutorial && boardTfm) tutorial->FitToLayout(boardTfm->localPosition, isIpad());
  // A few pixels clear of the texts, whatever the rounding of either.
  if (highlighting) highlighting->ceiling = ui->BoardTextsBottom() - 0.05f;
  // Started after StartLevel, since the solver plays hints on the board loaded there.
  if (IsSolverMode()) StartCoroutine(CoSolver(), "CoSolver");
  EnterCoinOverlay();
}

// Drops earlier subscriptions first, so it can be called again, as CoSolver does, without handlers
// running twice.
void PlaySceneHandler::Subscribe() {
  Unsubscribe();
  // In solver mode CoSolver calls ClearLevel itself at the end; with this handler added too, a
  // clear could be processed twice.
  if (!IsSolverMode()) logic->OnDidUp.Add(this, &PlaySceneHandler::CheckClear);
  logic->OnDidUp.Add(this, &PlaySceneHandler::RefreshUI);
  logic->OnAllHoleConnectedButNotCleared.Add(this, &PlaySceneHandler::AllHoleConnectedButNotCleared);
  SubscribeTouch(true);
  subscribed_ = true;
}

void PlaySceneHandler::Unsubscribe() {
  // The flag makes a second call harmless, and the null test covers a destroy before logic was
  // set.
  if (!logic || !subscribed_) return;
  logic->OnDidUp.Remove(this, &PlaySceneHandler::CheckClear);
  logic->OnDidUp.Remove(this, &PlaySceneHandler::RefreshUI);
  logic->OnAllHoleConnectedButNotCleared.Remove(this, &PlaySceneHandler::AllHoleConnectedButNotCleared);
  SubscribeTouch(false);
  subscribed_ = false;
}

void PlaySceneHandler::AllHoleConnectedButNotCleared() {
  // The text is static and shared with the countdown, which writes its digits into the same place.
  // This sets the words without showing a band.
  Band::queText() = "Fill up the blank!";
}

// Starts the level named by packIdx and levelIdx, so callers move the index first. It loads the
// board, starts the logic, then resets what counts per level: resets used, pulses shown, start
// time and timer.
void PlaySceneHandler::StartLevel() {
  auto level = CurrentLevel();
  if (!level) {
    Debugger::Error("PlaySceneHandler.StartLevel: no level " + std::to_string(levelIdx()) + " in pack " +
                    std::to_string(packIdx()));
    return;
  }
  isPlaying = true;
  levelCleared_ = false;
  tileRootTfm->localScale = TileRootScale();
  if (!board->Load(tileRootTfm->gameObject(), level)) return;
  logic->Initialize();
  logic->StartLogic();
  RefreshUI();
  PlayRecordHandler::OnStartGame(levelIdx());
  // An editor entry ends here, so it gets no stage events, background or timer, and the counters
  // below are left alone.
  if (lastSceneName() == "EditorScene") return;
  if (circle) circle->ZoomOut();
  RefreshRewardBtn();

  usedResetCountInLevel = 0;
  isEmphasizedHint = false;
  isEmphasizedReward = false;
  // The base for both the 80-second stuck test in EmphasizeHintBtn and the seconds given to the
  // clear pop-up.
  startTime = Now();
  if (status() == PLAYSCENE_STATUS::TUTORIAL) {
    // A tutorial's stage event is opened and closed as cleared at once. That is why leaving or
    // clearing a tutorial sends no end event of its own.
    StartStageEvent();
    EndStageEvent(true);
  } else if (!IsSolverMode()) {
    StartStageEvent();
  }
  if (BG) {
    // The background appears behind a fully filled ordinary board, not for art levels or the
    // tutorial, and starts out transparent.
    const bool show = !level->isArtLevel && status() != PLAYSCENE_STATUS::TUTORIAL && Board::IsFullFilled();
    BG->gameObject()->SetActive(show);
    if (show) BG->color = {0, 0, 0, 0};
  }
  // -1 asks for the level's own time.
  CheckTimer(-1);
}

engine::Routine PlaySceneHandler::CoSolver() {
  // A stopped run (solver mode off) hands the board to the player at the next step.
  co_yield engine::WaitForSeconds{0.5f};
  while (IsSolverMode() && logic->UseHint()) co_yield engine::WaitForSeconds{0.5f};
  if (IsSolverMode()) co_yield engine::WaitForSeconds{1.5f};
  if (!IsSolverMode()) {
    // Solver mode is off by now, so this time Subscribe includes CheckClear, and the player's own
    // moves can clear the level.
    Subscribe();
    enableBtn() = true;
    co_return;
  }
  // A board the hints leave with a blank floor is no clear.
  const bool solved = Board::IsAllFloorColored();
  if (solved) ClearLevel();
  Unsubscribe();
  // ClearLevel locks the buttons and opens no pop-up in solver mode, so no closing pop-up would
  // unlock them; it has to happen here.
  enableBtn() = true;
  SolverHandler::Instance().OnEndGame(solved ? GameEndReason::WIN : GameEndReason::MOVE, this);
}

// --- leaving -----------------------------------------------------------------

void PlaySceneHandler::LeaveGame() {
  // Sent before the scene changes, while the move count and level still belong to the play being
  // left.
  if (status() != PLAYSCENE_STATUS::TUTORIAL) EndStageEvent(false);
  OmbSoundHelper::Play("button_back");
  // The way out depends on the status: daily to the daily scene, other plays to the level list, a
  // tutorial to the pack list. A tutorial opened from within a play returns to that play.
  if (status() == PLAYSCENE_STATUS::DAILY) {
    Scene::ChangeTo("DailyPuzzleScene", std::string("PlayScene"));
  } else if (status() != PLAYSCENE_STATUS::TUTORIAL) {
    MainSceneHandler::ChangeTap(gameObject(), "LevelScene", std::vector<std::any>{PackAt(packIdx()), std::string("PlayScene")});
  } else if (lastSceneName() != "PlayScene") {
    MainSceneHandler::ChangeTap(gameObject(), "PackageScene", PackAt(1));
  } else {
    // lastLevel holds the pack index in x and the level index in y. Together with the interrupted
    // play's own source scene they form the three values OnEnterScene expects. The saved state is
    // wiped once they have been copied.
    Scene::ChangeTo("PlayScene", std::vector<std::any>{static_cast<int>(lastLevel().x), static_cast<int>(lastLevel().y),
                                                      pluperfectSceneName().value_or("")});
    lastLevel() = {0, 0};
    pluperfectSceneName() = "";
    isLastLevelSaved() = false;
  }
}

void PlaySceneHandler::LeaveInternal() {
  if (status() != PLAYSCENE_STATUS::TUTORIAL) EndStageEvent(false);
  MainSceneHandler::ChangeTap(gameObject(), "PackageScene", CurrentPack());
}

void PlaySceneHandler::OnEscape() {
  // Ignored while the buttons are locked, for example between a clear and the closing of its
  // pop-up.
  if (!enableBtn()) return;
  OmbSoundHelper::Play("button_back");
  // A play entered from "MainScene" is left at once; from elsewhere the key acts like the settings
  // button.
  if (lastSceneName() == "MainScene") LeaveInternal();
  else setting->OnClickAction();
}

// The flag is ignored, so pausing and resuming both come here. The test for an active panel keeps
// the second call from triggering the settings action on a panel already open.
void PlaySceneHandler::OnApplicationPause(bool) {
  if (gameObject()->activeInHierarchy() && isPlaying && !Scene::IsPopupOpen() && !SettingInGameUI::active())
    setting->OnClickAction();
}

void PlaySceneHandler::OnLeaveScene() {
  retryCount = 0;
  isPlaying = false;
  StopTimer();
  TimerController::onTimerComplete().Remove(this, &PlaySceneHandler::OnTimerComplete);
  Unsubscribe();
  // A CoBandThen still waiting would otherwise queue the clear pop-up after the scene is gone, and
  // a running countdown would start the timer.
  StopAllCoroutines();
  CheckDataSync();
}

void PlaySceneHandler::CheckDataSync() {
  if (DataSyncController::IsDataSyncConnect())
    DataSyncController::SelectData("local", DataSyncController::syncIdExternal(), true);
}

// --- level end ---------------------------------------------------------------

void PlaySceneHandler::RefreshUI() {
  if (ui) ui->Refresh();
}

void PlaySceneHandler::CheckClear() {
  // Runs on each OnDidUp while subscribed outside solver mode; a floor with a blank left is not
  // yet a clear.
  if (Board::IsAllFloorColored()) ClearLevel();
}

// Stops the timer and locks the buttons before anything else, so neither a time-out nor a press
// can interfere. The editor and tutorial branches unlock them again themselves, CoSolver does so
// for its runs, and in the remaining case OnClearPopupClosed does.
void PlaySceneHandler::ClearLevel() {
  levelCleared_ = true;
  StopTimer();
  enableBtn() = false;
  if (circle) circle->ZoomOut();
  isPlaying = false;
  logic->EndLogic();
  auto level = CurrentLevel();
  PlayRecordHandler::OnEndGame(GameEndReason::WIN, level.get(), this);

  if (status() == PLAYSCENE_STATUS::EDITOR) {
    enableBtn() = true;
    if (level && level->isArtLevel) artClear->Show([] { Scene::ChangeTo("EditorScene"); });
    else Scene::ChangeTo("EditorScene");
    return;
  }
  if (status() == PLAYSCENE_STATUS::TUTORIAL) {
    AnalyticsHelper::LogEvent("tutorial", {std::string("clear")});
    StartCoroutine(CoTutorialClear(), "CoTutorialClear");
    enableBtn() = true;
    return;
  }
  if (status() == PLAYSCENE_STATUS::DAILY) {
    // The daily manager takes a level number counted from 1, so index 0 is stored as 1. Daily
    // clears do not go through SaveClearInfo.
    DailyPuzzleLevelManager::SetIsCleared(DailyPuzzle::TheDate(), levelIdx() + 1);
  } else {
    ActionEventLogger::SendCompleteLevelLog();
    // Has to come before SaveClearInfo: it skips levels whose record is already cleared, so in the
    // other order a first clear could go unreported.
    SendClearLog();
    SaveClearInfo();
  }

  auto current = CurrentPack();
  AnalyticsHelper::LogEvent("usedResetCount", {(current ? current->name.value_or("") : "") + "_" +
                                                   std::to_string(levelIdx()),
                                               int64_t{usedResetCountInLevel}});
  // Mirrors StartLevel, which opens no stage event in solver mode.
  if (!IsSolverMode()) EndStageEvent(true);

  if (packIdx() == 1 && levelIdx() == 0 && engine::PlayerPrefs::GetInt("af_level0_clear") == 0)
    engine::PlayerPrefs::SetInt("af_level0_clear", 1);
  // Comes after SaveClearInfo, which has the cleared count set anew on a first clear. The stored 1
  // keeps the mark from being written again.
  if (PackageManager::ClearedLevelCount() == 50 && engine::PlayerPrefs::GetInt("af_level50_clear") == 0)
    engine::PlayerPrefs::SetInt("af_level50_clear", 1);
  PackageManager::OpenUnlocked();
  // Committed now: a kill while the clear pop-up is up keeps the clear.
  engine::PlayerPrefs::Save();

  const std::string giftKey = "gotSpecial_" + std::to_string(packIdx()) + "_" + std::to_string(levelIdx());
  // Every thirtieth level brings a gift: index 29 gives 30 % 30 == 0, index 30 gives 31 % 30 == 1.
  // The key names pack and level, so a repeated clear finds the mark and goes straight to the
  // clear pop-up.
  const bool gift = (levelIdx() + 1) % 30 == 0 && engine::PlayerPrefs::GetInt(giftKey) == 0;
  // A solver run goes on to its next play (or has ended): no pop-up waits there for a tap.
  if (IsSolverMode()) {
    if (band) band->Show();
    return;
  }
  if (level && level->isArtLevel) {
    // The art animation takes the band's place here, and the pop-up waits for its callback.
    artClear->Show([this, gift] { gift ? ShowGiftPopup() : ShowClearPopup(); });
    return;
  }
  StartCoroutine(CoBandThen(gift), "CoBand");
}

// Shows the band, waits clearWaitTime and then opens the pop-up. The flag is passed by value, so
// the coroutine keeps its own copy across the wait.
engine::Routine PlaySceneHandler::CoBandThen(bool gift) {
  if (band) band->Show();
  co_yield engine::WaitForSeconds{clearWaitTime};
  if (gift) ShowGiftPopup();
  else ShowClearPopup();
}

void PlaySceneHandler::SaveClearInfo() {
  auto level = CurrentLevel();
  if (!level) return;
  // Read before the save, which updates the record. Just a first clear changes the number of
  // cleared levels, so a replay skips the recount.
  const bool wasClear = level->record().isClear;
  DataUtil::SaveClearInfo(*level);
  if (!wasClear) PackageManager::SetClearedLevelCount(false);
}

void PlaySceneHandler::ShowGiftPopup() {
  // Closing the gift leads on to the clear pop-up, so the player gets it with or without a gift.
  // The mark below is written as soon as the gift is queued, not when it is closed, so a restart
  // in between does not offer it again.
  Scene::QueuePopup("OpenCoinPopup", std::string("special"), [this](std::any) { ShowClearPopup(); });
  engine::PlayerPrefs::SetInt("gotSpecial_" + std::to_string(packIdx()) + "_" + std::to_string(levelIdx()),
                              1);
  engine::PlayerPrefs::Save();
}

void PlaySceneHandler::ShowClearPopup() {
  retryCount = 0;
  StopTimer();
  auto level = CurrentLevel();
  const int minMoves = level ? level->MinMoveCount() : 0;
  const int moves = Moves();
  // A stored best of 0 means there is no record yet, so any count is shown. With a best of 12, a
  // clear in 10 moves changes the label and one in 14 does not.
  if (level && bestLabel && (level->record().bestMoveCount == 0 || moves < level->record().bestMoveCount))
    bestLabel->text = PlaySceneUI::BestText(moves);
  const bool packClear = IsPackClear();
  // The pop-up holds back its coin offer below 30 of these seconds.
  elapseTime = Now() - startTime;
  OmbSoundHelper::Play("popup");
  // Order and types must match what the pop-up unpacks: two bools and a float. With a minimum of 8
  // moves, 8 counts as perfect and 9 does not.
  Scene::QueuePopup("ClearPopup", std::vector<std::any>{moves <= minMoves, packClear, elapseTime},
                    [this](std::any result) { OnClearPopupClosed(result); });
  // Levels 30, 60 and 90. The index is tested first, so OnlyOnce is not asked on other levels. The
  // question is queued after the clear pop-up.
  if ((levelIdx() == 29 || levelIdx() == 59 || levelIdx() == 89) &&
      AccessOpt::OnlyOnce("receiveFirstSpecialLevelHint_" + std::to_string(levelIdx() + 1)))
    ShowHavingFunPopup();
}

// The cleanup at the top applies to whatever result comes back. An empty or unknown result then
// does nothing more: the player stays on the cleared board with the buttons working again.
void PlaySceneHandler::OnClearPopupClosed(const std::any& result) {
  if (artClear) artClear->Reset();
  if (logic) logic->ResetHint();
  if (tileRootTfm) tileRootTfm->localScale = TileRootScale();
  enableBtn() = true;
  auto level = CurrentLevel();
  auto pack = PackAt(packIdx());
  if (IsText(result, "x")) {
    CheckDataSync();
    // Closing the pop-up with "x" on an art level changes no scene, so the finished picture stays
    // in view.
    if (!(level && level->isArtLevel)) {
      if (status() == PLAYSCENE_STATUS::DAILY)
        Scene::ChangeTo("DailyPuzzleScene", std::string("PlayScene"));
      else
        MainSceneHandler::ChangeTap(gameObject(), "LevelScene", std::vector<std::any>{pack, std::string("PlayScene")});
    }
    // Named after the pack played, as the stage name is: the daily pack during a daily play.
    const auto played = CurrentPack();
    AnalyticsHelper::LogEvent((played ? played->name.value_or("") : "") + "_" + std::to_string(levelIdx()) + "_pressX", {});
  } else if (IsText(result, "replay")) {
    DoReplay(false);
  } else if (IsText(result, "next")) {
    const auto daily = DailyPuzzle::Pack();
    // Tested before IsPackClear, which looks at the ordinary pack list. With five daily levels,
    // index 4 gives 5 == 5 and returns to the daily scene.
    if (status() == PLAYSCENE_STATUS::DAILY && daily && levelIdx() + 1 == static_cast<int>(daily->levels.size())) {
      CheckDataSync();
      Scene::ChangeTo("DailyPuzzleScene", std::string("PlayScene"));
    } else if (IsPackClear()) {
      CheckDataSync();
      MainSceneHandler::ChangeTap(gameObject(), "PackageScene", CurrentPack());
    } else {
      levelIdx() += 1;
      StartLevel();
    }
  }
}

void PlaySceneHandler::DoReplay(bool isContinue) {
  // A continue keeps board and lines and only re-arms the timer. The fail pop-up was opened with
  // this handler's retry count, so its seconds follow from it.
  if (isContinue) {
    CheckTimer(static_cast<float>(FailPopupHandler::SecondsOf(retryCount)));
    return;
  }
  board->Initialize();
  logic->ResetPipeLines();
  logic->StartLogic();
  // ShowClearPopup may have written the last play's count into the label; this puts the stored
  // best back.
  if (auto level = CurrentLevel(); level && bestLabel)
    bestLabel->text = PlaySceneUI::BestText(level->record().bestMoveCount);
  RefreshUI();
  CheckTimer(-1);
  usedResetCountInLevel = 0;
}

void PlaySceneHandler::OnTimerComplete() {
  PlayRecordHandler::OnEndGame(GameEndReason::TIME_BOMB, CurrentLevel().get(), this);
  // Raised before the pop-up opens, so the first time-out passes 1. DoReplay(true) reads the same
  // count when it works out the extra seconds.
  retryCount += 1;
  Scene::ShowPopup("FailPopup", retryCount, [this](std::any result) {
    if (IsText(result, "continue")) {
      ActionEventLogger::SendContinueLog();
      DoReplay(true);
    } else if (IsText(result, "x")) {
      retryCount = 0;
      LeaveInternal();
    } else {
      // Any answer besides "continue" and "x", including none, restarts the level and begins the
      // count of continues afresh.
      retryCount = 0;
      DoReplay(false);
    }
  });
}

// --- time attack -------------------------------------------------------------

int PlaySceneHandler::GetTimerTick() const {
  auto level = CurrentLevel();
  // The time follows from the board's width; without a level, width 0 is asked for.
  return TimerController::GetTimerTick(level ? level->width : 0);
}

void PlaySceneHandler::StopTimer() {
  if (timerController && timerController->IsRunning()) timerController->Stop();
}

// Sets the timer for a play: -1 takes the level's own time, another value is taken as whole
// seconds. Tutorials, daily levels and packs outside a time attack get the timer hidden.
void PlaySceneHandler::CheckTimer(float startTick) {
  StopTimer();
  hasPlayTimeAttack = false;
  if (!timerController || !band2) return;
  // A countdown left running would still call its callback and start the timer for the wrong play.
  StopCoroutine(countdown_);
  if (status() == PLAYSCENE_STATUS::TUTORIAL || status() == PLAYSCENE_STATUS::DAILY ||
      !EventController::IsPackTimeAttack(CurrentPack().get())) {
    timerController->gameObject()->SetActive(false);
    SetCollider(band2, false);  // a countdown cut short by a leave left it on
    return;
  }
  hasPlayTimeAttack = true;
  timerController->gameObject()->SetActive(true);
  engine::Transform& timer = timerController->transform();
  // The scene's own placement is kept once, before the tablet values can overwrite it, so a screen
  // that stops counting as a tablet gets its original frame back.
  if (!timerFrame_.kept) timerFrame_ = {true, timer.localPosition, timer.localScale};
  timer.localPosition = isIpad() ? engine::Vector3{0.12f, 5.99f, 0} : timerFrame_.position;
  timer.localScale = isIpad() ? engine::Vector3{0.5f, 0.5f, 1} : timerFrame_.scale;
  const int seconds = startTick == -1 ? GetTimerTick() : static_cast<int>(startTick);
  // The full time is set already, but Run waits for the countdown's callback, so the digits cost
  // the player no time.
  timerController->Set(static_cast<float>(seconds));
  band2->offanimate = true;
  // The collider is on during the countdown so that a tap can skip it; the callback turns it off
  // again before the timer runs.
  SetCollider(band2, true);
  countdown_ = StartCoroutine(CoBand2([this] {
                                SetCollider(band2, false);
                                timerController->Run();
                              }),
                              "CoBand2");
}

void PlaySceneHandler::ShowBand2(std::function<void()> callback) {
  // Shares one handle with CheckTimer, so a new countdown replaces a running one and their digits
  // do not mix.
  StopCoroutine(countdown_);
  countdown_ = StartCoroutine(CoBand2(std::move(callback)), "CoBand2");
}

// "3", "2", "1" about a second each on the countdown band; a tap on it ends the countdown.
engine::Routine PlaySceneHandler::CoBand2(std::function<void()> callback) {
  // Cleared at the start, or a tap from an earlier countdown would end this one on its first
  // frame.
  skipBand2 = false;
  for (int i = 3; i > 0; --i) {
    Band::queText() = std::to_string(i);
    band2->Show();
    OmbSoundHelper::Play("bubble_spread");
    float tick = 1;
    for (;;) {
      co_yield nullptr;
      // Tested after the yield and before the subtraction, so a digit lasts slightly over a
      // second: with frames of 0.25 s, tick reaches 0 on the fourth frame and the loop ends on the
      // fifth.
      if (tick <= 0) break;
      tick -= engine::World::Current().clock().deltaTime();
      if (skipBand2) {
        band2->Skip();
        // The callback runs on a skip as well, since the timer's start depends on it. Returning
        // here keeps the call at the end from running it a second time.
        if (callback) callback();
        co_return;
      }
    }
  }
  band2->Skip();
  if (callback) callback();
}

void PlaySceneHandler::OnClickDown(engine::GameObject* item) {
  // Just sets a flag; CoBand2 picks it up on its next frame and does the skipping itself.
  if (enableBtn() && item && item->name() == "Band2") skipBand2 = true;
}

void PlaySceneHandler::ShowHavingFunPopup() {
  Scene::QueuePopup("NoticePopup", std::string("HavingFun"), [this](std::any result) {
    OmbSoundHelper::Play("popup");
    if (IsText(result, "yes")) ShowFeedbackPopup();
    else if (IsText(result, "no")) ShowRateUsPopup();
  });
}

void PlaySceneHandler::ShowRateUsPopup() {
  Scene::ShowPopup("NoticePopup", std::string("RateUs"), [](std::any result) {
    OmbSoundHelper::Play("popup");
    if (!IsText(result, "no")) return;
    ZarnPlatform::Store::Tollivan::OpenStore(std::nullopt, true);
    // The mark is saved once the store has been asked to open, whether or not a rating follows.
    // Without loaded save data it is left out.
    if (auto root = DataContainer<Data::Root>::Data(); root && root->savedata) {
      root->savedata->record().rated = true;
      root->savedata->SaveContext();
    }
  });
}

void PlaySceneHandler::ShowFeedbackPopup() {
  Scene::ShowPopup("NoticePopup", std::string("Feedback"), [](std::any result) {
    OmbSoundHelper::Play("popup");
    if (IsText(result, "no")) Help::ShowHelp();
  });
}

// --- stage events and logs ---------------------------------------------------

void PlaySceneHandler::StartStageEvent() {
  auto pack = CurrentPack();
  auto level = CurrentLevel();
  const std::string stage = authorInfo();
  // The stage name comes from authorInfo, which ClearStageEvent also sends, so both reports can be
  // matched.
  AnalyticsHelper::StartStageEvent(stage, INT_MAX);
  ClearInfoLogHelper::OnStartGame(stage, pack ? pack->num : 0, level ? level->MinMoveCount() : 0,
                                  level && level->record().bestMoveCount == 0);
}

void PlaySceneHandler::EndStageEvent(bool clear) {
  auto level = CurrentLevel();
  const int minMoves = level ? level->MinMoveCount() : 0;
  // Read now, so callers must close the stage before they reset the board or move to another
  // level.
  const int moves = Moves();
  AnalyticsHelper::EndStageEvent(clear, 1, 0, INT_MAX);
  ClearStageEvent(clear);
  ClearInfoLogHelper::OnEndGame(clear, moves, minMoves, GetScore(moves, minMoves));
}

void PlaySceneHandler::ClearStageEvent(bool clear) {
  auto pack = CurrentPack();
  auto level = CurrentLevel();
  if (pack && level && pack->num == 1) {
    // Level numbers in the data count from 0, as the "num + 1" in SendClearLog shows: 18 is the
    // 19th level, 43 the 44th and 82 the 83rd. Each flag is written once, guarded by its own
    // getter.
    if (level->num == 18 && !Director::IsPlayerOver19()) Director::SetIsPlayerOver19(true);
    if (level->num == 43 && !Director::IsPlayerOver44()) Director::SetIsPlayerOver44(true);
    if (level->num == 82 && !Director::IsPlayerOver83()) Director::SetIsPlayerOver83(true);
  }
  const int minMoves = level ? level->MinMoveCount() : 0;
  AnalyticsHelper::LogEvent("LevelQuality", {authorInfo(), int64_t{clear ? 1 : 0},
                                             GetLevelQuality(clear, Moves(), minMoves),
                                             pack ? pack->name.value_or("") : std::string()});
}

void PlaySceneHandler::SendClearLog() {
  auto pack = CurrentPack();
  auto level = CurrentLevel();
  // Just a first clear is reported, which is why ClearLevel calls this before the record is saved.
  if (!pack || !level || level->record().isClear) return;
  const auto sinceInstall = foundation::DateTime::Now() - Ombrix::Profile::InstallTime().ToUniversalTime();
  // Integer division counts whole days: 5 days and 23 hours give 5 and still pass, 6 full days
  // give 6 and stop.
  if (sinceInstall.ticks / foundation::DateTime::kTicksPerDay > 5) return;
  // One single level passes, number 8 of pack 11 counted from 0, so the event name comes out as
  // "level_clear_011_0009".
  if (pack->num != 11 || level->num + 1 != 9) return;
  const std::string name = foundation::Format("level_clear_{0:D3}_{1:D4}", pack->num, level->num + 1);
  AnalyticsHelper::LogEvent(name, ANALYTICS_TYPE::FIREBASE | ANALYTICS_TYPE::APPSFLYER, {});
  Debugger::Debug(name);
}

void PlaySceneHandler::SetTollivanLogerPackageInfoPostfix() {
  // Other statuses leave the cached text of the previous play as it is.
  if (status() != PLAYSCENE_STATUS::DEFAULT && status() != PLAYSCENE_STATUS::TRIAL) return;
  auto pack = CurrentPack();
  if (!pack) return;
  // A category "Basic" with a pack "Easy" gives "playscene_basic_easy"; a missing name leaves its
  // part empty but keeps the underscore.
  TollivanLogger::packageInfoCache() =
      "playscene_" + ToLowerInvariant(pack->packCategory.value_or("") + "_" + pack->name.value_or(""));
}
