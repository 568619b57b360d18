/*
 * Ties the login events to one back end and decides how the player's documents are reached. The
 * device id, sync id and migration flag live in PlayerPrefs and outlast a run, while the login
 * pair and the readiness flag live in a per-world state. Init or Ready must finish before a pull
 * starts: Sync waits for that in a routine, whereas SaveJson refuses at once. RunSync then
 * addresses the data by the login pair when Ready has stored one, otherwise by the stored sync id.
 */
#include "playerdata/sync/data_sync_helper.h"

#include "analytics/analytics_helper.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs_store.h"
#include "foundation/runtime/task_manager.h"
#include "foundation/util/hash_util.h"
#include "playerdata/login/login_helper.h"
#include "playerdata/sync/data_sync_controller.h"

namespace {

using Ombrix::Diagnostics::Debugger;
using engine::PlayerPrefs;

// Session state held by the current world. An empty loggedInUniqueId means no login event has
// filled the pair, and RunSync picks its path by that.
struct DataSyncHelperState {
  std::shared_ptr<DataSyncHelperInstance> instance;
  // Raised by the check in Init and lowered by the pull that handles it in RunSync.
  bool isDuplicateLogin = false;
  bool isUseCustomSyncId = false;
  std::string customSyncId;
  bool isFinishedInit = false;
  std::string loggedInBridgeName;
  std::string loggedInUniqueId;
};

// Looked up on each use, so back-end callbacks that run later hold no reference to a state object.
DataSyncHelperState& S() { return engine::World::Current().Service<DataSyncHelperState>(); }

void StoreText(const char* key, const std::string& value) {
  PlayerPrefs::SetString(key, value);
  PlayerPrefs::Save();
}

// "NONE" is what DeviceId returns for a missing key, so an id is made once and then kept. After
// RemoveUserData deletes the key, the next Init or Ready makes a new one.
void EnsureDeviceId() {
  if (DataSyncHelper::DeviceId() == "NONE") StoreText(DataSyncHelper::DeviceIdKey, foundation::NewGuid() + "_DEVICEID");
}

// Runs one pull once the client is ready, on the task runner's frames.
engine::Routine CoSync(std::function<void()> run) {
  // Suspends at least once even when init is already finished.
  co_yield nullptr;
  while (!S().isFinishedInit) co_yield nullptr;
  run();
}

}  // namespace

void DataSyncHelper::OnLoad() {
  const foundation::HandlerKey key{&S(), "DataSyncHelper"};
  LoginHelper::OnSuccessLogin().Add(key, [](std::string bridgeName, std::string uniqueId) { Ready(bridgeName, uniqueId); });
  LoginHelper::OnSuccessLogout().Add(key, [] { Reset(); });
  LoginHelper::OnInitWithLoggedIn().Add(key, [](std::string bridgeName, std::string uniqueId) { Init(bridgeName, uniqueId); });
}

void DataSyncHelper::SetInstance(std::shared_ptr<DataSyncHelperInstance> instance) { S().instance = std::move(instance); }
DataSyncHelperInstance* DataSyncHelper::instance() { return S().instance.get(); }

// Never returns null: the mock is created on first need and stays until SetInstance replaces it.
// The path and URL setters below write to the back end current at that moment, so call SetInstance
// before them; their values are not carried over.
DataSyncHelperInstance& DataSyncHelper::Instance() {
  auto& s = S();
  if (!s.instance) s.instance = std::make_shared<MockDataSyncHelperInstance>();
  return *s.instance;
}

void DataSyncHelper::SetUserDataRootPath(const std::string& rootPath) { Instance().SetUserDataRootPath(rootPath); }
void DataSyncHelper::SetOccupiedSyncIdRootPath(const std::string& rootPath) {
  Instance().SetOccupiedSyncIdRootPath(rootPath);
}
void DataSyncHelper::SetDatabaseUrl(const std::string& url) { Instance().SetDatabaseUrl(url); }
void DataSyncHelper::SetFunctionUrl(const std::string& url) { Instance().SetFunctionUrl(url); }

std::string DataSyncHelper::SyncId() { return PlayerPrefs::GetString(SyncIdKey, ""); }
std::string DataSyncHelper::DeviceId() { return PlayerPrefs::GetString(DeviceIdKey, "NONE"); }
bool DataSyncHelper::isFinishedInit() { return S().isFinishedInit; }
bool DataSyncHelper::isDuplicateLogin() { return S().isDuplicateLogin; }

// Only remembers the id. RunSync proposes it in place of a generated one, and only on a pull that
// finds no stored sync id.
void DataSyncHelper::SetCustomSyncId(const std::string& customSyncId) {
  S().isUseCustomSyncId = true;
  S().customSyncId = customSyncId;
}

void DataSyncHelper::ChangeLocalSyncId(const std::string& newSyncId) { StoreText(SyncIdKey, newSyncId); }

