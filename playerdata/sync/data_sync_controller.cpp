#include "playerdata/sync/data_sync_controller.h"

#include "foundation/runtime/debugger.h"

bool DataSyncController::IsDataSyncConnect() { return false; }

void DataSyncController::SelectData(const std::string& fromData, const std::string&, bool) {
  if (!IsDataSyncConnect())
    ZarnPlatform::Diagnostics::Debugger::Warning("DataSyncController.SelectData(" + fromData + "): not connected");
}
