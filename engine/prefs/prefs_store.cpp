#include "engine/prefs/prefs_store.h"

#include <sqlite3.h>

#include <cstdlib>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

namespace {

enum ValueType { kInt = 0, kFloat = 1, kString = 2 };

struct Stmt {
  sqlite3_stmt* s = nullptr;
  Stmt(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &s, nullptr); }
  ~Stmt() { sqlite3_finalize(s); }
  explicit operator bool() const { return s != nullptr; }
};

bool Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

}  // namespace

PrefsStore::PrefsStore(std::filesystem::path path, Mode mode) : path_(std::move(path)), mode_(mode) {
  if (!path_.empty()) openOk_ = Open();
}

PrefsStore::~PrefsStore() {
  if (db_) sqlite3_close(db_);
}

std::filesystem::path PrefsStore::DefaultPath() {
  auto env = [](const char* name) -> std::string {
    const char* v = std::getenv(name);
    return v ? v : "";
  };
  std::filesystem::path folder;
  if (auto dir = env("PIPEPUZZLE_DATA_DIR"); !dir.empty()) folder = dir;
  else if (auto xdg = env("XDG_DATA_HOME"); !xdg.empty()) folder = std::filesystem::path(xdg) / "pipepuzzle";
  else if (auto home = env("HOME"); !home.empty()) folder = std::filesystem::path(home) / ".local/share/pipepuzzle";
  else folder = ".";
  return folder / "prefs.db";
}

const char* PrefsStore::TypeName(const Value& v) {
  switch (v.index()) {
    case kInt: return "int";
    case kFloat: return "float";
    default: return "string";
  }
}

bool PrefsStore::Fail(const std::string& why) {
  error_ = why;
  values_.clear();
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
  return false;
}

bool PrefsStore::Open() {
  const bool readOnly = mode_ == Mode::ReadOnly;
  std::error_code ec;
  if (!readOnly && path_.has_parent_path()) std::filesystem::create_directories(path_.parent_path(), ec);
  const int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
  if (sqlite3_open_v2(path_.c_str(), &db_, flags, nullptr) != SQLITE_OK)
    return Fail(std::string("cannot open preference store: ") + sqlite3_errmsg(db_));
  // Another process (a tool) may hold the file for a moment.
  sqlite3_busy_timeout(db_, 2000);

  // A database of other tables is somebody else's file: never add ours to it.
  bool hasTable = false, hasOthers = false;
  {
    Stmt q(db_, "SELECT name FROM sqlite_master WHERE type = 'table'");
    if (!q) return Fail(std::string("not a preference store: ") + sqlite3_errmsg(db_));
    int rc;
    while ((rc = sqlite3_step(q.s)) == SQLITE_ROW) {
      const unsigned char* name = sqlite3_column_text(q.s, 0);
      if (name && std::string(reinterpret_cast<const char*>(name)) == "prefs") hasTable = true;
      else hasOthers = true;
    }
    if (rc != SQLITE_DONE) return Fail(std::string("not a preference store: ") + sqlite3_errmsg(db_));
  }
  if (!hasTable) {
    if (readOnly || hasOthers) return Fail("not a preference store: no prefs table");
    Exec(db_, "PRAGMA synchronous=FULL");
    if (!Exec(db_, "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)"))
      return Fail(std::string("cannot create preference store: ") + sqlite3_errmsg(db_));
  } else if (!readOnly) {
    Exec(db_, "PRAGMA synchronous=FULL");
  }

  Stmt q(db_, "SELECT key, type, value FROM prefs");
  if (!q) return Fail(std::string("not a preference store: ") + sqlite3_errmsg(db_));
  int rc;
  while ((rc = sqlite3_step(q.s)) == SQLITE_ROW) {
    std::string key(reinterpret_cast<const char*>(sqlite3_column_text(q.s, 0)),
                    static_cast<size_t>(sqlite3_column_bytes(q.s, 0)));
    switch (sqlite3_column_int(q.s, 1)) {
      case kInt: values_[key] = static_cast<int32_t>(sqlite3_column_int(q.s, 2)); break;
      case kFloat: values_[key] = static_cast<float>(sqlite3_column_double(q.s, 2)); break;
      case kString: {
        const unsigned char* t = sqlite3_column_text(q.s, 2);
        values_[key] = std::string(t ? reinterpret_cast<const char*>(t) : "",
                                   static_cast<size_t>(sqlite3_column_bytes(q.s, 2)));
        break;
      }
      default: return Fail("not a preference store: unknown value type of key " + key);
    }
  }
  if (rc != SQLITE_DONE) return Fail(std::string("cannot read preference store: ") + sqlite3_errmsg(db_));
  return true;
}

