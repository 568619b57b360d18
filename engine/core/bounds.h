/*
 * Axis-aligned boxes kept as center and full size, with corners worked out on demand, and rays.
 */
#pragma once
#include <algorithm>

#include "engine/core/math.h"

namespace engine {

struct Bounds {
  Vector3 center;
  Vector3 size;
  Vector3 extents() const { return size * 0.5f; }
  Vector3 min() const { return center - extents(); }
  Vector3 max() const { return center + extents(); }
  // Corners 0 and 4 give center 2 and size 4; swapped corners give a negative size.
  void SetMinMax(Vector3 lo, Vector3 hi) {
    center = (lo + hi) * 0.5f;
    size = hi - lo;
  }
  void Encapsulate(const Bounds& b) {
    const Vector3 lo = min(), hi = max(), blo = b.min(), bhi = b.max();
    SetMinMax({std::min(lo.x, blo.x), std::min(lo.y, blo.y), std::min(lo.z, blo.z)},
              {std::max(hi.x, bhi.x), std::max(hi.y, bhi.y), std::max(hi.z, bhi.z)});
  }
  friend bool operator==(const Bounds&, const Bounds&) = default;
};

struct Ray {
  Vector3 origin;
  Vector3 direction{0, 0, 1};
  // d counts in lengths of direction, which is not normalized here.
  Vector3 GetPoint(float d) const { return origin + direction * d; }
};

}  // namespace engine
