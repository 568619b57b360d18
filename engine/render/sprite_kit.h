#pragma once
// The least of the sprite toolkit beside its camera (camera.h): sprites and text meshes that
// are drawn like the engine's own and carry a colour, and UI items that report presses.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/renderers.h"

namespace engine {

class Camera;
struct Touch;

// One sprite of a collection: corners 0 bottom-left, 1 bottom-right, 2 top-left, 3 top-right
// in local units, their uvs, the two triangles of the quad, the untrimmed size (local units),
// local units per texel, and how it is stored in the atlas (1 or 2: rotated).
struct SpriteDefinition {
  std::string name;
  Vector3 positions[4];
  Vector2 uvs[4];
  int indices[6] = {0, 3, 1, 2, 3, 0};
  Vector2 untrimmedBoundsDataExtents;
  Vector2 texelSize{1, 1};
  int flipped = 0;
  bool rotated() const { return flipped == 1 || flipped == 2; }
  // An untrimmed quad from `lo` to `hi` with uvs 0..1.
  static SpriteDefinition Quad(std::string name, Vector2 lo, Vector2 hi, Vector2 texelSize = {1, 1});
};

// Sprite definitions by id (their index).
struct SpriteCollection {
  std::string name;
  std::vector<SpriteDefinition> spriteDefinitions;
  // -1 for a name it does not hold.
  int GetSpriteIdByName(const std::string& name) const;
  const SpriteDefinition* Get(int id) const;
};

// A toolkit sprite: one definition of its collection drawn as a quad mesh of its own, scaled
// by `scale` and tinted by `color`; `spriteName` follows the shown definition.
class SpriteKitSprite : public Cloneable<SpriteKitSprite, SpriteRenderer> {
 public:
  std::shared_ptr<SpriteCollection> collection;
  int spriteId = -1;

  Vector3 scale() const { return scale_; }
  void SetScale(Vector3 s);
  Color GetColor() const { return color; }
  void SetColor(Color c);
  int GetSpriteIdByName(const std::string& name) const { return collection ? collection->GetSpriteIdByName(name) : -1; }
  // False (nothing changes) for a name or id the collection does not hold.
  bool SetSprite(const std::string& name) { return SetSprite(GetSpriteIdByName(name)); }
  bool SetSprite(int id);
  const SpriteDefinition* CurrentSprite() const { return collection ? collection->Get(spriteId) : nullptr; }
  // The built mesh (none before the first build or without a definition).
  const std::shared_ptr<Mesh>& mesh() const { return mesh_; }
  void ForceBuild();
  // The mesh's bounds in the world once built; the renderer's box before.
  Bounds bounds() const override;
  Bounds localBounds() const override { return mesh_ ? mesh_->bounds : SpriteRenderer::localBounds(); }
  void OnCloned(const CloneMap& map) override;

 protected:
  void Awake() override { ForceBuild(); }
  // Fills the mesh of the definition and its bounds; the plain quad here.
  virtual void Build(Mesh& mesh, const SpriteDefinition& def);
  Vector3 scale_{1, 1, 1};
  std::shared_ptr<Mesh> mesh_;
};

// A nine-part toolkit sprite of `dimensions` pixels: borders (fractions of the sprite) keep
// their size while the middle stretches, or, tiled, repeats (`IsFit`: in whole tiles).
class SpriteKitSlicedSprite : public Cloneable<SpriteKitSlicedSprite, SpriteKitSprite> {
 public:
  // 0 lower-left, 1 lower-centre, 2 lower-right, 3..5 middle row, 6..8 upper row.
  enum class Anchor { LowerLeft, LowerCenter, LowerRight, MiddleLeft, MiddleCenter, MiddleRight, UpperLeft, UpperCenter, UpperRight };
  Vector2 dimensions{50, 50};
  Anchor anchor = Anchor::LowerLeft;
  float borderLeft = 0.2f, borderRight = 0.2f, borderTop = 0.2f, borderBottom = 0.2f;
  bool borderOnly = false;  // no centre; not used when tiled

  bool IsTiled() const { return isTiled_; }
  void SetIsTiled(bool v);
  bool IsFit() const { return isFit_; }
  void SetIsFit(bool v);

 protected:
  void Build(Mesh& mesh, const SpriteDefinition& def) override;

 private:
  bool isTiled_ = false, isFit_ = false;
};

// A toolkit text mesh: drawn as a text mesh in `color`. With `useGradient` the text runs from
// `color` at the top to `color2` at the bottom. Changes show once committed.
class SpriteKitTextMesh : public Cloneable<SpriteKitTextMesh, TextMesh> {
 public:
  Color color2;
  bool useGradient = false;
  int maxChars = 0;  // the toolkit's character budget, kept as data
  void Commit() { ++commits_; }
  int commits() const { return commits_; }

 private:
  int commits_ = 0;
};

class SpriteKitUIItem;

// Handlers of one argument keyed by their subscriber, raised in subscription order; a copy of
// the list runs, so handlers may subscribe and unsubscribe while it is raised.
template <class Arg>
class KeyedEvent {
 public:
  using Handler = std::function<void(Arg)>;
  void Add(const void* key, Handler h) { handlers_.emplace_back(key, std::move(h)); }
  // Removes the first handler of that key.
  void Remove(const void* key) {
    for (auto it = handlers_.begin(); it != handlers_.end(); ++it)
      if (it->first == key) {
        handlers_.erase(it);
        return;
      }
  }
  void Raise(Arg arg) const {
    for (auto h : std::vector<std::pair<const void*, Handler>>(handlers_)) h.second(arg);
  }
  size_t size() const { return handlers_.size(); }