int32_t PrefsStore::GetInt(const std::string& key, int32_t def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  auto* v = std::get_if<int32_t>(&it->second);
  return v ? *v : def;
}

float PrefsStore::GetFloat(const std::string& key, float def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  auto* v = std::get_if<float>(&it->second);
  return v ? *v : def;
}

std::string PrefsStore::GetString(const std::string& key, const std::string& def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  auto* v = std::get_if<std::string>(&it->second);
  return v ? *v : def;
}

void PrefsStore::Set(const std::string& key, Value v) {
  values_[key] = std::move(v);
  dirty_.insert(key);
  deleted_.erase(key);
}

void PrefsStore::DeleteKey(const std::string& key) {
  if (!values_.erase(key)) return;
  dirty_.erase(key);
  deleted_.insert(key);
}

void PrefsStore::DeleteAll() {
  values_.clear();
  dirty_.clear();
  deleted_.clear();
  cleared_ = true;
}

bool PrefsStore::Save() {
  if (path_.empty()) {
    dirty_.clear();
    deleted_.clear();
    cleared_ = false;
    return true;
  }
  if (!db_ || mode_ == Mode::ReadOnly) {
    Log::Error("PlayerPrefs.Save failed: " + (db_ ? std::string("the store is read-only") : error_));
    return false;
  }
  if (dirty_.empty() && deleted_.empty() && !cleared_) return true;
  bool ok = Exec(db_, "BEGIN IMMEDIATE");
  if (ok && cleared_) ok = Exec(db_, "DELETE FROM prefs");
  if (ok && !deleted_.empty()) {
    Stmt del(db_, "DELETE FROM prefs WHERE key = ?1");
    for (auto& key : deleted_) {
      if (!ok) break;
      sqlite3_reset(del.s);
      sqlite3_bind_text(del.s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
      ok = sqlite3_step(del.s) == SQLITE_DONE;
    }
  }
  if (ok && !dirty_.empty()) {
    Stmt put(db_, "INSERT OR REPLACE INTO prefs (key, type, value) VALUES (?1, ?2, ?3)");
    ok = static_cast<bool>(put);
    for (auto& key : dirty_) {
      if (!ok) break;
      const Value& v = values_.at(key);
      sqlite3_reset(put.s);
      sqlite3_bind_text(put.s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
      sqlite3_bind_int(put.s, 2, static_cast<int>(v.index()));
      if (auto* i = std::get_if<int32_t>(&v)) sqlite3_bind_int(put.s, 3, *i);
      else if (auto* f = std::get_if<float>(&v)) sqlite3_bind_double(put.s, 3, *f);
      else {
        auto& s = std::get<std::string>(v);
        sqlite3_bind_text(put.s, 3, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
      }
      ok = sqlite3_step(put.s) == SQLITE_DONE;
    }
  }
  if (ok) ok = Exec(db_, "COMMIT");
  if (!ok) {
    Log::Error(std::string("PlayerPrefs.Save failed: ") + sqlite3_errmsg(db_));
    Exec(db_, "ROLLBACK");
    return false;
  }
  dirty_.clear();
  deleted_.clear();
  cleared_ = false;
  return true;
}

PrefsStore& PlayerPrefs::Store() { return World::Current().prefs(); }
int32_t PlayerPrefs::GetInt(const std::string& key, int32_t def) { return Store().GetInt(key, def); }
float PlayerPrefs::GetFloat(const std::string& key, float def) { return Store().GetFloat(key, def); }
std::string PlayerPrefs::GetString(const std::string& key, const std::string& def) {
  return Store().GetString(key, def);
}
void PlayerPrefs::SetInt(const std::string& key, int32_t v) { Store().SetInt(key, v); }
void PlayerPrefs::SetFloat(const std::string& key, float v) { Store().SetFloat(key, v); }
void PlayerPrefs::SetString(const std::string& key, const std::string& v) { Store().SetString(key, v); }
bool PlayerPrefs::HasKey(const std::string& key) { return Store().HasKey(key); }
void PlayerPrefs::DeleteKey(const std::string& key) { Store().DeleteKey(key); }
void PlayerPrefs::DeleteAll() { Store().DeleteAll(); }
bool PlayerPrefs::Save() { return Store().Save(); }

}  // namespace engine
