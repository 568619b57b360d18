/*
 * Runs the pop-up shown after a cleared level. Awake finds or creates its parts; OnEnterPopup
 * fills them from the opener's values, starts the animations and picks one gauge, unlock notice or
 * coin offer. That choice is kept in members which the Go button reads later, so its tests must
 * follow the same order as the notice. Buttons mostly end in Close, whose result string tells the
 * opener how to go on. The event animation runs beside all this and checks onEnter to learn
 * whether the pop-up has been left.
 */
#include "puzzle/play/clear_popup_handler.h"

#include <memory>
#include <vector>

#include "analytics/analytics_helper.h"
#include "economy/store/wallet.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs_store.h"
#include "engine/render/renderers.h"
#include "foundation/data/data_container.h"
#include "foundation/util/format.h"
#include "live/events/event_banner.h"
#include "live/events/event_controller.h"
#include "live/promotion/cross_promotion_manager.h"
#include "live/season/season_event_manager.h"
#include "metagame/coins/percentage_coin_table.h"
#include "metagame/director/director.h"
#include "metagame/helpers/screen_helpers.h"
#include "metagame/helpers/selection_helpers.h"
#include "metagame/hub/main_scene_handler.h"
#include "metagame/packs/package_manager.h"
#include "metagame/packs/package_scene_handler.h"
#include "metagame/rewards/reward_manager.h"
#include "metagame/rewards/reward_video.h"
#include "playerdata/sync/data_sync_controller.h"
#include "presentation/director/scene.h"
#include "presentation/services/omb_sound_helper.h"
#include "puzzle/board/board.h"
#include "puzzle/data/data_builder.h"
#include "puzzle/data/level_data.h"
#include "puzzle/logic/logic.h"
#include "puzzle/play/art_clear.h"
#include "puzzle/play/play_scene_handler.h"

using engine::PlayerPrefs;
using selection::Localized;

namespace {

constexpr const char* kName = "ClearPopup";
constexpr const char* kEventTypes[3] = {"pipe", "star", "time"};

void Show(engine::GameObject* go, bool on) { selection::Show(go, on); }

// The value must hold a std::string: an empty result or a plain character pointer counts as no
// match.
bool IsText(const std::any& a, const char* text) {
  const auto* s = std::any_cast<std::string>(&a);
  return s && *s == text;
}

}  // namespace

int ClearPopupHandler::ArtPackUnlockCount() {
  auto root = DataContainer<Data::Root>::Data();
  return root && root->packs.size() > 2 && root->packs[2] ? root->packs[2]->unlockLevelNumber : 0;
}

ClearPopupHandler::ClearPopupHandler() {
  OnMessage("OnEscape", [this](const std::any&) { OnEscape(); });
  OnMessage("OnClick", [this](const std::any& item) {
    // The message must carry exactly a GameObject pointer; any other content is dropped.
    if (auto* go = std::any_cast<engine::GameObject*>(&item)) OnClick(*go);
  });
}

void ClearPopupHandler::Awake() {
  auto& world = engine::World::Current();
  engine::GameObject* root = gameObject();
  // A missing child is created, so the rest of the class can use its parts without null checks,
  // even on a bare object.
  auto part = [&](const char* n) {
    engine::GameObject* go = selection::Child(root, n);
    return go ? go : world.CreateGameObject(n, root);
  };
  auto text = [&](const char* n) {
    engine::GameObject* go = part(n);
    auto* t = go->GetComponent<engine::TextMesh>();
    return t ? t : go->AddComponent<engine::TextMesh>();
  };
  auto gauge = [&](const char* n, bool art, bool time) {
    engine::GameObject* go = part(n);
    auto* g = go->GetComponent<ArtPackGauge>();
    if (!g) g = go->AddComponent<ArtPackGauge>();
    g->isArtGauge = art;
    g->isTimeAttackGauge = time;
    return g;
  };
  freeCoinsText = text("freeCoinsText");
  dataSyncObj = part("dataSyncObj");
  for (int i = 0; i < 3; ++i) banners[i] = part((std::string("banner_") + kEventTypes[i]).c_str());
  bestBadge = part("bestBadge");
  // Taken before any animation has run. A badge routine stopped halfway leaves the badge enlarged,
  // so its current scale could not serve as the base later.
  badgeScale_ = bestBadge->transform().localScale;
  levelClearLabels = part("levelClearLabels");
  packClearLabels = part("packClearLabels");
  moveCount = text("moveCount");
  // Differs from packName below in one capital: this one names the pack just played, the other the
  // pack or mode that has been unlocked.
  packname = text("packname");
  packClearMoves = text("packClearMoves");
  packUnlockGo = part("packUnlockGo");
  btns = &part("btns")->transform();
  packName = text("packName");
  contents = &part("contents")->transform();
  rewardSub = part("rewardSub");
  artPackGauge = gauge("artPackGauge", true, false);
  dailyPackGauge = gauge("dailyPackGauge", false, false);
  timeattackPackGauge = gauge("timeattackPackGauge", false, true);
  engine::Transform* bgRoot = &part("bg_root")->transform();
  engine::Transform* center = &part("contentsCenter")->transform();
  // All three gauges move the same four transforms, so showing one and then resetting another
  // would undo the first one's layout.
  for (ArtPackGauge* g : {artPackGauge, dailyPackGauge, timeattackPackGauge}) {
    g->bg_root = bgRoot;
    g->contents = contents;
    g->btns = btns;
    g->contentsCenter = center;
  }
}

