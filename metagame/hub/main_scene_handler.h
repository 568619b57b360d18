#pragma once
// The hub's way out of a sub-scene or the play scene.
#include <any>
#include <string>

namespace engine {
class GameObject;
}

class MainSceneHandler {
 public:
  // Back to the hub "MainScene", landing on `name` with param: the hub receives
  // [name, param...] (an array parameter is spread after the name).
  static void ChangeTap(engine::GameObject* from, const std::string& name, std::any param);
};
