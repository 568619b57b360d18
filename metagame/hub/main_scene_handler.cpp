/*
 * Runs the hub: three swipeable pages, the pack and level selections shown in place, and the way
 * out to other scenes. Awake collects the parts by name, OnEnterScene brings them up to date on
 * each entry, and Navigate decides whether a name means a selection, a command or a separate
 * scene. Page turns come in through SetChangePage or the scroller's OnChangedPage and share
 * PageChecks. currentScene tells whether the hub itself or a selection is in front, and much of
 * the code depends on it being set before a screen is entered.
 */
#include "metagame/hub/main_scene_handler.h"

#include <algorithm>
#include <functional>
#include <map>

#include "analytics/analytics_helper.h"
#include "economy/ads/ad_manager.h"
#include "economy/store_update/store_update_checker.h"
#include "economy/store/wallet.h"
#include "engine/core/application.h"
#include "engine/input/collider.h"
#include "engine/prefs/prefs_store.h"
#include "engine/render/camera.h"
#include "engine/render/renderers.h"
#include "engine/render/screen.h"
#include "foundation/data/data_container.h"
#include "foundation/runtime/debugger.h"
#include "foundation/startup/profile.h"
#include "foundation/util/date_time.h"
#include "live/daily/daily_puzzle_button.h"
#include "live/daily/daily_reward.h"
#include "live/events/event_banner.h"
#include "live/events/event_buttons.h"
#include "live/events/event_controller.h"
#include "live/promotion/cross_promotion_manager.h"
#include "metagame/coins/coin_ui_control.h"
#include "metagame/coins/percentage_coin_table.h"
#include "metagame/hub/hub_button.h"
#include "metagame/director/app_types.h"
#include "metagame/director/director.h"
#include "metagame/helpers/banner_anchor2.h"
#include "metagame/helpers/screen_helpers.h"
#include "metagame/helpers/tap_area_control.h"
#include "metagame/packs/package_manager.h"
#include "metagame/settings/setting_ui_control.h"
#include "metagame/store/store_screens.h"
#include "metagame/versions/ab_test.h"
#include "metagame/versions/version_manager.h"
#include "playerdata/login/login_manager.h"
#include "playerdata/sync/data_sync_controller.h"
#include "presentation/director/scene.h"
#include "presentation/services/omb_sound_helper.h"
#include "puzzle/data/data_builder.h"
#include "puzzle/data/level_data.h"
#include "puzzle/play/play_scene_handler.h"
#include "puzzle/play/star_ui_control.h"

using Ombrix::Diagnostics::Debugger;
using PlayerPrefs = engine::PlayerPrefs;
using ZarnPlatform::Store::Wallet;

namespace {

// An empty part is found in any string, so a scene name passed here should not be empty.
bool Contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

// Depth first, parent before children, and without regard to the active state, so parts that are
// switched off are found too.
engine::GameObject* FindDeep(engine::GameObject* root, const std::string& name) {
  if (!root) return nullptr;
  if (root->name() == name) return root;
  for (auto* t : root->transform().children())
    if (auto* found = FindDeep(t->gameObject(), name)) return found;
  return nullptr;
}

// Gives null when the data is not loaded or the index is out of range; callers pass that null on
// to the selection screen.
std::shared_ptr<Data::Package> PackAt(int idx) {
  auto root = DataContainer<Data::Root>::Data();
  if (!root || idx < 0 || idx >= static_cast<int>(root->packs.size())) return nullptr;
  return root->packs[idx];
}

bool TutorialDone() { return PlayerPrefs::GetInt("TutoDone") == 1; }

void SetActive(engine::GameObject* go, bool on) {
  if (go) go->SetActive(on);
}

}  // namespace

MainSceneHandler::MainSceneHandler() {
  OnMessage("OnEscape", [this](const std::any&) { OnEscape(); });
  OnMessage("OnClick", [this](const std::any& item) {
    if (auto* go = std::any_cast<engine::GameObject*>(&item)) OnClick(*go);
  });
}

