/*
 * Covers the view with a black plane that has a shaped opening, and animates that opening by
 * scaling the spot object. Show and Hide first make sure the root exists through SInit, then pick
 * the outline with ChooseShape and start a scale tween. SpotlightPlane never hears of the tween:
 * each LateUpdate it reads the spot's current mesh, rotation and position from the shared
 * per-world state and rebuilds the ring around it. UpdateScale derives the amount that both the
 * tweens and the ring's outer reach depend on, so it must run before either.
 */
#include "presentation/director/gui_scene_spotlight.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/clone.h"
#include "engine/core/prefabs.h"
#include "engine/render/camera.h"
#include "engine/tween/shortcuts.h"
#include "foundation/runtime/debugger.h"
#include "presentation/component_types.h"

using Ombrix::Diagnostics::Debugger;

namespace {

// Vertex 0 is the centre; vertex k turns `up(k)` clockwise by step x (k - 1) degrees; the
// triangles fan around the centre and close on vertex 1.
std::shared_ptr<engine::Mesh> Fan(const std::string& name, int corners, float step, float (*radius)(int k)) {
  auto mesh = std::make_shared<engine::Mesh>();
  mesh->name = name;
  mesh->vertices.push_back({0, 0, 0});
  for (int k = 1; k <= corners; ++k) {
    // The minus sign makes the turn clockwise. With a step of 90 and radius 1, k = 2 gives a =
    // -pi/2 and the point (1, 0), to the right of the first corner at (0, 1).
    const float a = -step * static_cast<float>(k - 1) * std::numbers::pi_v<float> / 180;
    const float r = radius(k);
    // (0, r, 0) turned about z by a.
    mesh->vertices.push_back({-r * std::sin(a), r * std::cos(a), 0});
  }
  // With 6 corners the last triangle is 0, 6, 1. Corners times step has to be 360 for the closing
  // triangle to be as wide as the others.
  for (int k = 1; k <= corners; ++k) mesh->triangles.insert(mesh->triangles.end(), {0, k, k == corners ? 1 : k + 1});
  return mesh;
}

}  // namespace

void SpotlightPlane::LateUpdate() {
  engine::GameObject* sp = GUISceneSpotlight::spot();
  auto* renderer = gameObject()->GetComponent<engine::MeshRenderer>();
  if (!sp || !renderer) return;
  auto* filter = sp->GetComponent<engine::MeshFilter>();
  std::vector<engine::Vector3> outline;
  // Vertex 0 of a fan is its centre, not part of the outline, so copying starts at the second
  // vertex. A missing mesh, or one with fewer than three vertices, falls back to the unit square.
  if (filter && filter->mesh && filter->mesh->vertices.size() > 2)
    outline.assign(filter->mesh->vertices.begin() + 1, filter->mesh->vertices.end());
  else
    outline = {{-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}, {-0.5f, -0.5f, 0}};
  const engine::Transform& spot = sp->transform();
  const engine::Transform& self = transform();
  const engine::Vector3 centre = spot.position();
  // Far enough that the outer edge stays outside the view whatever the spot's shape.
  const float reach = 4 * std::max(1.0f, GUISceneSpotlight::amount());
  if (!renderer->mesh) renderer->mesh = std::make_shared<engine::Mesh>();
  engine::Mesh& m = *renderer->mesh;
  m.name = "Spotlight Plane";
  m.vertices.clear();
  m.triangles.clear();
  const int n = static_cast<int>(outline.size());
  for (const engine::Vector3& v : outline) {
    // The inner point follows the spot's full transform, scale included. At scale zero every inner
    // point falls on the centre and the ring closes into a solid cover.
    const engine::Vector3 inner = spot.TransformPoint(v);
    // The outward direction comes from the outline itself, so a spot of zero size still has one.
    const float turn = spot.rotationZ() * std::numbers::pi_v<float> / 180;
    // The lower bound keeps the division below finite for an outline vertex lying on the origin.
    const float len = std::max(1e-6f, std::sqrt(v.x * v.x + v.y * v.y));
    const engine::Vector3 dir{(v.x * std::cos(turn) - v.y * std::sin(turn)) / len,
                              (v.x * std::sin(turn) + v.y * std::cos(turn)) / len, 0};
    // Vertices go in as inner, outer pairs, so outline point k owns indices 2k and 2k + 1. Both
    // are converted to the plane's local space because the plane itself is scaled to the view.
    m.vertices.push_back(self.InverseTransformPoint(inner));
    m.vertices.push_back(self.InverseTransformPoint(centre + dir * reach));
  }
  for (int k = 0; k < n; ++k) {
    // Each pair of neighbouring outline points gives one quad of two triangles, and the modulo
    // joins the last point to the first. With four points, k = 3 gives a = 6 and b = 0, so the
    // triangles are 6, 0, 1 and 6, 1, 7.
    const int a = 2 * k, b = 2 * ((k + 1) % n);
    m.triangles.insert(m.triangles.end(), {a, b, b + 1, a, b + 1, a + 1});
  }
  // The spot may sit at another depth than the plane; flattening z in local space keeps the ring
  // on the plane.
  for (engine::Vector3& v : m.vertices) v.z = 0;
  m.colors.assign(m.vertices.size(), engine::Color{0, 0, 0, 1});
}

