#pragma once
// Templates ("prefabs") by resource name: built once from a registered builder or from a JSON
// object description in the resources, kept under a hidden inactive holder that survives scene
// switches, and copied with Instantiate. A template is never shown itself. Names match without
// regard to letter case, as resource names do on the device.
#include <functional>
#include <map>
#include <string>

#include "engine/core/game_object.h"

namespace engine {

class Prefabs {
 public:
  using Builder = std::function<GameObject*(World& world, GameObject* holder)>;

  static Prefabs& Get();  // of the current world

  // A code-built template; wins over a resource of the same name.
  void Register(const std::string& name, Builder builder);
  // The template, or none when neither a builder nor a resource holds it (or it does not parse,
  // which is logged with line and column).
  GameObject* Load(const std::string& name);
  // Frees templates that nothing references; the stand-in keeps them (a no-op).
  void UnloadUnusedAssets() { ++unloadUnusedCount_; }
  int unloadUnusedCount() const { return unloadUnusedCount_; }

 private:
  GameObject* Holder();
  std::map<std::string, Builder> builders_;
  std::map<std::string, Ref<GameObject>> cache_;
  Ref<GameObject> holder_;
  int unloadUnusedCount_ = 0;
};

}  // namespace engine