void MainSceneHandler::Awake() {
  // The first hub keeps the role. A second one does not replace it, and OnDestroy clears the
  // reference only for its holder.
  if (!Instance()) InstanceRef() = this;
  Debugger::Assert(Instance() != nullptr, "MainSceneHandler.Instance is null");
  // Both pointing at the hub's own object means that no selection is open; OnEscape and
  // CheckDailyPopup test for exactly this.
  currentScene() = prevScene() = gameObject();
  engine::GameObject* root = gameObject();
  if (auto* cam = FindDeep(root, "cam")) cams() = cam->GetComponent<engine::Camera>();
  loadingDummyObj = FindDeep(root, "loadingDummy");
  datasyncBtnObj = FindDeep(root, "btn_DataSync");
  // Missing objects are left out here, so later entries would move up. FitLayout addresses them by
  // position and therefore demands all four.
  for (const char* n : {"logo", "btn_Play", "btn_DailyPuzzleBtn", "btn_TimeAttackBtn"})
    if (auto* g = FindDeep(root, n)) mainTargetTrs.push_back(&g->transform());
  // Missing objects stay in the list as null, because FitLayout and PageChecks use fixed slots: 0
  // to 4 for whole items, 5 to 7 for tab backgrounds and 8 to 10 for press areas. Keep this order
  // in line with their tables.
  for (const char* n : {"ABTest", "btn_Editor", "tab0", "tab1", "tab2", "tab0_bg", "tab1_bg", "tab2_bg", "tab0_btn",
                        "tab1_btn", "tab2_btn"})
    forIpadObjs.push_back(FindDeep(root, n));
  // Nulls are kept here as well, so that each banner lines up with its event in OnEnterScene.
  for (const char* n : {"banner_star", "banner_time", "banner_pipe"}) banners.push_back(FindDeep(root, n));
  if (auto* g = FindDeep(root, "mainContents")) scrollContents.push_back(&g->transform());
  if (auto* g = FindDeep(root, "tapArea")) {
    tapAreaControl = g->GetComponent<TapAreaControl>();
    if (tapAreaControl) {
      tapAreaControl->warningObj = FindDeep(g, "tab2_warning");
      tapAreaControl->tabElements.clear();
      for (const char* n : {"tab0", "tab1", "tab2"})
        if (auto* tab = FindDeep(g, n)) {
          auto* el = tab->GetComponent<TapElements>();
          if (!el) continue;
          el->tapOnObj = FindDeep(tab, std::string(n) + "_on");
          el->onOffObjs = {FindDeep(tab, std::string(n) + "_labelOn"), FindDeep(tab, std::string(n) + "_labelOff")};
          if (auto* bg = FindDeep(tab, std::string(n) + "_bg")) el->btnSpr = bg->GetComponent<engine::SpriteRenderer>();
          // The place in this list becomes the tab's index in Init, so the order must match the
          // pages: store, main, event.
          tapAreaControl->tabElements.push_back(el);
        }
    }
  }
  if (auto* g = FindDeep(root, "pageX")) {
    pageX = g->GetComponent<PagedScroller>();
    if (pageX) {
      pageX->customPages.clear();
      // This order defines the page numbers used throughout: 0 store, 1 main, 2 event.
      for (const char* n : {"StorePage", "MainPage", "EventPage"}) pageX->customPages.push_back(FindDeep(g, n));
      // Makes the scroller report page turns to OnChangedPage.
      pageX->listeners.push_back(this);
      pageX->pageIndex = 1;
    }
  }
  // The main content has to come first: Navigate treats slot 0 as the hub itself and the later
  // ones as selections.
  for (const char* n : {"MainSceneContent", "PackageScene", "LevelScene"})
    if (auto* g = FindDeep(root, n)) Scenes.push_back(g);
  offsetUL = FindDeep(root, "offsetUL");
  offsetUR = FindDeep(root, "offsetUR");
  EditorBtn = FindDeep(root, "btn_Editor");
  tutoBtn = FindDeep(root, "tutoBtns");
  if (auto* g = FindDeep(root, "btns")) btns.push_back(g);
  ABTestGO = FindDeep(root, "ABTest");
  if (auto* g = FindDeep(root, "ABTestLabel")) ABTestLabel = g->GetComponent<engine::TextMesh>();
  promotionBtn = FindDeep(root, "btn_PromotionBtn");
  if (auto* g = FindDeep(root, "btn_DailyPuzzleBtn")) dailyPuzzleBtn = g->GetComponent<DailyPuzzleButton>();
  if (auto* g = FindDeep(root, "btn_TimeAttackBtn")) timeAttackBtn = g->GetComponent<DailyPuzzleButton>();
  onCheatCheck = FindDeep(root, "cheatCheck");
  onCheatObject = FindDeep(root, "cheatObject");
  if (auto* g = FindDeep(root, "StorePage")) storeSceneHandler = g->GetComponent<StoreSceneHandler>();
  if (auto* g = FindDeep(root, "EventPage")) eventSceneHandler = g->GetComponent<EventSceneHandler>();
}

void MainSceneHandler::OnDestroy() {
  // Only a hub that has been entered is subscribed, and it must unsubscribe before it goes so that
  // no wallet change calls a destroyed object.
  if (firstSet) Wallet::itemChangedCallback().Remove(this, &MainSceneHandler::OnWalletChanged);
  if (Instance() == this) InstanceRef() = nullptr;
}

