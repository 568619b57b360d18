/*
 * Builds tweens that drive the position, scale, angles or colour of an object. Each shortcut
 * supplies a getter and a setter for one value and hands them to the tween engine, then sets the
 * target used for lookups and the link that ends the tween with its object. The lambdas hold
 * references, not copies, so that link matters. Path differs in that it tweens a travelled
 * fraction and turns it into a position through a table of samples made up front.
 */
#include "engine/tween/shortcuts.h"

#include <algorithm>
#include <cmath>

namespace engine::Tweens {

namespace {

// Returns a reference into v, so it can be assigned through; it must not outlive v.
float& AxisOf(Vector3& v, Axis a) { return a == Axis::X ? v.x : a == Axis::Y ? v.y : v.z; }

template <class T>
TweenPtr Bound(Transform& t, std::function<T()> get, std::function<void(T)> set, T to, float duration) {
  auto tw = TweenEngine::Get().To<T>(std::move(get), std::move(set), to, duration);
  tw->SetTarget(&t).SetLink(t.gameObject());
  return tw;
}

Vector3 Angles(const Transform& t) { return {t.localRotationX, t.localRotationY, t.localRotationZ}; }
void SetAngles(Transform& t, Vector3 a) {
  t.localRotationX = a.x;
  t.localRotationY = a.y;
  t.localRotationZ = a.z;
}

// The value nearest to `from` that equals `to` modulo 360.
float ShortestTo(float from, float to) {
  float d = std::fmod(to - from, 360.0f);
  if (d > 180) d -= 360;
  if (d < -180) d += 360;
  return from + d;
}

// The curve passes through p1 at u = 0 and p2 at u = 1; p0 and p3 only shape the direction there.
Vector3 CatmullRom(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float u) {
  const float u2 = u * u, u3 = u2 * u;
  auto f = [&](float a, float b, float c, float d) {
    return 0.5f * (2 * b + (-a + c) * u + (2 * a - 5 * b + 4 * c - d) * u2 + (-a + 3 * b - 3 * c + d) * u3);
  };
  return {f(p0.x, p1.x, p2.x, p3.x), f(p0.y, p1.y, p2.y, p3.y), f(p0.z, p1.z, p2.z, p3.z)};
}

}  // namespace

TweenPtr Move(Transform& t, Vector3 to, float duration) {
  return Bound<Vector3>(t, [&t] { return t.position(); }, [&t](Vector3 v) { t.SetPosition(v); }, to, duration);
}

TweenPtr LocalMove(Transform& t, Vector3 to, float duration) {
  return Bound<Vector3>(t, [&t] { return t.localPosition; }, [&t](Vector3 v) { t.localPosition = v; }, to, duration);
}

TweenPtr MoveAxis(Transform& t, Axis axis, float to, float duration) {
  return Bound<float>(
      t, [&t, axis] { Vector3 p = t.position(); return AxisOf(p, axis); },
      [&t, axis](float v) {
        // The position is read afresh at each step, so the other two axes can be moved by
        // something else meanwhile.
        Vector3 p = t.position();
        AxisOf(p, axis) = v;
        t.SetPosition(p);
      },
      to, duration);
}

TweenPtr LocalMoveAxis(Transform& t, Axis axis, float to, float duration) {
  return Bound<float>(
      t, [&t, axis] { return AxisOf(t.localPosition, axis); }, [&t, axis](float v) { AxisOf(t.localPosition, axis) = v; },
      to, duration);
}

TweenPtr Scale(Transform& t, Vector3 to, float duration) {
  return Bound<Vector3>(t, [&t] { return t.localScale; }, [&t](Vector3 v) { t.localScale = v; }, to, duration);
}

TweenPtr Scale(Transform& t, float uniform, float duration) { return Scale(t, Vector3{uniform, uniform, uniform}, duration); }

TweenPtr ScaleAxis(Transform& t, Axis axis, float to, float duration) {
  return Bound<float>(
      t, [&t, axis] { return AxisOf(t.localScale, axis); }, [&t, axis](float v) { AxisOf(t.localScale, axis) = v; }, to,
      duration);
}

TweenPtr LocalRotate(Transform& t, Vector3 angles, float duration, RotateMode mode) {
  if (mode == RotateMode::Shortest) {
    // The short way is fixed against the angles the transform has now.
    const Vector3 now = Angles(t);
    angles = {ShortestTo(now.x, angles.x), ShortestTo(now.y, angles.y), ShortestTo(now.z, angles.z)};
  }
  auto tw = Bound<Vector3>(t, [&t] { return Angles(t); }, [&t](Vector3 a) { SetAngles(t, a); }, angles, duration);
  // The flag is read when the start value is captured, so it can still be set after the tween is
  // made.
  if (mode == RotateMode::Relative) tw->SetRelative();
  return tw;
}

TweenPtr Path(Transform& t, std::vector<Vector3> points, float duration, int resolution) {
  // At least one piece per span, or there would be no samples after the first point.
  resolution = std::max(1, resolution);
  // Shared, because the setter outlives this call and copies of it must see the same tables.
  auto samples = std::make_shared<std::vector<Vector3>>();
  auto lengths = std::make_shared<std::vector<float>>();
  auto build = [samples, lengths, points, resolution] {
    samples->clear();
    lengths->clear();
    if (points.empty()) return;
    const size_t n = points.size();
    // Indexes past either end repeat the end point, so the first and last spans have the
    // neighbours the curve needs.
    auto at = [&](long i) { return points[static_cast<size_t>(std::clamp<long>(i, 0, static_cast<long>(n) - 1))]; };
    // Each span then adds its samples without its own start, so joints are not doubled: 3 points
    // at resolution 10 give 1 + 2 * 10 = 21 samples.
    samples->push_back(points.front());
    for (size_t i = 0; i + 1 < n; ++i)
      for (int k = 1; k <= resolution; ++k)
        samples->push_back(CatmullRom(at(static_cast<long>(i) - 1), at(static_cast<long>(i)), at(static_cast<long>(i) + 1),
                                      at(static_cast<long>(i) + 2), static_cast<float>(k) / resolution));
    float total = 0;
    lengths->push_back(0);
    // lengths[i] is the distance travelled on reaching samples[i], so both tables have the same
    // size.
    for (size_t i = 1; i < samples->size(); ++i) lengths->push_back(total += ((*samples)[i] - (*samples)[i - 1]).magnitude());
  };
  build();
  return Bound<float>(
      t, [] { return 0.0f; },
      [&t, samples, lengths](float k) {
        if (samples->empty()) return;
        const float total = lengths->back();
        // With a single point or no distance there is nothing to travel along; the position
        // switches to the last sample once k reaches 1.
        if (samples->size() == 1 || total <= 0) {
          t.SetPosition(k >= 1 ? samples->back() : samples->front());
          return;
        }
        const float want = k * total;
        // Finds the piece that holds the wanted distance. With lengths 0, 2, 5 and k = 0.6, want
        // is 3, the index is 2 and u is (3 - 2) / 3. At k = 1 the search runs off the end, and the
        // clamp brings it back to the last piece with u = 1.
        auto it = std::upper_bound(lengths->begin(), lengths->end(), want);
        size_t i = static_cast<size_t>(std::clamp<long>(it - lengths->begin(), 1, static_cast<long>(lengths->size()) - 1));
        const float seg = (*lengths)[i] - (*lengths)[i - 1];
        const float u = seg > 0 ? (want - (*lengths)[i - 1]) / seg : 0;
        t.SetPosition(Lerp((*samples)[i - 1], (*samples)[i], u));
      },
      1.0f, duration);
}

TweenPtr ColorOf(Component& owner, Color& field, Color to, float duration) {
  return ColorOf(&owner, &owner, field, to, duration);
}

TweenPtr ColorOf(const void* target, Object* link, Color& field, Color to, float duration) {
  // Only a reference to the field is kept, so the field must live as long as the linked object.
  auto tw = TweenEngine::Get().To<Color>([&field] { return field; }, [&field](Color c) { field = c; }, to, duration);
  tw->SetTarget(target).SetLink(link);
  return tw;
}

}  // namespace engine::Tweens
