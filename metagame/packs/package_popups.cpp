/*
 * Fills the two pop-ups from the parameter they are opened with and turns clicks, told apart by
 * object name, into a trial, a purchase or a jump to another scene. For the lock pop-up, the
 * parameter sets both the pack and the place it was opened from. That origin picks the layout on
 * entry and, after a video or a purchase, decides whether the player is taken to the pack's levels
 * or the opener gets a result string to act on.
 */
#include "metagame/packs/package_popups.h"

#include "analytics/analytics_helper.h"
#include "economy/store/wallet.h"
#include "engine/prefs/prefs_store.h"
#include "engine/render/renderers.h"
#include "foundation/runtime/debugger.h"
#include "foundation/util/format.h"
#include "metagame/helpers/selection_helpers.h"
#include "metagame/hub/main_scene_handler.h"
#include "metagame/hub/stand_ins.h"
#include "metagame/rewards/reward_manager.h"
#include "metagame/rewards/reward_video.h"
#include "presentation/director/scene.h"
#include "presentation/services/omb_sound_helper.h"
#include "puzzle/data/level_data.h"

using Ombrix::Diagnostics::Debugger;
using PlayerPrefs = engine::PlayerPrefs;
using selection::Child;
using selection::ClosePopup;
using selection::ChildComponent;
using selection::Localized;
using selection::Show;
using ZarnPlatform::Store::Wallet;

// Parts are looked up by name and may be absent: title and content stay null without their child,
// which is why the entry code tests them before moving them.
void PackageLockPopupHandler::Awake() {
  auto* root = gameObject();
  titleLabel = ChildComponent<engine::TextMesh>(root, "titleLabel");
  packNameLabel = ChildComponent<engine::TextMesh>(root, "packNameLabel");
  trialBtn = Child(root, "TrialBtn");
  CoinBtn = Child(root, "CoinBtn");
  if (auto* g = Child(root, "title")) title = &g->transform();
  if (auto* g = Child(root, "content")) content = &g->transform();
  fromPackSceneContent = Child(root, "fromPackSceneContent");
  afterTrialContent = Child(root, "afterTrialContent");
}

// Expects a list of [pack, origin]. The origin must be stored as a plain int, because any_cast
// matches the exact type and an enum value would not be found; a missing or mistyped origin counts
// as PACKAGESCENE.
void PackageLockPopupHandler::OnEnterPopup(std::any param) {
  ScreenLog::Get().opened.push_back({name(), param});
  auto* list = std::any_cast<std::vector<std::any>>(&param);
  Debugger::Assert(list != nullptr, "param cannot be null!");
  auto* p = list && !list->empty() ? std::any_cast<std::shared_ptr<Data::Package>>(&(*list)[0]) : nullptr;
  auto* from = list && list->size() > 1 ? std::any_cast<int>(&(*list)[1]) : nullptr;
  pack = p ? *p : nullptr;
  popupFrom = from ? static_cast<PACKLOCKPOPUP_FROM>(*from) : PACKLOCKPOPUP_FROM::PACKAGESCENE;
  const std::string packTitle = pack ? Localized(pack->title.value_or("")) : "";
  if (titleLabel) titleLabel->text = packTitle + " " + Localized("Pack");
  if (packNameLabel) packNameLabel->text = packTitle;
  // TRIAL1 swaps in the after-trial text and keeps both buttons. TRIAL2 shows the normal text
  // without buttons, so title and content move down to fill the space.
  const bool trial1 = popupFrom == PACKLOCKPOPUP_FROM::TRIAL1, trial2 = popupFrom == PACKLOCKPOPUP_FROM::TRIAL2;
  Show(afterTrialContent, trial1);
  Show(fromPackSceneContent, !trial1);
  Show(trialBtn, !trial2);
  Show(CoinBtn, !trial2);
  if (title) title->localPosition = {0, trial2 ? -0.23f : -0.05f, -5};
  if (content) content->localPosition = {0, trial2 ? -0.27f : 0.29f, -1};
}

void PackageLockPopupHandler::Close(const std::string& result) { ClosePopup(name(), result); }

void PackageLockPopupHandler::ToLevels(engine::GameObject* from) {
  MainSceneHandler::ChangeTap(from, "LevelScene", std::vector<std::any>{pack, std::string("PackageScene")});
}

void PackageLockPopupHandler::OnClick(engine::GameObject* item) {
  if (!item || !pack) return;
  OmbSoundHelper::Play("button_click");
  const std::string& n = item->name();
  if (n == "TrialBtn") OnClickTrial();
  else if (n == "CoinBtn") OnClickCoin();
  else if (n == "btn_x") {
    // Over a running game, closing alone would leave the player in the level, so this branch also
    // goes to the hub and asks it for this pack's "LevelScene".
    if (Scene::CurrentScene() && Scene::CurrentScene()->name() == "PlayScene") {
      Close("x");
      Scene::ChangeTo("MainScene", std::vector<std::any>{std::string("LevelScene"), pack, std::string("PackageUnlockPopup")});
    } else {
      OnEscape();
    }
  }
}

