#pragma once
// Protected storage: text records by key, encrypted at rest in one file readable only by its
// owner (mode 0600). Each save writes the whole set as AES-256-GCM under the SHA-256 of a key
// text, with a fresh random nonce, through a temporary file renamed over the old one.
//
// File layout: the 8 bytes "PPPROT01", the 12-byte nonce, the 16-byte tag, then the cipher text
// of a JSON object {key: text}. The 8 leading bytes are authenticated too.
#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace engine {

class ProtectedStore {
 public:
  enum class Problem {
    None,
    NoKey,       // no key text: records live for this run only, nothing is read or written
    Unreadable,  // the file does not decrypt (another key, damage): records start empty and the
                 // file stays untouched until the next save moves it aside
    Other,       // the file could not be read or written
  };

  // The file beside a preference store: the store's name + ".protected"; empty for an in-memory
  // store.
  static std::filesystem::path PathFor(const std::filesystem::path& storePath);

  // An empty path keeps the records in memory only. keyName names the key text in error lines.
  ProtectedStore(std::filesystem::path path, const std::string& keyText, std::string keyName);
  ~ProtectedStore();
  ProtectedStore(const ProtectedStore&) = delete;
  ProtectedStore& operator=(const ProtectedStore&) = delete;

  std::optional<std::string> Get(const std::string& key) const;
  bool HasKey(const std::string& key) const { return values_.count(key) != 0; }
  void Set(const std::string& key, std::string value) { values_[key] = std::move(value); }
  void DeleteKey(const std::string& key) { values_.erase(key); }
  // Writes every record; true when written (or when there is nowhere to write: in-memory
  // store). False without a key or when the write failed, with an error line.
  bool Save();

  Problem problem() const { return problem_; }
  const std::string& error() const { return error_; }
  const std::filesystem::path& path() const { return path_; }
  const std::map<std::string, std::string>& values() const { return values_; }

 private:
  std::filesystem::path path_;
  std::string keyName_;
  unsigned char key_[32] = {};
  bool hasKey_ = false;
  Problem problem_ = Problem::None;
  std::string error_;
  std::map<std::string, std::string> values_;

  void Load();
  void Fail(Problem problem, const std::string& why);
};

}  // namespace engine
