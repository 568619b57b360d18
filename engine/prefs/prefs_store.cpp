/*
 * Loads every row of one SQLite table into a map when the store is constructed, answers reads from
 * that map and writes back the changed keys on Save. Opening runs a chain of checks that stops at
 * the first problem: encoding, schema, integrity, a trial write, then the values. In read-write
 * mode a damaged file or one that is no database is renamed and a fresh one opened, while a
 * database of another schema stays in place. Set, DeleteKey and DeleteAll only note pending work
 * in dirty_, deleted_ and cleared_, which Save turns into one transaction. The static functions at
 * the end forward to the current world's store.
 */
#include "engine/prefs/prefs_store.h"

#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <limits>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/time/clock.h"

namespace engine {

namespace {

namespace fs = std::filesystem;
using Problem = PrefsStore::Problem;

// These numbers are written to the type column and are also the positions of the alternatives in
// PrefsStore::Value: Save stores v.index(), ReadValues switches on the enum. Reordering either one
// would misread existing stores.
enum ValueType { kInt = 0, kFloat = 1, kString = 2 };

// The whole schema of a store is this table and the index of its primary key.
constexpr const char* kCreateTable =
    "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)";
// SQLite gives this name to the index it makes for the primary key, and lists it with a NULL sql
// text; CheckSchema relies on both.
constexpr const char* kKeyIndex = "sqlite_autoindex_prefs_1";

// Owns one prepared statement; s stays null when preparing fails, which operator bool reports. It
// has to go out of scope before the connection closes, because sqlite3_close refuses while a
// statement is still open.
struct Stmt {
  sqlite3_stmt* s = nullptr;
  Stmt(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &s, nullptr); }
  ~Stmt() { sqlite3_finalize(s); }
  Stmt(const Stmt&) = delete;
  Stmt& operator=(const Stmt&) = delete;
  explicit operator bool() const { return s != nullptr; }
};

bool Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

// The text is fetched before its byte count, so that the count belongs to the UTF-8 form. The
// explicit length keeps embedded zero bytes; a NULL column gives an empty string.
std::string Text(sqlite3_stmt* s, int column) {
  const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
  return t ? std::string(t, static_cast<size_t>(sqlite3_column_bytes(s, column))) : std::string();
}

fs::path WithSuffix(fs::path p, const std::string& suffix) { return p += suffix; }

// SQLite keeps a rollback journal or a write-ahead log (with its index) beside the store.
constexpr const char* kSideFiles[] = {"-journal", "-wal", "-shm"};

constexpr char kMagic[] = "SQLite format 3";  // with its terminating zero: the first 16 bytes

// A file shorter than 16 bytes fails the read and so has no header.
bool HasDatabaseHeader(const fs::path& file) {
  char head[sizeof kMagic] = {};
  std::ifstream in(file, std::ios::binary);
  return in.read(head, sizeof head) && std::equal(head, head + sizeof head, kMagic);
}

// How opening a connection ended; problem None is success.
struct Outcome {
  Problem problem = Problem::None;
  std::string why;
  // A file that is no store of anyone's (not a database, or not in UTF-8) goes aside like a
  // corrupt one; a database of another schema is left alone.
  bool aside = false;
};


// A failed SQLite call: damage reported by SQLite makes the store corrupt, anything else (busy,
// memory, I/O) is no fault of the file.
Outcome Failed(sqlite3* db, int rc, const std::string& what) {
  // The low byte of an extended result code is its primary code: 267 & 0xff is 11, SQLITE_CORRUPT.
  const int primary = rc & 0xff;
  const bool damage = primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
  return {damage ? Problem::Corrupt : Problem::Other,
          (damage ? "corrupt preference store: " : what + ": ") + std::string(sqlite3_errmsg(db))};
}

// The last member sets `aside`, so Open renames the file although the problem is not Corrupt.
Outcome NoDatabase(const std::string& why) { return {Problem::NotAStore, "not a preference store: " + why, true}; }

// The engine's stores are UTF-8; SQLite would convert texts of another encoding on the way.
Outcome CheckEncoding(sqlite3* db) {
  Stmt q(db, "PRAGMA encoding");
  if (!q || sqlite3_step(q.s) != SQLITE_ROW) return Failed(db, sqlite3_errcode(db), "cannot read preference store");
  const std::string encoding = Text(q.s, 0);
  if (encoding != "UTF-8") return NoDatabase("text encoding " + encoding + ", not UTF-8");
  return {};
}

// Accepts exactly the prefs table and its automatic index. The table's SQL is compared as text, so
// even a changed space in kCreateTable would make existing stores be refused.
Outcome CheckSchema(sqlite3* db, bool createIfEmpty) {
  // The fifth column is needed because Text() turns a NULL sql into an empty string, which would
  // hide the difference.
  Stmt q(db, "SELECT type, name, tbl_name, sql, sql IS NULL FROM sqlite_schema");
  if (!q) return Failed(db, sqlite3_errcode(db), "cannot read preference store");
  bool table = false, index = false;
  std::string other;
  int rc;
  while ((rc = sqlite3_step(q.s)) == SQLITE_ROW) {
    const std::string type = Text(q.s, 0), name = Text(q.s, 1), owner = Text(q.s, 2);
    if (type == "table" && name == "prefs" && owner == "prefs" && Text(q.s, 3) == kCreateTable) table = true;
    else if (type == "index" && name == kKeyIndex && owner == "prefs" && sqlite3_column_int(q.s, 4)) index = true;
    else if (other.empty()) other = type + " " + name;
  }
  if (rc != SQLITE_DONE) return Failed(db, rc, "cannot read preference store");
  if (!other.empty()) return {Problem::NotAStore, "not a preference store: unexpected " + other};
  if (table && index) return {};
  // A table without its index, or the reverse, is refused too; only a schema with neither goes on
  // to be created, and only for a Store connection.
  if (table || index || !createIfEmpty) return {Problem::NotAStore, "not a preference store: no prefs table"};
  if (int c = sqlite3_exec(db, kCreateTable, nullptr, nullptr, nullptr); c != SQLITE_OK)
    return Failed(db, c, "cannot create preference store");
  return {};
}

// The check answers with the single row "ok" or with rows of findings, of which the first is
// enough for the message. Its heading is cut off and line breaks become spaces, so the error stays
// on one line.
Outcome QuickCheck(sqlite3* db) {
  Stmt q(db, "PRAGMA quick_check");
  if (!q) return Failed(db, sqlite3_errcode(db), "cannot check preference store");
  const int rc = sqlite3_step(q.s);
  if (rc != SQLITE_ROW) return Failed(db, rc, "cannot check preference store");
  std::string verdict = Text(q.s, 0);
  if (verdict == "ok") return {};
  if (const std::string lead = "*** in database main ***\n"; verdict.starts_with(lead)) verdict.erase(0, lead.size());
  std::replace(verdict.begin(), verdict.end(), '\n', ' ');
  return {Problem::Corrupt, "corrupt preference store: " + verdict};
}

// Takes a write and rolls it back. Only a refusal to write counts: a busy or full store may
// still take the next save.
Outcome ProbeWrite(sqlite3* db) {
  // SQLite may open a write-protected file read-only without an error, so only an attempted write
  // shows the refusal. Setting user_version touches the file header and no row.
  int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK) {
    rc = sqlite3_exec(db, "PRAGMA user_version = 0", nullptr, nullptr, nullptr);
    Exec(db, "ROLLBACK");
  }
  // Reported as Corrupt so that Open moves the file aside and starts a fresh one.
  if ((rc & 0xff) == SQLITE_READONLY)
    return {Problem::Corrupt, "preference store cannot be written: " + std::string(sqlite3_errstr(rc))};
  return {};
}

