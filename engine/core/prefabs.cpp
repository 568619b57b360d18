/*
 * Turns a prefab name into a template object, trying the cache, then a registered builder, then a
 * JSON resource. Templates are gathered under one inactive holder per world, and Load hands out
 * the template itself, not a copy. Builder and cache keys are lower-cased, while a resource name
 * is matched against the directories on disk.
 */
#include "engine/core/prefabs.h"

#include <cstring>

#include "engine/core/log.h"
#include "engine/core/scene_description.h"
#include "engine/core/world.h"
#include "engine/resources/resources.h"

namespace engine {

namespace {

std::string Lower(std::string s) {
  // The cast matters: std::tolower is undefined for a negative char.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The resource name as stored, matching `name` without regard to letter case (resource names
// are case-insensitive as on the device); the name itself when nothing matches.
std::string StoredName(const std::string& name) {
  // An exact match avoids the directory walk.
  if (Resources::Resolve(name)) return name;
  namespace fs = std::filesystem;
  const fs::path root = World::Current().options().resourcesRoot;
  fs::path at = root;
  std::string out;
  const fs::path wanted(name);
  // Matches one path segment at a time: for "Enemies/Orc" with enemies/orc.json on disk, the first
  // pass enters "enemies", the second strips ".json", and the result is "enemies/orc".
  for (auto it = wanted.begin(); it != wanted.end(); ++it) {
    const bool last = std::next(it) == wanted.end();
    std::error_code ec;
    bool found = false;
    // With ec, a directory that cannot be opened gives an empty loop instead of an exception, and
    // the name is returned as given.
    for (auto& e : fs::directory_iterator(at, ec)) {
      const std::string file = e.path().filename().string();
      std::string stem = file;
      if (last && e.is_regular_file())
        for (const char* ext : {".json", ".txt", ".bytes"})
          if (stem.size() > strlen(ext) && Lower(stem.substr(stem.size() - strlen(ext))) == ext)
            stem = stem.substr(0, stem.size() - strlen(ext));
      if (Lower(stem) == Lower(it->string()) && (last || e.is_directory())) {
        out += (out.empty() ? "" : "/") + stem;
        at /= file;
        found = true;
        break;
      }
    }
    if (!found) return name;
  }
  return out;
}

}  // namespace

Prefabs& Prefabs::Get() { return World::Current().Service<Prefabs>(); }

void Prefabs::Register(const std::string& name, Builder builder) {
  builders_[Lower(name)] = std::move(builder);
  // Without this, Load would keep returning the template made before this builder was registered.
  cache_.erase(Lower(name));
}

GameObject* Prefabs::Holder() {
  if (!holder_) {
    World& w = World::Current();
    GameObject* h = w.CreateGameObject("~Prefabs");
    // Switched off before any template is put under it, so templates do not become active in the
    // hierarchy.
    h->SetActive(false);
    w.DontDestroyOnLoad(h);
    holder_ = h;
  }
  return holder_.Get();
}

GameObject* Prefabs::Load(const std::string& name) {
  const std::string key = Lower(name);
  // A cached template that has since been destroyed reads as none and is built again.
  if (auto it = cache_.find(key); it != cache_.end() && it->second) return it->second.Get();
  World& w = World::Current();
  GameObject* made = nullptr;
  if (auto b = builders_.find(key); b != builders_.end()) {
    made = b->second(w, Holder());
    // A builder may ignore the holder it is given, so its object is moved there.
    if (made && made->parent() != Holder()) made->transform().SetParent(&Holder()->transform(), false);
  } else {
    auto asset = Resources::Load(StoredName(name));
    if (!asset) return nullptr;
    std::string error;
    auto json = ParseJson(asset->text(), &error);
    if (!json) {
      Log::Error("Prefab '" + name + "': " + error);
      return nullptr;
    }
    made = SceneDescription::BuildObject(w, *json, Holder());
  }
  // Failures are not cached; the next Load tries again.
  if (made) cache_[key] = made;
  return made;
}

}  // namespace engine
