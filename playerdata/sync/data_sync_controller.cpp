#include "playerdata/sync/data_sync_controller.h"

#include "engine/net/web_request.h"
#include "foundation/runtime/debugger.h"
#include "metagame/director/director.h"
#include "playerdata/login/login_helper.h"
#include "playerdata/login/login_manager.h"
#include "playerdata/sync/data_sync_helper.h"
#include "presentation/director/scene.h"

namespace {

using Ombrix::Diagnostics::Debugger;
using CONNECT_RESULT = DataSyncController::CONNECT_RESULT;

constexpr const char* kWalletKey = "userdata/wallet";
constexpr const char* kDailyPuzzleKey = "userdata/dailypuzzle";
constexpr const char* kGameDataKey = "userdata/gamedata";

void Report(CONNECT_RESULT result) { DataSyncController::OnConnectNextStep(result); }

}  // namespace

bool DataSyncController::IsDataSyncConnect() {
  return engine::NetworkSettings::Current().internetReachability != engine::NetworkReachability::NotReachable &&
         LoginManager::IsLoggedIn();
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
      fromConflict() = true;
      Report(CoSyncDataRoot(syncId) ? CONNECT_RESULT::TRY_SUCCESS : CONNECT_RESULT::TRY_FAIL);
      return;
    }
    if (syncOption() == "wallet") {
      syncOption().clear();
      UploadWallet(false);
      return;
    }
    if (!isByPlay) {
      isRetrieveLock() = true;
      Scene::Lock("retrieve data..");
    }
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

void DataSyncController::OnConnectNextStep(CONNECT_RESULT result) {
  switch (result) {
    case CONNECT_RESULT::NETWORK_FAIL: Scene::ShowPopup("DataSyncNotiPopup", std::string("network")); break;
    case CONNECT_RESULT::OS_ISSUE: Scene::ShowPopup("DataSyncNotiPopup", std::string("os")); break;
    case CONNECT_RESULT::TRY_SUCCESS: OnCloseWithCase(true); break;
    case CONNECT_RESULT::TRY_FAIL: OnCloseWithCase(false); break;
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
  if (!onCancelSync()) return;
  LoginHelper::Logout();
  onCancelSync() = false;
  if (Scene::IsPopupOpen("DataSyncPopup")) Scene::ClosePopup("DataSyncPopup");
}