// Runs on each entry, and also from Navigate and OnClickSkip without a scene change, so its steps
// have to bear repeating. The param is either empty or a landing list as built by ChangeTap.
void MainSceneHandler::OnEnterScene(std::any param) {
  // 1-4
  numFreeCoins() = PercentageCoinTable("store").GetCoin();
  SetActive(loadingDummyObj, false);
  // The saved-record repair starts with the hub, after the start-up migrations.
  SetActive(FindDeep(gameObject(), "saveBestClear"), true);
  // The hub is passed as a parameter, not captured, so that the reference lives in the coroutine's
  // own frame. The hub may be gone when the check completes, hence the test of self before the
  // pop-up.
  [](engine::Ref<engine::GameObject> self) -> engine::Task<> {
    const bool need = co_await ZarnModule::StoreUpdateBase::StoreUpdateChecker::IsNeedUpdateAsync(5);
    if (need && self) Scene::ShowPopup("StoreUpdatePopup");
  }(gameObject()).Forget();
  // Cancels a wallet sync still counting down from an earlier visit.
  reservTick = -1;
  // Entries repeat, but the subscription must be made just once or each wallet change would be
  // handled several times.
  if (!firstSet) {
    Wallet::itemChangedCallback().Add(this, &MainSceneHandler::OnWalletChanged);
    firstSet = true;
  }
  // 5-7
  if (pageX) pageX->ChangePage(1, false, 0.5f);
  if (tapAreaControl) tapAreaControl->Init(1);
  SetActive(EditorBtn, false);
  SetActive(ABTestGO, false);
  SetActive(onCheatObject, false);
  const bool tutorialDone = TutorialDone();
  if (!tutorialDone) AnalyticsHelper::LogEvent("tutorial", {std::string("open")});
  // The normal buttons and the tutorial buttons exclude each other; the saved tutorial flag
  // decides which group shows.
  if (!btns.empty()) SetActive(btns[0], tutorialDone);
  SetActive(tutoBtn, !tutorialDone);
  // 8
  if (!coinUIControl && offsetUL) coinUIControl = CoinUIControl::GetCopy(offsetUL, {2.1f, 0, 0});
  if (!starUIControl && offsetUL) starUIControl = StarUIControl::Create(offsetUL, {0.75f, 0, 0});
  if (!settingUIControl && offsetUR) settingUIControl = SettingUIControl::Create(offsetUR, {-0.5f, 0, 0});
  if (starUIControl) starUIControl->InvalidateItemCount();
  if (coinUIControl) coinUIControl->InvalidateItemCount();
  // 9-13
  if (IsXmasGiftTime()) Scene::QueuePopup("XmasGiftPopup");
  promotionPack = ChoosePromotionPack();
  RetentionEvents();
  RefreshUI();
  if (auto* cp = CrossPromotionManager::Instance(); cp && tutorialDone)
    cp->Show("MainScene", CrossPromotionManager::CP_Mode::ROLLING);
  // 14: a screen that changed to "MainScene" asks to land on [name, param1, param2].
  if (auto* list = std::any_cast<std::vector<std::any>>(&param); list && list->size() >= 2) {
    // For ["LevelScene", pack, source] the name is split off and [pack, source] is passed on. With
    // two entries, the second value becomes an empty one.
    if (auto* name = std::any_cast<std::string>(&(*list)[0]))
      Navigate(gameObject(), *name,
               std::vector<std::any>{(*list)[1], list->size() > 2 ? (*list)[2] : std::any{}});
  }
  if (pendingSubScene_) {
    auto [name, pending] = std::move(*pendingSubScene_);
    // Emptied before navigating, because Navigate can enter the hub again; a request still stored
    // would then be carried out a second time.
    pendingSubScene_.reset();
    Navigate(gameObject(), name, std::move(pending));
  }
  // 15-17
  if (storeSceneHandler) storeSceneHandler->ActiveStoreTap();
  if (eventSceneHandler) eventSceneHandler->ActiveEventTap();
  if (Wallet::GetItemCount("hint") > 0) Scene::QueuePopup("NoticeCoinSystemPopup");
  const char* events[] = {"star", "time", "pipe"};
  for (size_t i = 0; i < banners.size() && i < 3; ++i) {
    // Only a running event's banner is shown and initialised; the others are switched off.
    const bool on = EventController::IsEventOn(events[i]);
    SetActive(banners[i], on);
    if (auto* b = on && banners[i] ? banners[i]->GetComponent<EventBanner>() : nullptr) b->Init(events[i]);
  }
  // Without the pipe event its banner leaves a gap, and the data sync button moves into it.
  if (!EventController::IsEventOn("pipe") && datasyncBtnObj && banners.size() > 2 && banners[2])
    datasyncBtnObj->transform().localPosition = banners[2]->transform().localPosition;
  // 18-19
  FitLayout();
  // Comes last because the navigation above may have opened a selection; the check then sees that
  // the hub is not in front and queues nothing.
  CheckDailyPopup();
}

void MainSceneHandler::OnLeaveScene() {
  auto* cp = CrossPromotionManager::Instance();
  if (cp && cp->state == CrossPromotionManager::CP_State::SHOW) cp->Hide();
}

// The reward is offered only on the hub itself, after the tutorial, when one is due today and no
// daily puzzle redirection is under way. firstSession holds it back until another page or a target
// without "Main" in its name has been visited. openDaily prevents a second copy from being queued
// until the first one has answered.
void MainSceneHandler::CheckDailyPopup() {
  if (currentScene() != gameObject() || firstSession || !DailyReward::IsAvailableReceiveToday() || !TutorialDone() ||
      openDaily || Director::isDailyPuzzleRedirection())
    return;
  openDaily = true;
  Scene::QueuePopup("DailyRewardPopup", {}, [this](std::any) { openDaily = false; });
}

void MainSceneHandler::SetChangePage(int idx) {
  // Remembered for the "SetPage2" command, which returns to this page.
  previsit = idx;
  if (pageX) pageX->ChangePage(idx, false, 0.5f);
  // Until pageX has its scrollable area the scroller does not move; the pages are placed here.
  if (pageX && !pageX->ready() && idx >= 0 && idx < static_cast<int>(pageX->customPages.size())) {
    pageX->pageIndex = idx;
    // With page 1 selected the pages stand at -pageGap, 0 and +pageGap. The index is cast to int
    // before the subtraction, since an unsigned 0 - 1 would wrap round.
    for (size_t i = 0; i < pageX->customPages.size(); ++i)
      if (auto* page = pageX->customPages[i])
        page->transform().localPosition.x = pageX->pageGap * static_cast<float>(static_cast<int>(i) - idx);
    if (tapAreaControl) tapAreaControl->SetIndex(idx);
    currentPackageIndex() = idx;
  }
  PageChecks(idx);
}

