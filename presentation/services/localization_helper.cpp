/*
 * Gives access to one language manager per world and finds fonts, materials and sprites in two
 * steps: the key's localised text is taken as a name, and that name is looked up in the matching
 * cache. This lets a table choose a different asset for each language.
 */
#include "presentation/services/localization_helper.h"

#include <algorithm>
#include <cctype>

#include "engine/core/world.h"

namespace ZarnModule::Localization {

namespace {
struct HelperState {
  std::shared_ptr<ILocalizationManager> manager;
};
HelperState& S() { return engine::World::Current().Service<HelperState>(); }

bool Blank(const std::string& s) {
  // Empty text counts as blank, since all_of is true for an empty range. The unsigned char
  // parameter keeps isspace defined for bytes above 127.
  return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c); });
}
}  // namespace

ILocalizationManager& LocalizationHelper::Manager() {
  auto& s = S();
  if (!s.manager) s.manager = std::make_shared<LoadAllLocalizationManager>();
  return *s.manager;
}

// Must come before the other calls of the helper, as they go through Manager and would create the
// default one.
void LocalizationHelper::SetManager(std::shared_ptr<ILocalizationManager> manager) {
  auto& s = S();
  if (s.manager) throw LocalizationHelperInitializedException("ILocalizationManager already initialized");
  s.manager = std::move(manager);
}

FontAssetCacheSystem::FontAssetPtr LocalizationHelper::GetFont(const std::string& key) {
  const std::string name = GetString(key);
  // A blank name returns null without asking the cache, which would log an error for a name it
  // lacks.
  return Blank(name) ? nullptr : FontAssetCacheSystem::FontAssetCacheHelper::Get(name);
}

ResourceCacheSystem::MaterialPtr LocalizationHelper::GetMaterial(const std::string& key) {
  const std::string name = GetString(key);
  return Blank(name) ? nullptr : ResourceCacheSystem::MaterialCacheHelper::Get(name);
}

ResourceCacheSystem::SpritePtr LocalizationHelper::GetSprite(const std::string& key) {
  const std::string name = GetString(key);
  return Blank(name) ? nullptr : ResourceCacheSystem::SpriteCacheHelper::Get(name);
}

}  // namespace ZarnModule::Localization
