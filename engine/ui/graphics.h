#pragma once
// Graphics of the engine's UI system, kept as data like the other visuals: the renderer draws
// them on their canvas, the event system casts rays against those that are raycast targets.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/clone.h"
#include "engine/render/sprite.h"

namespace engine {

class Canvas;
class RectTransform;

// Something drawn on a canvas in its RectTransform's rectangle, tinted by `color`.
class Graphic : public Component {
 public:
  Color color;
  bool raycastTarget = true;

  // The colour drawn: `color` times the running cross-fade's tint.
  Color drawnColor() const;
  Color canvasRendererColor() const { return tint_; }
  // Fades the tint to targetColor over duration seconds (scaled time unless ignoreTimeScale);
  // without useAlpha the tint keeps its alpha. Duration 0 sets it at once.
  void CrossFadeColor(Color targetColor, float duration, bool ignoreTimeScale, bool useAlpha);
  void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);

  RectTransform* rectTransform() const;
  Canvas* canvas() const;  // the nearest canvas above or on the object
  // Preferred size for layout groups (0 when the graphic has none).
  virtual Vector2 preferredSize() const { return {}; }

 protected:
  Graphic() = default;
  void Update() override;

 private:
  Color tint_;
  Color fadeFrom_, fadeTo_;
  float fadeElapsed_ = 0, fadeDuration_ = 0;
  bool fading_ = false, fadeUnscaled_ = false;
};

class UIImage : public Cloneable<UIImage, Graphic> {
 public:
  std::shared_ptr<Sprite> sprite;
  bool preserveAspect = false;
  // Sizes the rectangle to the sprite's size.
  void SetNativeSize();
  Vector2 preferredSize() const override;
};

class UIText : public Cloneable<UIText, Graphic> {
 public:
  std::string text;
  int fontSize = 14;
  int alignment = 0;  // TextAnchor order: 0 upper left .. 8 lower right
  bool richText = true;
  // Shrinks the font (down to the minimum) until the text fits its rectangle; else the text is
  // cut at the rectangle.
  bool resizeTextForBestFit = false;
  int resizeTextMinSize = 10, resizeTextMaxSize = 40;
  // The font asset's and material's resource names ("" the renderer's default); a font or
  // material named with "Bold" draws bold.
  std::string font, material;
  Vector2 preferredSize() const override;
};

// Draws the graphic once more behind itself, moved by effectDistance in effectColor.
class Shadow : public Cloneable<Shadow> {
 public:
  Color effectColor{0, 0, 0, 0.5f};
  Vector2 effectDistance{1, -1};
  bool useGraphicAlpha = true;
};

// Graphics of active canvases from back to front: root canvases by mode (camera and world
// canvases, then overlays), sorting order and creation; inside one, depth first in child order.
std::vector<Graphic*> GraphicsInDrawOrder();

// A shadow at the four diagonal distances.
class Outline : public Cloneable<Outline, Shadow> {};

}  // namespace engine
