/*
 * Reads and writes preferences as typed values on top of the engine's store. Dates are kept as
 * text: PlayerPrefsUtil uses one exact format and the DateTime handles use the general form, so a
 * key should be read by the same family that wrote it. The cached handles go through
 * PlayerPrefsCacher, whose per-world maps answer repeated reads without asking the store and whose
 * setters update both map and store.
 */
#include "foundation/prefs/player_prefs_util.h"

#include "engine/core/world.h"
#include "engine/prefs/prefs_store.h"

using engine::PlayerPrefs;
using foundation::DateTime;

std::string SafeConvertUtil::DateTimeToString(DateTime value, const std::string& format) {
  return foundation::FormatInvariant(value, format);
}

std::optional<DateTime> SafeConvertUtil::StringToDateTime(const std::string& text, const std::string& format) {
  return foundation::ParseExactInvariant(text, format);
}

bool PlayerPrefsUtil::GetBool(const std::string& key, bool defaultValue) {
  // The key is looked up first so that a stored 0 gives false while a missing key gives the
  // caller's default.
  if (!PlayerPrefs::HasKey(key)) return defaultValue;
  return PlayerPrefs::GetInt(key) != 0;
}

bool PlayerPrefsUtil::GetBool(const std::string& key) { return PlayerPrefs::GetInt(key, 0) != 0; }

void PlayerPrefsUtil::SetBool(const std::string& key, bool value) {
  // As false leaves no key behind, reading it back with the two-argument GetBool gives that call's
  // default.
  if (value) PlayerPrefs::SetInt(key, 1);
  else PlayerPrefs::DeleteKey(key);
}

std::optional<DateTime> PlayerPrefsUtil::GetDateTime(const std::string& key) {
  return SafeConvertUtil::StringToDateTime(PlayerPrefs::GetString(key), DateTimeFormat);
}

std::optional<DateTime> PlayerPrefsUtil::GetDateTime(const std::string& key, DateTime defaultValue) {
  if (!PlayerPrefs::HasKey(key)) return defaultValue;
  return GetDateTime(key);
}

void PlayerPrefsUtil::SetDateTime(const std::string& key, DateTime value) {
  PlayerPrefs::SetString(key, SafeConvertUtil::DateTimeToString(value, DateTimeFormat));
}

// These plain handles hold nothing but the key, so each read goes to the store and sees values
// written there by other code.
int32_t IntPlayerPrefs::Get(int32_t defaultValue) const { return PlayerPrefs::GetInt(key, defaultValue); }
void IntPlayerPrefs::Set(int32_t value) const { PlayerPrefs::SetInt(key, value); }
float FloatPlayerPrefs::Get(float defaultValue) const { return PlayerPrefs::GetFloat(key, defaultValue); }
void FloatPlayerPrefs::Set(float value) const { PlayerPrefs::SetFloat(key, value); }
std::string StringPlayerPrefs::Get(const std::string& defaultValue) const {
  return PlayerPrefs::GetString(key, defaultValue);
}
void StringPlayerPrefs::Set(const std::string& value) const { PlayerPrefs::SetString(key, value); }

namespace {

// Both kinds of DateTime handle read through here, so text that fails to parse becomes the
// handle's default instead of an empty optional.
DateTime ParseGeneralOr(const std::string& text, DateTime fallback) {
  auto parsed = foundation::Parse(text, foundation::Culture::Invariant());
  return parsed ? *parsed : fallback;
}

// The general form stops at whole seconds, so a time stored by SetNow loses its fraction when read
// back.
std::string GeneralInvariant(DateTime value) { return foundation::FormatInvariant(value, "G"); }

}  // namespace

DateTime DateTimePlayerPrefs::Get() const { return ParseGeneralOr(PlayerPrefs::GetString(key), defaultValue); }
void DateTimePlayerPrefs::Set(DateTime value) const { PlayerPrefs::SetString(key, GeneralInvariant(value)); }
void DateTimePlayerPrefs::SetNow() const { Set(DateTime::Now()); }

PlayerPrefsCacher::Maps& PlayerPrefsCacher::State() { return engine::World::Current().Service<Maps>(); }

int32_t PlayerPrefsCacher::GetInt(const std::string& key, int32_t defaultValue) {
  auto& m = State().CachedInts;
  auto it = m.find(key);
  if (it != m.end()) return it->second;
  // The result is cached even when it is only the default. If the key is missing, GetInt with
  // default 5 followed by GetInt with default 7 gives 5 both times, until a set or Clear. The
  // float and string getters work the same way.
  return m[key] = PlayerPrefs::GetInt(key, defaultValue);
}

float PlayerPrefsCacher::GetFloat(const std::string& key, float defaultValue) {
  auto& m = State().CachedFloats;
  auto it = m.find(key);
  if (it != m.end()) return it->second;
  return m[key] = PlayerPrefs::GetFloat(key, defaultValue);
}

std::string PlayerPrefsCacher::GetString(const std::string& key, const std::string& defaultValue) {
  auto& m = State().CachedStrings;
  auto it = m.find(key);
  if (it != m.end()) return it->second;
  return m[key] = PlayerPrefs::GetString(key, defaultValue);
}

void PlayerPrefsCacher::SetInt(const std::string& key, int32_t value) {
  State().CachedInts[key] = value;
  PlayerPrefs::SetInt(key, value);
}

void PlayerPrefsCacher::SetFloat(const std::string& key, float value) {
  State().CachedFloats[key] = value;
  PlayerPrefs::SetFloat(key, value);
}

void PlayerPrefsCacher::SetString(const std::string& key, const std::string& value) {
  // The map must be updated along with the store, or GetString would go on returning the older
  // cached text.
  State().CachedStrings[key] = value;
  PlayerPrefs::SetString(key, value);
}

// Empties the maps only and leaves the stored preferences alone. Call it after the store has been
// changed directly, so that the next reads fetch from it again.
void PlayerPrefsCacher::Clear() {
  auto& s = State();
  s.CachedInts.clear();
  s.CachedFloats.clear();
  s.CachedStrings.clear();
}

DateTime CachedDateTimePlayerPrefs::Get() const {
  // The cache holds the text, not the date, so it is parsed on each call and defaultValue is
  // applied afterwards without being cached.
  return ParseGeneralOr(PlayerPrefsCacher::GetString(key, ""), defaultValue);
}
void CachedDateTimePlayerPrefs::Set(DateTime value) const { PlayerPrefsCacher::SetString(key, GeneralInvariant(value)); }
void CachedDateTimePlayerPrefs::SetNow() const { Set(DateTime::Now()); }