// Ends in one of three ways: migrate an old id, check the stored id for a duplicate login, or
// finish at once. The login pair is passed on but not stored, so later pulls go through the branch
// for an empty loggedInUniqueId.
void DataSyncHelper::Init(const std::string& bridgeName, const std::string& uniqueId) {
  auto& s = S();
  s.isFinishedInit = false;
  EnsureDeviceId();
  auto& backEnd = Instance();
  if (SyncId().empty() && PlayerPrefs::GetInt(MigrationKey, 0) == 0 && backEnd.IsPossibleToSync()) {
    Debugger::Log("----------- DataSyncHelper :: MigrateSyncId : userId " + LoginHelper::UserId());
    backEnd.MigrateSyncId(bridgeName, uniqueId, LoginHelper::UserId(), [](std::optional<std::string> fixed) {
      Debugger::Log("----------- DataSyncHelper :: MigrateSyncId : migrate complete ?");
      // The flag is written only together with a usable id, so a null or empty answer leaves
      // migration to be tried again by a later Init.
      if (fixed && !fixed->empty()) {
        ChangeLocalSyncId(*fixed);
        PlayerPrefs::SetInt(MigrationKey, 1);
        PlayerPrefs::Save();
      }
      // Set whatever the answer was, because waiting Sync routines would otherwise keep yielding.
      S().isFinishedInit = true;
    });
  } else if (!SyncId().empty()) {
    Debugger::Log("------- CheckDuplicateLogin");
    backEnd.CheckDuplicateLogin(SyncId(), bridgeName, uniqueId, [](bool duplicate) {
      if (duplicate) S().isDuplicateLogin = true;
      Debugger::Log(std::string("------- CheckDuplicateLogin result : ") + (duplicate ? "True" : "False"));
      S().isFinishedInit = true;
    });
  } else {
    Debugger::Log("---------- Nothing ... Init Finished.. but failed");
    // With neither a sync id nor a login pair, a pull released here is answered with
    // NOT_POSSIBLE_TO_SYNC.
    s.isFinishedInit = true;
  }
}

// Needs no answer from the back end, so the client is ready on return. Storing the pair moves
// later pulls to the login path of RunSync.
void DataSyncHelper::Ready(const std::string& bridgeName, const std::string& uniqueId) {
  Debugger::Log("----------- DataSyncHelper :: Ready");
  auto& s = S();
  s.isFinishedInit = false;
  EnsureDeviceId();
  s.loggedInBridgeName = bridgeName;
  s.loggedInUniqueId = uniqueId;
  s.isFinishedInit = true;
}

// Leaves the stored ids alone. Pulls still waiting in CoSync stay there until the next Init or
// Ready.
void DataSyncHelper::Reset() {
  Debugger::Log("----------- DataSyncHelper :: Reset");
  auto& s = S();
  s.loggedInBridgeName.clear();
  s.loggedInUniqueId.clear();
  s.isFinishedInit = false;
}

// One of the two ids is enough to address the data; after that the back end decides.
bool DataSyncHelper::IsPossibleToSync() {
  if (SyncId().empty() && S().loggedInUniqueId.empty()) return false;
  return Instance().IsPossibleToSync();
}

void DataSyncHelper::Sync(const std::string& key, std::function<void(std::shared_ptr<SyncResult>)> callback) {
  ZarnPlatform::Core::TaskManager::StartRoutine(
      CoSync([key, callback = std::move(callback)]() mutable { RunSync(key, std::move(callback)); }), "DataSyncHelper.Sync");
}

void DataSyncHelper::RunSync(std::string key, std::function<void(std::shared_ptr<SyncResult>)> callback) {
  using TYPE = SyncResult::TYPE;
  // Absorbs an empty callback, so the back end is always given something callable.
  auto done = [callback](std::shared_ptr<SyncResult> result) {
    if (callback) callback(std::move(result));
  };
  if (!IsPossibleToSync()) {
    done(std::make_shared<DummySyncResult>(TYPE::NOT_POSSIBLE_TO_SYNC));
    return;
  }
  auto& s = S();
  auto& backEnd = Instance();
  if (s.loggedInUniqueId.empty()) {
    if (s.isDuplicateLogin) {
      // The pair comes from LoginHelper because the session's own copy is empty here, and "none"
      // proposes no new sync id.
      backEnd.SyncWithUniqueId(DeviceId(), LoginHelper::LoggedInBridgeName(), LoginHelper::LoggedInUniqueId(), key,
                               LoginHelper::UserId(), "none",
                               [done](std::shared_ptr<SyncResult> result, std::optional<std::string>) {
                                 // Only a success is relabelled, which tells the caller about the
                                 // duplicate; a failure keeps its own type.
                                 if (result->Type() == TYPE::SUCCESS) result->SetType(TYPE::DUPLICATE_LOGIN);
                                 S().isDuplicateLogin = false;
                                 SendSignUp(result->Type());
                                 done(std::move(result));
                               });
    } else {
      backEnd.SyncWithSyncId(DeviceId(), SyncId(), key, done);
    }
    return;
  }
  // Must be read before ChangeLocalSyncId below, which makes SyncId non-empty.
  const bool firstPull = SyncId().empty();
  std::string proposed = "none";
  if (firstPull) {
    proposed = s.isUseCustomSyncId ? s.customSyncId : foundation::NewGuid() + "_SYNCID";
    // Stored before the request leaves, so a second pull started meanwhile finds an id and sends
    // "none" rather than proposing another.
    ChangeLocalSyncId(proposed);
  }
  Debugger::Log("---- SyncWithUniqueId");
  backEnd.SyncWithUniqueId(DeviceId(), s.loggedInBridgeName, s.loggedInUniqueId, key, LoginHelper::UserId(), proposed,
                           [done, firstPull](std::shared_ptr<SyncResult> result, std::optional<std::string> fixed) {
                             // The back end may settle on a different id than the proposed one;
                             // its answer replaces the local one on a first pull only.
                             if (firstPull && fixed && !fixed->empty()) ChangeLocalSyncId(*fixed);
                             SendSignUp(result->Type());
                             done(std::move(result));
                           });
}

