#include "playerdata/sync/data_sync_helper.h"

#include "engine/core/world.h"

namespace {

struct DataSyncHelperState {
  std::shared_ptr<DataSyncHelperInstance> instance;
  std::string databaseUrl;
};

DataSyncHelperState& S() { return engine::World::Current().Service<DataSyncHelperState>(); }

}  // namespace

void DataSyncHelper::SetInstance(std::shared_ptr<DataSyncHelperInstance> instance) {
  S().instance = std::move(instance);
}

DataSyncHelperInstance* DataSyncHelper::instance() { return S().instance.get(); }

void DataSyncHelper::SetDatabaseUrl(const std::string& address) { S().databaseUrl = address; }
std::string DataSyncHelper::DatabaseUrl() { return S().databaseUrl; }
