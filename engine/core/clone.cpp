/*
 * Copies a game object's tree in phases. CopyTree builds inactive objects and unattached component
 * copies while recording old-to-new pairs in the map; Instantiate then attaches the components,
 * lets them redirect their references through the map, and activates the root last.
 */
#include "engine/core/clone.h"

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

namespace {

GameObject* CopyTree(GameObject& src, GameObject* parent, CloneMap& map,
                     std::vector<std::pair<const Component*, std::shared_ptr<Component>>>& comps) {
  World& w = src.world();
  GameObject* dst = w.CreateGameObject(src.name(), nullptr);
  dst->SetActive(false);  // nothing wakes until the whole copy exists
  if (parent) dst->transform().SetParent(&parent->transform(), false);
  dst->layer = src.layer;
  dst->tag = src.tag;
  dst->transform().localPosition = src.transform().localPosition;
  dst->transform().localScale = src.transform().localScale;
  dst->transform().localRotationZ = src.transform().localRotationZ;
  dst->transform().localRotationX = src.transform().localRotationX;
  dst->transform().localRotationY = src.transform().localRotationY;
  map.Add(&src, dst);
  for (auto& c : src.components()) {
    // Components and children already marked for destruction are left out of the copy.
    if (c->IsDestroyRequested()) continue;
    auto copy = c->Clone();
    if (!copy) {
      Log::Warning("Instantiate: component " + c->TypeName() + " of '" + src.name() + "' cannot be copied");
      continue;
    }
    copy->SetEnabled(c->enabled());
    map.Add(c.get(), copy.get());
    // The shared pointer keeps the copy alive until it is attached.
    comps.emplace_back(c.get(), copy);
  }
  for (auto* child : src.transform().children()) {
    GameObject* k = child->gameObject();
    if (k->IsDestroyRequested()) continue;
    GameObject* kc = CopyTree(*k, dst, map, comps);
    // The child may be set active here because the root above it is still inactive. The root's own
    // flag is left to Instantiate.
    kc->SetActive(k->activeSelf());
  }
  return dst;
}

}  // namespace

GameObject* Instantiate(GameObject* original, GameObject* parent, bool worldPositionStays) {
  if (!original || original->IsDestroyRequested()) {
    Log::Error("The Object you want to instantiate is null.");
    return nullptr;
  }
  CloneMap map;
  std::vector<std::pair<const Component*, std::shared_ptr<Component>>> comps;
  GameObject* root = CopyTree(*original, nullptr, map, comps);
  root->SetName(original->name() + "(Clone)");
  if (parent) {
    if (worldPositionStays) {
      // Without a parent the root's local values are its world values, so the original's world
      // placement is written before SetParent, which is told to keep it.
      root->transform().localPosition = original->transform().position();
      root->transform().localScale = original->transform().lossyScale();
      root->transform().localRotationZ = original->transform().rotationZ();
    }
    root->transform().SetParent(&parent->transform(), worldPositionStays);
  }
  // Attach in tree order while still inactive, then re-point references, then wake.
  for (auto& [orig, copy] : comps) {
    GameObject* owner = map.Map(const_cast<GameObject*>(orig->gameObject()));
    owner->AddComponentInstance(copy);
  }
  // A separate loop, so that every copy has its owner before any of them follows a reference to
  // another.
  for (auto& [orig, copy] : comps) copy->OnCloned(map);
  // An inactive original gives an inactive copy, which the caller must activate.
  root->SetActive(original->activeSelf());
  return root;
}

}  // namespace engine
