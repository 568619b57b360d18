#include "playerdata/sync/data_sync_controller.h"

#include "engine/net/web_request.h"
#include "foundation/runtime/debugger.h"
#include "playerdata/login/login_manager.h"

bool DataSyncController::IsDataSyncConnect() {
  return engine::NetworkSettings::Current().internetReachability != engine::NetworkReachability::NotReachable &&
         LoginManager::IsLoggedIn();
}

void DataSyncController::SelectData(const std::string& fromData, const std::string&, bool) {
  if (!IsDataSyncConnect())
    ZarnPlatform::Diagnostics::Debugger::Warning("DataSyncController.SelectData(" + fromData + "): not connected");
}
