#pragma once
// Layer names of the engine: the built-in ones and those a project adds (a setting).
#include <map>
#include <string>

namespace engine {

class GameObject;
// The layer cameras and ray casts see: an object on the Default layer takes its parent's.
int EffectiveLayer(const GameObject& go);

struct LayerSettings {
  std::map<std::string, int> layers{{"Default", 0}, {"TransparentFX", 1}, {"Ignore Raycast", 2}, {"Water", 4}, {"UI", 5}};
};

class LayerMask {
 public:
  static LayerSettings& Settings();  // of the current world
  // -1 when the name is not a layer.
  static int NameToLayer(const std::string& name) {
    auto& l = Settings().layers;
    auto it = l.find(name);
    return it == l.end() ? -1 : it->second;
  }
};

}  // namespace engine
