#pragma once
// Box colliders and ray casts. Boxes are axis-aligned in world space (z rotation is ignored).
#include <vector>

#include "engine/core/bounds.h"
#include "engine/core/clone.h"

namespace engine {

class Collider : public Component {
 public:
  virtual Bounds bounds() const = 0;
  // Distance along the ray to the entry point, or false.
  bool Raycast(const Ray& ray, float maxDistance, float* distance) const;

 protected:
  Collider() = default;
};

// Added by code to an object that draws, it takes the renderer's local bounds when it wakes;
// colliders of scene descriptions and copies keep the size they were given.
class BoxCollider : public Cloneable<BoxCollider, Collider> {
 public:
  Vector3 size{1, 1, 1};
  Vector3 center;
  bool fitToRenderer = true;
  Bounds bounds() const override;
  void OnCloned(const CloneMap&) override { fitToRenderer = false; }

 protected:
  void Awake() override;
};

struct RaycastHit {
  Collider* collider = nullptr;
  float distance = 0;
  Vector3 point;
  GameObject* gameObject() const { return collider ? collider->gameObject() : nullptr; }
};

class Physics {
 public:
  // Enabled colliders of active objects whose layer is in the mask, nearest first.
  static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = 1e30f, int layerMask = -1);
  static bool Raycast(const Ray& ray, RaycastHit* hit, float maxDistance = 1e30f, int layerMask = -1);
};

}  // namespace engine
