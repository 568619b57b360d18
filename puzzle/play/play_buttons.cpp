// The play scene's HUD buttons: their dispatch by name, the 20-coin hint, the rewarded free
// coins, the trial gate of a locked pack, and the pulse that points at the hint or the reward
// button when the player seems stuck.
#include <vector>

#include "analytics/analytics_helper.h"
#include "analytics/logs/play_logs.h"
#include "economy/store/wallet.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/input/collider.h"
#include "engine/prefs/prefs_store.h"
#include "engine/render/renderers.h"
#include "foundation/startup/platform_context.h"
#include "foundation/util/date_time.h"
#include "foundation/util/format.h"
#include "metagame/coins/coin_popups.h"
#include "metagame/coins/coin_ui_control.h"
#include "metagame/coins/percentage_coin_table.h"
#include "metagame/hub/main_scene_handler.h"
#include "metagame/packs/package_scene_handler.h"
#include "metagame/rewards/reward_manager.h"
#include "metagame/rewards/reward_video.h"
#include "presentation/director/scene.h"
#include "presentation/services/omb_sound_helper.h"
#include "puzzle/board/board.h"
#include "puzzle/data/level_data.h"
#include "puzzle/effects/effects.h"
#include "puzzle/logic/logic.h"
#include "puzzle/play/play_scene_handler.h"
#include "puzzle/play/play_scene_ui.h"
#include "puzzle/play/setting_in_game_ui.h"
#include "puzzle/play/stop_watch.h"
#include "puzzle/tutorial/tutorial.h"

using ZarnPlatform::Store::Wallet;

namespace {

// RefreshRewardBtn checks this key and OnRewardSuccess counts it up; both must use the same one,
// or a watched video would not count toward the limit that greys the button.
constexpr const char* kRewardLimit = "DailyHint5";
constexpr float kCoinPrice = 0.198f;
constexpr float kStuckSeconds = 80;

// An invalid wallet counts as 0 coins, so a press on "Hint" then leads to the store pop-up instead
// of a spend.
int Coins() { return Wallet::IsValid() ? Wallet::GetItemCount("coin") : 0; }

// The pointer form of any_cast gives null for an empty value or another type, so a pop-up closed
// without a string result matches no text and throws nothing.
bool IsText(const std::any& a, const char* text) {
  const auto* s = std::any_cast<std::string>(&a);
  return s && *s == text;
}

engine::GameObject* Find(engine::GameObject* parent, const char* name) {
  engine::Transform* t = parent ? parent->transform().Find(name) : nullptr;
  return t ? t->gameObject() : nullptr;
}

// Makes the child when the scene leaves it out, so the caller gets an object to hang components on
// either way.
engine::GameObject* FindOrNew(engine::GameObject* parent, const char* name) {
  if (auto* found = Find(parent, name)) return found;
  return engine::World::Current().CreateGameObject(name, parent);
}

template <class T>
T* Part(engine::GameObject* go) {
  if (auto* c = go->GetComponent<T>()) return c;
  return go->AddComponent<T>();
}

// A missing platform context counts as not being the first run.
bool IsFirstRun() {
  auto* context = PlatformContext::Instance();
  return context && context->isFirstRun;
}

}  // namespace