// --- entry -------------------------------------------------------------------------------------

void ClearPopupHandler::OnEnterPopup(std::any param) {
  // Expects a list of perfect flag, pack-clear flag and seconds. The types must match exactly: a
  // missing entry, or a double where the float belongs, reads as false or 0.
  const auto* values = std::any_cast<std::vector<std::any>>(&param);
  auto at = [&](size_t i) -> const std::any* { return values && values->size() > i ? &(*values)[i] : nullptr; };
  const bool* perfect = at(0) ? std::any_cast<bool>(at(0)) : nullptr;
  const bool* packClear = at(1) ? std::any_cast<bool>(at(1)) : nullptr;
  const float* seconds = at(2) ? std::any_cast<float>(at(2)) : nullptr;

  numFreeCoins = PercentageCoinTable("clear").GetCoin();
  freeCoinsText->text = foundation::Format(Localized("free_coins_fmt"), numFreeCoins);

  // One pass is used up per entry. OnClickNext reads the same key afterwards, so a stored 1 is
  // already 0 when Next is pressed and no longer opens a locked pack.
  if (const int pass = PlayerPrefs::GetInt("pakage_free", 0); pass > 0) {
    PlayerPrefs::SetInt("pakage_free", pass - 1);
    PlayerPrefs::Save();
  }

  isUnlockDailyPuzzle = isUnlockTimeAttack = false;
  hasEntered = true;
  isPerfectClear = perfect && *perfect;
  onEnter = true;

  auto* play = PlaySceneHandler::Instance();
  // Gains for the pipe, star and time events, in the order of kEventTypes. The halving drops the
  // remainder: 5 event colours give 2, a single one gives 0.
  wouldEventGain = {Board::GetEventColorCount() / 2, isPerfectClear ? 1 : 0, play && play->hasPlayTimeAttack ? 1 : 0};
  // Has to precede the routines started below, or it would stop them too.
  StopAllCoroutines();
  if (wouldEventGain[0] || wouldEventGain[1] || wouldEventGain[2]) StartCoroutine(CoEventGain(), "CoEventGain");

  // Does not disturb CoEventGain started just above, which shows its banners after a wait of one
  // second.
  for (auto* b : banners) Show(b, false);
  elapseTime = seconds ? *seconds : 0;

  CustomOmbSoundHelper::Play("starAchieved3");
  starAppear = isPerfectClear ? "PerfectClear" : "NormalClear";
  Show(bestBadge, false);
  if (isPerfectClear) StartCoroutine(CoBestBadge(), "CoBestBadge");
  contents->localPosition = {isPerfectClear ? 0.0f : -0.16f, -1.78f, -5};

  const int moves = Logic::moveCount();
  moveCount->text =
      foundation::Format(Localized("You cleared in  {0}  moves"), "<color=yellow>" + std::to_string(moves) + "</color>");
  const bool isPackClear = packClear && *packClear;
  Show(levelClearLabels, !isPackClear);
  Show(packClearLabels, isPackClear);
  {
    auto root = DataContainer<Data::Root>::Data();
    // An index outside the pack list leaves the name empty instead of reading past the end.
    const int idx = PlaySceneHandler::packIdx();
    auto pack = root && idx >= 0 && idx < static_cast<int>(root->packs.size()) ? root->packs[idx] : nullptr;
    packname->text = (pack ? pack->name.value_or("") : "") + " " + Localized("pack");
  }
  packClearMoves->text = foundation::Format(Localized("You cleared with  {0}  moves!"), moves);

  Show(packUnlockGo, false);
  Show(rewardSub, false);
  btns->localPosition = {0, -7.3f, 0};
  Show(dataSyncObj, false);

  // A daily puzzle shows no gauge, unlock notice, promotion or data-sync banner; its buttons work
  // all the same.
  if (PlaySceneHandler::status() == PLAYSCENE_STATUS::DAILY) {
    for (ArtPackGauge* g : {artPackGauge, dailyPackGauge, timeattackPackGauge}) g->Reset();
    enableBtn = true;
    return;
  }
  // Needed before the next step, because a pending unlock notice holds back the promotion, and
  // again in ChooseGaugeOrNotice.
  needShowUnlockPopup = PackageManager::NeedShowUnlockPopup();
  if (auto* cp = CrossPromotionManager::Instance(); cp && !needShowUnlockPopup)
    cp->Show(kName, CrossPromotionManager::CP_Mode::LINEUP);
  // All gauges are reset before one is chosen, since a later reset would pull back the shared
  // layout that Show has stretched.
  for (ArtPackGauge* g : {artPackGauge, dailyPackGauge, timeattackPackGauge}) g->Reset();
  if (!DataSyncController::IsDataSyncConnect() && MultiPlatformUtility::IsDataSyncSupported())
    StartCoroutine(CoDataSyncBanner(), "CoDataSyncBanner");
  ChooseGaugeOrNotice();
  // OnClick ignores buttons until this is set, so no click acts before the choice above is
  // complete.
  enableBtn = true;
}

