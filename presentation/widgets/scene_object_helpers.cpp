/*
 * Helpers for creating and finding scene objects, for text sorting, layers and paths in the
 * transform tree, and for looking up sprites by name. The static helpers keep no state. The sprite
 * cache is filled by Init from the loose sprites and then grows as GetSprite finds more in the
 * atlases.
 */
#include "presentation/widgets/scene_object_helpers.h"

#include "engine/core/layers.h"
#include "engine/core/log.h"

engine::GameObject* SceneObjectExt::CreateSceneObjectWithName(engine::GameObject* parent, const std::string& name) {
  engine::GameObject* go = engine::World::Current().CreateGameObject(name, parent);
  go->transform().localPosition = {0, 0, 0};
  return go;
}

engine::GameObject* SceneObjectExt::GetOrCreateSceneObjectWithName(engine::GameObject* parent,
                                                                   const std::string& name) {
  // The parent is dereferenced here, so it must not be null. An existing match is returned as it
  // is, with its position untouched.
  if (auto* t = parent->transform().Find(name)) return t->gameObject();
  return CreateSceneObjectWithName(parent, name);
}

namespace ZarnModule::Utility {

void TextMeshExtension::SetSortingOrder(engine::TextMesh* textMesh, int order) {
  auto* r = textMesh ? textMesh->gameObject()->GetComponent<engine::MeshRenderer>() : nullptr;
  if (!r) {
    engine::Log::Error("TextMeshEx.SetSortingOrder : Could not found 'MeshRenderer'.");
    return;
  }
  r->sortingOrder = order;
}

int TextMeshExtension::GetSortingOrder(engine::TextMesh* textMesh, int) {
  auto* r = textMesh ? textMesh->gameObject()->GetComponent<engine::MeshRenderer>() : nullptr;
  if (!r) {
    engine::Log::Error("TextMeshEx.SetSortingOrder : Could not found 'MeshRenderer'.");
    // A failed lookup gives the same 0 as a renderer whose order is 0; only the log tells them
    // apart.
    return 0;
  }
  return r->sortingOrder;
}

void TransformExtension::ChangeLayersRecursively(engine::Transform* trans, int layer) {
  if (!trans) return;
  trans->gameObject()->layer = layer;
  for (auto* c : trans->children()) ChangeLayersRecursively(c, layer);
}

void TransformExtension::ChangeLayersRecursively(engine::Transform* trans, const std::string& name) {
  ChangeLayersRecursively(trans, engine::LayerMask::NameToLayer(name));
}

std::string TransformExtension::GetFullName(const engine::Transform* trans) {
  std::string out;
  // Names are put in front while climbing, so an Icon under Panel under Root gives
  // "Root/Panel/Icon". A null transform gives an empty string.
  for (const engine::Transform* t = trans; t; t = t->parent())
    out = out.empty() ? t->gameObject()->name() : t->gameObject()->name() + "/" + out;
  return out;
}

void TransformExtension::SetDefault(engine::Transform* trans) {
  trans->localPosition = {0, 0, 0};
  trans->localScale = {1, 1, 1};
  trans->localRotationX = trans->localRotationY = trans->localRotationZ = 0;
}

void SpriteCacheManager::Init() {
  world().DontDestroyOnLoad(gameObject());
  // When two loose sprites share a name, the later one stays in the cache. Loose sprites also win
  // over atlas sprites, because GetSprite asks the cache first.
  for (auto& s : sprites)
    if (s) spriteCache[s->name] = s;
}

std::shared_ptr<engine::Sprite> SpriteCacheManager::GetSprite(const std::string& spriteName) {
  if (auto it = spriteCache.find(spriteName); it != spriteCache.end()) return it->second;
  for (auto& atlas : atlases) {
    if (!atlas) continue;
    if (auto s = atlas->GetSprite(spriteName)) {
      // Later requests for this name skip the atlases. A miss is not stored, so asking again
      // searches every atlas and logs once more.
      spriteCache[spriteName] = s;
      return s;
    }
  }
  engine::Log::Info("<color=red> CANNOT FIND SPRITE: " + spriteName + "</color>");
  return nullptr;
}

}  // namespace ZarnModule::Utility
