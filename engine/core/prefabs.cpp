#include "engine/core/prefabs.h"

#include "engine/core/log.h"
#include "engine/core/scene_description.h"
#include "engine/core/world.h"
#include "engine/resources/resources.h"

namespace engine {

Prefabs& Prefabs::Get() { return World::Current().Service<Prefabs>(); }

void Prefabs::Register(const std::string& name, Builder builder) {
  builders_[name] = std::move(builder);
  cache_.erase(name);
}

GameObject* Prefabs::Holder() {
  if (!holder_) {
    World& w = World::Current();
    GameObject* h = w.CreateGameObject("~Prefabs");
    h->SetActive(false);
    w.DontDestroyOnLoad(h);
    holder_ = h;
  }
  return holder_.Get();
}

GameObject* Prefabs::Load(const std::string& name) {
  if (auto it = cache_.find(name); it != cache_.end() && it->second) return it->second.Get();
  World& w = World::Current();
  GameObject* made = nullptr;
  if (auto b = builders_.find(name); b != builders_.end()) {
    made = b->second(w, Holder());
    if (made && made->parent() != Holder()) made->transform().SetParent(&Holder()->transform(), false);
  } else {
    auto asset = Resources::Load(name);
    if (!asset) return nullptr;
    std::string error;
    auto json = ParseJsonWithPosition(asset->text(), &error);
    if (!json) {
      Log::Error("Prefab '" + name + "': " + error);
      return nullptr;
    }
    made = SceneDescription::BuildObject(w, *json, Holder());
  }
  if (made) cache_[name] = made;
  return made;
}

}  // namespace engine
