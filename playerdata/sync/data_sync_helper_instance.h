/*
 * Sets the contract between the sync facade and whatever carries its requests. Requests take their
 * strings by value and answer through a callback, except for account removal, which is a task to
 * await. A callback may run inside the call, as the mock's do, or later, so a caller must have its
 * state in order before it makes the request. The root paths are plain stored settings shared by
 * every implementation.
 */
#pragma once
// The back end of the data-sync client, and the mock that answers every call at once with a
// failure (used when no back end has been set).
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/task/task.h"
#include "foundation/runtime/debugger.h"
#include "playerdata/sync/sync_result.h"

// Abstract; the facade holds it through a shared pointer and works with one at a time.
class DataSyncHelperInstance {
 public:
  using ErrorReason = ZarnPlatform::Diagnostics::ErrorReason;
  using ResultPtr = std::shared_ptr<SyncResult>;
  using IdCallback = std::function<void(std::optional<std::string> fixedSyncId)>;
  using SyncCallback = std::function<void(ResultPtr)>;
  using UniqueSyncCallback = std::function<void(ResultPtr, std::optional<std::string> fixedNewSyncId)>;
  using BoolCallback = std::function<void(bool)>;

  virtual ~DataSyncHelperInstance() = default;

  // Not virtual: the path is only stored, and an implementation reads the field when it needs it.
  void SetUserDataRootPath(const std::string& rootPath) { userDataRootPath = rootPath; }
  void SetOccupiedSyncIdRootPath(const std::string& rootPath) { occupiedSyncIdRootPath = rootPath; }

  // The callback gets the id to use from now on; no value or an empty one means none was found.
  virtual void MigrateSyncId(std::string bridgeName, std::string uniqueId, std::string fbUserId, IdCallback callback) = 0;
  // Pull for a client that knows its sync id but has no stored login pair.
  virtual void SyncWithSyncId(std::string deviceId, std::string syncId, std::string key, SyncCallback callback) = 0;
  // Pull by login. The facade passes "none" as customSyncId when it proposes no id, and a
  // non-empty fixedNewSyncId overrides the one it proposed.
  virtual void SyncWithUniqueId(std::string deviceId, std::string bridgeName, std::string uniqueId, std::string key,
                                std::string fbUserId, std::string customSyncId, UniqueSyncCallback callback) = 0;
  // The facade asks this before each pull, save and removal of a document, so it should answer
  // quickly and without waiting.
  virtual bool IsPossibleToSync() = 0;
  virtual void SaveData(std::string key, std::string deviceId, std::string syncId, std::string jsonStr,
                        BoolCallback callback) = 0;
  virtual void RemoveData(std::string key, std::string deviceId, std::string syncId, BoolCallback callback) = 0;
  // May also end in an exception, which the facade reports and passes on.
  virtual engine::Task<ErrorReason> RemoveUserData(std::string bridgeName, std::string uniqueId, std::string syncId) = 0;
  virtual void SaveSyncId(std::string newSyncId, std::string bridgeName, std::string uniqueId, BoolCallback callback) = 0;
  // True means a duplicate login; the facade's next pull then goes by the login pair.
  virtual void CheckDuplicateLogin(std::string syncId, std::string bridgeName, std::string uniqueId,
                                   BoolCallback callback) = 0;
  // Empty by default, so an implementation that uses no URL need not override these two.
  virtual void SetDatabaseUrl(const std::string&) {}
  virtual void SetFunctionUrl(const std::string&) {}

  // Defaults that hold until the setters above are called.
  std::string userDataRootPath = "user_root";
  std::string occupiedSyncIdRootPath = "occupied_syncid";
  bool isWritable = true;
};

class MockDataSyncHelperInstance : public DataSyncHelperInstance {
 public:
  void MigrateSyncId(std::string bridgeName, std::string uniqueId, std::string fbUserId, IdCallback callback) override;
  void SyncWithSyncId(std::string deviceId, std::string syncId, std::string key, SyncCallback callback) override;
  void SyncWithUniqueId(std::string deviceId, std::string bridgeName, std::string uniqueId, std::string key,
                        std::string fbUserId, std::string customSyncId, UniqueSyncCallback callback) override;
  bool IsPossibleToSync() override;
  void SaveData(std::string key, std::string deviceId, std::string syncId, std::string jsonStr,
                BoolCallback callback) override;
  void RemoveData(std::string key, std::string deviceId, std::string syncId, BoolCallback callback) override;
  engine::Task<ErrorReason> RemoveUserData(std::string bridgeName, std::string uniqueId, std::string syncId) override;
  void SaveSyncId(std::string newSyncId, std::string bridgeName, std::string uniqueId, BoolCallback callback) override;
  void CheckDuplicateLogin(std::string syncId, std::string bridgeName, std::string uniqueId,
                           BoolCallback callback) override;
  void SetDatabaseUrl(const std::string& url) override;
  void SetFunctionUrl(const std::string& url) override;
};
