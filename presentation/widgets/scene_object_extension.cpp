/*
 * Climbs the object tree from a given object, treating a handler component as the mark of a
 * screen's root, to find that screen's camera.
 */
#include "presentation/widgets/scene_object_extension.h"

#include "foundation/core/handler_interfaces.h"

engine::Component* SceneObjectExtension::GetHandler(engine::GameObject* go) {
  if (!go) return nullptr;
  for (auto& c : go->components())
    if (!c->IsDestroyRequested() && dynamic_cast<IHandlerBase*>(c.get())) return c.get();
  return nullptr;
}

engine::Camera* SceneObjectExtension::FindCameraForObject(engine::GameObject* go) {
  for (engine::GameObject* g = go; g; g = g->parent()) {
    // A handler without a camera in reach does not end the walk; the search goes on above it.
    if (!GetHandler(g)) continue;
    if (auto* cam = g->GetComponent<engine::Camera>()) return cam;
    for (auto* d : g->Descendants(false))
      if (auto* cam = d->GetComponent<engine::Camera>()) return cam;
  }
  return nullptr;
}
