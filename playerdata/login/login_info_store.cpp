/*
 * Keeps login records in protected storage and moves older plain ones over on first read. Load
 * tries the protected store first, so a moved record is not looked up in the plain store again.
 */
#include "playerdata/login/login_info_store.h"

#include "engine/prefs/prefs_store.h"
#include "foundation/prefs/protected_prefs.h"
#include "foundation/runtime/debugger.h"

namespace login_info {

namespace {

constexpr const char* kPlainDefault = "NONE";

}  // namespace

std::optional<std::string> Load(const std::string& key) {
  if (auto saved = ProtectedPrefs::Get(key)) return saved;
  const std::string plain = engine::PlayerPrefs::GetString(key, kPlainDefault);
  // A missing key, an empty text and the literal "NONE" all count as nothing saved.
  if (!engine::PlayerPrefs::HasKey(key) || plain == kPlainDefault || plain.empty()) return std::nullopt;
  ZarnPlatform::Diagnostics::Debugger::Log("Move " + key + " to protected storage");
  // The protected copy is saved before the plain one is deleted, so an interrupted move still
  // leaves a record.
  ProtectedPrefs::Set(key, plain);
  ProtectedPrefs::Save();
  engine::PlayerPrefs::DeleteKey(key);
  engine::PlayerPrefs::Save();
  return plain;
}

void Save(const std::string& key, const std::string& json) {
  ProtectedPrefs::Set(key, json);
  ProtectedPrefs::Save();
}

bool IsStored(const std::string& key) { return ProtectedPrefs::HasKey(key) || engine::PlayerPrefs::HasKey(key); }

void Remove(const std::string& key) {
  if (ProtectedPrefs::HasKey(key)) {
    ProtectedPrefs::DeleteKey(key);
    ProtectedPrefs::Save();
  }
  if (engine::PlayerPrefs::HasKey(key)) {
    engine::PlayerPrefs::DeleteKey(key);
    engine::PlayerPrefs::Save();
  }
}

}  // namespace login_info