void MainSceneHandler::OnChangedPage(PagedScroller*, engine::GameObject*, int idx) {
  if (tapAreaControl) tapAreaControl->SetIndex(idx);
  // Scaling to zero hides the main content on the other pages while its objects stay active.
  for (auto* t : scrollContents) t->localScale = idx == 1 ? engine::Vector3{1, 1, 1} : engine::Vector3{0, 0, 0};
  PageChecks(idx);
  currentPackageIndex() = idx;
}

// What a page needs on arrival, whether it was chosen by a tab or by a swipe. Leaving the main
// page also ends firstSession, so that coming back to it may offer the daily reward.
void MainSceneHandler::PageChecks(int idx) {
  if (idx == 1) CheckDailyPopup();
  else firstSession = false;
  OmbSoundHelper::Play("slide");
  if (idx == 0 && storeSceneHandler) storeSceneHandler->ActiveStoreTap();
  if (idx == 2 && eventSceneHandler) eventSceneHandler->ActiveEventTap();
  // Store and event pages need the counters, which a selection may have hidden before.
  if (idx != 1) ViewCoinUI();
  SwipeRule(idx);
  // On an iPad the three tab press areas get the widest size, the same as the tablet end of
  // FitLayout's range.
  if (PlaySceneHandler::isIpad())
    for (size_t i = 8; i < 11 && i < forIpadObjs.size(); ++i)
      if (forIpadObjs[i])
        if (auto* box = forIpadObjs[i]->GetComponent<engine::BoxCollider>()) box->size = {3.08f, 1.27f, 0.2f};
}

// With a selection open on page 1, the counters hide and swiping is locked so that a drag cannot
// turn the hub's page beneath it. Without a selection swiping is allowed on each page. A selection
// combined with another page changes nothing.
void MainSceneHandler::SwipeRule(int idx) {
  if (idx == 1 && tapIsPackOrLevel) {
    HideCoinUI();
    if (pageX) pageX->SetSwipeEnabled(false);
  } else if (!tapIsPackOrLevel) {
    if (pageX) pageX->SetSwipeEnabled(true);
  }
}

void MainSceneHandler::ShowOverlays(bool on) {
  // Uses scale instead of the active state, so the hidden overlays remain active. Those not yet
  // created are skipped.
  for (engine::Component* c : std::initializer_list<engine::Component*>{coinUIControl, starUIControl, settingUIControl})
    if (c) c->transform().localScale = on ? engine::Vector3{1, 1, 1} : engine::Vector3{0, 0, 0};
}

void MainSceneHandler::ViewCoinUI() { ShowOverlays(true); }
void MainSceneHandler::HideCoinUI() { ShowOverlays(false); }

void MainSceneHandler::ResetScene() {
  if (auto* hub = Instance()) currentScene() = prevScene() = hub->gameObject();
}

// Usable with or without a living hub. With one it navigates directly; otherwise the request is
// packed into a list that OnEnterScene unpacks once the hub has opened.
void MainSceneHandler::ChangeTap(engine::GameObject* from, const std::string& name, std::any param) {
  if (auto* hub = Instance()) {
    hub->Navigate(from, name, std::move(param));
    return;
  }
  std::vector<std::any> landing{name};
  // A list is flattened behind the name, so [pack, source] becomes [name, pack, source]; a single
  // value becomes [name, value].
  if (auto* list = std::any_cast<std::vector<std::any>>(&param))
    landing.insert(landing.end(), list->begin(), list->end());
  else if (param.has_value())
    landing.push_back(std::move(param));
  Scene::ChangeTo("MainScene", std::move(landing));
}

