#pragma once
// UI rectangles and canvases. A RectTransform keeps the object's Transform local position as
// its truth and derives the anchored position from it against the parent rectangle; when the
// parent rectangle, the anchors or the pivot change, the local position follows on the next
// read so that the anchored position stays (the engine's UI rule). Layout groups and fitters
// on the object or its parent run before any size or position is read.
#include <array>

#include "engine/core/bounds.h"
#include "engine/core/clone.h"
#include "engine/render/camera.h"

namespace engine {

class Canvas;
class CanvasScaler;
class ContentSizeFitter;
class LayoutGroup;

class RectTransform : public Cloneable<RectTransform> {
 public:
  enum class Axis { Horizontal = 0, Vertical = 1 };

  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};

  Vector2 anchoredPosition() const;
  void SetAnchoredPosition(Vector2 p);
  Vector2 sizeDelta() const;
  void SetSizeDelta(Vector2 s);
  // Lower-left and upper-right corners relative to the anchors.
  Vector2 offsetMin() const;
  Vector2 offsetMax() const;
  void SetOffsetMin(Vector2 v);
  void SetOffsetMax(Vector2 v);
  // The rectangle in local units, relative to the pivot.
  Rect rect() const;
  // The local position (the Transform's), brought up to date first.
  Vector3 localPosition() const;
  void SetLocalPosition(Vector3 p);
  // Bottom-left, top-left, top-right, bottom-right in world space.
  std::array<Vector3, 4> GetWorldCorners() const;
  // Sets the size along one axis with the current anchors.
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  // Anchors the rectangle to one parent edge (left or top) at `inset`, with `size` (or its
  // current size when size < 0); the layout groups place children this way.
  void SetInsetAndSizeFromParentEdge(Axis axis, float inset, float size = -1);

  // The parent's rectangle (its own for a root canvas): what the anchors refer to.
  Rect parentRect() const;
  RectTransform* parentRectTransform() const;
  // Lays out the chain from the topmost rectangle down to this one: local positions follow
  // their parents, fitters and groups run.
  void Refresh() const;

 private:
  // The layout components of this object and the parent's rectangle, looked up again whenever
  // the component lists they came from change (reads are frequent, type look-ups slow).
  struct Found {
    Canvas* canvas = nullptr;
    CanvasScaler* scaler = nullptr;
    ContentSizeFitter* fitter = nullptr;
    LayoutGroup* group = nullptr;
  };
  Found Own() const;
  struct Cached {
    size_t count = static_cast<size_t>(-1);
    Ref<Canvas> canvas;
    Ref<CanvasScaler> scaler;
    Ref<ContentSizeFitter> fitter;
    Ref<LayoutGroup> group;
    bool had[4] = {};
  };
  mutable Cached own_;
  mutable const GameObject* parentSeen_ = nullptr;
  mutable size_t parentCount_ = static_cast<size_t>(-1);
  mutable Ref<RectTransform> parentRect_;
  mutable bool hadParentRect_ = false;
  Vector2 sizeDelta_{100, 100};
  mutable Vector2 anchorRef_;
  mutable bool hasAnchorRef_ = false;
  Vector2 AnchorReference(const Rect& parent) const;
  void FollowParent() const;
  void LayoutSelf() const;
  Rect RawRect() const;
  friend class Canvas;
  friend class LayoutGroup;
  friend class Graphic;
};

// Where a canvas is drawn: over everything in screen pixels, in front of a camera, or as an
// object of the world.
enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

class Canvas : public Cloneable<Canvas> {
 public:
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  Ref<Camera> worldCamera;
  int sortingOrder = 0;
  float planeDistance = 100;

  // The scaler's factor (1 without a scaler); world canvases keep 1.
  float scaleFactor() const;
  bool isRootCanvas() const;
  Canvas* rootCanvas() const;
  // The camera that screen points go through: none for an overlay canvas.
  Camera* eventCamera() const;
  // Lays out every rectangle of the current world (before drawing and ray casts).
  static void ForceUpdateCanvases();

  void OnCloned(const CloneMap& map) override { worldCamera = map.MapRef(worldCamera); }

 protected:
  // A world with a canvas has an event system.
  void Awake() override;

 private:
  friend class RectTransform;
  // Places a root screen-space canvas: its rectangle is the screen over its scale factor.
  void PlaceRoot() const;
};

class CanvasScaler : public Cloneable<CanvasScaler> {
 public:
  enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };
  ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
  float scaleFactor = 1;
  Vector2 referenceResolution{800, 600};
  float matchWidthOrHeight = 0;  // 0 width, 1 height
  float Factor() const;
};

class RectTransformUtility {
 public:
  // The screen point as a local point of rect (through cam, none for overlay canvases).
  static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screen, const Camera* cam, Vector2& local);
  static bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screen, const Camera* cam);
  static Vector2 WorldToScreenPoint(const Camera* cam, Vector3 world);
};

}  // namespace engine
