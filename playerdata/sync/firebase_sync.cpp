/*
 * Reads and writes single text values in the cloud database for the player id kept in the
 * preference store. Load and Save only start a coroutine and return. Both coroutines go through
 * the same steps in order: await the start-up check, switch on persistence, fetch the stored id,
 * then use the database under the path from PathOf. Load ends by copying the value into the
 * preference store.
 */
#include "playerdata/sync/firebase_sync.h"

#include "engine/prefs/prefs_store.h"
#include "foundation/network/firebase_initializer.h"
#include "foundation/runtime/debugger.h"
#include "foundation/runtime/task_manager.h"
#include "playerdata/login/login_manager.h"
#include "sdk/cloud/cloud_database.h"

namespace {

using ZarnPlatform::Diagnostics::Debugger;

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  // The search resumes behind the inserted text, so a replacement containing the pattern is not
  // matched again. The pattern must not be empty, as that matches everywhere.
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

void Answer(const std::function<void(bool)>& callback, bool ok) {
  if (!callback) return;
  // The lambda holds its own copy of the callback, since the answering coroutine may be gone
  // before the main thread runs it.
  ZarnPlatform::Core::TaskManager::ExecuteOnMainThread([callback, ok] { callback(ok); });
}

std::string StoredId() { return engine::PlayerPrefs::GetString(LoginManager::SyncIdKey, ""); }

}  // namespace

std::string FirebaseSync::ReplaceDot(const std::string& key) { return ReplaceAll(key, ".", ":::"); }
// A key without colons of its own survives the round trip: "shop.gold" to "shop:::gold" and back.
std::string FirebaseSync::ReverseDot(const std::string& key) { return ReplaceAll(key, ":::", "."); }

std::string FirebaseSync::PathOf(const std::string& syncId, const std::string& key) {
  return std::string(RootPath) + "/" + syncId + "/" + ReplaceDot(key);
}

void FirebaseSync::Load(const std::string& key, std::function<void(bool)> callback) {
  CoLoad(key, std::move(callback)).Forget();
}

void FirebaseSync::Save(const std::string& key, const std::string& value, std::function<void(bool)> callback) {
  CoSave(key, value, std::move(callback)).Forget();
}

engine::Task<bool> FirebaseSync::CheckReady() {
  while (!ZarnPlatform::FirebaseInitializer::FinishedCheckFirebase()) co_await engine::NextFrame();
  if (ZarnPlatform::FirebaseInitializer::CheckAndFixedFirebase()) co_return true;
  Debugger::Log("Platform.CheckAndFixedFirebase == false");
  co_return false;
}

void FirebaseSync::EnablePersistence() {
  if (persistenceOn_) return;
  persistenceOn_ = true;
  sdk::cloud::CloudDatabase::Current().SetPersistenceEnabled(true);
}

// The key is taken by value because the coroutine suspends and can outlive the string passed to
// Load.
engine::Task<> FirebaseSync::CoLoad(std::string key, std::function<void(bool)> callback) {
  auto ready = CheckReady();
  if (!co_await ready) co_return Answer(callback, true);
  EnablePersistence();
  const std::string id = StoredId();
  if (id.empty()) {
    Debugger::Log("Invalid Id");
    co_return Answer(callback, true);
  }
  auto& db = sdk::cloud::CloudDatabase::Current();
  if (!db.HasRootReference()) co_return Answer(callback, true);
  std::optional<std::string> value;
  bool ok = true;
  // The await belongs inside the try, as a failed read may surface only there.
  try {
    auto read = db.GetValueAsync(PathOf(id, key));
    value = co_await read;
  } catch (const std::exception& e) {
    Debugger::Warning("FirebaseSync.Load(" + key + "): " + e.what());
    ok = false;
  }
  // A failed or empty read leaves the local copy as it was.
  if (ok && value) engine::PlayerPrefs::SetString(key, *value);
  Answer(callback, ok && value.has_value());
}

engine::Task<> FirebaseSync::CoSave(std::string key, std::string value, std::function<void(bool)> callback) {
  auto ready = CheckReady();
  if (!co_await ready) co_return Answer(callback, true);
  EnablePersistence();
  const std::string id = StoredId();
  if (id.empty()) {
    Debugger::Error("SaveDataRoot:: Invalid Id");
    co_return;
  }
  auto& db = sdk::cloud::CloudDatabase::Current();
  if (!db.HasRootReference()) {
    Debugger::Error("FirebaseSync.Save(" + key + "): no database root");
    co_return Answer(callback, false);
  }
  db.SetValueAsync(PathOf(id, key), value).Forget();
  if (callback) callback(true);
}
