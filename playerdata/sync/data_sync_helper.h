#pragma once
// The cloud data-sync facade: owns the device and sync ids of this installation, follows the
// login events, and pulls, saves and removes the player's documents through one back end.
#include <functional>
#include <memory>
#include <string>

#include "engine/task/task.h"
#include "playerdata/sync/data_sync_helper_instance.h"

class DataSyncHelper {
 public:
  using ErrorReason = DataSyncHelperInstance::ErrorReason;
  static constexpr const char* SyncIdKey = "DSH_SYNC_ID";
  static constexpr const char* DeviceIdKey = "DSH_DEVICE_ID";
  static constexpr const char* MigrationKey = "DSH_COMPLETED_MIGRATION_5";

  // Load hook: Ready, Reset and Init follow the login facade's three events.
  static void OnLoad();

  static void SetInstance(std::shared_ptr<DataSyncHelperInstance> instance);
  // The back end as set, none when none is (reports and tests; the facade itself makes a mock).
  static DataSyncHelperInstance* instance();
  static void SetUserDataRootPath(const std::string& rootPath);
  static void SetOccupiedSyncIdRootPath(const std::string& rootPath);
  static void SetDatabaseUrl(const std::string& url);
  static void SetFunctionUrl(const std::string& url);

  static std::string SyncId();
  static std::string DeviceId();
  static void SetCustomSyncId(const std::string& customSyncId);
  static bool isFinishedInit();
  static bool isDuplicateLogin();

  static void Init(const std::string& bridgeName, const std::string& uniqueId);
  static void Ready(const std::string& bridgeName, const std::string& uniqueId);
  static void Reset();

  // Waits for the client to be ready, then one pull; the callback runs once.
  static void Sync(const std::string& key, std::function<void(std::shared_ptr<SyncResult>)> callback);
  static void SaveJson(const std::string& key, const std::string& jsonStr, std::function<void(bool)> callback);
  static void RemoveData(const std::string& key, std::function<void(bool)> callback);
  static bool IsPossibleToRemoveUserData();
  // On success the three "DSH_" keys are deleted; a failure is reported to analytics.
  static engine::Task<ErrorReason> RemoveUserData();
  static void UploadLocalSyncId(std::function<void(bool)> callback);
  static void ChangeLocalSyncId(const std::string& newSyncId);

 private:
  static DataSyncHelperInstance& Instance();
  static bool IsPossibleToSync();
  static void RunSync(std::string key, std::function<void(std::shared_ptr<SyncResult>)> callback);
  static void SendSignUp(SyncResult::TYPE type);
};
