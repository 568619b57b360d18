#pragma once
// Visuals kept as data: the headless back end draws nothing, tests read these fields.
#include <string>

#include "engine/core/bounds.h"
#include "engine/core/clone.h"

namespace engine {

// Something drawn, with world bounds of its local `size` box around the object.
class Renderer : public Component {
 public:
  Vector3 size{1, 1, 0};
  int sortingOrder = 0;
  virtual Bounds bounds() const;

 protected:
  Renderer() = default;
};

class SpriteRenderer : public Cloneable<SpriteRenderer, Renderer> {
 public:
  std::string spriteName;
  Color color;
};

class MeshRenderer : public Cloneable<MeshRenderer, Renderer> {};

// The engine's built-in text mesh (drawn through a MeshRenderer beside it).
class TextMesh : public Cloneable<TextMesh> {
 public:
  std::string text;
  Color color;
};

// The rich-text component's 3D text, with its font asset's name.
class RichText : public Cloneable<RichText> {
 public:
  std::string text;
  std::string fontAsset;
};

// UI items of the engine's UI system.
class UIImage : public Cloneable<UIImage> {
 public:
  Color color;
};

class UIText : public Cloneable<UIText> {
 public:
  std::string text;
};

}  // namespace engine
