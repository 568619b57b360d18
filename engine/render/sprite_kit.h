#pragma once
// The least of the sprite toolkit beside its camera (camera.h): sprites and text meshes that
// are drawn like the engine's own and carry a colour, and UI items that report presses.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/renderers.h"

namespace engine {

// A toolkit sprite: drawn as a sprite renderer, its `color` tinting it.
class SpriteKitSprite : public Cloneable<SpriteKitSprite, SpriteRenderer> {};

// A toolkit text mesh: drawn as a text mesh in `color`. With `useGradient` the text runs from
// `color` at the top to `color2` at the bottom. Changes show once committed.
class SpriteKitTextMesh : public Cloneable<SpriteKitTextMesh, TextMesh> {
 public:
  Color color2;
  bool useGradient = false;
  void Commit() { ++commits_; }
  int commits() const { return commits_; }

 private:
  int commits_ = 0;
};

class SpriteKitUIItem;

// Handlers keyed by their subscriber, raised in subscription order.
class SpriteKitItemEvent {
 public:
  using Handler = std::function<void(SpriteKitUIItem*)>;
  void Add(const void* key, Handler h) { handlers_.emplace_back(key, std::move(h)); }
  // Removes the first handler of that key.
  void Remove(const void* key);
  void Raise(SpriteKitUIItem* item) const;
  size_t size() const { return handlers_.size(); }

 private:
  std::vector<std::pair<const void*, Handler>> handlers_;
};

// A pressable item: a touch that begins on the object's collider (the first hit through any
// camera) is a press. OnDown fires at the press. When that touch ends: OnUp if it ends over the
// item, then OnRelease in any case, then OnClick if over the item.
class SpriteKitUIItem : public Cloneable<SpriteKitUIItem> {
 public:
  SpriteKitItemEvent OnDown, OnUp, OnClick, OnRelease;
  bool isPressed() const { return fingerId_ >= 0; }
  void OnCloned(const CloneMap&) override { *this = SpriteKitUIItem(); }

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

}  // namespace engine
