/*
 * Drives the settings pop-up: clicks are dispatched by object name, change a setting or start a
 * flow, and the icons are then redrawn from the stored state. Flows that outlast a click, such as
 * data sync and account deletion, run through callbacks or tasks that reach the pop-up through the
 * world's Instance slot or do not need it. Account deletion leaves a stored mark that
 * CheckAccountDeletion reads on a later start. Scene and screen locks taken along the way have to
 * be released by the same flow.
 */
#include "metagame/settings/setting_popup_handler.h"

#include <vector>

#include "analytics/analytics_helper.h"
#include "analytics/consent/account_deletion_helper.h"
#include "analytics/consent/omb_consent.h"
#include "analytics/help/help.h"
#include "devtools/cheat/cheat_pad_handler.h"
#include "economy/ads/ad_manager.h"
#include "economy/store/tollivan.h"
#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/net/web_request.h"
#include "engine/prefs/prefs_store.h"
#include "engine/render/renderers.h"
#include "foundation/startup/platform.h"
#include "foundation/startup/profile.h"
#include "live/notifications/daily_reward_push.h"
#include "live/notifications/push_manager.h"
#include "live/notifications/wake_up_push.h"
#include "metagame/director/app_types.h"
#include "metagame/director/director.h"
#include "metagame/helpers/screen_helpers.h"
#include "metagame/helpers/selection_helpers.h"
#include "metagame/hub/main_scene_handler.h"
#include "metagame/hub/stand_ins.h"
#include "metagame/settings/season_cheat_popup_handler.h"
#include "playerdata/login/login_helper.h"
#include "playerdata/login/login_manager.h"
#include "playerdata/sync/data_sync_controller.h"
#include "playerdata/sync/data_sync_helper.h"
#include "presentation/director/scene.h"
#include "presentation/services/localization_helper.h"
#include "presentation/services/omb_sound_helper.h"
#include "presentation/widgets/screen_lock.h"
#include "puzzle/play/play_scene_handler.h"

namespace {

using engine::PlayerPrefs;
using ZarnModule::Core::ScreenLock;
using ZarnPlatform::Diagnostics::Debugger;
constexpr const char* kPopup = "SettingPopup";

using selection::Show;

void SetSprite(engine::SpriteRenderer* r, const char* name) {
  if (r) r->spriteName = name;
}

void SkipInterstitial(float seconds) {
  if (auto* ads = AdManager::Instance()) ads->SkipInterstitial(seconds);
}

// A payload of another type, or none, reads as an empty string and so matches no named result.
std::string Str(const std::any& a) {
  auto* s = std::any_cast<std::string>(&a);
  return s ? *s : "";
}

}  // namespace

SettingPopupHandler::SettingPopupHandler() {
  OnMessage("OnEscape", [this](const std::any&) { OnEscape(); });
  OnMessage("OnClick", [this](const std::any& item) {
    if (auto* go = std::any_cast<engine::GameObject*>(&item)) OnClick(*go);
  });
}

void SettingPopupHandler::Awake() {
  Instance() = this;
  auto* root = gameObject();
  txtSyncButton = selection::ChildComponent<engine::TextMesh>(root, "DataSyncBtn_label");
  connectObjs = {selection::Child(root, "connectApple"), selection::Child(root, "connectOther")};
  // The three icons share the name "icon", so each is looked up under its own button rather than
  // under the root.
  SFXSpr = selection::ChildComponent<engine::SpriteRenderer>(selection::Child(root, "SFXBtn"), "icon");
  BGMSpr = selection::ChildComponent<engine::SpriteRenderer>(selection::Child(root, "BGMBtn"), "icon");
  NotiSpr = selection::ChildComponent<engine::SpriteRenderer>(selection::Child(root, "NotiBtn"), "icon");
  consentBtn = selection::Child(root, "PrivatePolicy");
  connectBtn = selection::Child(root, "DataSyncBtn");
  seasonCheat = selection::Child(root, "seasonCheat");
  langCheat = selection::Child(root, "langCheat");
}

void SettingPopupHandler::OnDestroy() {
  // The slot is cleared only by its current owner; otherwise destroying an older pop-up would
  // erase a newer one that had already taken it.
  if (Instance() == this) Instance() = nullptr;
}

void SettingPopupHandler::OnEnterPopup(std::any param) {
  ScreenLog::Get().opened.push_back({name(), param});
  RefreshUI();
  InvalidateDataSyncButton();
}

void SettingPopupHandler::OnLeavePopup() {
  SkipInterstitial(60);
  // The sign-in state can change while the settings are open, so the hub's own sync button is
  // brought up to date too.
  if (auto* hub = MainSceneHandler::Instance()) hub->InvalidateDataSyncButton();
}

void SettingPopupHandler::Close() {
  if (Scene::ClosePopup(kPopup, std::string("close"))) ScreenLog::Get().closed.push_back({kPopup, std::string("close")});
}

void SettingPopupHandler::OnEscape() {
  OmbSoundHelper::Play("button_back");
  Close();
}

