#pragma once
// Texts by key in the current language, read from JSON tables under the resource folder
// "Localization" (its .json files): an array of {"key", "values"} rows whose "Language" row names each column's
// language. Managers keep the current language in the preference store and tell their listeners
// when it changes.
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/application.h"

namespace ZarnModule::Localization {

using DeviceLanguage = engine::SystemLanguage;

struct LocalizationStringInfo {
  std::string key;
  std::vector<std::string> values;
};

struct LocalizationStringKey {
  DeviceLanguage language = DeviceLanguage::Unknown;
  std::string key;
  bool operator==(const LocalizationStringKey&) const = default;
  int32_t GetHashCode() const;
  std::string ToString() const;  // "[English, key]"
};

struct LocalizationStringKeyHash {
  size_t operator()(const LocalizationStringKey& k) const { return static_cast<uint32_t>(k.GetHashCode()); }
};

class LocalizationString {
 public:
  // Adds one table's rows; `source` names the table in error lines. A table that does not parse,
  // a row before the header and cells beyond the header are errors; every readable cell stays.
  void LoadStringInfosFromJson(const std::string& json, const std::string& source = "");
  void LoadStringInfos(const std::vector<LocalizationStringInfo>& rows, const std::string& source = "");
  void ClearStringInfos() { strings.clear(); }
  bool TryGetString(DeviceLanguage language, const std::string& key, std::string& message) const;
  // The language's text, else the English one, else the key itself (with an error line).
  std::string GetString(DeviceLanguage language, const std::string& key) const;

  std::unordered_map<LocalizationStringKey, std::string, LocalizationStringKeyHash> strings;
};

class ILocalizationListener {
 public:
  virtual ~ILocalizationListener() = default;
  virtual void OnChangeLanguage(DeviceLanguage oldLanguage, DeviceLanguage newLanguage) = 0;
};

class ILocalizationManager {
 public:
  virtual ~ILocalizationManager() = default;
  virtual void ChangeLanguage(DeviceLanguage language) = 0;
  virtual DeviceLanguage GetLanguage() = 0;
  virtual void AddListener(ILocalizationListener* listener) = 0;
  virtual void RemoveListener(ILocalizationListener* listener) = 0;
  virtual void Initialize() = 0;
  virtual std::string GetString(const std::string& key) = 0;
  virtual bool TryGetString(const std::string& key, std::string& message) = 0;
};

class BaseLocalizationManager : public ILocalizationManager {
 public:
  static constexpr const char* currentLanguageKey = "ZARNMODULE_LOCALIZATION_LANGUAGE";

  // The saved language, else the device's.
  BaseLocalizationManager();
  void AddListener(ILocalizationListener* listener) override;
  void RemoveListener(ILocalizationListener* listener) override;
  void Initialize() override;
  std::string GetString(const std::string& key) override;
  bool TryGetString(const std::string& key, std::string& message) override;
  // A different language is saved (flushed at once) and announced.
  void ChangeLanguage(DeviceLanguage language) override;
  DeviceLanguage GetLanguage() override { return currentLanguage; }
  virtual void OnChangeLanguage(DeviceLanguage oldLanguage, DeviceLanguage newLanguage);
  virtual void LogChangeLanguage();

  LocalizationString& localizationString() { return strings_; }

 protected:
  DeviceLanguage currentLanguage;
  std::vector<ILocalizationListener*> listeners;
  LocalizationString strings_;
};

// Loads every table and cache asset of the folder "Localization" at Initialize.
class LoadAllLocalizationManager : public BaseLocalizationManager {
 public:
  void Initialize() override;
  void LoadResources();
};

// Loads like its base but never tells listeners nor frees assets.
class LoadOnlyLocalizationManager : public LoadAllLocalizationManager {
 public:
  void OnChangeLanguage(DeviceLanguage, DeviceLanguage) override {}
};

}  // namespace ZarnModule::Localization
