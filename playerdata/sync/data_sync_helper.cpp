#include "playerdata/sync/data_sync_helper.h"

#include "engine/core/world.h"

namespace {

struct DataSyncHelperState {
  std::shared_ptr<DataSyncHelperInstance> instance;
};

DataSyncHelperState& S() { return engine::World::Current().Service<DataSyncHelperState>(); }

}  // namespace

void DataSyncHelper::SetInstance(std::shared_ptr<DataSyncHelperInstance> instance) {
  S().instance = std::move(instance);
}

DataSyncHelperInstance* DataSyncHelper::instance() { return S().instance.get(); }
