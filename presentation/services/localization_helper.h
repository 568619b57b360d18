#pragma once
// The game's texts: the static facade over the current world's language manager, and the
// sprite, material and font look-ups through localised names.
#include <memory>
#include <stdexcept>
#include <string>

#include "presentation/services/font_asset_cache.h"
#include "presentation/services/localization.h"
#include "presentation/services/resource_cache.h"

namespace ZarnModule::Localization {

class LocalizationHelperInitializedException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class LocalizationHelper {
 public:
  // Made (a LoadAllLocalizationManager, not initialised) at first use.
  static ILocalizationManager& Manager();
  // Throws LocalizationHelperInitializedException once a manager exists; the existing one stays.
  static void SetManager(std::shared_ptr<ILocalizationManager> manager);

  static void Initialize() { Manager().Initialize(); }
  static void ChangeLanguage(DeviceLanguage language) { Manager().ChangeLanguage(language); }
  static DeviceLanguage GetLanguage() { return Manager().GetLanguage(); }
  static void AddListener(ILocalizationListener* l) { Manager().AddListener(l); }
  static void RemoveListener(ILocalizationListener* l) { Manager().RemoveListener(l); }
  static std::string GetString(const std::string& key) { return Manager().GetString(key); }
  static bool TryGetString(const std::string& key, std::string& message) {
    return Manager().TryGetString(key, message);
  }

  // The cached item named by the key's text; none for a blank name.
  static FontAssetCacheSystem::FontAssetPtr GetFont(const std::string& key);
  static ResourceCacheSystem::MaterialPtr GetMaterial(const std::string& key);
  static ResourceCacheSystem::SpritePtr GetSprite(const std::string& key);
};

}  // namespace ZarnModule::Localization

using ZarnModule::Localization::LocalizationHelper;
