/*
 * Keeps the current world's font assets in a map by name, filled from JSON documents and read
 * through static calls. FromJson turns a document into a list of fonts, the manager merges such
 * lists into its map, and the helper reaches the manager through the world's service.
 * InitializeManually, which the load hook also uses, builds a fresh manager, while adding an asset
 * extends the present one or makes the first.
 */
#include "presentation/services/font_asset_cache.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/resources/resources.h"
#include "foundation/config/configuration.h"

namespace ZarnModule::FontAssetCacheSystem {

namespace {
struct Cache {
  std::unique_ptr<FontAssetCacheSystem::FontAssetCacheManager> manager;
};
Cache& C() { return engine::World::Current().Service<Cache>(); }
}  // namespace

// Reads "fontAssets" and then "fonts" into one list; an absent field adds nothing. An entry may be
// a string or an object, so "A" and {"name": "A"} give the same font, and an object without "name"
// throws.
std::shared_ptr<FontAssetCacheScriptable> FontAssetCacheScriptable::FromJson(const nlohmann::json& j) {
  auto a = std::make_shared<FontAssetCacheScriptable>();
  for (const char* field : {"fontAssets", "fonts"})
    if (auto it = j.find(field); it != j.end())
      for (const auto& n : *it)
        a->fontAssets.push_back(std::make_shared<FontAsset>(
            FontAsset{n.is_string() ? n.get<std::string>() : n.at("name").get<std::string>()}));
  return a;
}

FontAssetCacheManager::FontAssetCacheManager(const FontAssets& assets) {
  for (const auto& a : assets)
    if (a) AddFontAssetCacheScriptable(*a);
}

void FontAssetCacheManager::AddFontAssetCacheScriptable(const FontAssetCacheScriptable& asset) {
  for (const auto& f : asset.fontAssets)
    if (!materialCache.emplace(f->name, f).second)
      engine::Log::Warning("FontAssetCache: " + f->name + " is cached already; the first one stays");
}

void FontAssetCacheManager::RemoveFontAssetCacheScriptable(const FontAssetCacheScriptable& asset) {
  // Matches by name and not by pointer, so a name that two assets share goes when either of them
  // is removed.
  for (const auto& f : asset.fontAssets) materialCache.erase(f->name);
}

FontAssetPtr FontAssetCacheManager::GetFontAsset(const std::string& name) const {
  if (auto it = materialCache.find(name); it != materialCache.end()) return it->second;
  engine::Log::Error("<color=red>CANNOT FIND FONT ASSET: " + name + "</color>");
  return nullptr;
}

// The cache keeps ownership, so the pointer must not be used after InitializeManually has replaced
// the manager.
FontAssetCacheSystem::FontAssetCacheManager* FontAssetCacheHelper::FontAssetCacheManager() {
  return C().manager.get();
}

void FontAssetCacheHelper::InitializeOnLoad() {
  if (!ConfigurationSystem::Configuration::Get<bool>(AutoLoadKey, true)) return;
  auto text = engine::Resources::Load("FontAssetCacheScriptable");
  if (!text) return;
  try {
    // The document is parsed and read before the manager is replaced, so a fault in it leaves the
    // present cache as it was.
    InitializeManually({FontAssetCacheScriptable::FromJson(nlohmann::json::parse(text->text()))});
  } catch (const std::exception& e) {
    engine::Log::Error(text->path + ": " + e.what());
  }
}

void FontAssetCacheHelper::InitializeManually(const FontAssets& assets) {
  // The class name is qualified because the helper's own method of that name hides it here.
  C().manager = std::make_unique<FontAssetCacheSystem::FontAssetCacheManager>(assets);
}

void FontAssetCacheHelper::AddFontAssetCacheScriptable(const std::shared_ptr<FontAssetCacheScriptable>& asset) {
  auto& m = C().manager;
  // This comes before the null check, so even a null asset leaves an empty manager behind, and Get
  // then reports a missing name instead of a missing setup.
  if (!m) m = std::make_unique<FontAssetCacheSystem::FontAssetCacheManager>();
  if (asset) m->AddFontAssetCacheScriptable(*asset);
}

void FontAssetCacheHelper::RemoveFontAssetCacheScriptable(const std::shared_ptr<FontAssetCacheScriptable>& asset) {
  if (auto& m = C().manager; m && asset) m->RemoveFontAssetCacheScriptable(*asset);
}

FontAssetPtr FontAssetCacheHelper::Get(const std::string& name) {
  auto& m = C().manager;
  if (!m) {
    engine::Log::Error(
        "FontAssetCacheScriptable 설정 에셋이 없어서 폰트 에셋 캐시가 초기화되지 않았습니다. 에디터의 Create 메뉴에서 "
        "Resources 폴더에 FontAssetCacheScriptable 에셋을 만들어 주세요.");
    return nullptr;
  }
  return m->GetFontAsset(name);
}

}  // namespace ZarnModule::FontAssetCacheSystem