void ClearPopupHandler::ChooseGaugeOrNotice() {
  // Suppose the art target is 20 and the other two thresholds are 30 and 50. Then 19 shows the art
  // gauge, 21 to 29 the daily one and 31 to 49 the time attack one. Exactly 20, exactly 30 and
  // anything from 50 up fall through to the notices below.
  const int n = PackageManager::ClearedLevelCount();
  const int a = ArtPackUnlockCount();
  if (n < a) {
    artPackGauge->Show();
    return;
  }
  if (a < n && n <= kDailyPuzzleUnlock - 1) {
    dailyPackGauge->Show();
    return;
  }
  if (n > kDailyPuzzleUnlock && n < kTimeAttackUnlock) {
    timeattackPackGauge->Show();
    return;
  }
  for (ArtPackGauge* g : {artPackGauge, dailyPackGauge, timeattackPackGauge}) g->Reset();
  // Equality, not "at least": the notice for a mode belongs to the one count that reaches its
  // threshold.
  isUnlockDailyPuzzle = n == kDailyPuzzleUnlock;
  isUnlockTimeAttack = n == kTimeAttackUnlock;
  if (isUnlockTimeAttack || isUnlockDailyPuzzle) {
    Show(packUnlockGo, true);
    // Lowers the button row from its usual -7.3 to make room for the notice.
    btns->localPosition = {0, -9.5f, 0};
    packName->text = Localized(isUnlockTimeAttack ? "Time Attack" : "Daily Puzzle");
  } else if (needShowUnlockPopup) {
    Show(packUnlockGo, true);
    btns->localPosition = {0, -9.5f, 0};
    packName->text = Localized(needShowUnlockPopup->title.value_or("")) + " " + Localized("Pack");
    // The flag is saved when the notice appears, whether or not the player presses Go. A key that
    // is already there is not written again.
    const std::string key = needShowUnlockPopup->name.value_or("") + "UnlockShown";
    if (!PlayerPrefs::HasKey(key)) {
      PlayerPrefs::SetInt(key, 1);
      PlayerPrefs::Save();
    }
  } else if (IsTimeToShowRewardSub()) {
    Show(rewardSub, true);
    btns->localPosition = {0, -9.5f, 0};
  }
}

// The offer needs an available video, room in the "Daily5" limit, few coins and a long enough time
// on the level. A time the opener did not pass counts as 0.
bool ClearPopupHandler::IsTimeToShowRewardSub() const {
  return RewardManager::IsVideoAvailable() && RewardManager::Check("Daily5") &&
         ZarnPlatform::Store::Wallet::GetItemCount("coin") < kOfferCoinLimit && elapseTime >= kOfferSeconds;
}

// After an entry at most one gauge is on, so the order of these tests does not affect the answer.
std::string ClearPopupHandler::ShownGauge() const {
  if (artPackGauge && artPackGauge->IsOn()) return "art";
  if (dailyPackGauge && dailyPackGauge->IsOn()) return "daily";
  if (timeattackPackGauge && timeattackPackGauge->IsOn()) return "time";
  return "";
}

void ClearPopupHandler::OnLeavePopup() {
  // Tells a CoEventGain still running to book no further gains.
  onEnter = false;
  auto* cp = CrossPromotionManager::Instance();
  if (cp && cp->state == CrossPromotionManager::CP_State::SHOW) cp->Hide();
}

