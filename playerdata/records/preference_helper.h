/*
 * Groups preference access by value type behind three shared, stateless accessors. The string and
 * int accessors detect an absent key by reading it with a marker value as the fallback.
 */
#pragma once
// Typed access to single preferences that writes and flushes at once; nothing in the game uses
// it yet.
#include <string>

class PreferenceHelper {
 public:
  struct Keys {
    static constexpr const char* SAVING_BATTERY_ICON = "saving_battery_icon_was_clicked";
    static constexpr const char* EARN_HINT_COUNT = "earn_hint_count";
    static constexpr const char* SYNC_HINT_COUNT = "sync_hint_count";
  };

  class StrValue {
   public:
    // Returned for an absent key, so storing this very text makes IsDefault report true.
    static constexpr const char* DefaultMarker = "__PreferenceHelper_default__";
    std::string operator[](const std::string& key) const;
    void Set(const std::string& key, const std::string& value) const;
    bool IsDefault(const std::string& key) const { return (*this)[key] == DefaultMarker; }
  };
  class IntValue {
   public:
    static constexpr int DefaultValue = -1544551;
    int operator[](const std::string& key) const { return GetValue(key, DefaultValue); }
    // The caller's fallback applies to this read only; IsDefault still compares with DefaultValue.
    int GetValue(const std::string& key, int specificDefaultValue) const;
    void Set(const std::string& key, int value) const;
    bool IsDefault(const std::string& key) const { return (*this)[key] == DefaultValue; }
  };
  class FloatValue {
   public:
    float operator[](const std::string& key) const;
    void Set(const std::string& key, float value) const;
  };

  // The accessors hold no data, which is why their Set methods are const and work on these
  // constant instances.
  static inline const StrValue strValue{};
  static inline const IntValue intValue{};
  static inline const FloatValue floatValue{};
};
