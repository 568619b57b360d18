#pragma once
// Sprites, materials and GUI styles found by name. Each cache is a static facade over one
// manager built from settings assets; a cache is absent until first filled. The caches hold
// references only: they never load or free what they hold.
//
// Settings assets are JSON resources, items by name:
//   {"type": "SpriteCacheScriptable", "sprites": ["a"], "atlases": [{"name": "ui", "sprites": ["b"]}]}
//   {"type": "MaterialCacheScriptable", "materials": ["m"]}, {"type": "GUIStyleCacheScriptable", "guiStyles": ["s"]}
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/render/sprite.h"
#include "engine/task/task.h"

namespace ZarnModule::ResourceCacheSystem {

using SpritePtr = std::shared_ptr<engine::Sprite>;
using AtlasPtr = std::shared_ptr<engine::SpriteAtlas>;

struct Material {
  std::string name;
};
struct GUIStyle {
  std::string name;
};
using MaterialPtr = std::shared_ptr<const Material>;
using GUIStylePtr = std::shared_ptr<const GUIStyle>;

struct SpriteCacheScriptable {
  std::vector<AtlasPtr> atlases;
  std::vector<SpritePtr> sprites;
  // From a settings asset's JSON; throws on a malformed asset.
  static std::shared_ptr<SpriteCacheScriptable> FromJson(const nlohmann::json& j);
};
struct MaterialCacheScriptable {
  std::vector<MaterialPtr> materials;
  static std::shared_ptr<MaterialCacheScriptable> FromJson(const nlohmann::json& j);
};
struct GUIStyleCacheScriptable {
  std::vector<GUIStylePtr> guiStyles;
  static std::shared_ptr<GUIStyleCacheScriptable> FromJson(const nlohmann::json& j);
};
using SpriteAssets = std::vector<std::shared_ptr<SpriteCacheScriptable>>;
using MaterialAssets = std::vector<std::shared_ptr<MaterialCacheScriptable>>;
using GUIStyleAssets = std::vector<std::shared_ptr<GUIStyleCacheScriptable>>;

// A name added twice keeps its first item and logs a warning; the other items are still added.
class SpriteCacheManager {
 public:
  SpriteCacheManager() = default;
  explicit SpriteCacheManager(const SpriteAssets& assets);
  void AddSpriteCacheScriptable(const SpriteCacheScriptable& asset);
  void RemoveSpriteCacheScriptable(const SpriteCacheScriptable& asset);
  // The cached sprite, else the first registered atlas that has it (then cached).
  SpritePtr GetSprite(const std::string& name);

  std::vector<std::pair<AtlasPtr, std::vector<std::string>>> atlasCache;  // registration order
  std::map<std::string, SpritePtr> spriteCache;
};

class MaterialCacheManager {
 public:
  MaterialCacheManager() = default;
  explicit MaterialCacheManager(const MaterialAssets& assets);
  void AddMaterialCacheScriptable(const MaterialCacheScriptable& asset);
  void RemoveMaterialCacheScriptable(const MaterialCacheScriptable& asset);
  MaterialPtr GetMaterial(const std::string& name) const;

  std::map<std::string, MaterialPtr> materialCache;
};

class GUIStyleCacheManager {
 public:
  GUIStyleCacheManager() = default;
  explicit GUIStyleCacheManager(const GUIStyleAssets& assets);
  GUIStylePtr GetGUIStyle(const std::string& name) const;

  std::map<std::string, GUIStylePtr> guiStyleCache;
};

// InitializeManually replaces the manager unless every given asset is missing.
class SpriteCacheHelper {
 public:
  static ResourceCacheSystem::SpriteCacheManager* SpriteCacheManager();  // none until filled
  static void InitializeManually(const SpriteAssets& assets);
  static void AddSpriteCacheScriptable(const std::shared_ptr<SpriteCacheScriptable>& asset);
  static void RemoveSpriteCacheScriptable(const std::shared_ptr<SpriteCacheScriptable>& asset);
  static SpritePtr Get(const std::string& name);
};

class MaterialCacheHelper {
 public:
  static ResourceCacheSystem::MaterialCacheManager* MaterialCacheManager();
  static void InitializeManually(const MaterialAssets& assets);
  static void AddMaterialCacheScriptable(const std::shared_ptr<MaterialCacheScriptable>& asset);
  static void RemoveMaterialCacheScriptable(const std::shared_ptr<MaterialCacheScriptable>& asset);
  static MaterialPtr Get(const std::string& name);
};

class GUIStyleCacheHelper {
 public:
  static ResourceCacheSystem::GUIStyleCacheManager* GUIStyleCacheManager();
  static void InitializeManually(const GUIStyleAssets& assets);
  static GUIStylePtr Get(const std::string& name);
};

class ResourcesCacheHelper {
 public:
  // Loads "SpriteCacheScriptable", "MaterialCacheScriptable" and "GUIStyleCacheScriptable" from
  // the resources root; with a progress sink it reports 0.33 and 0.66 (a frame after each) and 1.
  static engine::Task<> InitializeAsync(engine::Progress progress = {});
};

}  // namespace ZarnModule::ResourceCacheSystem
