#pragma once
// The cloud data-sync facade over one back end.
#include <memory>
#include <string>

#include "engine/task/task.h"
#include "foundation/runtime/debugger.h"

class DataSyncHelperInstance {
 public:
  using ErrorReason = ZarnPlatform::Diagnostics::ErrorReason;
  virtual ~DataSyncHelperInstance() = default;
  // Removes the player's cloud data kept under that login and sync id.
  virtual engine::Task<ErrorReason> RemoveUserData(std::string bridgeName, std::string uniqueId, std::string syncId) {
    (void)bridgeName, (void)uniqueId, (void)syncId;
    co_return ErrorReason::Fail("no cloud back end");
  }
};

// The cloud back end.
class FirebaseDataSyncHelperInstance : public DataSyncHelperInstance {};

class DataSyncHelper {
 public:
  static void SetInstance(std::shared_ptr<DataSyncHelperInstance> instance);
  static DataSyncHelperInstance* instance();
  // The cloud database address the back end syncs with.
  static void SetDatabaseUrl(const std::string& address);
  static std::string DatabaseUrl();
  // The local sync id the cloud copy is kept under; empty before the first sync.
  static std::string& SyncId();

  // The signed-in bridge name, user id and sync id are all known.
  static bool IsPossibleToRemoveUserData();
  // Removes the cloud data and, on success, forgets the sync ids; "Not PossibleToRemoveUserData"
  // when the check fails.
  static engine::Task<DataSyncHelperInstance::ErrorReason> RemoveUserData();
};
