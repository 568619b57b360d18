#pragma once
// The circle under the finger: it grows on touch-down in the touched colour, follows the finger,
// turns denser once both holes of that colour lie in lines, and shrinks on release. Steps are
// per frame (60 frames a second): the first at once, the next at the end of each later frame.
#include "engine/core/clone.h"
#include "presentation/services/omb_pool.h"

namespace engine {
class SpriteRenderer;
}
class Tile;

// Pooled under the template name "circle".
class Circle : public engine::Cloneable<Circle, OmbRecycler> {
 public:
  static constexpr const char* kTemplate = "circle";
  float zoomSpeed = 0.05f;
  float thickDeg = 0.5f;
  float scale = 0;
  Tile* clickedT = nullptr;
  int colorIdx = -1;
  engine::SpriteRenderer* sprite = nullptr;  // its own sprite when unset

  void ResetProperty();
  // Nothing (beyond stopping a running zoom) while no tile is under the finger.
  void ZoomIn();
  void ZoomOut();
  void FollowMouse();
  // Alpha thickDeg while both holes of the touched colour are linked, else 0.3.
  void Thick();
  void OnCloned(const engine::CloneMap& map) override;

 protected:
  void Awake() override;

 private:
  engine::Routine CoZoomIn();
  engine::Routine CoZoomOut();
  void SetAlpha(float alpha);
  engine::Coroutine zoom_;
};