// Fills just the fields that are still empty, so parts wired beforehand are kept. Awake calls it
// after ui is set, because the buttons are looked up under the HUD object and fall back to this
// object without one.
void PlaySceneHandler::BindButtons() {
  engine::GameObject* self = gameObject();
  engine::GameObject* hud = ui ? ui->gameObject() : self;
  engine::GameObject* reward = PlaySceneUI::ItemOrNew(hud, "Reward");
  if (!rewardBtn) rewardBtn = reward;
  // RefreshRewardBtn and DisableRewardBtn switch this collider to allow or block presses, so the
  // button needs one even if the scene gave it none.
  Part<engine::BoxCollider>(rewardBtn);
  if (!reward_bg) reward_bg = Part<engine::SpriteRenderer>(FindOrNew(reward, "bg"));
  if (!rewardBtnHintIcon) rewardBtnHintIcon = FindOrNew(reward, "icon");
  if (!rewardTimer) rewardTimer = Part<StopWatch>(FindOrNew(reward, "timer"));
  if (!rewardTimer->label) rewardTimer->label = Part<engine::TextMesh>(rewardTimer->gameObject());
  if (!freeCoinsTextMesh) freeCoinsTextMesh = Part<engine::TextMesh>(FindOrNew(reward, "freeCoins"));
  if (!rewardBtnZoomCatcher) rewardBtnZoomCatcher = Part<ScaleUpDown>(reward);
  engine::GameObject* hint = PlaySceneUI::ItemOrNew(hud, "Hint");
  if (!btnHintTr) btnHintTr = &hint->transform();
  if (!hintBtnZoomCatcher) hintBtnZoomCatcher = Part<ScaleUpDown>(hint);
  if (!offsetUR) offsetUR = PlaySceneUI::ItemOrNew(hud, "offsetUR");
  // OnEnterScene calls the tutorial without a null check, so one has to exist from here on. Its
  // list of things to hide is filled just when the scene left it empty.
  if (!tutorial) {
    engine::GameObject* overlay = FindOrNew(self, "Tutorial");
    tutorial = Part<Tutorial>(overlay);
    if (tutorial->thingsToHide.empty())
      for (const char* name : {"Prev", "Next", "Reward"})
        if (auto* go = PlaySceneUI::Item(hud, name)) tutorial->thingsToHide.push_back(go);
  }
}

// The amount is fetched once per entry and kept: the label shows it and OnRewardSuccess hands the
// same number to the coin pop-up, so the two agree.
void PlaySceneHandler::EnterButtons() {
  numFreeCoins = PercentageCoinTable("play").GetCoin();
  if (freeCoinsTextMesh) freeCoinsTextMesh->text = foundation::Format("+{0}", numFreeCoins);
}

void PlaySceneHandler::EnterCoinOverlay() {
  if (status() == PLAYSCENE_STATUS::TUTORIAL) return;
  // The tablet place with the phone's depth: nearer than the HUD's settings curtain (at -10 in
  // the scaled corner) the counter would stay bright over the dimmed screen. Placed on every
  // entry so that a screen that changed size since the first gets its own place.
  const engine::Vector3 at = isIpad() ? engine::Vector3{-1.72f, -0.68f, 0} : engine::Vector3{-1.17f, -0.54f, 0};
  // The first entry makes the counter under offsetUR; later entries move that same one instead of
  // stacking up copies.
  if (!coinUIControl) coinUIControl = CoinUIControl::GetCopy(offsetUR, at);
  else coinUIControl->transform().localPosition = at;
  if (coinUIControl) coinUIControl->InvalidateItemCount();
}

void PlaySceneHandler::RefreshUIWithEvent() {
  if (lastSceneName() != "EditorScene" && ui) ui->RefreshOnMove();
}

// --- dispatch ------------------------------------------------------------------

void PlaySceneHandler::OnClick(engine::GameObject* item) {
  if (!enableBtn() || !item || item->name().empty()) return;
  const std::string& name = item->name();
  if (name == "Reset") {
    // The abandoned run is closed as not cleared before the board is touched, since EndStageEvent
    // reads the current move count.
    EndStageEvent(false);
    StartStageEvent();
    OmbSoundHelper::Play("button_click");
    board->Initialize();
    logic->ResetPipeLines();
    logic->StartLogic();
    CheckTimer(-1);
    RefreshUI();
    // Equality lets the fifth reset alone trigger the pulse, not the sixth or seventh. StartLevel
    // and a full replay set the count back to 0.
    if (++usedResetCountInLevel == 5) Emphasize();
  } else if (name == "Prev") {
    EndStageEvent(false);
    OmbSoundHelper::Play("button_click");
    if (levelIdx() != 0) {
      levelIdx() -= 1;
      StartLevel();
    }
  } else if (name == "Next") {
    ClickNext();
  } else if (name == "Undo") {
    // One step deep: with the undo point spent, a press does nothing.
    if (!logic->canUndo) return;
    OmbSoundHelper::Play("button_back");
    logic->Undo();
    if (ui) ui->RefreshOnMove();
  } else if (name == "Setting") {
    OmbSoundHelper::Play("popup");
    OmbSoundHelper::Play("button_click");
    setting->OnClickAction();
  } else if (name == "Reward") {
    OmbSoundHelper::Play("button_click");
    AnalyticsHelper::LogEvent("Reward", {std::string("Click"), std::string("PlayScene")});
    // Nothing is granted on the press itself; the coins and the bookkeeping wait for the video's
    // success callback.
    if (RewardManager::IsVideoAvailable()) RewardManager::ShowVideoAd("PlayCoinButton", [this] { OnRewardSuccess(); });
  } else if (name == "Back") {
    LeaveGame();
  } else if (name == "Hint") {
    ClickHint();
  }
}

