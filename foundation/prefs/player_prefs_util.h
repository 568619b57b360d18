#pragma once
// Helpers over the engine's preference store: bools as int 1 or an absent key, dates in fixed
// invariant forms, typed handles bound to one key, and a read-through cache of values. None of
// them saves the store.
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "foundation/util/date_time.h"

class SafeConvertUtil {
 public:
  // Invariant culture. An exact parse that does not match gives none.
  static std::string DateTimeToString(foundation::DateTime value, const std::string& format);
  static std::optional<foundation::DateTime> StringToDateTime(const std::string& text, const std::string& format);
};

class PlayerPrefsUtil {
 public:
  static constexpr const char* DateTimeFormat = "yyyy-MM-dd HH:mm:ss";

  static bool GetBool(const std::string& key, bool defaultValue);
  static bool GetBool(const std::string& key);
  // True stores the int 1; false deletes the key.
  static void SetBool(const std::string& key, bool value);
  // The stored text read exactly as "yyyy-MM-dd HH:mm:ss"; none when it does not match
  // (a missing key is read as the empty text).
  static std::optional<foundation::DateTime> GetDateTime(const std::string& key);
  // The default when the key is missing; none when the stored text does not match.
  static std::optional<foundation::DateTime> GetDateTime(const std::string& key, foundation::DateTime defaultValue);
  static void SetDateTime(const std::string& key, foundation::DateTime value);
};

struct IntPlayerPrefs {
  std::string key;
  int32_t Get(int32_t defaultValue) const;
  void Set(int32_t value) const;
};

struct FloatPlayerPrefs {
  std::string key;
  float Get(float defaultValue) const;
  void Set(float value) const;
};

struct StringPlayerPrefs {
  std::string key;
  std::string Get(const std::string& defaultValue) const;
  void Set(const std::string& value) const;
};

// Stored in the invariant general form ("MM/dd/yyyy HH:mm:ss"); read back with the invariant
// general parse, the default when that fails.
struct DateTimePlayerPrefs {
  std::string key;
  foundation::DateTime defaultValue;
  foundation::DateTime Get() const;
  void Set(foundation::DateTime value) const;
  void SetNow() const;
};

// Read-through cache of preference values, one per world. Values written to the store by
// other means are not seen through it.
class PlayerPrefsCacher {
 public:
  struct Maps {
    std::map<std::string, int32_t> CachedInts;
    std::map<std::string, float> CachedFloats;
    std::map<std::string, std::string> CachedStrings;
  };

  static int32_t GetInt(const std::string& key, int32_t defaultValue);
  static float GetFloat(const std::string& key, float defaultValue);
  static std::string GetString(const std::string& key, const std::string& defaultValue);
  static void SetInt(const std::string& key, int32_t value);
  static void SetFloat(const std::string& key, float value);
  static void SetString(const std::string& key, const std::string& value);
  static void Clear();
  static Maps& State();
};

struct CachedIntPlayerPrefs {
  std::string key;
  int32_t Get(int32_t defaultValue) const { return PlayerPrefsCacher::GetInt(key, defaultValue); }
  void Set(int32_t value) const { PlayerPrefsCacher::SetInt(key, value); }
};

struct CachedFloatPlayerPrefs {
  std::string key;
  float Get(float defaultValue) const { return PlayerPrefsCacher::GetFloat(key, defaultValue); }
  void Set(float value) const { PlayerPrefsCacher::SetFloat(key, value); }
};

struct CachedStringPlayerPrefs {
  std::string key;
  std::string Get(const std::string& defaultValue) const { return PlayerPrefsCacher::GetString(key, defaultValue); }
  void Set(const std::string& value) const { PlayerPrefsCacher::SetString(key, value); }
};

struct CachedDateTimePlayerPrefs {
  std::string key;
  foundation::DateTime defaultValue;
  foundation::DateTime Get() const;
  void Set(foundation::DateTime value) const;
  void SetNow() const;
};
