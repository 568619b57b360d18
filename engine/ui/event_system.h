#pragma once
// The UI event system: touch 0 (the mouse on the desktop) is cast against the raycast-target
// graphics of every canvas after each input refresh; pointer enter, exit, down, up, click,
// begin drag, drag and end drag go to the topmost graphic under the pointer and are passed up
// to the nearest ancestor that handles them.
#include <vector>

#include "engine/core/clone.h"
#include "engine/core/game_object.h"

namespace engine {

class Camera;

struct PointerEventData {
  int pointerId = 0;
  Vector2 position;
  Vector2 delta;
  Vector2 pressPosition;
  float clickTime = 0;
  bool dragging = false;
  Ref<GameObject> pointerEnter;   // the object under the pointer
  Ref<GameObject> pointerPress;   // the object that received down
  Ref<GameObject> pointerDrag;    // the object that receives drags
  Ref<GameObject> rawPointerPress;
  const Camera* pressEventCamera = nullptr;
  bool eligibleForClick = false;
};

struct IPointerEnterHandler {
  virtual ~IPointerEnterHandler() = default;
  virtual void OnPointerEnter(PointerEventData& e) = 0;
};
struct IPointerExitHandler {
  virtual ~IPointerExitHandler() = default;
  virtual void OnPointerExit(PointerEventData& e) = 0;
};
struct IPointerDownHandler {
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& e) = 0;
};
struct IPointerUpHandler {
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& e) = 0;
};
struct IPointerClickHandler {
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& e) = 0;
};
struct IBeginDragHandler {
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& e) = 0;
};
struct IDragHandler {
  virtual ~IDragHandler() = default;
  virtual void OnDrag(PointerEventData& e) = 0;
};
struct IEndDragHandler {
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& e) = 0;
};

// The nearest object from `from` upwards with a component implementing H; none without one.
template <class H>
GameObject* GetEventHandler(GameObject* from) {
  for (GameObject* g = from; g; g = g->parent())
    for (auto& c : g->components())
      if (!c->IsDestroyRequested() && c->isActiveAndEnabled() && dynamic_cast<H*>(c.get())) return g;
  return nullptr;
}

// Calls `call` on every enabled component of the nearest handling object; returns that object.
template <class H, class F>
GameObject* ExecuteHierarchy(GameObject* from, F&& call) {
  GameObject* target = GetEventHandler<H>(from);
  if (!target) return nullptr;
  std::vector<H*> handlers;
  for (auto& c : target->components())
    if (!c->IsDestroyRequested() && c->isActiveAndEnabled())
      if (auto* h = dynamic_cast<H*>(c.get())) handlers.push_back(h);
  for (H* h : handlers) call(*h);
  return target;
}

// Marks the scene's UI input dispatcher object; the dispatching itself is the per-world
// EventSystem below, which runs with or without one.
class EventSystemObject : public Cloneable<EventSystemObject> {};

// Per-world state of the event system; made by the first canvas or by a caller.
class EventSystem {
 public:
  EventSystem();
  EventSystem(const EventSystem&) = delete;
  EventSystem& operator=(const EventSystem&) = delete;
  static EventSystem& current();

  // Pixels the pointer must move after a press before a drag begins (0: in the press frame).
  float pixelDragThreshold = 10;
  PointerEventData& pointer() { return pointer_; }
  // The topmost raycast-target graphic's object under a screen point, or none.
  static GameObject* RaycastTop(Vector2 screen);
  // The hovered (pointer enter) object.
  GameObject* hovered() const { return pointer_.pointerEnter.Get(); }

 private:
  bool pressed_ = false;
  PointerEventData pointer_;
  void Process();
  void SetHovered(GameObject* now);
};

}  // namespace engine
