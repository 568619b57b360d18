#pragma once
// Store files for the preference-store tests: damaged stores, stores left by a crash in the
// middle of a save, files of other schemas. Each starts as a store saved by the engine and is
// then changed with SQLite or byte by byte.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>

#include "engine/prefs/prefs_store.h"

namespace prefs_fixtures {

namespace fs = std::filesystem;

inline void Exec(sqlite3* db, const std::string& sql) {
  char* err = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) ADD_FAILURE() << sql << ": " << err;
  sqlite3_free(err);
}

inline void Sql(const fs::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  Exec(db, sql);
  sqlite3_close(db);
}

// What the engine saved: a = 1, b = "old".
inline const std::map<std::string, engine::PrefsStore::Value> kSaved = {{"a", int32_t{1}}, {"b", std::string("old")}};

inline void SavedStore(const fs::path& file) {
  engine::PrefsStore s(file);
  s.SetInt("a", 1);
  s.SetString("b", "old");
  ASSERT_TRUE(s.Save()) << s.error();
}

inline std::string Bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

inline void Patch(const fs::path& file, std::streamoff offset, const std::string& bytes) {
  std::fstream f(file, std::ios::binary | std::ios::in | std::ios::out);
  f.seekp(offset);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Every file of a folder with the size and a hash of its bytes: what a read-only view must
// leave as it is.
inline std::map<std::string, std::string> Folder(const fs::path& dir) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string bytes = Bytes(e.path());
    out[e.path().filename().string()] = std::to_string(bytes.size()) + " bytes, hash " +
                                        std::to_string(std::hash<std::string>{}(bytes));
  }
  return out;
}

// Stores that open and read but fail SQLite's quick check or refuse a write; the old store
// kept saving into them and failing. Pages: 1 the schema, 2 the table, 3 its key index.
struct Damage {
  const char* name;
  std::streamoff offset;
  std::string bytes;
};
inline const Damage kDamage[] = {
    {"a free-page list pointing past the end", 32, std::string("\0\0\0\x63\0\0\0\x01", 8)},
    {"a key index page of no kind", 2 * 4096, std::string(1, '\0')},
    {"a header whose format forbids writing", 18, std::string(1, '\x03')},
};

// The files a crash leaves in the middle of a save that changed b and added many keys: the
// store, with some of the new pages already written, and its hot journal.
inline void CrashedMidSave(const fs::path& dir) {
  const fs::path work = dir / "work";
  fs::create_directories(work);
  SavedStore(work / "prefs.db");
  sqlite3* db = nullptr;
  sqlite3_open((work / "prefs.db").c_str(), &db);
  // A one-page cache spills the changes into the store before the commit.
  Exec(db, "PRAGMA cache_size=1; BEGIN; UPDATE prefs SET value = 'new' WHERE key = 'b'; "
           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
           "INSERT INTO prefs SELECT 'k' || i, 2, printf('%.*c', 200, 'x') FROM n");
  for (const char* name : {"prefs.db", "prefs.db-journal"}) fs::copy_file(work / name, dir / name);
  sqlite3_close(db);
  fs::remove_all(work);
}

// A store in write-ahead-log mode whose last commit (a = 2) is still only in its log: the log
// and its index stay beside the store.
inline const std::map<std::string, engine::PrefsStore::Value> kInLog = {{"a", int32_t{2}}, {"b", std::string("old")}};

inline void StoreWithLog(const fs::path& file) {
  SavedStore(file);
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  Exec(db, "PRAGMA journal_mode=WAL");
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  Exec(db, "UPDATE prefs SET value = 2 WHERE key = 'a'");
  sqlite3_close(db);
}

// Files that hold the prefs table and something more, or another prefs table.
inline const char* const kNotAStore[] = {
    "CREATE TRIGGER wipe AFTER INSERT ON prefs BEGIN DELETE FROM prefs; END",
    "CREATE VIEW everything AS SELECT * FROM prefs",
    "CREATE TABLE notes (id INTEGER)",
    "CREATE INDEX by_value ON prefs (value)",
    "DROP TABLE prefs; CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID",
};

}  // namespace prefs_fixtures
