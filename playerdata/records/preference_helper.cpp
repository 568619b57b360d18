/*
 * Passes typed reads to PlayerPrefs with a fallback for absent keys, and follows each write with a
 * save, so a value is flushed before Set returns.
 */
#include "playerdata/records/preference_helper.h"

#include "engine/prefs/prefs_store.h"

using engine::PlayerPrefs;

std::string PreferenceHelper::StrValue::operator[](const std::string& key) const {
  return PlayerPrefs::GetString(key, DefaultMarker);
}

void PreferenceHelper::StrValue::Set(const std::string& key, const std::string& value) const {
  PlayerPrefs::SetString(key, value);
  PlayerPrefs::Save();
}

int PreferenceHelper::IntValue::GetValue(const std::string& key, int specificDefaultValue) const {
  return PlayerPrefs::GetInt(key, specificDefaultValue);
}

void PreferenceHelper::IntValue::Set(const std::string& key, int value) const {
  PlayerPrefs::SetInt(key, value);
  PlayerPrefs::Save();
}

// An absent key reads as 0, the same as a stored 0; this type has no marker to tell them apart.
float PreferenceHelper::FloatValue::operator[](const std::string& key) const { return PlayerPrefs::GetFloat(key, 0); }

void PreferenceHelper::FloatValue::Set(const std::string& key, float value) const {
  PlayerPrefs::SetFloat(key, value);
  PlayerPrefs::Save();
}