// Resolves a target in a fixed order: first the screens in Scenes, then the built-in commands, and
// last a real scene change. go is the object being left. The flags and overlays are set before any
// of this, so each branch starts from the same state.
void MainSceneHandler::Navigate(engine::GameObject* go, const std::string& name, std::any param) {
  // 1-4
  if (!Contains(name, "Main")) firstSession = false;
  // All are switched off first, so that at most the chosen one is on afterwards.
  for (auto* s : Scenes) SetActive(s, false);
  tapIsPackOrLevel = Contains(name, "Package") || Contains(name, "Level");
  ShowOverlays(!tapIsPackOrLevel && (Contains(name, "Main") || Contains(name, "Store") || Contains(name, "Event")));
  // 5: from the play scene the hub is entered again first. A sub-scene waits for that entry:
  // while the play scene is shown the hub's objects take no message, so it would show stale.
  if (go && Contains(go->name(), "Play")) {
    ResetScene();
    Scene::ChangeTo("MainScene");
    // From here on the hub counts as the screen being left, not the play scene.
    go = gameObject();
    const bool sub = std::any_of(Scenes.begin(), Scenes.end(),
                                 [&](engine::GameObject* s) { return s && Contains(s->name(), name.c_str()); });
    // When the hub is already active again there is nothing to wait for and the search below goes
    // on at once.
    if (sub && !gameObject()->activeInHierarchy()) {
      pendingSubScene_.emplace(name, std::move(param));
      return;
    }
  }
  // 6
  for (size_t i = 0; i < Scenes.size(); ++i) {
    // The requested name may be just a part of the object's name: "MainScene" finds
    // "MainSceneContent". Commands such as "SetPage2" match nothing and fall through.
    if (!Scenes[i] || !Contains(Scenes[i]->name(), name.c_str())) continue;
    prevScene() = go;
    if (IsHub(go)) {
      OnLeaveScene();
      // Only the content is switched off. The hub's own object must stay active, because the
      // selections lie beneath it.
      SetActive(Scenes[0], false);
    } else if (go && go->activeInHierarchy()) {
      go->SendMessage("OnLeaveScene");
      go->SetActive(false);
    }
    // Switched on before the enter message below, which an inactive object would not receive.
    SetActive(Scenes[i], true);
    if (i == 0) {
      // Must come before OnEnterScene, whose daily reward check refuses to run unless the hub is
      // current.
      currentScene() = gameObject();
      OnEnterScene(param);
      SwipeRule(1);
      return;
    }
    currentScene() = Scenes[i];
    // The selections take a pack ("PackageScene") or [pack, source] ("LevelScene").
    Scenes[i]->SendMessage("OnEnterScene", param);
    return;
  }
  // 7
  if (currentScene() && currentScene() != gameObject()) {
    if (Contains(currentScene()->name(), "Main")) OnLeaveScene();
    else currentScene()->SendMessage("OnLeaveScene");
    ResetScene();
  }
  // These two are commands, not scenes. The hub is made current and turned to its main page, then
  // Navigate runs once more with the real target. "DailyPuzzleScene" is not among the objects
  // collected in Awake, so it ends in the scene change at the bottom.
  if (name == "SetPlayTimeAttack" || name == "SetPlayDailyPuzzle") {
    if (!Scenes.empty()) {
      currentScene() = gameObject();
      SetActive(Scenes[0], true);
    }
    if (pageX) pageX->ChangePage(1, false, 0.5f);
    if (name == "SetPlayTimeAttack") Navigate(gameObject(), "PackageScene", PackAt(1));
    else Navigate(gameObject(), "DailyPuzzleScene", std::string("MainScene"));
    return;
  }
  if (name == "SetPage2") {
    if (!Scenes.empty()) SetActive(Scenes[0], true);
    currentScene() = gameObject();
    // The page comes from previsit, not from the number in the command's name.
    if (pageX) pageX->ChangePage(previsit, false, 0.5f);
    ViewCoinUI();
    return;
  }
  Scene::ChangeTo(name, std::move(param));
}

void MainSceneHandler::Update() {
  const float dt = world().clock().deltaTime();
  // The camera fits a tall screen after the scene has entered: the bar follows its new height.
  if (const engine::Camera* cam = Scene::GetCamera(gameObject()); cam && cam->orthographicSize != tabBarHalfHeight)
    PlaceTabBar();
  if (repeatTick > 0) repeatTick -= dt;
  if (repeatTick <= 0) {
    // The login state is polled about once a second, not each frame.
    repeatTick = 1;
    InvalidateDataSyncButton();
  }
  // A negative reservTick means that no sync is pending. Away from page 0 the countdown stands
  // still and goes on when the store page returns, unless a new entry has cancelled it.
  if (currentPackageIndex() != 0 || reservTick < 0) return;
  reservTick -= dt;
  if (reservTick > 0) return;
  // Back to idle before acting, so one countdown leads to one sync or one pop-up.
  reservTick = -1;
  // The pop-up is only offered where syncing is supported but not connected; in the other cases
  // the local data is selected directly.
  if (DataSyncController::IsDataSyncConnect() || !MultiPlatformUtility::IsDataSyncSupported()) {
    DataSyncController::syncOption() = "wallet";
    DataSyncController::SelectData("local", DataSyncController::syncIdExternal(), false);
  } else {
    Scene::QueuePopup("DataSyncPopup", std::string(), [this](std::any) { InvalidateDataSyncButton(); });
  }
}

void MainSceneHandler::OnWalletChanged(const ZarnPlatform::Store::InventoryItem&, int32_t) {
  // Each change sets the delay back to one second, so several purchases in quick succession end in
  // a single sync.
  if (currentPackageIndex() == 0) reservTick = 1;
  if (coinUIControl) coinUIControl->InvalidateItemCount();
}

void MainSceneHandler::InvalidateDataSyncButton() {
  // Offered only to a logged-out player on a platform that can sync.
  SetActive(datasyncBtnObj, !LoginManager::IsLoggedIn() && MultiPlatformUtility::IsDataSyncSupported());
}

void MainSceneHandler::RetentionEvents() {
  const auto install = Ombrix::Profile::InstallTime().ToLocalTime().Date();
  // Both ends are whole local days, so an install at 23:50 already counts as day 1 twenty minutes
  // later.
  const int n = static_cast<int>((foundation::DateTime::Today().ticks - install.ticks) / foundation::DateTime::kTicksPerDay);
  if (n != 1 && n != 3 && n != 7) return;
  const std::string key = "RE_D" + std::to_string(n);
  if (PlayerPrefs::GetInt(key) != 0) return;
  // Each of the three days has its own flag, such as "RE_D3" for the event "fb_d3". The flag is
  // saved before the event is sent, so a break in between loses the event and does not repeat it.
  PlayerPrefs::SetInt(key, 1);
  PlayerPrefs::Save();
  FirebaseEvent::FireOnLogEvent("fb_d" + std::to_string(n));
}