void PackageLockPopupHandler::OnClickTrial() {
  // The pass is given before any video, as the game always did: a closed or failed video still
  // leaves the trial open.
  PlayerPrefs::SetInt("pakage_free", 2);
  AnalyticsHelper::LogEvent("Reward", {std::string("Click"), std::string("StorePopup")});
  // With no video ready nothing more happens: the pop-up stays open and the two trial uses set
  // above remain.
  if (RewardManager::IsVideoAvailable()) RewardManager::ShowVideoAd("PackageTrialButton", [this] { OnTrialSuccess(); });
}

// Runs once the video has been rewarded. TRIAL1 records the reward under the pack's own key and
// answers "trial2"; the pack scene and event origins go straight to the levels. TRIAL2 needs no
// action since its buttons are hidden.
void PackageLockPopupHandler::OnTrialSuccess() {
  RewardVideo::BannerReload();
  AnalyticsHelper::LogEvent("Reward", {std::string("impression"), std::string("PackageLockPopup")});
  switch (popupFrom) {
    case PACKLOCKPOPUP_FROM::TRIAL1:
      PlayerPrefs::SetInt(pack->name.value_or("") + "ShowTrial1Reward", 1);
      PlayerPrefs::Save();
      Close("trial2");
      break;
    case PACKLOCKPOPUP_FROM::PACKAGESCENE:
      // Sets the pass to 2 again rather than adding, so uses never pile up.
      PlayerPrefs::SetInt("pakage_free", 2);
      ToLevels(PackageSceneHandler::Instance() ? PackageSceneHandler::Instance()->gameObject() : nullptr);
      Close("");
      break;
    case PACKLOCKPOPUP_FROM::EVENT:
      ToLevels(MainSceneHandler::Instance() ? MainSceneHandler::Instance()->gameObject() : nullptr);
      Close("");
      break;
    case PACKLOCKPOPUP_FROM::TRIAL2: break;
  }
  RewardVideo::BannerReload();
}

void PackageLockPopupHandler::OnClickCoin() {
  AnalyticsHelper::LogEvent("Coin", {std::string("Click"), std::string("PackageUnlockPopup")});
  // With 299 coins the store opens on top and this pop-up stays, so the player can come back and
  // buy; with 300 the purchase goes ahead.
  if (Wallet::GetItemCount("coin") < kUnlockPrice) {
    OmbSoundHelper::Play("button_click");
    OmbSoundHelper::Play("popup");
    Scene::ShowPopup("StorePopup");
    return;
  }
  // The wallet may still refuse the payment; the pack must stay locked then, so nothing below may
  // run before this check.
  if (!Wallet::Use("coin", kUnlockPrice, std::nullopt)) return;
  // The spent coins are saved with the opened pack, so that neither is lost alone.
  Wallet::Save();
  // The purchase goes into the saved record, not the level data's own flag; PackageManager::IsOpen
  // accepts either one.
  pack->record().isOpen = true;
  pack->SaveContext();
  // From the trial origins the player is not moved: "buy" leaves the next step to the opener.
  if (popupFrom == PACKLOCKPOPUP_FROM::EVENT || popupFrom == PACKLOCKPOPUP_FROM::PACKAGESCENE) {
    Close("");
    ToLevels(MainSceneHandler::Instance() ? MainSceneHandler::Instance()->gameObject() : nullptr);
  } else {
    Close("buy");
  }
}

// Gives the same answer as the close button, so the opener sees no difference; only the sound
// differs.
void PackageOpenPopupHandler::OnEscape() {
  OmbSoundHelper::Play("button_back");
  ClosePopup(name(), "x");
}

void PackageOpenPopupHandler::Awake() { contents = ChildComponent<engine::TextMesh>(gameObject(), "contents"); }

// The parameter is the bare pack pointer here, not a list as in the lock pop-up.
void PackageOpenPopupHandler::OnEnterPopup(std::any param) {
  ScreenLog::Get().opened.push_back({name(), param});
  auto* p = std::any_cast<std::shared_ptr<Data::Package>>(&param);
  Debugger::Assert(p && *p, "param cannot be null!");
  pack = p ? *p : nullptr;
  if (contents && pack)
    contents->text = foundation::Format(Localized("You Collected {0} stars!\nnow enjoy the {1} package! "),
                                        pack->unlockLevelNumber, Localized(pack->title.value_or("")));
}

void PackageOpenPopupHandler::OnClick(engine::GameObject* item) {
  if (!item) return;
  if (item->name() == "btn_x") {
    OmbSoundHelper::Play("button_click");
    ClosePopup(name(), "x");
  } else if (item->name() == "GoBtn" && pack) {
    OmbSoundHelper::Play("button_click");
    ClosePopup(name(), "go");
    // The 0 is the index of the pack's first level.
    Scene::ChangeTo("PlayScene", std::vector<std::any>{pack->num, 0, std::string("PlayScene")});
  }
}