void SettingPopupHandler::RefreshUI() {
  SetSprite(SFXSpr, OmbSoundHelper::EnableSFX() ? "icn_sfx" : "icn_sfx_off");
  SetSprite(BGMSpr, OmbSoundHelper::EnableBGM() ? "icn_sound" : "icn_sound_off");
  SetSprite(NotiSpr, Player::EnableNoti() ? "icn_noti" : "icon_noti_off");
  Show(consentBtn, Ombrix::Platform::IsEU());
  const bool cheat = Ombrix::Profile::IsEnableCheat();
  Show(seasonCheat, cheat);
  Show(langCheat, cheat);
}

void SettingPopupHandler::InvalidateDataSyncButton() {
  Show(connectBtn, MultiPlatformUtility::IsDataSyncSupported());
  // Both marks are hidden first so that at most one ends up visible. Connected with Apple gives
  // "Sign Out" and mark 0, connected otherwise gives mark 1, and not connected gives "Data Sync"
  // with no mark.
  for (auto* mark : connectObjs) Show(mark, false);
  const bool connected = DataSyncController::IsDataSyncConnect();
  if (txtSyncButton) txtSyncButton->text = LocalizationHelper::GetString(connected ? "Sign Out" : "Data Sync");
  if (connected) Show(connectObjs[Director::IsConnectApple() ? 0 : 1], true);
}

void SettingPopupHandler::SwitchNotifications() {
  // The new value is the opposite of the stored one: if notifications are enabled now, this is
  // false and the cancelling branch runs.
  const bool on = !Player::EnableNoti();
  Player::SetEnableNoti(on);
  auto* wakeUp = WakeUpPush::Instance();
  if (on) {
    if (wakeUp->HasRegistered()) wakeUp->Refresh();
    else wakeUp->Register();
    PushManager::RegisterAll();
  } else {
    wakeUp->UnRegisterAll();
    PushManager::UnRegisterAll();
    DailyRewardPush::UnRegisterAll();
  }
}

void SettingPopupHandler::OnClick(engine::GameObject* item) {
  if (!item) return;
  const std::string n = item->name();
  if (n == "BGMBtn") {
    OmbSoundHelper::Play("button_click");
    const bool on = !OmbSoundHelper::EnableBGM();
    OmbSoundHelper::SetEnableBGM(on);
    Director::OnTurnBGM(on);
  } else if (n == "SFXBtn") {
    OmbSoundHelper::Play("button_click");
    OmbSoundHelper::SetEnableSFX(!OmbSoundHelper::EnableSFX());
  } else if (n == "NotiBtn") {
    OmbSoundHelper::Play("button_click");
    SwitchNotifications();
  } else if (n == "ThemeBtn") {
    OmbSoundHelper::Play("button_click");
    Scene::ShowPopup("ThemePopup");
  } else if (n == "TutoBtn") {
    OmbSoundHelper::Play("button_click");
    Close();
    // The scene name is read before the change and passed on as the third parameter. Coming from
    // "PlayScene", the running stage is reported as ended and its level saved before that scene is
    // left.
    auto current = Scene::CurrentScene();
    const std::string from = current ? current->name() : "";
    if (from == "PlayScene") {
      AnalyticsHelper::EndStageEvent(false, 1, 0, 2147483647);
      PlaySceneHandler::SaveLastLevel();
    }
    Scene::ChangeTo("PlayScene", std::vector<std::any>{0, 0, from});
  } else if (n == "DataSyncBtn") {
    OmbSoundHelper::Play("button_click");
    DataSyncFlow();
  } else if (n == "DeleteAccount") {
    DeleteAccountFlow().Forget();
  } else if (n == "RateBtn") {
    OmbSoundHelper::Play("button_click");
    ZarnPlatform::Store::Tollivan::OpenStore(std::nullopt, true);
  } else if (n == "PrivatePolicy") {
    OmbSoundHelper::Play("button_click");
    Scene::Lock();
    // The lock taken above is released by this callback, so the scene stays locked until the
    // consent window reports back.
    OmbConsentHelper::ShowOptOutAdsSetting([] { Scene::Unlock(); });
  } else if (n == "ContactBtn") {
    OmbSoundHelper::Play("button_click");
    Help::ShowHelp();
  } else if (n == "seasonCheat") {
    OmbSoundHelper::Play("button_click");
    Scene::ShowPopup(SeasonCheatPopupHandler::kPopup);
  } else if (n == "langCheat") {
    if (auto* lang = item->GetComponent<LanguageCheat>()) lang->OnClickLanguage(item);
  } else if (n == "btn_x") {
    OmbSoundHelper::Play("button_back");
    Close();
  }
  // The pop-up may be gone (the tutorial); refresh only a live one.
  if (Instance() == this) RefreshUI();
}