// The type column, not SQLite's own storage class, picks the alternative. After a failure the map
// may be partly filled; OpenFile then clears it.
Outcome ReadValues(sqlite3* db, std::map<std::string, PrefsStore::Value>& values) {
  Stmt q(db, "SELECT key, type, value FROM prefs");
  if (!q) return Failed(db, sqlite3_errcode(db), "cannot read preference store");
  int rc;
  while ((rc = sqlite3_step(q.s)) == SQLITE_ROW) {
    std::string key = Text(q.s, 0);
    switch (sqlite3_column_int(q.s, 1)) {
      case kInt: values[key] = static_cast<int32_t>(sqlite3_column_int(q.s, 2)); break;
      case kFloat: {
        // SQLite keeps a NaN as NULL.
        const double d = sqlite3_column_type(q.s, 2) == SQLITE_NULL ? std::numeric_limits<double>::quiet_NaN()
                                                                    : sqlite3_column_double(q.s, 2);
        // Beyond the float range the conversion is undefined; the engine never stores such a value.
        if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max())
          return {Problem::NotAStore, "not a preference store: key " + key + " holds no float"};
        // NaN and the infinities pass the check above, as they are not finite, and convert as they
        // are. A finite 1e39 is beyond the float maximum of about 3.4e38 and is refused.
        values[key] = static_cast<float>(d);
        break;
      }
      case kString: values[key] = Text(q.s, 2); break;
      // NotAStore without `aside`: Open leaves such a file where it is and the store runs in
      // memory.
      default: return {Problem::NotAStore, "not a preference store: unknown value type of key " + key};
    }
  }
  if (rc != SQLITE_DONE) return Failed(db, rc, "cannot read preference store");
  return {};
}

