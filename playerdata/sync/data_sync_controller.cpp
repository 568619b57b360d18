/*
 * Connects an account and reconciles the device's saves with the server's. ConnectProcess logs in,
 * then CoSyncProgress pulls wallet, daily puzzle and game data in turn, staging what it finds in
 * PlayerPrefs and uploading what the server lacks. When game data was found, CheckConflict asks
 * the player which side to keep and SelectData applies the staged copies or uploads the local
 * ones. Outcomes come back through OnConnectNextStep, which opens the pop-ups or finishes a
 * cancel. The steps share flags and the sync id kept per World, so a flag must be set before the
 * step that reads it.
 */
#include "playerdata/sync/data_sync_controller.h"

#include "engine/net/web_request.h"
#include "engine/prefs/prefs_store.h"
#include "foundation/runtime/debugger.h"
#include "foundation/startup/platform.h"
#include "metagame/director/director.h"
#include "metagame/settings/setting_popup_handler.h"
#include "playerdata/login/login_helper.h"
#include "playerdata/login/login_manager.h"
#include "playerdata/sync/data_sync_helper.h"
#include "playerdata/sync/data_sync_popups.h"
#include "presentation/director/scene.h"

namespace {

using Ombrix::Diagnostics::Debugger;
using CONNECT_RESULT = DataSyncController::CONNECT_RESULT;

constexpr const char* kWalletKey = "userdata/wallet";
constexpr const char* kDailyPuzzleKey = "userdata/dailypuzzle";
constexpr const char* kGameDataKey = "userdata/gamedata";

void Report(CONNECT_RESULT result) { DataSyncController::OnConnectNextStep(result); }

std::string Text(const std::any& value) {
  // The pointer form of any_cast gives null on another type instead of throwing, so a pop-up
  // closed without a text answer reads as an empty string.
  const auto* text = std::any_cast<std::string>(&value);
  return text ? *text : std::string();
}

// The player cancelled the choice: the account is logged out again.
void Cancel() {
  // Must be set before the report: OnCloseWithCase logs out on a failure only when it finds this
  // flag raised.
  DataSyncController::onCancelSync() = true;
  Report(CONNECT_RESULT::TRY_FAIL);
}

// One pull under a curtain, waiting frame by frame for its answer.
engine::Task<> CoPull(const char* key, const char* lockText, const char* stageKey, std::function<void()> upload,
                      std::function<void()> found) {
  Scene::Lock(lockText);
  // Shared by the waiting coroutine and the answer's callback, so the flag stays alive for
  // whichever of them ends last.
  auto done = std::make_shared<bool>(false);
  DataSyncHelper::Sync(key, [=](std::shared_ptr<SyncResult> result) {
    DataSyncController::syncIdExternal() = result->SyncId().value_or("");
    // Lifted before the result is looked at, so each outcome frees the screen and a pop-up opened
    // by found does not come up under the curtain.
    Scene::Unlock();
    switch (result->Type()) {
      case SyncResult::TYPE::SUCCESS:
        engine::PlayerPrefs::SetString(stageKey, result->GetRawJsonValue().value_or(""));
        engine::PlayerPrefs::Save();
        DataSyncController::checkResolve() = true;
        if (found) found();
        break;
      case SyncResult::TYPE::DUPLICATE_LOGIN:
        DataSyncController::successSyncProcess() = false;
        LoginHelper::Logout();
        break;
      // The server has no copy, so the device's goes up and nothing is staged. As found does not
      // run, missing game data means the player is not asked to choose.
      case SyncResult::TYPE::NOT_EXIST:
        upload();
        DataSyncHelper::UploadLocalSyncId({});
        break;
      default: DataSyncController::successSyncProcess() = false; break;
    }
    *done = true;
  });
  while (!*done) co_await engine::NextFrame();
}

// The account pop-up follows the login state when its handler exists.
void RefreshAccountMenus() {
  if (auto* account = DataSyncPopupHandler::Instance()) account->RefreshMenus();
}

}  // namespace

bool DataSyncController::IsDataSyncConnect() {
  return engine::NetworkSettings::Current().internetReachability != engine::NetworkReachability::NotReachable &&
         LoginManager::IsLoggedIn();
}

engine::Task<> DataSyncController::ConnectProcess(bool isFb) {
  if (engine::NetworkSettings::Current().internetReachability == engine::NetworkReachability::NotReachable) {
    Report(CONNECT_RESULT::NETWORK_FAIL);
    co_return;
  }
  // Coming back from the sign-in screen is no resume of the game.
  Ombrix::Platform::SetRecoverPoint("datasync");
  if (IsDataSyncConnect()) co_return;
  Scene::Lock("wait");
  if (LoginManager::IsLoggedIn()) {
    LoginManager::Logout();
    co_await engine::Delay(1.0);
  }
  // Runs once the login has answered. The curtain goes first on both outcomes, and the pulls then
  // put up their own, one each.
  DoLogin(isFb, [isFb](bool ok) {
    Scene::Unlock();
    if (!ok) {
      Report(isFb ? CONNECT_RESULT::NOTICE_CONNECT_FACEBOOK : CONNECT_RESULT::NOTICE_CONNECT_APPLE);
      return;
    }
    RefreshAccountMenus();
    if (Scene::IsPopupOpen("DataSyncPopup")) Scene::ClosePopup("DataSyncPopup");
    CoSyncProgress("check").Forget();
  });
}

