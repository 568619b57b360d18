/*
 * Turns JSON settings assets into maps of sprites, materials and GUI styles, and answers lookups
 * by name. ResourcesCacheHelper reads the three assets one after another, FromJson turns each into
 * item lists, and InitializeManually builds from them the manager that the helper's Get then
 * queries. The managers sit together in the current world's Caches, where a slot is null until
 * something fills it; a lookup before that logs an error and returns null. Sprites alone have a
 * second stage: a name not in the map is sought in the registered atlases and then remembered.
 */
#include "presentation/services/resource_cache.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/resources/resources.h"

namespace ZarnModule::ResourceCacheSystem {

namespace {

struct Caches {
  std::unique_ptr<ResourceCacheSystem::SpriteCacheManager> sprites;
  std::unique_ptr<ResourceCacheSystem::MaterialCacheManager> materials;
  std::unique_ptr<ResourceCacheSystem::GUIStyleCacheManager> styles;
};
// Goes through the current world on each call, so no static here holds on to a manager.
Caches& C() { return engine::World::Current().Service<Caches>(); }

// The Korean text says that the cache was not initialised for want of the named settings asset,
// and asks for one to be made in the Resources folder from the editor's Create menu.
std::string NotInitialised(const std::string& asset) {
  return asset + " 설정 에셋이 없어서 캐시가 초기화되지 않았습니다. 에디터의 Create 메뉴에서 Resources 폴더에 " + asset +
         " 에셋을 만들어 주세요.";
}

template <class Map, class Item>
void AddUnique(Map& map, const std::string& name, Item item, const char* cache) {
  // emplace leaves an existing entry untouched and reports false, which is how the first item
  // wins: with "a" cached, a second "a" only logs the warning.
  if (!map.emplace(name, std::move(item)).second)
    engine::Log::Warning(std::string(cache) + ": " + name + " is cached already; the first one stays");
}

// An item may be a plain string or an object with a "name". An absent field gives an empty list,
// while an object without a name makes at() throw.
std::vector<std::string> Names(const nlohmann::json& j, const char* field) {
  std::vector<std::string> out;
  if (auto it = j.find(field); it != j.end())
    for (const auto& n : *it) out.push_back(n.is_string() ? n.get<std::string>() : n.at("name").get<std::string>());
  return out;
}

// Takes the same two forms as Names. A plain string leaves the size at the engine::Sprite
// defaults; an object gets 0 for a width or height it does not give.
SpritePtr MakeSprite(const nlohmann::json& n) {
  auto s = std::make_shared<engine::Sprite>();
  if (n.is_string()) {
    s->name = n.get<std::string>();
  } else {
    s->name = n.at("name").get<std::string>();
    s->width = n.value("width", 0.0f);
    s->height = n.value("height", 0.0f);
  }
  return s;
}

// Loads the settings asset resource `name` when it is one of that type.
std::optional<nlohmann::json> LoadAsset(const std::string& name) {
  auto text = engine::Resources::Load(name);
  if (!text) return std::nullopt;
  // Parse errors and a "type" that is not a string end in the catch, so a bad asset is logged and
  // then treated like an absent one.
  try {
    auto j = nlohmann::json::parse(text->text());
    // A missing "type" passes, because the default is the expected name itself; only a different
    // one is refused.
    if (j.is_object() && j.value("type", name) == name) return j;
    engine::Log::Error(text->path + " is not a " + name);
  } catch (const std::exception& e) {
    engine::Log::Error(text->path + ": " + e.what());
  }
  return std::nullopt;
}

}  // namespace

std::shared_ptr<SpriteCacheScriptable> SpriteCacheScriptable::FromJson(const nlohmann::json& j) {
  auto a = std::make_shared<SpriteCacheScriptable>();
  if (auto it = j.find("sprites"); it != j.end())
    for (const auto& n : *it) a->sprites.push_back(MakeSprite(n));
  if (auto it = j.find("atlases"); it != j.end())
    for (const auto& at : *it) {
      auto atlas = std::make_shared<engine::SpriteAtlas>();
      atlas->name = at.at("name").get<std::string>();
      if (auto s = at.find("sprites"); s != at.end())
        for (const auto& n : *s) atlas->Add(MakeSprite(n));
      a->atlases.push_back(std::move(atlas));
    }
  return a;
}

std::shared_ptr<MaterialCacheScriptable> MaterialCacheScriptable::FromJson(const nlohmann::json& j) {
  auto a = std::make_shared<MaterialCacheScriptable>();
  for (auto& n : Names(j, "materials")) a->materials.push_back(std::make_shared<Material>(Material{n}));
  return a;
}

std::shared_ptr<GUIStyleCacheScriptable> GUIStyleCacheScriptable::FromJson(const nlohmann::json& j) {
  auto a = std::make_shared<GUIStyleCacheScriptable>();
  for (auto& n : Names(j, "guiStyles")) a->guiStyles.push_back(std::make_shared<GUIStyle>(GUIStyle{n}));
  return a;
}

// Directly listed sprites go into the map, which GetSprite checks before the atlases, so a listed
// sprite hides an atlas sprite of the same name. Null assets are skipped.
SpriteCacheManager::SpriteCacheManager(const SpriteAssets& assets) {
  for (const auto& a : assets)
    if (a)
      for (const auto& s : a->sprites) AddUnique(spriteCache, s->name, s, "SpriteCache");
  for (const auto& a : assets)
    if (a)
      for (const auto& atlas : a->atlases) atlasCache.emplace_back(atlas, std::vector<std::string>{});
}

void SpriteCacheManager::AddSpriteCacheScriptable(const SpriteCacheScriptable& asset) {
  for (const auto& s : asset.sprites) AddUnique(spriteCache, s->name, s, "SpriteCache");
  for (const auto& atlas : asset.atlases) {
    // Compares pointers, not names: two atlas objects both called "ui" are both registered, and
    // the earlier one is searched first.
    if (std::any_of(atlasCache.begin(), atlasCache.end(), [&](auto& e) { return e.first == atlas; })) {
      engine::Log::Warning("SpriteCache: atlas " + atlas->name + " is registered already");
      continue;
    }
    atlasCache.emplace_back(atlas, std::vector<std::string>{});
  }
}

// Drops the cache's references only; a sprite that a caller still holds stays alive.
void SpriteCacheManager::RemoveSpriteCacheScriptable(const SpriteCacheScriptable& asset) {
  for (const auto& s : asset.sprites) spriteCache.erase(s->name);
  for (const auto& atlas : asset.atlases) {
    auto it = std::find_if(atlasCache.begin(), atlasCache.end(), [&](auto& e) { return e.first == atlas; });
    if (it == atlasCache.end()) continue;
    // Sprites fetched from this atlas sit in the map under their own names. They must go before
    // the entry that lists them is erased, or GetSprite would keep returning them.
    for (const auto& name : it->second) spriteCache.erase(name);
    atlasCache.erase(it);
  }
}

SpritePtr SpriteCacheManager::GetSprite(const std::string& name) {
  if (auto it = spriteCache.find(name); it != spriteCache.end()) return it->second;
  // The name is noted beside the atlas that had it, so that removal can find it. With "b" only in
  // atlas "ui", the first call adds "b" to that atlas's list and to the map, and the second call
  // ends at the map lookup above.
  for (auto& [atlas, fetched] : atlasCache)
    if (auto s = atlas->GetSprite(name)) {
      fetched.push_back(name);
      spriteCache[name] = s;
      return s;
    }
  // A miss is not remembered, so asking again searches the atlases again, and one registered later
  // can still supply the name.
  engine::Log::Info("<color=red> CANNOT FIND SPRITE: " + name + "</color>");
  return nullptr;
}

MaterialCacheManager::MaterialCacheManager(const MaterialAssets& assets) {
  for (const auto& a : assets)
    if (a) AddMaterialCacheScriptable(*a);
}

void MaterialCacheManager::AddMaterialCacheScriptable(const MaterialCacheScriptable& asset) {
  for (const auto& m : asset.materials) AddUnique(materialCache, m->name, m, "MaterialCache");
}

void MaterialCacheManager::RemoveMaterialCacheScriptable(const MaterialCacheScriptable& asset) {
  for (const auto& m : asset.materials) materialCache.erase(m->name);
}

// There is no second source as there is for sprites: a name outside the map is logged as an error
// and gives null.
MaterialPtr MaterialCacheManager::GetMaterial(const std::string& name) const {
  if (auto it = materialCache.find(name); it != materialCache.end()) return it->second;
  engine::Log::Error("<color=red>CANNOT FIND MATERIAL: " + name + "</color>");
  return nullptr;
}

GUIStyleCacheManager::GUIStyleCacheManager(const GUIStyleAssets& assets) {
  for (const auto& a : assets)
    if (a)
      for (const auto& s : a->guiStyles) AddUnique(guiStyleCache, s->name, s, "GUIStyleCache");
}

GUIStylePtr GUIStyleCacheManager::GetGUIStyle(const std::string& name) const {
  if (auto it = guiStyleCache.find(name); it != guiStyleCache.end()) return it->second;
  engine::Log::Error("<color=red>CANNOT FIND GUISTYLE: " + name + "</color>");
  return nullptr;
}

namespace {
// Also true for an empty list, where all_of finds nothing to refuse, so InitializeManually with no
// assets leaves the current manager in place.
template <class Assets>
bool AllMissing(const Assets& assets) {
  return std::all_of(assets.begin(), assets.end(), [](auto& a) { return a == nullptr; });
}
}  // namespace

// The method hides the manager class of the same name inside the helper, hence the qualified type
// here and below. The cache owns the pointer, which dies when InitializeManually replaces the
// manager, so callers should not keep it.
ResourceCacheSystem::SpriteCacheManager* SpriteCacheHelper::SpriteCacheManager() { return C().sprites.get(); }

// One asset that is not null is enough to replace the whole manager, which also drops what
// AddSpriteCacheScriptable had added to the old one.
void SpriteCacheHelper::InitializeManually(const SpriteAssets& assets) {
  if (!AllMissing(assets)) C().sprites = std::make_unique<ResourceCacheSystem::SpriteCacheManager>(assets);
}

void SpriteCacheHelper::AddSpriteCacheScriptable(const std::shared_ptr<SpriteCacheScriptable>& asset) {
  auto& m = C().sprites;
  // The manager is made even for a null asset, so from then on Get reports an unknown name instead
  // of an uninitialised cache.
  if (!m) m = std::make_unique<ResourceCacheSystem::SpriteCacheManager>();
  if (asset) m->AddSpriteCacheScriptable(*asset);
}

void SpriteCacheHelper::RemoveSpriteCacheScriptable(const std::shared_ptr<SpriteCacheScriptable>& asset) {
  if (auto& m = C().sprites; m && asset) m->RemoveSpriteCacheScriptable(*asset);
}

SpritePtr SpriteCacheHelper::Get(const std::string& name) {
  auto& m = C().sprites;
  if (!m) {
    engine::Log::Error(NotInitialised("SpriteCacheScriptable"));
    return nullptr;
  }
  return m->GetSprite(name);
}

ResourceCacheSystem::MaterialCacheManager* MaterialCacheHelper::MaterialCacheManager() { return C().materials.get(); }

void MaterialCacheHelper::InitializeManually(const MaterialAssets& assets) {
  if (!AllMissing(assets)) C().materials = std::make_unique<ResourceCacheSystem::MaterialCacheManager>(assets);
}

// Merges into the existing manager, where InitializeManually would start afresh.
void MaterialCacheHelper::AddMaterialCacheScriptable(const std::shared_ptr<MaterialCacheScriptable>& asset) {
  auto& m = C().materials;
  if (!m) m = std::make_unique<ResourceCacheSystem::MaterialCacheManager>();
  if (asset) m->AddMaterialCacheScriptable(*asset);
}

void MaterialCacheHelper::RemoveMaterialCacheScriptable(const std::shared_ptr<MaterialCacheScriptable>& asset) {
  if (auto& m = C().materials; m && asset) m->RemoveMaterialCacheScriptable(*asset);
}

MaterialPtr MaterialCacheHelper::Get(const std::string& name) {
  auto& m = C().materials;
  if (!m) {
    engine::Log::Error(NotInitialised("MaterialCacheScriptable"));
    return nullptr;
  }
  return m->GetMaterial(name);
}

ResourceCacheSystem::GUIStyleCacheManager* GUIStyleCacheHelper::GUIStyleCacheManager() { return C().styles.get(); }

void GUIStyleCacheHelper::InitializeManually(const GUIStyleAssets& assets) {
  if (!AllMissing(assets)) C().styles = std::make_unique<ResourceCacheSystem::GUIStyleCacheManager>(assets);
}

GUIStylePtr GUIStyleCacheHelper::Get(const std::string& name) {
  auto& m = C().styles;
  if (!m) {
    engine::Log::Error(NotInitialised("GUIStyleCacheScriptable"));
    return nullptr;
  }
  return m->GetGUIStyle(name);
}

engine::Task<> ResourcesCacheHelper::InitializeAsync(engine::Progress progress) {
  auto sprites = LoadAsset("SpriteCacheScriptable");
  // An asset that did not load is passed on as a list holding one null, which InitializeManually
  // ignores, so an earlier manager survives and the next cache still gets its turn.
  SpriteCacheHelper::InitializeManually({sprites ? SpriteCacheScriptable::FromJson(*sprites) : nullptr});
  if (progress) {
    progress(0.33f);
    // Lets a frame pass after the report. Without a progress sink the coroutine runs through all
    // three assets with no wait of its own.
    co_await engine::NextFrame();
  }
  auto materials = LoadAsset("MaterialCacheScriptable");
  MaterialCacheHelper::InitializeManually({materials ? MaterialCacheScriptable::FromJson(*materials) : nullptr});
  if (progress) {
    progress(0.66f);
    co_await engine::NextFrame();
  }
  auto styles = LoadAsset("GUIStyleCacheScriptable");
  GUIStyleCacheHelper::InitializeManually({styles ? GUIStyleCacheScriptable::FromJson(*styles) : nullptr});
  if (progress) progress(1.0f);
}

}  // namespace ZarnModule::ResourceCacheSystem