enum class Use { Store, Copy };

// Opens `file` and reads every value. A Store connection (read-write, created when missing,
// probed for writing) is handed over in `kept`; a Copy is only read. Every statement ends
// before the connection closes, on every path.
Outcome OpenFile(const fs::path& file, Use use, sqlite3*& kept, std::map<std::string, PrefsStore::Value>& values) {
  // A Copy is opened for writing as well, since rolling back a journal or replaying a log changes
  // the file. Without the create flag a missing copy is an error, not a new empty database.
  const int flags = SQLITE_OPEN_READWRITE | (use == Use::Store ? SQLITE_OPEN_CREATE : 0);
  sqlite3* db = nullptr;
  Outcome o;
  // A failed open can still leave a handle, which Failed needs for its message and which the last
  // branch closes.
  if (int rc = sqlite3_open_v2(file.c_str(), &db, flags, nullptr); rc != SQLITE_OK) {
    o = Failed(db, rc, "cannot open preference store");
  } else {
    // Another process (a tool) may hold the file for a moment.
    sqlite3_busy_timeout(db, 2000);
    // Set before anything is written, so that creating the table is also synced to disk.
    if (use == Use::Store) Exec(db, "PRAGMA synchronous=FULL");
    o = CheckEncoding(db);
    if (o.problem == Problem::None) o = CheckSchema(db, use == Use::Store);
    if (o.problem == Problem::None) o = QuickCheck(db);
    if (o.problem == Problem::None && use == Use::Store) o = ProbeWrite(db);
    if (o.problem == Problem::None) o = ReadValues(db, values);
  }
  if (o.problem == Problem::None && use == Use::Store) {
    // `kept` is assigned on success only; after a failure the caller's pointer stays as it was and
    // there is nothing for it to close.
    kept = db;
  } else {
    if (o.problem != Problem::None) values.clear();
    sqlite3_close(db);
  }
  return o;
}