void SettingPopupHandler::DataSyncFlow() {
  // The callback captures nothing and looks the pop-up up when it runs, because the pop-up may
  // have been destroyed by then.
  auto refresh = [](std::any) {
    if (auto* self = Instance()) self->InvalidateDataSyncButton();
  };
  if (!DataSyncController::IsDataSyncConnect()) {
    Scene::ShowPopup("DataSyncPopup", std::string(), refresh);
    return;
  }
  Scene::ShowPopup("DataSyncResultPopup", std::string("signout"), [refresh](std::any result) {
    // The result "no" is the one that logs out; other results go straight to the refresh below.
    // After "no" the button is refreshed at once and again when the follow-up window closes.
    if (Str(result) == "no") {
      if (LoginManager::IsInitialized()) {
        LoginManager::Logout();
        Scene::ShowPopup("DataSyncResultPopup", std::string("success_logout"), refresh);
      } else {
        Scene::ShowPopup("DataSyncResultPopup", std::string("not_initialized"), refresh);
      }
    }
    refresh({});
  });
}

// The order matters: cloud data goes first, and a failure there returns before the account is
// touched, so the login remains for another try. Without a login both remote steps are skipped and
// the result is still Ok.
engine::Task<SettingPopupHandler::ErrorReason> SettingPopupHandler::DeleteAccount() {
  if (LoginHelper::IsLogin()) {
    if (DataSyncHelper::IsPossibleToRemoveUserData()) {
      auto removed = co_await DataSyncHelper::RemoveUserData();
      if (!removed.isOk) co_return removed;
    }
    auto deleted = co_await LoginHelper::DeleteUser();
    if (!deleted.isOk) co_return deleted;
  }
  // The mark is written after the remote steps have succeeded and saved at once, since
  // DeleteAccountFlow goes on to ask the world to quit.
  PlayerPrefs::SetInt(AccountDeletedKey, 1);
  PlayerPrefs::Save();
  AnalyticsHelper::LogAccountDeleteSucceed("");
  co_return ErrorReason::Ok();
}

engine::Task<> SettingPopupHandler::DeleteAccountFlow() {
  if (engine::NetworkSettings::Current().internetReachability == engine::NetworkReachability::NotReachable) {
    Scene::ShowPopup("DataSyncNotiPopup", std::string("network"));
    co_return;
  }
  Scene::Lock();
  // Starts as false so that an exception from the confirmation window counts as a refusal.
  bool confirmed = false;
  try {
    confirmed = co_await AccountDeletionHelper::Show();
  } catch (const std::exception& e) {
    Debugger::Error(std::string("Account deletion confirmation failed: ") + e.what());
  }
  if (!confirmed) {
    Scene::Unlock();
    co_return;
  }
  SkipInterstitial(60);
  ScreenLock::Lock(true);
  // The outcome is kept in a variable because C++ does not allow co_await inside a catch handler.
  // A thrown failure thus becomes an ordinary failed result and reaches the same failure window.
  ErrorReason result;
  try {
    result = co_await DeleteAccount();
  } catch (const std::exception& e) {
    result = ErrorReason::Fail(e.what());
  } catch (...) {
    result = ErrorReason::Fail("unknown failure");
  }
  // The screen lock ends before the closing windows appear, while the scene lock is held until
  // they are done.
  ScreenLock::Unlock();
  // A standard exception from either window is logged and control still reaches the scene unlock.
  // If the completion window throws, the quit request is skipped, but the deletion mark is already
  // stored.
  try {
    if (result.isOk) {
      co_await AccountDeletionHelper::ShowCompleteAndQuitPopup();
      engine::World::Current().RequestQuit();
    } else {
      Debugger::Error("Account deletion failed: " + result.reason);
      co_await AccountDeletionHelper::ShowFailPopup(result);
    }
  } catch (const std::exception& e) {
    Debugger::Error(std::string("Account deletion window failed: ") + e.what());
  }
  Scene::Unlock();
}

void SettingPopupHandler::CheckAccountDeletion() {
  // A missing mark reads as 0 and nothing is wiped. DeleteAll removes the mark along with the
  // rest, so the wipe does not repeat at the following start.
  if (PlayerPrefs::GetInt(AccountDeletedKey, 0) == 0) return;
  PlayerPrefs::DeleteAll();
  PlayerPrefs::Save();
}

void SettingPopupHandler::Update() {
  passTime() += world().clock().deltaTime();
  // Back keys are handled at least one second apart. A release 0.4 s after the last handled one is
  // dropped, not queued; one at 1.2 s is handled and restarts the count.
  if (!engine::Input::BackKeyReleased() || passTime() < 1) return;
  passTime() = 0;
  Recover().Forget();
}

// Uses no member state, so it can finish after the pop-up is gone. The scene unlock follows the
// delay whether or not a deletion window was found and destroyed.
engine::Task<> SettingPopupHandler::Recover() {
  if (auto* root = AccountDeletionHelper::Root()) {
    engine::World::Current().DestroyImmediate(root);
    SkipInterstitial(60);
    ScreenLock::Lock(true);
    ScreenLock::Unlock();
  }
  co_await engine::Delay(0.1);
  Scene::Unlock();
}