void DataSyncController::DoLogin(bool isFb, std::function<void(bool)> result) {
  if (Scene::IsLocked()) {
    Scene::Unlock();
    Scene::Lock("try login..");
  }
  if (LoginManager::IsInitialized()) {
    if (isFb) LoginManager::LoginWithFacebook(std::move(result));
    else LoginManager::LoginWithApple(std::move(result));
    return;
  }
  // The caller gets its false only when this pop-up closes; for ConnectProcess that is the moment
  // its retry notice appears.
  Scene::Unlock();
  Scene::ShowPopup("DataSyncResultPopup", std::string("not_initialized"), [result](std::any) {
    if (result) result(false);
  });
}

void DataSyncController::SelectData(const std::string& fromData, const std::string& syncId, bool isByPlay) {
  if (!IsDataSyncConnect()) {
    ZarnPlatform::Diagnostics::Debugger::Warning("DataSyncController.SelectData(" + fromData + "): not connected");
    return;
  }
  try {
    if (fromData == "server") {
      Director::SyncWallet(syncId, false);
      SyncDailyPuzzle(syncId);
      // Must precede CoSyncDataRoot, which adopts the server's sync id only when this is set. The
      // reported outcome is that of the game data alone.
      fromConflict() = true;
      Report(CoSyncDataRoot(syncId) ? CONNECT_RESULT::TRY_SUCCESS : CONNECT_RESULT::TRY_FAIL);
      return;
    }
    // A one-time request: the option is emptied before the upload, so the next call uploads all
    // three saves again.
    if (syncOption() == "wallet") {
      syncOption().clear();
      UploadWallet(false);
      return;
    }
    if (!isByPlay) {
      isRetrieveLock() = true;
      Scene::Lock("retrieve data..");
    }
    // The three saves start without waiting for each other. Only the game data is marked as the
    // last action, so its answer registers the sync id, lifts the curtain and reports success; the
    // other two report only a failure.
    UploadWallet(false);
    UploadDailyPuzzle();
    UploadGameData(true, isByPlay);
  } catch (const std::exception& e) {
    Debugger::Error(std::string("DataSyncController.SelectData: ") + e.what());
    Report(CONNECT_RESULT::TRY_FAIL);
  }
}

void DataSyncController::UploadWallet(bool resultpopup) {
  DataSyncHelper::SaveJson(kWalletKey, WalletToString(), [resultpopup](bool ok) {
    if (resultpopup) Report(ok ? CONNECT_RESULT::TRY_SUCCESS : CONNECT_RESULT::TRY_FAIL);
    else if (!ok) Report(CONNECT_RESULT::TRY_FAIL);
  });
}

void DataSyncController::UploadDailyPuzzle() {
  DataSyncHelper::SaveJson(kDailyPuzzleKey, DailyPuzzleToString(), [](bool ok) {
    if (!ok) Report(CONNECT_RESULT::TRY_FAIL);
  });
}

void DataSyncController::UploadGameData(bool lastAction, bool isPlay) {
  std::string document;
  try {
    document = DataRootToString();
  } catch (const std::exception& e) {
    Debugger::Error(std::string("DataSyncController.UploadGameData: ") + e.what());
    if (!isPlay) Report(CONNECT_RESULT::TRY_FAIL);
    return;
  }
  DataSyncHelper::SaveJson(kGameDataKey, document, [lastAction, isPlay](bool ok) {
    // Stays empty when there is nothing to tell. From CoSyncProgress (false, false) a good save
    // reports nothing and a bad one TRY_FAIL; from a play's upload (true, true) a good save still
    // registers the sync id, but no outcome is reported.
    std::optional<CONNECT_RESULT> taken;
    if (lastAction) {
      if (ok) DataSyncHelper::UploadLocalSyncId({});
      taken = ok ? CONNECT_RESULT::TRY_SUCCESS : CONNECT_RESULT::TRY_FAIL;
      if (isRetrieveLock()) {
        Scene::Unlock();
        isRetrieveLock() = false;
      }
    } else if (!ok) {
      taken = CONNECT_RESULT::TRY_FAIL;
    }
    if (taken && !isPlay) Report(*taken);
  });
}

