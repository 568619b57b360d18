/*
 * Turns JSON tables into a map from language and key to text, and runs the managers that choose
 * the language and announce its changes. LoadAllLocalizationManager reads the resource folder
 * first and then announces the current language, so listeners that registered earlier refresh with
 * the texts in place. Look-ups go through GetLanguage to the shared map. A change of language does
 * not reload anything, since the texts of all columns are held together.
 */
#include "presentation/services/localization.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/prefabs.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs_store.h"
#include "engine/resources/resources.h"
#include "foundation/runtime/debugger.h"
#include "presentation/services/font_asset_cache.h"
#include "presentation/services/resource_cache.h"

namespace ZarnModule::Localization {

using ZarnPlatform::Diagnostics::Debugger;

namespace {
constexpr const char* kHeaderKey = "Language";
constexpr const char* kFolder = "Localization";

std::string Where(const std::string& source) { return source.empty() ? "a localisation table" : source; }
}  // namespace

int32_t LocalizationStringKey::GetHashCode() const {
  // The hash is cut to 32 bits and mixed in unsigned arithmetic, where overflow wraps and is well
  // defined. Multiplication binds before the xor, so a language value of 2 gives 794 ^ h.
  const auto h = static_cast<uint32_t>(std::hash<std::string>{}(key));
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<int32_t>(language)) * 397u ^ h);
}

std::string LocalizationStringKey::ToString() const {
  return "[" + std::string(engine::ToString(language)) + ", " + key + "]";
}

// Faults are contained at two levels. A bad "values" entry ends that row alone, which keeps the
// cells read before it; a row without a string "key" ends the reading of the table. Whatever was
// gathered is still passed on to LoadStringInfos.
void LocalizationString::LoadStringInfosFromJson(const std::string& json, const std::string& source) {
  std::vector<LocalizationStringInfo> rows;
  try {
    const auto j = nlohmann::json::parse(json);
    if (!j.is_array()) throw std::runtime_error("a table is an array of rows");
    for (const auto& r : j) {
      LocalizationStringInfo info;
      info.key = r.at("key").get<std::string>();
      try {
        for (const auto& v : r.at("values")) info.values.push_back(v.get<std::string>());
      } catch (const std::exception& e) {
        Debugger::Error("Localization: " + Where(source) + ": row '" + info.key + "': " + e.what());
      }
      rows.push_back(std::move(info));
    }
  } catch (const std::exception& e) {
    // The rows read before the fault stay.
    Debugger::Error("Localization: " + Where(source) + " cannot be read: " + e.what());
  }
  LoadStringInfos(rows, source);
}

// Cells are matched to languages by position. After a header of English and German, the row "ok"
// with "OK" and "Gut" stores "OK" under English and "Gut" under German. A row shorter than the
// header is no error: its last languages get no entry, and GetString then falls back to English.
void LocalizationString::LoadStringInfos(const std::vector<LocalizationStringInfo>& rows, const std::string& source) {
  std::vector<DeviceLanguage> languages;
  bool header = false;
  for (const auto& row : rows) {
    if (row.key == kHeaderKey) {
      header = true;
      for (const auto& v : row.values) {
        DeviceLanguage l = DeviceLanguage::Unknown;
        engine::TryParseSystemLanguage(v, l);
        // Added whether or not the name was recognised, so that the later columns keep their
        // positions.
        languages.push_back(l);
      }
      continue;
    }
    if (!header) {
      Debugger::Error("Localization: " + Where(source) + ": row '" + row.key + "' comes before the header row");
      continue;
    }
    if (row.values.size() > languages.size())
      Debugger::Error("Localization: " + Where(source) + ": row '" + row.key + "' has " +
                      std::to_string(row.values.size()) + " values for " + std::to_string(languages.size()) +
                      " languages");
    const size_t n = std::min(row.values.size(), languages.size());
    for (size_t i = 0; i < n; ++i) {
      LocalizationStringKey k{languages[i], row.key};
      // emplace does not overwrite, so the text loaded first stays when a key repeats, within a
      // table or across tables.
      if (!strings.emplace(k, row.values[i]).second)
        Debugger::Error("exception: stringKey: '" + k.ToString() +
                        "', An item with the same key has already been added. Key: " + k.ToString() + ", ");
    }
  }
}

// Unlike GetString, this neither tries English nor logs; on a miss the message is set to the key
// and the result is false.
bool LocalizationString::TryGetString(DeviceLanguage language, const std::string& key, std::string& message) const {
  if (auto it = strings.find({language, key}); it != strings.end()) {
    message = it->second;
    return true;
  }
  message = key;
  return false;
}

std::string LocalizationString::GetString(DeviceLanguage language, const std::string& key) const {
  if (auto it = strings.find({language, key}); it != strings.end()) return it->second;
  if (auto it = strings.find({DeviceLanguage::English, key}); it != strings.end()) return it->second;
  Debugger::Error("LocalizationString Not Found: " + key);
  return key;
}

