#pragma once
// The level editor's scene handler, as the play scene sees it: the level being edited, played
// when the play scene is entered from "EditorScene".
#include <memory>

namespace Data {
class Level;
}

class EditorSceneHandler {
 public:
  static inline EditorSceneHandler* Instance = nullptr;
  std::shared_ptr<Data::Level> CurrentLevel;
};