// A copy of a store with its journal or log in a new private folder, where SQLite may roll
// back or replay them without touching the original; the folder goes with the copy.
class PrivateCopy {
 public:
  // dir_ is set only after mkdtemp has succeeded, so a failed Make leaves nothing here to delete.
  ~PrivateCopy() {
    std::error_code ec;
    if (!dir_.empty()) fs::remove_all(dir_, ec);
  }
  bool Make(const fs::path& store, std::string& why) {
    std::error_code ec;
    // mkdtemp replaces the six X in place and creates the folder for the owner alone, hence the
    // writable string.
    std::string dir = (fs::temp_directory_path(ec) / "pipepuzzle-prefs-XXXXXX").string();
    if (ec || !::mkdtemp(dir.data())) {
      why = ec ? ec.message() : std::strerror(errno);
      return false;
    }
    dir_ = dir;
    file_ = dir_ / "prefs.db";
    // SQLite finds side files by name, so the copies take the suffixes of the copied store. The
    // -shm index is left out because SQLite can rebuild it from the log.
    const std::pair<fs::path, fs::path> files[] = {{store, file_},
                                                    {WithSuffix(store, "-journal"), WithSuffix(file_, "-journal")},
                                                    {WithSuffix(store, "-wal"), WithSuffix(file_, "-wal")}};
    // Size and modification time of each source. A missing file is stamped with size 0, so a
    // journal that appears or vanishes during the copy counts as a change.
    auto stamps = [&] {
      std::vector<std::pair<uintmax_t, fs::file_time_type>> out;
      for (const auto& f : files) {
        const auto size = fs::file_size(f.first, ec);
        out.emplace_back(ec ? 0 : size, fs::last_write_time(f.first, ec));
      }
      return out;
    };
    // A save running meanwhile changes the files under the copy: copy again until they hold still.
    for (int attempt = 0; attempt < 5; ++attempt) {
      const auto before = stamps();
      for (const auto& [from, to] : files) {
        // copy_file does not overwrite, and a journal that has vanished since the last pass must
        // not linger beside the newer copy.
        fs::remove(to, ec);
        if (fs::copy_file(from, to, ec)) {
          // The copy can inherit a read-only mode from its source, and SQLite has to write to it.
          fs::permissions(to, fs::perms::owner_read | fs::perms::owner_write, ec);
        } else if (const std::string error = ec.message(); from == store || fs::exists(from, ec)) {
          // Without its journal or log the store may read torn.
          why = from.string() + ": " + error;
          return false;
        }
      }
      if (stamps() == before) break;
    }
    return true;
  }
  const fs::path& file() const { return file_; }

 private:
  fs::path dir_, file_;
};

// Fourteen digits in UTC; a time of 07:08:09 ends in 070809. If the conversion fails, zeros of the
// same length keep the file name well formed.
std::string UtcStamp(Clock::WallTime t) {
  const std::time_t secs = std::chrono::system_clock::to_time_t(t);
  std::tm tm{};
  char buf[32];
  if (!::gmtime_r(&secs, &tm) || !std::strftime(buf, sizeof buf, "%Y%m%d%H%M%S", &tm)) return "00000000000000";
  return buf;
}

}  // namespace

// openOk_ starts out true, so a store with an empty path counts as open without touching a file.
PrefsStore::PrefsStore(std::filesystem::path path, Mode mode, const Clock* clock)
    : path_(std::move(path)), mode_(mode) {
  if (!path_.empty()) openOk_ = Open(clock);
}

// Only closes the connection: changes since the last successful Save are lost.
PrefsStore::~PrefsStore() {
  if (db_) sqlite3_close(db_);
}

// The first variable that is not empty wins; one set to "" counts as unset. With none of them the
// file lands in the working directory.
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

// Leaves an empty store without a connection, on which Save fails with this message. Returns false
// so that the opening functions can return the call directly.
bool PrefsStore::Fail(Problem problem, const std::string& why) {
  problem_ = problem;
  error_ = why;
  values_.clear();
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
  return false;
}

bool PrefsStore::Open(const Clock* clock) {
  std::error_code ec;
  // Neither mode hands a file of another kind to SQLite for writing.
  const bool database = !(fs::file_size(path_, ec) > 0 && !ec && !HasDatabaseHeader(path_));
  // `database` is also true for a missing or empty file: read-write mode makes a new store of it,
  // and read-only mode reports it further on.
  if (!database && mode_ == Mode::ReadOnly) return Fail(Problem::NotAStore, NoDatabase("file is not a database").why);
  if (mode_ == Mode::ReadOnly) return OpenReadOnly();

  // An error here is not looked at, because opening the file in a missing folder fails next and is
  // reported.
  if (path_.has_parent_path()) fs::create_directories(path_.parent_path(), ec);
  Outcome o = database ? OpenFile(path_, Use::Store, db_, values_) : NoDatabase("file is not a database");
  // OpenFile has already closed its connection after any problem, so nothing holds the file during
  // the rename.
  if (o.problem == Problem::Corrupt || o.aside) {
    // Kept for whoever wants to look at it; the game goes on with a fresh store.
    const fs::path base = WithSuffix(path_, ".corrupt-" + UtcStamp(clock ? clock->UtcNow() : std::chrono::system_clock::now()));
    fs::path aside = base;
    // Two moves within one second get the same stamp; the second name then ends in ".2", the next
    // in ".3". symlink_status makes a dangling link count as taken.
    for (int n = 2; fs::symlink_status(aside, ec).type() != fs::file_type::not_found; ++n)
      aside = WithSuffix(base, "." + std::to_string(n));
    fs::rename(path_, aside, ec);
    if (ec) return Fail(Problem::Corrupt, o.why + "; cannot move it aside as " + aside.string() + ": " + ec.message());
    // A journal or log left behind would be taken for the fresh store's own, and the renamed file
    // would lack it.
    for (const char* side : kSideFiles)
      if (fs::exists(WithSuffix(path_, side), ec)) fs::rename(WithSuffix(path_, side), WithSuffix(aside, side), ec);
    Log::Error("PlayerPrefs: " + o.why + "; moved " + path_.string() + " aside as " + aside.string() +
               " and started a fresh store");
    // Tried once only: if the fresh store fails too, the problem goes to Fail and nothing more is
    // moved.
    o = OpenFile(path_, Use::Store, db_, values_);
  }
  if (o.problem != Problem::None) return Fail(o.problem, o.why);
  return true;
}