void PlaySceneHandler::ClickNext() {
  OmbSoundHelper::Play("button_click");
  const auto pack = CurrentPack();
  // Indexes start at 0: in a pack of 30 levels, index 29 is the last and the press ends here,
  // before the stage event is closed, so the running play goes on undisturbed.
  if (!pack || levelIdx() >= static_cast<int>(pack->levels.size()) - 1) return;
  EndStageEvent(false);
  if (status() != PLAYSCENE_STATUS::TRIAL) {
    levelIdx() += 1;
    StartLevel();
    return;
  }
  // A trial stops at two points; "buy" opens the pack, "trial2" (the video) passes the first.
  auto onward = [this](const std::any& result, bool videoPasses) {
    // Switching the status to DEFAULT also takes later presses past the trial stops below. A
    // result that neither buys nor passes leaves the player on the current level.
    if (IsText(result, "buy")) status() = PLAYSCENE_STATUS::DEFAULT;
    else if (!(videoPasses && IsText(result, "trial2"))) return;
    levelIdx() += 1;
    StartLevel();
  };
  const std::string name = pack->name.value_or("");
  // Index 4 is the fifth level. A stored 1 under the pack's name drops this stop, and the press
  // then falls through to the plain advance at the end. The second stop, at index 9, has no such
  // key.
  if (engine::PlayerPrefs::GetInt(name + "ShowTrial1Reward", 0) != 1 && levelIdx() == 4) {
    Scene::ShowPopup("PackageLockPopup", std::vector<std::any>{pack, static_cast<int>(PACKLOCKPOPUP_FROM::TRIAL1)},
                     [onward](std::any result) { onward(result, true); });
  } else if (levelIdx() == 9) {
    Scene::ShowPopup("PackageLockPopup", std::vector<std::any>{pack, static_cast<int>(PACKLOCKPOPUP_FROM::TRIAL2)},
                     [onward](std::any result) { onward(result, false); });
  } else {
    levelIdx() += 1;
    StartLevel();
  }
}

void PlaySceneHandler::ClickHint() {
  OmbSoundHelper::Play("button_click");
  // The balance is tested before the hint is tried, so a player short of coins gets the store and
  // the board stays as it is. Closing the store refreshes the HUD.
  if (Coins() < kHintPrice) {
    Scene::ShowPopup("StorePopup", {}, [this](std::any) { RefreshUI(); });
    return;
  }
  // Coins are taken after UseHint reports success; a hint that could not be given costs nothing
  // and sends no log.
  if (logic->UseHint()) {
    Wallet::Use("coin", kHintPrice, std::nullopt);
    // Saved at once: a purchase must outlive a crash before the next pause.
    Wallet::Save();
    BlowCoin();
    TollivanLogger::SendLog(TollivanStatus::Use,
                            status() == PLAYSCENE_STATUS::DAILY ? TollivanWhere::daily : TollivanWhere::package_info,
                            "coin", kHintPrice, kCoinPrice, true);
    EconomyLog::SendEconomyLog(EconomyLog::LOG_FROM::ON_PLAYING, EconomyLog::LOG_TYPE::CONSUMPTION, "coin", kHintPrice);
  }
  RefreshUI();
}

// Throws four coins from the counter to the hint button, started 0, 0.1, 0.2 and 0.3 seconds after
// the call. This is display alone: ClickHint has already taken the coins from the wallet.
void PlaySceneHandler::BlowCoin() {
  OmbSoundHelper::Play("coin_spend");
  if (coinUIControl) coinUIControl->InvalidateItemCount();
  if (!coinUIControl || !btnHintTr) return;
  engine::Vector3 from = coinUIControl->transform().position();
  engine::Vector3 to = btnHintTr->position();
  // Both ends get the same depth, so the flight stays in one plane whatever the depths of counter
  // and button.
  from.z = to.z = -50;
  for (int i = 0; i < 4; ++i) {
    auto* coin = CoinThrowObject::GetCopy(coinUIControl->gameObject(), {0, 0, 0});
    if (!coin) continue;
    coin->delay = static_cast<float>(i) * 0.1f;
    coin->ThrowCoin(from, to, 1, nullptr);
  }
}