// A pull that finds no data for the account counts as the sign-up, so other result types log
// nothing.
void DataSyncHelper::SendSignUp(SyncResult::TYPE type) {
  if (type != SyncResult::TYPE::NOT_EXIST) return;
  AnalyticsHelper::LogEvent("sign_up", ANALYTICS_TYPE::FIREBASE,
                            StringParams{{"method", LoginBridge::TypeName(LoginHelper::LoggedInType())}});
}

void DataSyncHelper::SaveJson(const std::string& key, const std::string& jsonStr, std::function<void(bool)> callback) {
  // Holds the callback by reference, which works because it is used only before the move at the
  // end.
  auto done = [&callback](bool ok) {
    if (callback) callback(ok);
  };
  if (!S().isFinishedInit) {
    Debugger::Log("DataSyncHelper need Initialize by Login");
    done(false);
    return;
  }
  if (key.empty()) {
    Debugger::Log("key(path) is null or empty !!");
    done(false);
    return;
  }
  if (!IsPossibleToSync()) {
    done(false);
    return;
  }
  Instance().SaveData(key, DeviceId(), SyncId(), jsonStr, std::move(callback));
}

// A refusal answers before this returns; otherwise the callback passes to the back end.
void DataSyncHelper::RemoveData(const std::string& key, std::function<void(bool)> callback) {
  if (key.empty()) {
    Debugger::Log("key(path) is null or empty !!");
    if (callback) callback(false);
    return;
  }
  if (!IsPossibleToSync()) {
    if (callback) callback(false);
    return;
  }
  Instance().RemoveData(key, DeviceId(), SyncId(), std::move(callback));
}

// Deletion needs bridge name, unique id and sync id together; the first one missing is logged.
bool DataSyncHelper::IsPossibleToRemoveUserData() {
  const std::string prefix = "DataSyncHelper.IsPossibleToRemoveUserData empty ";
  if (LoginHelper::LoggedInBridgeName().empty()) {
    Debugger::Log(prefix + "LoggedInBridgeName");
    return false;
  }
  if (LoginHelper::LoggedInUniqueId().empty()) {
    Debugger::Log(prefix + "LoggedInUniqueId");
    return false;
  }
  if (SyncId().empty()) {
    Debugger::Log(prefix + "SyncId");
    return false;
  }
  return true;
}

engine::Task<DataSyncHelper::ErrorReason> DataSyncHelper::RemoveUserData() {
  ErrorReason result{false, ""};
  // Whatever way this ends, a failure is reported once.
  auto reportFailure = [](const std::optional<std::string>& reason) { AnalyticsHelper::LogAccountDeleteFailed(reason); };
  if (!IsPossibleToRemoveUserData()) {
    result.reason = "Not PossibleToRemoveUserData";
    reportFailure(result.reason);
    co_return result;
  }
  try {
    result = co_await Instance().RemoveUserData(LoginHelper::LoggedInBridgeName(), LoginHelper::LoggedInUniqueId(), SyncId());
  } catch (...) {
    // An exception is reported without a reason and still reaches the awaiting caller.
    reportFailure(std::nullopt);
    throw;
  }
  if (result.isOk) {
    // Deleting the migration flag along with the ids lets a later Init try migration again.
    for (const char* key : {SyncIdKey, DeviceIdKey, MigrationKey}) PlayerPrefs::DeleteKey(key);
    PlayerPrefs::Save();
    DataSyncController::syncIdExternal().clear();
  } else {
    reportFailure(result.reason.empty() ? std::nullopt : std::optional<std::string>(result.reason));
  }
  co_return result;
}

// Links the local sync id to the logged-in account. It depends on the login alone and does not
// wait for init.
void DataSyncHelper::UploadLocalSyncId(std::function<void(bool)> callback) {
  if (!LoginHelper::IsLogin()) {
    Debugger::Error("you must login before UploadLocalSyncId");
    if (callback) callback(false);
    return;
  }
  Instance().SaveSyncId(SyncId(), LoginHelper::LoggedInBridgeName(), LoginHelper::LoggedInUniqueId(), std::move(callback));
}
