/*
 * Casts rays against axis-aligned world boxes. RaycastAll filters the current world's colliders by
 * layer, runs the slab test of Collider::Raycast on each box left and sorts the hits;
 * Physics::Raycast keeps the front one. A BoxCollider works out its world box from its transform
 * at each call, so nothing has to be refreshed after a move.
 */
#include "engine/input/collider.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/layers.h"
#include "engine/core/world.h"
#include "engine/render/renderers.h"

namespace engine {

Bounds BoxCollider::bounds() const {
  const Vector3 s = Vector3::Scale(size, transform().lossyScale());
  return {transform().TransformPoint(center), {std::abs(s.x), std::abs(s.y), std::abs(s.z)}};
}

void BoxCollider::Awake() {
  const auto* renderer = fitToRenderer ? gameObject()->GetComponent<Renderer>() : nullptr;
  if (!renderer) return;
  const Bounds local = renderer->localBounds();
  center = local.center;
  size = local.size;
}

bool Collider::Raycast(const Ray& ray, float maxDistance, float* distance) const {
  const Bounds b = bounds();
  const Vector3 lo = b.min(), hi = b.max();
  // [tmin, tmax] is the stretch of the ray inside the slabs handled so far; starting at 0 makes a
  // ray that begins inside the box report distance 0.
  float tmin = 0, tmax = maxDistance;
  const float o[3] = {ray.origin.x, ray.origin.y, ray.origin.z};
  const float d[3] = {ray.direction.x, ray.direction.y, ray.direction.z};
  const float l[3] = {lo.x, lo.y, lo.z}, h[3] = {hi.x, hi.y, hi.z};
  for (int i = 0; i < 3; ++i) {
    // A ray parallel to this slab never crosses its faces, so it can hit only if its origin lies
    // between them.
    if (std::abs(d[i]) < 1e-9f) {
      if (o[i] < l[i] || o[i] > h[i]) return false;
      continue;
    }
    // With o = 0, d = 2 and a slab from 4 to 6, the ray enters at 2 and leaves at 3; a negative d
    // gives them in reverse, hence the swap.
    float t1 = (l[i] - o[i]) / d[i], t2 = (h[i] - o[i]) / d[i];
    if (t1 > t2) std::swap(t1, t2);
    tmin = std::max(tmin, t1);
    tmax = std::min(tmax, t2);
    if (tmin > tmax) return false;
  }
  if (distance) *distance = tmin;
  return true;
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int layerMask) {
  std::vector<RaycastHit> hits;
  for (auto* c : World::Current().FindObjectsOfType<Collider>()) {
    if (!(layerMask & (1 << (EffectiveLayer(*c->gameObject()) & 31)))) continue;
    float dist = 0;
    if (c->Raycast(ray, maxDistance, &dist)) hits.push_back({c, dist, ray.GetPoint(dist)});
  }
  std::stable_sort(hits.begin(), hits.end(), [](auto& a, auto& b) { return a.distance < b.distance; });
  return hits;
}

bool Physics::Raycast(const Ray& ray, RaycastHit* hit, float maxDistance, int layerMask) {
  auto all = RaycastAll(ray, maxDistance, layerMask);
  if (all.empty()) return false;
  if (hit) *hit = all.front();
  return true;
}

}  // namespace engine