// --- buttons -----------------------------------------------------------------------------------

void ClearPopupHandler::Close(std::any result) { Scene::ClosePopup(kName, std::move(result)); }

void ClearPopupHandler::OnEscape() { Close(std::string("x")); }

void ClearPopupHandler::OnClick(engine::GameObject* item) {
  if (!item || !enableBtn) return;
  const std::string& n = item->name();
  if (n == "btn_next") {
    OnClickNext();
  } else if (n == "btn_replay") {
    OmbSoundHelper::Play("button_click");
    Close(std::string("replay"));
  } else if (n == "btn_x") {
    // Dead while the event gains play with the button row hidden.
    if (!btns->gameObject()->activeSelf()) return;
    OmbSoundHelper::Play("button_back");
    Close(std::string("x"));
  } else if (n == "btn_go") {
    OnClickGo();
  } else if (n == "btn_watch") {
    OnClickWatch();
  } else if (n == "DataSyncBtn") {
    OmbSoundHelper::Play("button_back");
    // Checked again when that pop-up closes: the banner goes away if a connection was made there
    // and stays otherwise.
    Scene::ShowPopup("DataSyncPopup", std::string(), [this](std::any) {
      if (DataSyncController::IsDataSyncConnect()) Show(dataSyncObj, false);
    });
  }
}

void ClearPopupHandler::OnClickNext() {
  OmbSoundHelper::Play("button_click");
  auto pack = PlaySceneHandler::CurrentPack();
  // A pack that is for sale and not yet opened stops the player here, unless free passes remain or
  // this is a daily puzzle.
  if (PlaySceneHandler::status() != PLAYSCENE_STATUS::DAILY && pack && !pack->record().isOpen && pack->onSale &&
      PlayerPrefs::GetInt("pakage_free", 0) <= 0) {
    Scene::ShowPopup("PackageLockPopup",
                     std::vector<std::any>{pack, static_cast<int>(PACKLOCKPOPUP_FROM::TRIAL1)}, [this](std::any r) {
                       // Buying or a trial goes on as Next would. Backing out closes this pop-up
                       // with an empty result, distinct from the "x" of its own close button;
                       // other answers leave it open.
                       if (IsText(r, "buy") || IsText(r, "trial2")) Close(std::string("next"));
                       else if (IsText(r, "x")) Close(std::string());
                     });
    return;
  }
  Close(std::string("next"));
}

void ClearPopupHandler::OnClickGo() {
  // The flag comes in by reference, so setting it at the end writes the Director's own value for
  // the mode chosen.
  auto toHub = [this](const char* page, bool& redirection) {
    Close(std::any{});
    if (auto* hub = MainSceneHandler::Instance()) hub->ViewCoinUI();
    Scene::ChangeTo("MainScene", std::vector<std::any>{std::string("MainScene"), std::string(page), std::any{}});
    redirection = true;
  };
  // Same order as in ChooseGaugeOrNotice, so the button leads to what the notice names.
  if (isUnlockTimeAttack) {
    toHub("SetPlayTimeAttack", Director::isTimeAttackRedirection());
  } else if (isUnlockDailyPuzzle) {
    toHub("SetPlayDailyPuzzle", Director::isDailyPuzzleRedirection());
  } else if (needShowUnlockPopup) {
    // Read before Close, so that whatever runs on closing cannot change which pack is opened.
    const int num = needShowUnlockPopup->num;
    Close(std::any{});
    Scene::ChangeTo("PlayScene", std::vector<std::any>{num, 0, std::string("ClearPopoup")});
  }
}

void ClearPopupHandler::OnClickWatch() {
  OmbSoundHelper::Play("button_click");
  AnalyticsHelper::LogEvent("Reward", {std::string("Click"), std::string(kName)});
  // The reward hangs on the ad's callback, not on the click. It counts towards the same "Daily5"
  // limit that decides whether the offer appears.
  RewardManager::ShowVideoAd("ClearCoinPopup", [this] {
    RewardManager::CountAdView();
    RewardManager::AddLimitCount("Daily5");
    // Pays the amount drawn at entry, the one shown in the text: 10 coins are passed on as
    // "clear:10".
    Scene::ShowPopup("OpenCoinPopup", foundation::Format("{0}:{1}", "clear", numFreeCoins));
    Show(rewardSub, false);
    // The offer is gone, so the buttons return to their usual height.
    btns->localPosition = {0, -7.3f, 0};
    RewardVideo::BannerReload();
  });
}

