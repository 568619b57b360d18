#pragma once
// Registers the presentation components that templates and scene descriptions may name
// ("IndicatorWithMessage", "OmbRecycler", ...). Idempotent; loaders call it before loading.
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_description.h"

namespace presentation {
void RegisterComponentTypes();

// A reference field named in the description: the nearest object of that name (see
// SceneDescription::FindNearest), its component T, set once the description is built.
template <class T>
void Refer(engine::Component& owner, const nlohmann::json& f, const char* key, engine::Ref<T>& field) {
  const std::string name = f.value(key, std::string());
  if (name.empty()) return;
  engine::SceneDescription::AfterBuild([self = engine::Ref<engine::Component>(&owner), name, &field] {
    if (!self) return;
    engine::GameObject* go = engine::SceneDescription::FindNearest(self->gameObject(), name);
    if constexpr (std::is_same_v<T, engine::GameObject>) field = go;
    else field = go ? go->GetComponent<T>() : nullptr;
  });
}
}  // namespace presentation
