#pragma once
// The cloud back end of the data-sync client: one gateway call per operation. Pulled documents
// come back as FirebaseSyncResult, which keeps the JSON as a FlexBuffers value.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "playerdata/sync/data_sync_helper_instance.h"

class FirebaseSyncResult : public SyncResult {
 public:
  FirebaseSyncResult(TYPE t, std::optional<std::string> id, const std::optional<std::string>& jsonStr);
  // None for NOT_EXIST and the client's own types; the document as JSON (keys sorted) otherwise.
  std::optional<std::string> GetRawJsonValue() const override;
  bool HasDocument() const { return !flxValue.empty(); }

  // JSON text to a FlexBuffers buffer and back; empty / none when the text is not JSON (or
  // nests deeper than kMaxDepth).
  static constexpr int kMaxDepth = 64;
  static std::vector<uint8_t> ToFlex(const std::string& json);
  static std::string FromFlex(const std::vector<uint8_t>& flex);

 private:
  std::vector<uint8_t> flxValue;
};

class FirebaseDataSyncHelperInstance : public DataSyncHelperInstance {
 public:
  void MigrateSyncId(std::string bridgeName, std::string uniqueId, std::string fbUserId, IdCallback callback) override;
  void SyncWithSyncId(std::string deviceId, std::string syncId, std::string key, SyncCallback callback) override;
  void SyncWithUniqueId(std::string deviceId, std::string bridgeName, std::string uniqueId, std::string key,
                        std::string fbUserId, std::string newSyncId, UniqueSyncCallback callback) override;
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

  static std::optional<std::string>& databaseUrl() { return S().databaseUrl; }

 private:
  struct Statics {
    std::optional<std::string> databaseUrl;
  };
  static Statics& S() { return engine::World::Current().Service<Statics>(); }
};
