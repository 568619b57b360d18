#pragma once
// Mesh arithmetic on toolkit sprites: a sprite cut to a percentage, a quad cut to a value
// between two limits, a nine-part grid whose borders keep their world size under scaling,
// and a sliced sprite stretched to the screen.
#include <vector>

#include "engine/render/camera.h"
#include "engine/render/sprite_kit.h"

namespace ZarnModule::SpriteKit {

// A toolkit sprite whose quad grows from the left edge to `Percent` of its width. Drawn left,
// it shows the left part of the image; otherwise the right part.
class PercentSprite : public engine::Cloneable<PercentSprite, engine::SpriteKitSprite> {
 public:
  float Percent() const { return percent_; }
  void SetPercent(float p);
  bool IsLeftDraw() const { return isLeftDraw_; }
  void SetIsLeftDraw(bool v);
  // Four vertices (bottom-left, bottom-right, top-left, top-right) of the cut quad.
  void GetVertices(const engine::Vector3 (&positions)[4], engine::Vector3 scale, std::vector<engine::Vector3>& out) const;
  void SetUvs(const engine::Vector2 (&uvs)[4], bool isFlipped, std::vector<engine::Vector2>& out) const;

 protected:
  void Build(engine::Mesh& mesh, const engine::SpriteDefinition& def) override;

 private:
  float percent_ = 0;
  bool isLeftDraw_ = false;
};

// The sprite's mesh (its own, or the mesh filter's) of the object, or none.
engine::Mesh* ObjectMesh(engine::GameObject* go);

// A component that rewrites the sprite mesh of its object from copies taken at its first frame.
class SpriteMeshEdit : public engine::Component {
 public:
  // Takes the copies of the mesh, then commits.
  void Init();
  virtual void Commit() = 0;

 protected:
  void Start() override { Init(); }
  std::vector<engine::Vector3> vertices_;
  std::vector<engine::Vector2> uvs_;
  bool flipTextureY_ = false;  // the definition is stored flipped
};

// Rebuilds a plain sprite's quad as a 4 x 4 grid: margins of `marginRate` of the quad, divided
// by the object's scale so that they keep their world size.
class SpriteExpand : public engine::Cloneable<SpriteExpand, SpriteMeshEdit> {
 public:
  engine::Rect marginRate{0.1f, 0.1f, 0.8f, 0.8f};
  engine::Rect uvRate{0, 0, 1, 1};
  void Commit() override;
};

// Cuts each quad of the sprite's mesh to the fraction of `value` between `min` and `max`:
// landscape towards the left edge, portrait towards the bottom.
class SpriteProgress : public engine::Cloneable<SpriteProgress, SpriteMeshEdit> {
 public:
  enum class Style { eLANDSCAPE, ePORTRATE };
  Style eStyle = Style::eLANDSCAPE;
  float min = 0, max = 10, value = 10;
  void Commit() override;
};

// Stretches the sliced sprite on the object to the toolkit camera's screen width, height or both.
class SlicedSpriteStretcher : public engine::Cloneable<SlicedSpriteStretcher> {
 public:
  enum class AXIS { X, Y, XY };
  engine::Ref<engine::SpriteKitCamera> cam;
  AXIS axis = AXIS::X;
  void Refresh();
  void OnCloned(const engine::CloneMap& map) override { cam = map.MapRef(cam); }

 protected:
  void Start() override { Refresh(); }
};

}  // namespace ZarnModule::SpriteKit
