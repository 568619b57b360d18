#pragma once
// The current world's protected storage: beside its preference store, keyed by the setting
// "protected_storage_key" (none ships; without it records live for the run only). Opened on
// first use. Nothing here saves on its own: Save() writes.
#include <optional>
#include <string>

#include "engine/prefs/protected_store.h"

class ProtectedPrefs {
 public:
  static constexpr const char* KeySetting = "protected_storage_key";

  static std::optional<std::string> Get(const std::string& key);
  static bool HasKey(const std::string& key);
  static void Set(const std::string& key, const std::string& value);
  static void DeleteKey(const std::string& key);
  static bool Save();
  static engine::ProtectedStore& Store();
};