bool MainSceneHandler::IsXmasGiftTime() {
  using foundation::DateTime;
  const DateTime now = DateTime::Now();
  // The parts passed below are constants that form valid dates, so the result can be dereferenced
  // without a check.
  auto at = [](int d, int h) { return *DateTime::FromParts(2018, 12, d, h); };
  // Two windows of six and twelve hours, both without their end points. Each has its own flag, so
  // taking the first gift does not use up the second.
  return (now > at(24, 18) && now < at(25, 0) && PlayerPrefs::GetInt("isGot2018XmasEveGift") == 0) ||
         (now > at(25, 12) && now < at(26, 0) && PlayerPrefs::GetInt("isGot2018XmasGift") == 0);
}

std::shared_ptr<Data::Package> MainSceneHandler::ChoosePromotionPack() const {
  auto root = DataContainer<Data::Root>::Data();
  if (!root) return nullptr;
  const int installed = VersionManager::iInstalledVersion();
  // The first pack in data order wins. It must be on sale, not yet open, not promoted before, and
  // of a release newer than the installed version the manager reports; a pack without a release
  // version is compared as an empty string.
  for (auto& pack : root->packs)
    if (pack && pack->onSale && !pack->record().isOpen &&
        PlayerPrefs::GetInt("isPromotionShown" + pack->name.value_or("")) == 0 &&
        VersionManager::VersionStr2Int(pack->releaseVersion.value_or("")) > installed)
      return pack;
  return nullptr;
}

void MainSceneHandler::RefreshUI() {
  if (ABTestLabel) ABTestLabel->text = PlayerPrefs::GetString("DataSet", "NONE");
  // Kept hidden on each refresh, even when a promotion pack was chosen.
  SetActive(promotionBtn, false);
  const bool done = TutorialDone();
  // Both mode buttons stay hidden until the tutorial is done. Whether a shown one is locked is
  // judged later, on the click.
  if (dailyPuzzleBtn) done ? dailyPuzzleBtn->Show() : dailyPuzzleBtn->Hide();
  if (timeAttackBtn) done ? timeAttackBtn->Show() : timeAttackBtn->Hide();
  SetActive(onCheatCheck, Player::EnableCheat());
}

// Maps the width to height ratio to 0 for the narrowest phone layout and 1 for 3:4 tablets. A 9:16
// screen gives (0.5625 - 0.4620536) / 0.2879464, about 0.35; ratios outside the range are held at
// the ends.
float MainSceneHandler::LayoutFactor(float aspect) { return std::clamp((aspect - 0.4620536f) / 0.2879464f, 0.0f, 1.0f); }

void MainSceneHandler::PlaceTabBar() {
  // The tab bar stands on the bottom edge of the safe area, and above the ad banner's band while
  // banners show.
  const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
  if (w <= 0 || h <= 0) return;
  const engine::Camera* cam = Scene::GetCamera(gameObject());
  const float halfHeight = cam ? cam->orthographicSize : 5 * std::max(1.0f, (9.0f / 16) / (w / h));
  // Remembered so that Update can notice a changed camera and call this again.
  tabBarHalfHeight = halfHeight;
  const float banner = BannerAnchor2::BannerActive() && AdManager::Instance() ? AdManager::GetBannerHeightInPixel() : 0;
  // The larger of the two bands counts, not their sum, because both start at the bottom edge. It
  // is converted from pixels to world units: 120 of 2400 pixels at a half height of 6.25 are
  // 0.625.
  const float bottomInset = std::max({0.0f, engine::Screen::safeArea().y, banner}) / h * 2 * halfHeight;
  // How far the bar moves from its place on a screen of half height 5. In the example, 6.25 - 5 -
  // 0.625 = 0.625 puts the tab area at -5.875. A negative result raises it.
  const float down = halfHeight - 5 - bottomInset;
  if (tapAreaControl) tapAreaControl->transform().localPosition.y = -5.25f - down;
  if (auto* bar = FindDeep(gameObject(), "tabBar")) bar->transform().localPosition.y = -4.3f - down;
}

