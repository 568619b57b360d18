#pragma once
// Components that build their own mesh on the object's mesh filter, at their first frame and
// on a colour change: a coloured quad, and a coloured disc or ring.
#include <vector>

#include "engine/core/clone.h"
#include "engine/render/renderers.h"

namespace ZarnModule::Core {

class PlaneMeshObject : public engine::Cloneable<PlaneMeshObject> {
 public:
  engine::Rect region{-1, -1, 2, 2};
  engine::Rect uv{0, 0, 1, 1};
  engine::Vector3 scale{1, 1, 1};
  // Vertex colours, used only with exactly 4 entries; empty: none.
  std::vector<engine::Color> colors;

  // The first colour, white without any.
  engine::Color color() const;
  // Recolours every entry and rebuilds; nothing without colours or when unchanged.
  void SetColor(engine::Color c);
  void BuildMesh();

 protected:
  void Start() override { BuildMesh(); }
};

class PlaneRoundSpotObject : public engine::Cloneable<PlaneRoundSpotObject> {
 public:
  int divideCount = 36;
  float innerRadius = 0;  // 0: a disc
  float outerRadius = 1;
  engine::Color innerColor{1, 1, 1, 1};
  engine::Color outerColor{0, 0, 0, 1};

  engine::Color color() const { return innerColor; }
  // Both colours take the value.
  void SetColor(engine::Color c);
  engine::Color colorOuterBlur() const { return innerColor; }
  // The rim takes the value with alpha 0.
  void SetColorOuterBlur(engine::Color c);
  void BuildMesh();

 protected:
  void Start() override { BuildMesh(); }
};

}  // namespace ZarnModule::Core