engine::GameObject* GUISceneSpotlight::spotlight() { return S().spotlight.Get(); }
engine::GameObject* GUISceneSpotlight::plane() { return S().plane.Get(); }
engine::GameObject* GUISceneSpotlight::spot() { return S().spot.Get(); }
engine::GameObject* GUISceneSpotlight::spotImg() { return S().spotImg.Get(); }
engine::GameObject* GUISceneSpotlight::cam() { return S().cam.Get(); }
float GUISceneSpotlight::amount() { return S().amount; }

void GUISceneSpotlight::SInit() {
  auto& s = S();
  // The reference turns empty once the root is destroyed, so the next call builds a new one; while
  // the root lives, repeated calls do nothing.
  if (s.spotlight) return;
  presentation::RegisterComponentTypes();
  engine::GameObject* templ = engine::Prefabs::Get().Load("Spotlight");
  Debugger::Assert(templ != nullptr, "Not Find Resource \"Spotlight\"");
  if (!templ) return;
  engine::GameObject* root = engine::Instantiate(templ);
  root->SetName("spotlightTransition");
  auto child = [root](const char* name) {
    engine::Transform* t = root->transform().Find(name);
    return t ? t->gameObject() : nullptr;
  };
  // These references must be stored before UpdateScale runs, because it reaches the camera and the
  // plane through them. A child that is not found leaves its reference null.
  s.spotlight = root;
  s.plane = child("plane");
  s.spot = child("spot");
  s.cam = child("cam");
  root->transform().localPosition = {0, 0, -150};
  UpdateScale();
}

std::pair<float, float> GUISceneSpotlight::GetScreenSize() {
  engine::GameObject* c = cam();
  engine::Camera* camera = c ? c->GetComponent<engine::Camera>() : nullptr;
  // Without a camera the size is zero, which makes both the amount and the plane's width and
  // height zero.
  if (!camera) return {0, 0};
  const engine::Vector3 a = camera->ViewportToWorldPoint({0, 0, camera->nearClipPlane});
  const engine::Vector3 b = camera->ViewportToWorldPoint({1, 1, camera->nearClipPlane});
  return {b.x - a.x, b.y - a.y};
}

void GUISceneSpotlight::UpdateScale() {
  const auto [w, h] = GetScreenSize();
  // A view of 6 by 8 has a diagonal of 10 and so an amount of 20. The inner corners of the star,
  // at radius 0.5, then lie 10 from the centre, well past the view's corners at 5 when the spot is
  // centred.
  S().amount = 2 * std::sqrt(w * w + h * h);
  if (engine::GameObject* p = plane()) p->transform().localScale = {w, h, 0.1f};
}