engine::Task<> DataSyncController::CoSyncProgress(std::string type) {
  checkResolve() = false;
  if (engine::NetworkSettings::Current().internetReachability == engine::NetworkReachability::NotReachable) {
    Report(CONNECT_RESULT::NETWORK_FAIL);
    co_return;
  }
  // Raised before the first pull and only lowered by a failing one, so a single failure marks the
  // whole run even though the later pulls still go on.
  successSyncProcess() = true;
  try {
    // Named, not temporaries: a temporary argument of a co_await is not safe with g++ 12.
    std::function<void()> uploadWallet = [] { UploadWallet(false); };
    std::function<void()> uploadDaily = [] { UploadDailyPuzzle(); };
    std::function<void()> uploadGameData = [] { UploadGameData(false, false); };
    std::function<void()> none, check = [type] { CheckConflict(type); };
    engine::Task<> wallet = CoPull(kWalletKey, "sync wallet..", "Wallet", uploadWallet, none);
    co_await wallet;
    engine::Task<> daily = CoPull(kDailyPuzzleKey, "sync dailypuzzle..", "DailyPuzzle", uploadDaily, none);
    co_await daily;
    // Comes last because its found callback opens the choice, and adopting the server's side then
    // reads the daily puzzle text staged by the pull before it.
    engine::Task<> gameData = CoPull(kGameDataKey, "sync game data..", "DataRoot", uploadGameData, check);
    co_await gameData;
  } catch (const std::exception& e) {
    Debugger::Error(std::string("DataSyncController.CoSyncProgress: ") + e.what());
  }
}

void DataSyncController::CheckConflict(const std::string& type) {
  if (type == "local") {
    SelectData("local", syncIdExternal(), false);
    return;
  }
  // The choice is offered only after a run without failures. If the wallet pull failed but game
  // data was found, successSyncProcess is false here, so Cancel reports TRY_FAIL and the account
  // is logged out.
  if (type != "check" || !checkResolve() || !successSyncProcess()) return Cancel();
  const bool shown = Scene::ShowPopup("DataResolvePopup", {}, [](std::any answer) {
    const std::string from = Text(answer);
    if (from != "server" && from != "local") return Cancel();
    const bool confirmShown = Scene::ShowPopup("DataSyncConfirmPopup", from, [from](std::any confirmed) {
      if (Text(confirmed) == "confirm") SelectData(from, syncIdExternal(), false);
      else Cancel();
    });
    if (!confirmShown) Cancel();
  });
  // A pop-up that was not shown will give no answer, so the cancel is made here; otherwise the
  // account would stay logged in with the conflict open.
  if (!shown) Cancel();
}

void DataSyncController::OnConnectNextStep(CONNECT_RESULT result) {
  RefreshAccountMenus();
  switch (result) {
    case CONNECT_RESULT::NETWORK_FAIL: Scene::ShowPopup("DataSyncNotiPopup", std::string("network")); break;
    case CONNECT_RESULT::OS_ISSUE: Scene::ShowPopup("DataSyncNotiPopup", std::string("os")); break;
    case CONNECT_RESULT::TRY_SUCCESS: OnCloseWithCase(true); break;
    case CONNECT_RESULT::TRY_FAIL: OnCloseWithCase(false); break;
    case CONNECT_RESULT::NOTICE_CONNECT_FACEBOOK:
    case CONNECT_RESULT::NOTICE_CONNECT_APPLE: {
      const bool isFb = result == CONNECT_RESULT::NOTICE_CONNECT_FACEBOOK;
      const std::string kind = isFb ? "facebook" : "apple";
      Scene::ShowPopup("DataSyncNotiPopup", kind, [isFb, kind](std::any answer) {
        // The notice answers with its own kind when the player wants a retry, which starts the
        // whole connect again; any other answer closes the sync pop-up.
        if (Text(answer) == kind) ConnectProcess(isFb).Forget();
        else if (Scene::IsPopupOpen("DataSyncPopup")) Scene::ClosePopup("DataSyncPopup");
      });
      break;
    }
    default: break;
  }
}

void DataSyncController::OnCloseWithCase(bool success) {
  if (success) {
    Scene::ShowPopup("DataSyncResultPopup", std::string("success"), [](std::any) {
      if (Scene::IsPopupOpen("DataSyncPopup")) Scene::ClosePopup("DataSyncPopup");
    });
    return;
  }
  // A failure that no cancel raised, such as a refused upload, stops here: the login stays. After
  // a cancel the flag is lowered again, so that a later failure does not log the player out.
  if (!onCancelSync()) return;
  LoginHelper::Logout();
  onCancelSync() = false;
  if (auto* settings = SettingPopupHandler::Instance()) settings->InvalidateDataSyncButton();
  if (Scene::IsPopupOpen("DataSyncPopup")) Scene::ClosePopup("DataSyncPopup");
}