// The connection to the copy is closed inside OpenFile, before `copy` deletes its folder. db_
// stays null, and the values live on in the map.
bool PrefsStore::OpenReadOnly() {
  std::error_code ec;
  if (!fs::is_regular_file(path_, ec)) return Fail(Problem::Other, "cannot open preference store: no such file");
  PrivateCopy copy;
  std::string why;
  if (!copy.Make(path_, why)) return Fail(Problem::Other, "cannot read preference store: " + why);
  sqlite3* none = nullptr;
  const Outcome o = OpenFile(copy.file(), Use::Copy, none, values_);
  if (o.problem != Problem::None) return Fail(o.problem, o.why);
  return true;
}

// A value of another type is not converted: after SetInt(key, 3), GetFloat(key, 1) returns 1. The
// other getters follow the same rule.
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

// Keeps a key in at most one of the two sets. A pending deletion can be dropped because Save's
// INSERT OR REPLACE overwrites the old row.
void PrefsStore::Set(const std::string& key, Value v) {
  values_[key] = std::move(v);
  dirty_.insert(key);
  deleted_.erase(key);
}

void PrefsStore::DeleteKey(const std::string& key) {
  // A key that was set but never saved still enters deleted_, since the table may hold an older
  // value; deleting an absent row does no harm.
  if (!values_.erase(key)) return;
  dirty_.erase(key);
  deleted_.insert(key);
}

// Single deletions become pointless once the whole table is emptied. Keys set afterwards are kept,
// because Save clears before it inserts.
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
  // In read-write mode a null db_ means that opening failed, and error_ still holds the reason.
  if (!db_ || mode_ == Mode::ReadOnly) {
    Log::Error("PlayerPrefs.Save failed: " + (mode_ == Mode::ReadOnly ? std::string("the store is read-only") : error_));
    return false;
  }
  if (dirty_.empty() && deleted_.empty() && !cleared_) return true;
  // Takes the write lock up front, so a conflict with another process shows after the busy
  // time-out of 2 s and before any row has changed.
  bool ok = Exec(db_, "BEGIN IMMEDIATE");
  if (ok && cleared_) ok = Exec(db_, "DELETE FROM prefs");
  if (ok && !deleted_.empty()) {
    Stmt del(db_, "DELETE FROM prefs WHERE key = ?1");
    for (auto& key : deleted_) {
      if (!ok) break;
      // A stepped statement must be reset before it takes new bindings.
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
      // at() finds the key because Set adds it to both values_ and dirty_, and both delete
      // functions remove it from both.
      const Value& v = values_.at(key);
      sqlite3_reset(put.s);
      sqlite3_bind_text(put.s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
      sqlite3_bind_int(put.s, 2, static_cast<int>(v.index()));
      // A float widens to double exactly, so ReadValues gets the same float back.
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
    // The message is read before ROLLBACK, which would replace it. The pending sets are kept, so
    // the next Save tries the same changes again.
    Log::Error(std::string("PlayerPrefs.Save failed: ") + sqlite3_errmsg(db_));
    Exec(db_, "ROLLBACK");
    return false;
  }
  dirty_.clear();
  deleted_.clear();
  cleared_ = false;
  return true;
}

// Looked up on each call, so the facade follows a change of the current world.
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
