#include "playerdata/sync/data_sync_helper.h"

#include "engine/core/world.h"
#include "playerdata/login/login_helper.h"
#include "playerdata/sync/data_sync_controller.h"

namespace {

struct DataSyncHelperState {
  std::shared_ptr<DataSyncHelperInstance> instance;
  std::string databaseUrl;
  std::string syncId;
};

DataSyncHelperState& S() { return engine::World::Current().Service<DataSyncHelperState>(); }

}  // namespace

void DataSyncHelper::SetInstance(std::shared_ptr<DataSyncHelperInstance> instance) {
  S().instance = std::move(instance);
}

DataSyncHelperInstance* DataSyncHelper::instance() { return S().instance.get(); }

void DataSyncHelper::SetDatabaseUrl(const std::string& address) { S().databaseUrl = address; }
std::string DataSyncHelper::DatabaseUrl() { return S().databaseUrl; }
std::string& DataSyncHelper::SyncId() { return S().syncId; }

bool DataSyncHelper::IsPossibleToRemoveUserData() {
  return !LoginHelper::LoggedInBridgeName().empty() && !LoginHelper::LoggedInUniqueId().empty() && !SyncId().empty();
}

engine::Task<DataSyncHelperInstance::ErrorReason> DataSyncHelper::RemoveUserData() {
  using Reason = DataSyncHelperInstance::ErrorReason;
  auto backEnd = S().instance;
  if (!IsPossibleToRemoveUserData() || !backEnd) co_return Reason::Fail("Not PossibleToRemoveUserData");
  auto answer = co_await backEnd->RemoveUserData(LoginHelper::LoggedInBridgeName(), LoginHelper::LoggedInUniqueId(), SyncId());
  if (answer.isOk) {
    SyncId().clear();
    DataSyncController::syncIdExternal().clear();
  }
  co_return answer;
}
