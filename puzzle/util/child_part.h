#pragma once
// The named child of a scene object with its component T; the child and the component are made
// when the scene description has none, so code always has a target.
#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace puzzleutil {

template <class T>
T* ChildPart(engine::GameObject* parent, const char* name) {
  engine::Transform* found = parent->transform().Find(name);
  engine::GameObject* go = found ? found->gameObject() : engine::World::Current().CreateGameObject(name, parent);
  if (auto* part = go->GetComponent<T>()) return part;
  return go->AddComponent<T>();
}

}  // namespace puzzleutil
