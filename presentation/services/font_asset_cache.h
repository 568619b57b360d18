#pragma once
// Font assets found by name. The load hook fills the cache from the resource
// "FontAssetCacheScriptable" ({"type": "FontAssetCacheScriptable", "fontAssets": ["name"]}) before
// the first scene, unless the setting "autoLoadFontAsset" is false.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace ZarnModule::FontAssetCacheSystem {

struct FontAsset {
  std::string name;
};
using FontAssetPtr = std::shared_ptr<const FontAsset>;

struct FontAssetCacheScriptable {
  std::vector<FontAssetPtr> fontAssets;
  static std::shared_ptr<FontAssetCacheScriptable> FromJson(const nlohmann::json& j);
};
using FontAssets = std::vector<std::shared_ptr<FontAssetCacheScriptable>>;

// A name added twice keeps its first font asset and logs a warning.
class FontAssetCacheManager {
 public:
  FontAssetCacheManager() = default;
  explicit FontAssetCacheManager(const FontAssets& assets);
  void AddFontAssetCacheScriptable(const FontAssetCacheScriptable& asset);
  void RemoveFontAssetCacheScriptable(const FontAssetCacheScriptable& asset);
  FontAssetPtr GetFontAsset(const std::string& name) const;

  std::map<std::string, FontAssetPtr> materialCache;
};

class FontAssetCacheHelper {
 public:
  static constexpr const char* AutoLoadKey = "autoLoadFontAsset";
  static FontAssetCacheSystem::FontAssetCacheManager* FontAssetCacheManager();  // none until filled
  static void InitializeOnLoad();
  static void InitializeManually(const FontAssets& assets);
  static void AddFontAssetCacheScriptable(const std::shared_ptr<FontAssetCacheScriptable>& asset);
  static void RemoveFontAssetCacheScriptable(const std::shared_ptr<FontAssetCacheScriptable>& asset);
  static FontAssetPtr Get(const std::string& name);
};

}  // namespace ZarnModule::FontAssetCacheSystem
