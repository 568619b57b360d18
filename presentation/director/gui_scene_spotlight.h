#pragma once
// The spotlight of the spotlight transitions: a copy of the template "Spotlight" (children
// "plane" covering the view, "spot" the opening through it, "cam" its camera) kept as
// "spotlightTransition". A spot scaled to (amount, amount, 1) uncovers the whole view; a spot of
// scale zero leaves it covered. State and operations are static, per world.
#include <utility>

#include "engine/core/clone.h"
#include "engine/core/game_object.h"
#include "engine/render/renderers.h"
#include "foundation/core/singleton.h"

// Draws the plane with the spot cut out: a ring from the spot's outline out to far beyond the
// view, rebuilt after the tweens of each frame. A spot without a mesh cuts out its unit square.
class SpotlightPlane : public engine::Cloneable<SpotlightPlane> {
 protected:
  void LateUpdate() override;
};

class GUISceneSpotlight : public SingletonComponent<GUISceneSpotlight> {
 public:
  // Makes the root when there is none (also after its engine scene took it).
  static void SInit();
  // amount = 2 x the view's diagonal; the plane's scale = (w, h, 0.1).
  static void UpdateScale();
  // Closes the view over `sec` seconds: the spot from (amount, amount, 1) back to its scale.
  static void Show(float sec, const std::string& mode);
  // Opens it: the spot to (amount, amount, 1), in-quad; then Completed().
  static void Hide(float sec, const std::string& mode);
  // Deactivates the root and sets the spot's scale to zero.
  static void Completed();
  // The spotlight camera's view at its near plane, in world units.
  static std::pair<float, float> GetScreenSize();
  static std::shared_ptr<engine::Mesh> GetStarMesh();
  static std::shared_ptr<engine::Mesh> GetCircleMesh();
  static std::shared_ptr<engine::Mesh> GetHexagonMesh();

  static engine::GameObject* spotlight();
  static engine::GameObject* plane();
  static engine::GameObject* spot();
  static engine::GameObject* spotImg();
  static engine::GameObject* cam();
  static float amount();

 private:
  struct Statics {
    engine::Ref<engine::GameObject> spotlight, plane, spot, spotImg, cam;
    float amount = 0;
  };
  static Statics& S() { return engine::World::Current().Service<Statics>(); }
  static void ChooseShape(const std::string& mode);
};