void MainSceneHandler::FitLayout() {
  hubui::AnchorCorners(offsetUL, offsetUR, Scene::GetCamera(gameObject()));
  PlaceTabBar();
  const float aspect = static_cast<float>(engine::Screen::width()) / static_cast<float>(engine::Screen::height());
  // Narrow screens get fixed places for, in order, the logo, play, daily puzzle and time attack
  // items. On wider ones this block leaves them as they are.
  if (aspect < 0.6f && mainTargetTrs.size() >= 4) {
    mainTargetTrs[0]->localPosition = {0, 1.83f, 1};
    mainTargetTrs[0]->localScale = {0.7f, 0.7f, 0.7f};
    mainTargetTrs[1]->localPosition = {0, 0.44f, -4.5f};
    mainTargetTrs[1]->localScale = {0.8f, 0.8f, 0.8f};
    mainTargetTrs[2]->localPosition = {-2.25f, -2.47f, -28};
    mainTargetTrs[3]->localPosition = {2.25f, -2.47f, -28};
  }
  const float t = LayoutFactor(aspect);
  auto lerp = [t](engine::Vector3 a, engine::Vector3 b) {
    return engine::Vector3{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z)};
  };
  // The rows follow the first eight entries of forIpadObjs, as does the tablet table. For slot 2,
  // tab0, a factor of 0.35 gives x = -2.9 + 0.35 * (-4.98 + 2.9), about -3.63.
  const engine::Vector3 phone[8] = {{-2.56f, -0.233f, -1}, {0.6f, -0.233f, -1}, {-2.9f, 1.74f, -10}, {-0.02f, 1.74f, -10},
                                    {2.9f, 1.74f, -10},    {-0.18f, 0, -5},     {-0.01f, 0, 0},      {0.14f, 0, 0}};
  const engine::Vector3 tablet[8] = {{-3.62f, -0.233f, -1}, {1.49f, -0.233f, -1}, {-4.98f, 1.74f, -10}, {-0.11f, 1.74f, -10},
                                     {4.88f, 1.74f, -10},   {-0.3f, 0, -5},       {-0.05f, 0, 0},       {0.1f, 0, 0}};
  for (size_t i = 0; i < 8 && i < forIpadObjs.size(); ++i)
    if (forIpadObjs[i]) forIpadObjs[i]->transform().localPosition = lerp(phone[i], tablet[i]);
  // The tab backgrounds also grow in width, so the three still meet when their centres move apart.
  for (size_t i = 5; i < 8 && i < forIpadObjs.size(); ++i)
    if (forIpadObjs[i])
      if (auto* spr = forIpadObjs[i]->GetComponent<engine::SpriteRenderer>())
        spr->size = lerp({1.59f, 2.46f, 0}, {2.62f, 2.44f, 0});
  // The press areas follow the width of the backgrounds, keeping the touchable part in line with
  // the visible one.
  for (size_t i = 8; i < 11 && i < forIpadObjs.size(); ++i)
    if (forIpadObjs[i])
      if (auto* box = forIpadObjs[i]->GetComponent<engine::BoxCollider>())
        box->size = lerp({1.79f, 1.27f, 0.2f}, {3.08f, 1.27f, 0.2f});
}

void MainSceneHandler::OnEscape() {
  // A sub-scene shown in place takes the back key itself.
  if (currentScene() && currentScene() != gameObject()) {
    currentScene()->SendMessage("OnEscape");
    return;
  }
  OmbSoundHelper::Play("button_back");
  // The callback captures nothing, so it does not depend on the hub still existing. Only the
  // answer "yes" quits; any other answer or none just plays the sound.
  Scene::ShowPopup("NoticePopup", std::string("Escape"), [](std::any result) {
    OmbSoundHelper::Play("popup");
    if (auto* s = std::any_cast<std::string>(&result); s && *s == "yes") engine::World::Current().RequestQuit();
  });
}

// Sorts clicks by name. The "btn_" prefix is cut off, so "btn_Play" reaches the table as "Play".
// Tabs and the settings button are handled before it because they need the pressed object itself,
// which the table's handlers do not receive.
void MainSceneHandler::OnClick(engine::GameObject* item) {
  if (!item) return;
  std::string name = item->name();
  if (name.rfind("btn_", 0) == 0) name = name.substr(4);
  if (name.rfind("tab", 0) == 0 && tapAreaControl) {
    tapAreaControl->OnClickTap(item);
    return;
  }
  if (name == "Setting") {
    SettingUIControl::OnClickSetting(item);
    return;
  }
  Click(name);
}

// Looks the short name up in a table built on first use. A new button needs an entry here and a
// handler without arguments; an unknown name returns false and does nothing.
bool MainSceneHandler::Click(const std::string& name) {
  static const std::map<std::string, void (MainSceneHandler::*)(), std::less<>> kHandlers = {
      {"Play", &MainSceneHandler::OnClickPlay},
      {"PromotionBtn", &MainSceneHandler::OnClickPromotionBtn},
      {"Shop", &MainSceneHandler::OnClickShop},
      {"Tutorial", &MainSceneHandler::OnClickTutorial},
      {"Skip", &MainSceneHandler::OnClickSkip},
      {"TimeAttackBtn", &MainSceneHandler::OnClickTimeAttackBtn},
      {"DailyPuzzleBtn", &MainSceneHandler::OnClickDailyPuzzleBtn},
      {"ABTest", &MainSceneHandler::OnClickABTest},
      {"OnCheat", &MainSceneHandler::OnClickOnCheat},
      {"DataSync", &MainSceneHandler::OnClickDataSync},
      {"MigDailyTest", &MainSceneHandler::MigDailyTest},
  };
  auto it = kHandlers.find(name);
  if (it == kHandlers.end()) return false;
  (this->*(it->second))();
  return true;
}

void MainSceneHandler::OnClickPlay() {
  OmbSoundHelper::Play("button_click");
  Navigate(gameObject(), "PackageScene", PackAt(1));
}

