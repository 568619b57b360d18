/*
 * Stands in for a real back end by logging each request and answering it with a failure before the
 * call returns. No data is kept or sent, so callers get the same answers whatever they did before.
 * Its IsPossibleToSync is false, which makes the facade turn pulls, saves and removals away before
 * they get here. The text form of a pull's result type is also defined here.
 */
#include "playerdata/sync/data_sync_helper_instance.h"

#include <initializer_list>
#include <utility>

namespace {

using Pair = std::pair<const char*, std::string>;

// Joins the arguments in the order given, with a space before the first and a slash before the
// others: op "RemoveData" with key a and deviceId b gives "MockDataSyncHelperInstance::RemoveData
// key : a / deviceId : b".
void Line(const std::string& op, std::initializer_list<Pair> args) {
  std::string text = "MockDataSyncHelperInstance::" + op;
  bool first = true;
  for (const auto& [name, value] : args) {
    text += first ? " " : " / ";
    text += std::string(name) + " : " + value;
    first = false;
  }
  Ombrix::Diagnostics::Debugger::Verbose(text);
}

}  // namespace

// Answers with an empty string rather than no value; Init treats both as no id and leaves the
// migration flag unset.
void MockDataSyncHelperInstance::MigrateSyncId(std::string bridgeName, std::string uniqueId, std::string fbUserId,
                                               IdCallback callback) {
  Line("MigrateSyncId", {{"bridgeName", bridgeName}, {"uniqueId", uniqueId}, {"fbUserId", fbUserId}});
  if (callback) callback(std::string());
}

void MockDataSyncHelperInstance::SyncWithSyncId(std::string deviceId, std::string syncId, std::string key,
                                                SyncCallback callback) {
  Line("SyncWithSyncId", {{"deviceId", deviceId}, {"syncId", syncId}, {"key", key}});
  if (callback) callback(std::make_shared<MockSyncResult>(SyncResult::TYPE::CONNECTION_FAIL, std::nullopt, std::nullopt));
}

// No fixed id comes back, so a caller that proposed one keeps its own.
void MockDataSyncHelperInstance::SyncWithUniqueId(std::string deviceId, std::string bridgeName, std::string uniqueId,
                                                  std::string key, std::string fbUserId, std::string customSyncId,
                                                  UniqueSyncCallback callback) {
  Line("SyncWithUniqueId", {{"deviceId", deviceId},
                            {"bridgeName", bridgeName},
                            {"uniqueId", uniqueId},
                            {"key", key},
                            {"fbUserId", fbUserId},
                            {"customSyncId", customSyncId}});
  if (callback)
    callback(std::make_shared<MockSyncResult>(SyncResult::TYPE::CONNECTION_FAIL, std::nullopt, std::nullopt), std::nullopt);
}

// Init also asks this before migrating, so with the mock it never starts a migration.
bool MockDataSyncHelperInstance::IsPossibleToSync() {
  Ombrix::Diagnostics::Debugger::Verbose("MockDataSyncHelperInstance::IsPossibleToSync : false");
  return false;
}

void MockDataSyncHelperInstance::SaveData(std::string key, std::string deviceId, std::string syncId,
                                          std::string jsonStr, BoolCallback callback) {
  Line("SaveData", {{"key", key}, {"deviceId", deviceId}, {"syncId", syncId}, {"jsonStr", jsonStr}});
  if (callback) callback(false);
}

void MockDataSyncHelperInstance::RemoveData(std::string key, std::string deviceId, std::string syncId,
                                            BoolCallback callback) {
  Line("RemoveData", {{"key", key}, {"deviceId", deviceId}, {"syncId", syncId}});
  if (callback) callback(false);
}

// The empty reason makes the facade report the failure without one. As a coroutine it takes its
// strings by value, so they live in its own frame.
engine::Task<DataSyncHelperInstance::ErrorReason> MockDataSyncHelperInstance::RemoveUserData(std::string bridgeName,
                                                                                            std::string uniqueId,
                                                                                            std::string syncId) {
  Line("RemoveUserData", {{"bridgeName", bridgeName}, {"uniqueId", uniqueId}, {"syncId", syncId}});
  co_return ErrorReason{false, ""};
}

// UploadLocalSyncId does not ask IsPossibleToSync, so a logged-in caller does reach this and is
// told false.
void MockDataSyncHelperInstance::SaveSyncId(std::string newSyncId, std::string bridgeName, std::string uniqueId,
                                            BoolCallback callback) {
  Line("SaveSyncId", {{"newSyncId", newSyncId}, {"bridgeName", bridgeName}, {"uniqueId", uniqueId}});
  if (callback) callback(false);
}

// Answers "no duplicate", and since the callback runs inside the call, Init is already finished
// when this returns.
void MockDataSyncHelperInstance::CheckDuplicateLogin(std::string syncId, std::string bridgeName, std::string uniqueId,
                                                     BoolCallback callback) {
  Line("CheckDuplicateLogin", {{"syncId", syncId}, {"bridgeName", bridgeName}, {"uniqueId", uniqueId}});
  if (callback) callback(false);
}

void MockDataSyncHelperInstance::SetDatabaseUrl(const std::string& url) { Line("SetDatabaseUrl", {{"url", url}}); }
void MockDataSyncHelperInstance::SetFunctionUrl(const std::string& url) { Line("SetFunctionUrl", {{"url", url}}); }

// The switch has no default, which lets a compiler warn about an enumerator left out. A value that
// matches none, say 42, is given as its number, "42".
std::string SyncResult::TypeName(TYPE type) {
  switch (type) {
    case TYPE::SUCCESS: return "SUCCESS";
    case TYPE::NOT_EXIST: return "NOT_EXIST";
    case TYPE::NOT_MY_DATA: return "NOT_MY_DATA";
    case TYPE::NOT_POSSIBLE_TO_SYNC: return "NOT_POSSIBLE_TO_SYNC";
    case TYPE::CONNECTION_FAIL: return "CONNECTION_FAIL";
    case TYPE::DUPLICATE_LOGIN: return "DUPLICATE_LOGIN";
  }
  return std::to_string(static_cast<int32_t>(type));
}
