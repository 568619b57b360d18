#pragma once
// Visuals kept as data: the headless back end draws nothing, tests read these fields.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/bounds.h"
#include "engine/core/clone.h"
#include "engine/render/texture.h"

namespace engine {

// Colour properties by name ("_Color" is the main colour); what the drawing reads as data.
class Material {
 public:
  std::string name;
  std::map<std::string, Color> colors;

  bool HasProperty(const std::string& property) const { return colors.count(property) != 0; }
  Color GetColor(const std::string& property) const;
  void SetColor(const std::string& property, Color c) { colors[property] = c; }
  // The "_Color" property, made white when absent.
  Color& color() { return colors.try_emplace("_Color").first->second; }
};

// Something drawn, with world bounds of its local `size` box around the object.
class Renderer : public Component {
 public:
  Vector3 size{1, 1, 0};
  int sortingOrder = 0;
  // Shared by every renderer that uses it; none: no material.
  std::shared_ptr<Material> sharedMaterial;
  virtual Bounds bounds() const;
  // The drawn box in the object's own space.
  virtual Bounds localBounds() const { return {{}, size}; }
  // This renderer's own copy of the shared material, made on first use (none without one).
  Material* material();
  void OnCloned(const CloneMap&) override { ownMaterial_ = false; }

 protected:
  Renderer() = default;

 private:
  bool ownMaterial_ = false;
};

class SpriteRenderer : public Cloneable<SpriteRenderer, Renderer> {
 public:
  enum class DrawMode { Simple, Sliced };
  std::string spriteName;
  Color color;
  DrawMode drawMode = DrawMode::Simple;
  // Sliced: the corners keep this local size while `size` stretches the middle.
  float sliceBorder = 0.25f;
  // Drawn instead of the named sprite when set.
  std::shared_ptr<Texture2D> texture;
};

// Local vertices with optional uvs and colours (white when absent); three indices a triangle.
struct Mesh {
  std::string name;
  std::vector<Vector3> vertices;
  std::vector<Vector2> uv;
  std::vector<Color> colors;
  std::vector<int> triangles;
  Bounds bounds;  // local; as of the last RecalculateBounds
  void RecalculateBounds();
};

// Holds the mesh that a mesh renderer on the same object draws.
class MeshFilter : public Cloneable<MeshFilter> {
 public:
  std::shared_ptr<Mesh> mesh;
};

class MeshRenderer : public Cloneable<MeshRenderer, Renderer> {
 public:
  std::shared_ptr<Mesh> mesh;  // none: the mesh filter's
  std::shared_ptr<Texture2D> texture;  // none: vertex colours only
  const Mesh* drawnMesh() const;
};

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

// The engine's built-in text mesh (drawn through a MeshRenderer beside it). A line is
// fontSize * characterSize / 10 world units high.
class TextMesh : public Cloneable<TextMesh> {
 public:
  std::string text;
  Color color;
  int fontSize = 13;
  float characterSize = 1;
  TextAnchor anchor = TextAnchor::UpperLeft;
  bool richText = true;
  // A box in local units around the anchor (zero: none). Text wider or taller than it shrinks
  // to fit with bestFit, else is cut at the box.
  Vector2 box{0, 0};
  bool bestFit = false;
};

// The rich-text component's 3D text, with the names of its font asset and of its shared font
// material (a per-object copy carries the suffix " (Instance)").
class RichText : public Cloneable<RichText> {
 public:
  std::string text;
  std::string fontAsset;
  std::string fontMaterial;
};

}  // namespace engine