// --- reward button -------------------------------------------------------------

bool PlaySceneHandler::IsGetAbleRewardLevel(int level) {
  // The presence of the key decides, not its value.
  return !engine::PlayerPrefs::HasKey("Rewarded_" + std::to_string(level));
}

void PlaySceneHandler::SetRewardLevel(int level) { engine::PlayerPrefs::SetInt("Rewarded_" + std::to_string(level), 1); }

// The button is on when a video is ready, this level has not paid out yet and the daily limit has
// room. Sprite, collider and icon are set together so that look and behaviour agree.
void PlaySceneHandler::RefreshRewardBtn() {
  bool available = RewardManager::IsVideoAvailable() && IsGetAbleRewardLevel(levelIdx()) &&
                   RewardManager::Check(kRewardLimit);
  const bool firstRun = IsFirstRun();
  // On the first run the offer is limited to players who cannot pay for a hint: at a price of 20,
  // 19 coins keep it and 20 remove it.
  if (firstRun) available = available && Coins() < kHintPrice;
  // The sprite name doubles as state: Emphasize compares it with "btn_small_blue" to learn whether
  // the button is on, so a renamed sprite must be changed there too.
  if (reward_bg) reward_bg->spriteName = available ? "btn_small_blue" : "btn_small_gray";
  if (rewardBtn)
    if (auto* collider = rewardBtn->GetComponent<engine::BoxCollider>()) collider->SetEnabled(available);
  if (rewardBtnHintIcon) rewardBtnHintIcon->SetActive(available);

  // The countdown to the next midnight appears when the daily limit is the obstacle; a missing
  // video or an already rewarded level greys the button without a timer.
  const bool showTimer = !RewardManager::Check(kRewardLimit) && !firstRun;
  if (rewardTimer) {
    rewardTimer->gameObject()->SetActive(showTimer);
    if (showTimer) {
      rewardTimer->Set(foundation::DateTime::Today().AddDays(1), nullptr);
      rewardTimer->Go();
    }
  }
  AnalyticsHelper::LogEvent("Reward", {std::string(available ? "Show" : "Hide"), std::string("PlayScene")});
}

// Switches the button off without touching the timer. It lasts until the next RefreshRewardBtn,
// which works the state out afresh.
void PlaySceneHandler::DisableRewardBtn() {
  if (reward_bg) reward_bg->spriteName = "btn_small_gray";
  if (rewardBtn)
    if (auto* collider = rewardBtn->GetComponent<engine::BoxCollider>()) collider->SetEnabled(false);
  if (rewardBtnHintIcon) rewardBtnHintIcon->SetActive(false);
}

// The view is counted and the level marked before RefreshRewardBtn, which reads both; in the other
// order the button would stay on for a level already rewarded.
void PlaySceneHandler::OnRewardSuccess() {
  RewardManager::CountAdView();
  RewardManager::AddLimitCount(kRewardLimit);
  RewardVideo::BannerReload();
  SetRewardLevel(levelIdx());
  RefreshRewardBtn();
  // The pop-up takes source and amount in one string, for example "play:15" for 15 coins.
  Scene::QueuePopup("OpenCoinPopup", foundation::Format("{0}:{1}", "play", numFreeCoins),
                    [this](std::any) { RefreshUI(); });
}

// --- emphasis ------------------------------------------------------------------

void PlaySceneHandler::Emphasize() {
  // One pulse per call, the hint first if it can be paid for. Once that flag is set, a later call
  // falls through to the reward button. StartLevel clears both flags, so each button pulses at
  // most once per level start.
  if (Coins() >= kHintPrice && !isEmphasizedHint) {
    isEmphasizedHint = true;
    if (hintBtnZoomCatcher) hintBtnZoomCatcher->Show();
    return;
  }
  if (reward_bg && reward_bg->spriteName == "btn_small_blue" && !isEmphasizedReward) {
    isEmphasizedReward = true;
    if (rewardBtnZoomCatcher) rewardBtnZoomCatcher->Show();
  }
}

void PlaySceneHandler::EmphasizeHintBtn() {
  // startTime is set by StartLevel. Past 80 seconds each call reaches Emphasize, whose flags keep
  // the pulses from repeating.
  elapseTime = engine::World::Current().clock().time() - startTime;
  if (elapseTime > kStuckSeconds) Emphasize();
}