// --- routines ----------------------------------------------------------------------------------

engine::Routine ClearPopupHandler::CoEventGain() {
  // Hiding the row also disables btn_x, which tests for it.
  Show(btns->gameObject(), false);
  co_yield engine::WaitForSeconds{1};
  int shown = 0;
  std::array<bool, 3> live{};
  std::array<EventBanner*, 3> banner{};
  for (int i = 0; i < 3; ++i) {
    banner[i] = banners[i] ? banners[i]->GetComponent<EventBanner>() : nullptr;
    // Marks the banners to animate: there must be a gain and the event must be running.
    live[i] = wouldEventGain[i] >= 1 && EventController::IsEventOn(kEventTypes[i]);
    if (!live[i]) continue;
    ++shown;
    Show(banners[i], true);
    if (banner[i]) banner[i]->Init(kEventTypes[i]);
    // The last threshold is already reached: nothing more to gain.
    if (banner[i] && banner[i]->percent == 1) {
      live[i] = false;
      --shown;
      Show(banners[i], false);
    }
  }
  // Counted after finished events were taken out. Three banners in a row play with shorter waits,
  // so the player does not wait much longer for the buttons.
  const bool all = shown == 3;
  co_yield engine::WaitForSeconds{all ? 0.2f : 1.0f};
  for (int i = 0; i < 3; ++i) {
    if (!live[i]) continue;
    if (banner[i]) {
      // The flag is shared with the callback because the routine may be stopped while the object
      // is still on its way; a local variable would then be gone when the callback writes to it.
      auto arrived = std::make_shared<bool>(false);
      banner[i]->ComingObj({0, 1, -5}, [arrived] { *arrived = true; });
      while (!*arrived) co_yield nullptr;
    }
    const int g = wouldEventGain[i];
    // Once the pop-up has been left, the remaining gains are neither shown nor booked.
    if (!onEnter) continue;
    // Filling comes before the pause and the new step is written after it, so the full bar can be
    // seen before Init draws the banner afresh.
    if (banner[i] && banner[i]->MayNextOver(g)) banner[i]->SetFull();
    co_yield engine::WaitForSeconds{all ? 0.1f : 0.3f};
    EventController::SetEventStep(kEventTypes[i], g);
    if (banner[i]) banner[i]->Init(kEventTypes[i]);
  }
  // The buttons return before the banners leave, so the player need not wait for the rest.
  Show(btns->gameObject(), true);
  co_yield engine::WaitForSeconds{all ? 0.3f : 1.0f};
  // Banners leave in the reverse of the order they came.
  for (int i = 2; i >= 0; --i) {
    if (!live[i]) continue;
    Show(banners[i], false);
    co_yield engine::WaitForSeconds{all ? 0.1f : 0.3f};
  }
}

engine::Routine ClearPopupHandler::CoBestBadge() {
  // The badge stays hidden until this wait is over; OnEnterPopup has switched it off.
  co_yield engine::WaitForSeconds{1.1f};
  OmbSoundHelper::Play("bestmedal");
  Show(bestBadge, true);
  const engine::Vector3 own = badgeScale_;
  const float duration = 0.2f;
  for (float t = 0; t < duration; t += engine::World::Current().clock().deltaTime()) {
    const float u = t / duration;
    // At the start the factor is 5; halfway, at 0.1 s, it is 5 - 4 x 0.25 = 4, so most of the
    // shrinking happens towards the end.
    const float f = 5 - 4 * u * u;  // ease-in quadratic from 5 x down to 1 x
    bestBadge->transform().localScale = {own.x * f, own.y * f, own.z * f};
    co_yield nullptr;
  }
  // The loop stops before it draws the last value, so the exact scale is set here.
  bestBadge->transform().localScale = own;
  co_yield engine::WaitForSeconds{0.1f};
}

engine::Routine ClearPopupHandler::CoDataSyncBanner() {
  engine::Transform& t = dataSyncObj->transform();
  // Placed at the start height before it is shown, so it does not flash up at its old position.
  t.localPosition = {0, 5, 0};
  Show(dataSyncObj, true);
  for (float s = 0;;) {
    s += engine::World::Current().clock().deltaTime();
    // Capped at 1 so that a long last frame cannot carry the banner past 2.15. Halfway through the
    // second it is at 5 - 2.85 x 0.5 = 3.575.
    const float u = s < 1 ? s : 1;
    t.localPosition = {t.localPosition.x, 5 + (2.15f - 5) * u, t.localPosition.z};
    // Tested after the move, so the end position is set before the routine finishes.
    if (s >= 1) break;
    co_yield nullptr;
  }
}