void MainSceneHandler::OnClickPromotionBtn() {
  OmbSoundHelper::Play("button_click");
  // The pack was chosen at the last entry and is null when none qualified.
  Navigate(gameObject(), "PackageScene", promotionPack);
}

void MainSceneHandler::OnClickShop() {
  OmbSoundHelper::Play("button_click");
  OmbSoundHelper::Play("popup");
  Scene::ShowPopup("StorePopup");
}

void MainSceneHandler::OnClickTutorial() {
  OmbSoundHelper::Play("button_click");
  AnalyticsHelper::LogEvent("tutorial", {std::string("open")});
  // Saved as the tutorial opens, not when it ends, so leaving it halfway still counts as done.
  PlayerPrefs::SetInt("TutoDone", 1);
  PlayerPrefs::Save();
  Scene::ChangeTo("PlayScene", std::vector<std::any>{0, 0, std::string("MainScene")});
}

void MainSceneHandler::OnClickSkip() {
  OmbSoundHelper::Play("button_click");
  AnalyticsHelper::LogEvent("tutorial", {std::string("skip")});
  PlayerPrefs::SetInt("TutoDone", 1);
  PlayerPrefs::Save();
  // Entering again exchanges the tutorial buttons for the normal ones now that the flag is set. It
  // repeats the other entry steps too, including the queued pop-ups.
  OnEnterScene({});
}

void MainSceneHandler::OnClickTimeAttackBtn() {
  // A missing button counts as locked; the player's cheat switch opens the mode regardless.
  if ((timeAttackBtn && !timeAttackBtn->IsLocked()) || Player::EnableCheat()) {
    // Set before navigating, so the flag is already in place when the pack selection is entered.
    Director::isTimeAttackRedirection() = true;
    Navigate(gameObject(), "PackageScene", PackAt(1));
    return;
  }
  Scene::ShowPopup("UnlockEventPopup", std::vector<std::any>{std::string("Time Attack"),
                                                             std::string("Collect 50 stars\nto play Time Attack Mode")});
}

void MainSceneHandler::OnClickDailyPuzzleBtn() {
  if ((dailyPuzzleBtn && !dailyPuzzleBtn->IsLocked()) || Player::EnableCheat()) {
    Navigate(gameObject(), "DailyPuzzleScene", std::string("MainScene"));
    return;
  }
  Scene::ShowPopup("NoticePopup", std::string("DailyPuzzleLock"));
}

// Developer aids: only while the profile enables cheats.
void MainSceneHandler::OnClickABTest() {
  if (!Ombrix::Profile::IsEnableCheat()) return;
  // A data set of "NONE" or "B" changes to "A", and "A" changes to "B".
  const std::string next = PlayerPrefs::GetString("DataSet", "NONE") == "A" ? "B" : "A";
  ABTest::UseDataSet(next);
  RefreshUI();
}

void MainSceneHandler::OnClickOnCheat() {
  if (!Ombrix::Profile::IsEnableCheat()) return;
  // Two separate switches: the profile decides whether this button works, and the player flag it
  // flips is what unlocks the modes.
  Player::SetEnableCheat(!Player::EnableCheat());
  RefreshUI();
}

// Overwrites the daily puzzle and reward prefs with a fixed sample state, so any real progress
// under these keys is lost.
void MainSceneHandler::MigDailyTest() {
  if (!Ombrix::Profile::IsEnableCheat()) return;
  PlayerPrefs::SetInt("startYear", 2021);
  PlayerPrefs::SetInt("startMonth", 6);
  PlayerPrefs::SetString("dailyRewardStartDate", "2021/06/15");
  PlayerPrefs::SetString("isClearedDPLv202106", "766565000000000005659000000000");
  PlayerPrefs::SetString("HAS_UPDATED_DAILYREWARDCOUNTKEY", "TRUE");
  PlayerPrefs::SetInt("daillyPuzzle_played", 1);
  PlayerPrefs::SetInt("dailyPuzzleRewardCount6|2021", 1);
  PlayerPrefs::SetString("datasrewards", "0,0,1,0,1,0,1");
  PlayerPrefs::Save();
}

void MainSceneHandler::OnClickDataSync() {
  if (!DataSyncController::IsDataSyncConnect()) {
    // The answer is not looked at: the player may have connected in the pop-up, so both the coins
    // and the button are refreshed in any case.
    Scene::ShowPopup("DataSyncPopup", std::string(), [this](std::any) {
      if (coinUIControl) coinUIControl->InvalidateItemCount();
      InvalidateDataSyncButton();
    });
    return;
  }
  Scene::ShowPopup("DataSyncResultPopup", std::string("signout"), [this](std::any result) {
    InvalidateDataSyncButton();
    auto* s = std::any_cast<std::string>(&result);
    // In this dialog "no" is the answer that signs out; any other answer, or a close without one,
    // keeps the login.
    if (!s || *s != "no") return;
    auto refresh = [this](std::any) { InvalidateDataSyncButton(); };
    // Logout is called only on an initialised login manager. Otherwise the player is told so, and
    // both result pop-ups refresh the button when they close.
    if (LoginManager::IsInitialized()) {
      LoginManager::Logout();
      Scene::ShowPopup("DataSyncResultPopup", std::string("success_logout"), refresh);
    } else {
      Scene::ShowPopup("DataSyncResultPopup", std::string("not_initialized"), refresh);
    }
  });
}
