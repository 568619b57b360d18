#pragma once
// The key-value preference store: 32-bit int, 32-bit float or text per key, kept in memory and
// committed to one SQLite file by Save() in a single transaction. Keys and values are always
// bound as SQL parameters.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <variant>

struct sqlite3;

namespace engine {

class Clock;

class PrefsStore {
 public:
  using Value = std::variant<int32_t, float, std::string>;

  enum class Mode { ReadWrite, ReadOnly };
  // Why a store did not open.
  enum class Problem { None, NotAStore, Corrupt, Other };

  // An empty path keeps the store in memory only (Save succeeds and writes nothing).
  // ReadWrite runs SQLite's quick check: a store that fails it or cannot be written, and a file
  // that is no database or not a UTF-8 one, is moved aside as "<file name>.corrupt-<UTC yyyyMMddHHmmss>" (wall time of `clock`, else of the
  // system) with an error line, and a fresh store takes its place. ReadOnly shows the last
  // committed state through a private copy and never creates or changes a file beside the
  // store (Save fails); a missing or corrupt file is then an error.
  explicit PrefsStore(std::filesystem::path path = {}, Mode mode = Mode::ReadWrite, const Clock* clock = nullptr);
  ~PrefsStore();
  PrefsStore(const PrefsStore&) = delete;
  PrefsStore& operator=(const PrefsStore&) = delete;

  // False when the file is a database of another schema (the engine's schema is exact), or
  // could not be opened or moved aside; ReadOnly also when it is no UTF-8 database; the store then runs in memory and never writes over
  // that file. error() and problem() say why.
  bool IsOpen() const { return openOk_; }
  Problem problem() const { return problem_; }
  // The game's store file under the user's data folder: $PIPEPUZZLE_DATA_DIR, else
  // $XDG_DATA_HOME/pipepuzzle, else ~/.local/share/pipepuzzle; the file is "prefs.db".
  static std::filesystem::path DefaultPath();
  // Type name of a stored value: "int", "float" or "string".
  static const char* TypeName(const Value& v);
  const std::string& error() const { return error_; }
  const std::filesystem::path& path() const { return path_; }

  int32_t GetInt(const std::string& key, int32_t def = 0) const;
  float GetFloat(const std::string& key, float def = 0) const;
  std::string GetString(const std::string& key, const std::string& def = "") const;
  void SetInt(const std::string& key, int32_t v) { Set(key, v); }
  void SetFloat(const std::string& key, float v) { Set(key, v); }
  void SetString(const std::string& key, std::string v) { Set(key, std::move(v)); }
  bool HasKey(const std::string& key) const { return values_.count(key) != 0; }
  void DeleteKey(const std::string& key);
  void DeleteAll();
  bool Save();

  const std::map<std::string, Value>& values() const { return values_; }

 private:
  std::filesystem::path path_;
  Mode mode_;
  sqlite3* db_ = nullptr;
  bool openOk_ = true;
  Problem problem_ = Problem::None;
  std::string error_;
  std::map<std::string, Value> values_;
  std::set<std::string> dirty_, deleted_;
  bool cleared_ = false;

  void Set(const std::string& key, Value v);
  bool Open(const Clock* clock);
  bool OpenReadOnly();
  bool Fail(Problem problem, const std::string& why);
};

// Static facade over the current world's store.
class PlayerPrefs {
 public:
  static int32_t GetInt(const std::string& key, int32_t def = 0);
  static float GetFloat(const std::string& key, float def = 0);
  static std::string GetString(const std::string& key, const std::string& def = "");
  static void SetInt(const std::string& key, int32_t v);
  static void SetFloat(const std::string& key, float v);
  static void SetString(const std::string& key, const std::string& v);
  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();
  static bool Save();
  static PrefsStore& Store();
};

}  // namespace engine