 private:
  std::vector<std::pair<const void*, Handler>> handlers_;
};

using SpriteKitItemEvent = KeyedEvent<SpriteKitUIItem*>;

// A pressable item: a touch that begins on the object's collider (the first hit through any
// camera) is a press. OnDown fires at the press. When that touch ends over the item, the click
// message goes to `sendMessageTarget` first (the item is its argument; nothing without a target
// or a message name); then OnUp if it ends over the item, OnRelease in any case, and OnClick if
// over the item.
class SpriteKitUIItem : public Cloneable<SpriteKitUIItem> {
 public:
  SpriteKitItemEvent OnDown, OnUp, OnClick, OnRelease;
  Ref<GameObject> sendMessageTarget;
  std::string SendMessageOnClickMethodName;
  bool isPressed() const { return fingerId_ >= 0; }
  // A copy keeps its message target (mapped into the copy) and name, not the handlers.
  void OnCloned(const CloneMap& map) override {
    auto target = map.MapRef(sendMessageTarget);
    auto name = std::move(SendMessageOnClickMethodName);
    *this = SpriteKitUIItem();
    sendMessageTarget = target;
    SendMessageOnClickMethodName = std::move(name);
  }

 protected:
  void Update() override;
  void OnDisable() override { fingerId_ = -1; }

 private:
  int fingerId_ = -1;
};

// The toolkit's base of controls built on a UI item; `uiItem` is the object's own by default.
class SpriteKitUIBaseItemControl : public Component {
 public:
  Ref<SpriteKitUIItem> uiItem;

 protected:
  void Awake() override {
    if (!uiItem) uiItem = gameObject()->GetComponent<SpriteKitUIItem>();
  }
};

// The toolkit's scroll bar: lengths of the bar and its thumb, the scroll fraction (clamped to
// 0..1 and raw) and the thumb object; a scrollable area drives it through the hooks.
class SpriteKitScrollbar : public Component {
 public:
  float barLength = 0, thumbLength = 0;
  float scrollFraction = 0, rawScrollFraction = 0;
  Ref<GameObject> thumb;
  virtual void SetBarData(float visibleAreaLength, float contentLength) {
    barLength = visibleAreaLength;
    thumbLength = contentLength == 0 ? 0 : visibleAreaLength / contentLength * visibleAreaLength;
  }
  virtual void CreateThumb() {}
  virtual void UpdateScrollBarAppearance() {}
  virtual void AnimateShow() {}
  virtual void AnimateHide() {}
};

// An object drawing a unit cube (a mesh filter and a mesh renderer), child of `parent`.
GameObject* CreateUnitCube(GameObject* parent, const std::string& name);

// The toolkit's scrollable area, horizontal or vertical: `Value` runs 0..1 across the content
// (beyond while pulled); the content container sits at x = -Value x (content - visible), or, on
// the y axis, at y = Value x (content - visible), so a larger value shows what lies further right
// or further down. A touch that begins on the area (its background item or anything under the
// area's object, first hit through the cameras) drags the content with the finger once it moved
// `dragThreshold` of the screen height along the area's axis more than across it; a stroke that
// goes across is left to the other areas (a vertical list inside a horizontal pager). A press that
// begins on a child rather than the background still raises the background item's OnDown and
// OnRelease, so listeners of the background see every press on the area. With `inertia` the
// content keeps its speed after the release and slows down; with `bounceBack` a content pulled
// past its ends (at half the finger's speed) springs back to the end.
class SpriteKitScrollableArea : public Cloneable<SpriteKitScrollableArea> {
 public:
  enum class Axes { XAxis, YAxis };
  Axes scrollAxes = Axes::XAxis;
  float visibleAreaLength = 1;
  float contentLength = 1;
  float dragThreshold = 0.01f;  // of the screen height
  bool inertia = false;
  bool bounceBack = false;
  Ref<GameObject> contentContainer;
  Ref<SpriteKitUIItem> backgroundUIItem;
  // Children found by name when the area wakes (set by scene descriptions).
  std::string contentContainerName, backgroundUIItemName;
  // Measured on each length change, shown while a drag moves the content, hidden after it;
  // active only while the content is longer than the visible area.
  Ref<SpriteKitScrollbar> scrollBar;
  // Makes the bar when it wakes: a child "AutoScrollBar" with the scene type "ScrollbarExt".
  bool autoScrollBar = false;

  float Value() const { return value_; }
  void SetValue(float v);
  float ContentLength() const { return contentLength; }
  void SetContentLength(float v);
  float VisibleAreaLength() const { return visibleAreaLength; }
  void SetVisibleAreaLength(float v);
  // A finger is on the area; it moves the content.
  bool IsPressed() const { return finger_ >= 0; }
  bool IsDragging() const { return finger_ >= 0 && state_ == Drag::Moving; }
  // The content still glides or springs back after a release.
  bool IsGliding() const { return velocity_ != 0 || springing_; }
  void OnCloned(const CloneMap& map) override;

 protected:
  // Makes the content container and the background item when they are missing.
  void Awake() override;
  void Update() override;

 private:
  enum class Drag { Pending, Moving, Across };
  void Place();
  void Measure();
  void Press(const Touch& t, Camera* cam, GameObject* hit);
  void Follow(const Touch& t, float dt);
  void Release();
  void Glide(float dt);
  float Along(Vector2 screen) const;
  float Range() const { return contentLength - visibleAreaLength; }
  float value_ = 0;
  int finger_ = -1;
  Drag state_ = Drag::Pending;
  bool forwarded_ = false, springing_ = false;
  Ref<Camera> pressCamera_;
  Vector2 pressAt_;
  float last_ = 0, velocity_ = 0;
};

}  // namespace engine