std::shared_ptr<engine::Mesh> GUISceneSpotlight::GetCircleMesh() {
  return Fan("Circle Mesh", 30, 12, [](int) { return 1.0f; });
}

std::shared_ptr<engine::Mesh> GUISceneSpotlight::GetHexagonMesh() {
  return Fan("Hexagon Mesh", 6, 60, [](int) { return 1.0f; });
}

std::shared_ptr<engine::Mesh> GUISceneSpotlight::GetStarMesh() {
  // Odd corners are tips at radius 1 and even ones notches at 0.5, so ten corners 36 degrees apart
  // make five points.
  return Fan("Star Mesh", 10, 36, [](int k) { return k % 2 == 1 ? 1.0f : 0.5f; });
}

// Sets the outline for the mode: three modes swap the mesh on the current spot, while "Custom"
// makes the image object the spot. A mode that matches none of the names leaves the spot as it is.
void GUISceneSpotlight::ChooseShape(const std::string& mode) {
  auto& s = S();
  auto setMesh = [&s](std::shared_ptr<engine::Mesh> mesh) {
    engine::GameObject* sp = s.spot.Get();
    if (!sp) return;
    auto* filter = sp->GetComponent<engine::MeshFilter>();
    if (!filter) filter = sp->AddComponent<engine::MeshFilter>();
    filter->mesh = std::move(mesh);
  };
  if (mode == "StarSpotlight") {
    setMesh(GetStarMesh());
  } else if (mode == "Spotlight") {
    setMesh(GetCircleMesh());
  } else if (mode == "HexagonSpotlight") {
    setMesh(GetHexagonMesh());
    // The mesh has a corner at the top; half of its 60 degree step turns a flat side up.
    if (engine::GameObject* sp = s.spot.Get()) sp->transform().localRotationZ = 30;
  } else if (mode == "Custom") {
    // The image copy is made once and reused while it lives. If its template is not found, the
    // previous spot stays in use.
    if (!s.spotImg) {
      engine::GameObject* templ = engine::Prefabs::Get().Load("transition/spotImg");
      Debugger::Assert(templ != nullptr, "Not Find Resource \"transition/spotImg\"");
      if (!templ) return;
      engine::GameObject* img = engine::Instantiate(templ, s.spotlight.Get());
      img->transform().localPosition = {0, 0, 5};
      s.spotImg = img;
    }
    s.spot = s.spotImg;
  }
}

void GUISceneSpotlight::Show(float sec, const std::string& mode) {
  SInit();
  auto& s = S();
  if (!s.spotlight) return;
  s.spotlight->SetActive(true);
  ChooseShape(mode);
  // From makes the given scale the start and the spot's present scale the end. Completed leaves
  // that scale at zero, so a Show after a finished Hide closes the view fully.
  if (engine::GameObject* sp = s.spot.Get())
    engine::Tweens::Scale(sp->transform(), engine::Vector3{s.amount, s.amount, 1}, sec)->From();
}

void GUISceneSpotlight::Hide(float sec, const std::string& mode) {
  SInit();
  auto& s = S();
  if (!s.spotlight) return;
  ChooseShape(mode);
  if (engine::GameObject* sp = s.spot.Get())
    engine::Tweens::Scale(sp->transform(), engine::Vector3{s.amount, s.amount, 1}, sec)
        ->SetEase(engine::Ease::InQuad)
        .OnComplete(Completed);
}

void GUISceneSpotlight::Completed() {
  auto& s = S();
  // The root goes inactive first, then the scale is reset to the closed state that the next Show
  // ends on.
  if (s.spotlight) s.spotlight->SetActive(false);
  if (engine::GameObject* sp = s.spot.Get()) sp->transform().localScale = {0, 0, 0};
}
