#pragma once
// A scroll view: a drag moves the content with the pointer (in the viewport's units) along the
// enabled axes; the movement type keeps it in view or not; inertia lets it glide after a drag.
#include <string>

#include "engine/core/clone.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"

namespace engine {

class ScrollRect : public Cloneable<ScrollRect>, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
 public:
  enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };
  Ref<RectTransform> content;
  Ref<RectTransform> viewport;
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;
  bool inertia = true;
  float decelerationRate = 0.135f;
  Vector2 velocity;
  // Scene descriptions name the content and viewport by child path; found when it wakes.
  std::string contentPath, viewportPath;

  // The viewport, else the scroll view's own rectangle.
  RectTransform* viewRect() const;
  bool dragging() const { return dragging_; }

  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;

  void OnCloned(const CloneMap& map) override {
    content = map.MapRef(content);
    viewport = map.MapRef(viewport);
  }

 protected:
  void Awake() override;
  void LateUpdate() override;

 private:
  bool dragging_ = false;
  Vector2 pointerStart_, contentStart_, previous_;
  // How far the content at `position` stands outside the view (0 inside).
  Vector2 Offset(Vector2 position) const;
};

}  // namespace engine
