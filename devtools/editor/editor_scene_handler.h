#pragma once
// The level editor's scene handler, as the play scene sees it: the level being edited, played
// when the play scene is entered from "EditorScene".
#include <memory>

#include "engine/core/world.h"

namespace Data {
class Level;
}

class EditorSceneHandler {
 public:
  static EditorSceneHandler*& Instance() { return engine::World::Current().Service<Statics>().Instance; }
  std::shared_ptr<Data::Level> CurrentLevel;

 private:
  struct Statics {
    EditorSceneHandler* Instance = nullptr;
  };
};