BaseLocalizationManager::BaseLocalizationManager()
    : currentLanguage(static_cast<DeviceLanguage>(engine::World::Current().prefs().GetInt(
          currentLanguageKey, static_cast<int32_t>(engine::Application::systemLanguage())))) {}

// Listeners are held as plain pointers without ownership or a check for duplicates. One added
// twice is told twice, and RemoveListener takes out one entry per call, so each add needs its own
// remove before the listener is destroyed.
void BaseLocalizationManager::AddListener(ILocalizationListener* listener) { listeners.push_back(listener); }

void BaseLocalizationManager::RemoveListener(ILocalizationListener* listener) {
  if (auto it = std::find(listeners.begin(), listeners.end(), listener); it != listeners.end()) listeners.erase(it);
}

// Unknown as the old language makes this count as a change, so listeners get their first refresh.
// If the current language is itself Unknown, nothing is announced.
void BaseLocalizationManager::Initialize() { OnChangeLanguage(DeviceLanguage::Unknown, currentLanguage); }

std::string BaseLocalizationManager::GetString(const std::string& key) {
  return strings_.GetString(GetLanguage(), key);
}

bool BaseLocalizationManager::TryGetString(const std::string& key, std::string& message) {
  return strings_.TryGetString(GetLanguage(), key, message);
}

void BaseLocalizationManager::ChangeLanguage(DeviceLanguage language) {
  if (language == currentLanguage) return;
  const DeviceLanguage old = currentLanguage;
  // Must be set before the announcement, because listeners look up their texts during it and
  // GetString reads the current language.
  currentLanguage = language;
  auto& prefs = engine::World::Current().prefs();
  prefs.SetInt(currentLanguageKey, static_cast<int32_t>(language));
  prefs.Save();
  OnChangeLanguage(old, language);
  LogChangeLanguage();
}

void BaseLocalizationManager::OnChangeLanguage(DeviceLanguage oldLanguage, DeviceLanguage newLanguage) {
  if (oldLanguage == newLanguage) return;
  // Listeners added or removed while they are told take effect at the next change.
  const auto told = listeners;
  for (auto* l : told) l->OnChangeLanguage(oldLanguage, newLanguage);
  // Runs after the listeners, which by then have had their chance to switch from the old
  // language's assets to the new ones.
  engine::Prefabs::Get().UnloadUnusedAssets();
}

void BaseLocalizationManager::LogChangeLanguage() {
  if (engine::Application::isEditor())
    Debugger::Info("<color=lime>ChangeLocale to " + std::string(engine::ToString(currentLanguage)) + "</color>");
}

void LoadAllLocalizationManager::Initialize() {
  // Loading does not clear the map first, so loading the same tables again reports their keys as
  // repeated.
  LoadResources();
  OnChangeLanguage(DeviceLanguage::Unknown, currentLanguage);
}

void LoadAllLocalizationManager::LoadResources() {
  using namespace ResourceCacheSystem;
  using FontAssetCacheSystem::FontAssetCacheHelper;
  using FontAssetCacheSystem::FontAssetCacheScriptable;
  const auto resources = engine::Resources::LoadAll(kFolder);
  // Runs parallel to resources by index. An entry stays null for a table or a skipped file, and
  // the second loop passes over it.
  std::vector<nlohmann::json> assets(resources.size());
  for (size_t i = 0; i < resources.size(); ++i) {
    const auto& r = resources[i];
    // The length test comes first because size() - 5 would wrap around for a shorter path.
    if (r.path.size() < 5 || r.path.compare(r.path.size() - 5, 5, ".json") != 0) continue;
    // An object with a "type" is a cache asset; anything else is read as a table.
    auto j = nlohmann::json::parse(r.text(), nullptr, false);
    if (j.is_object() && j.contains("type")) assets[i] = std::move(j);
    else strings_.LoadStringInfosFromJson(r.text(), r.path);
  }
  for (size_t i = 0; i < resources.size(); ++i) {
    const auto& j = assets[i];
    if (j.is_null()) continue;
    // One try per asset, so a faulty one is logged and the rest still load. An unlisted type is
    // passed over without a message.
    try {
      const std::string type = j.at("type").get<std::string>();
      if (type == "FontCacheInfo" || type == "FontAssetCacheScriptable")
        FontAssetCacheHelper::AddFontAssetCacheScriptable(FontAssetCacheScriptable::FromJson(j));
      else if (type == "MaterialCacheInfo" || type == "MaterialCacheScriptable")
        MaterialCacheHelper::AddMaterialCacheScriptable(MaterialCacheScriptable::FromJson(j));
      else if (type == "SpriteCacheInfo" || type == "SpriteCacheScriptable")
        SpriteCacheHelper::AddSpriteCacheScriptable(SpriteCacheScriptable::FromJson(j));
    } catch (const std::exception& e) {
      Debugger::Error("Localization: " + resources[i].path + " cannot be read: " + e.what());
    }
  }
}

}  // namespace ZarnModule::Localization
