/*
 * Turns touch 0 into pointer callbacks once per frame. Process casts the touch position, updates
 * the hover, then handles press, drag and release in that order, so a single frame can pass
 * through several of these stages. One event record lives across frames and is handed to every
 * handler; the press and drag targets picked when the touch begins stay in it until the touch
 * ends.
 */
#include "engine/ui/event_system.h"

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect_transform.h"

namespace engine {

EventSystem::EventSystem() {
  Input::State();  // the input refresh runs first
  World::Current().AddFrameHook(FramePhase::Input, [this] { Process(); });
}

EventSystem& EventSystem::current() { return World::Current().Service<EventSystem>(); }

GameObject* EventSystem::RaycastTop(Vector2 screen) {
  Canvas::ForceUpdateCanvases();
  const auto graphics = GraphicsInDrawOrder();
  // Draw order is back to front, so walking it in reverse makes the first match the one drawn on
  // top. A hit needs no handler: a plain image that is a raycast target blocks the controls behind
  // it.
  for (auto it = graphics.rbegin(); it != graphics.rend(); ++it) {
    Graphic* g = *it;
    if (!g->raycastTarget) continue;
    const RectTransform* rt = g->rectTransform();
    Canvas* canvas = g->canvas();
    if (!rt || !canvas) continue;
    if (RectTransformUtility::RectangleContainsScreenPoint(*rt, screen, canvas->eventCamera())) return g->gameObject();
  }
  return nullptr;
}

void EventSystem::SetHovered(GameObject* now) {
  GameObject* old = pointer_.pointerEnter.Get();
  if (old == now) return;
  // Moving between two parts of one control is no exit and enter for the control.
  const bool same = old && now && GetEventHandler<IPointerEnterHandler>(old) == GetEventHandler<IPointerEnterHandler>(now) &&
                    GetEventHandler<IPointerExitHandler>(old) == GetEventHandler<IPointerExitHandler>(now);
  // Stored before the callbacks, so OnPointerExit already sees the new object in pointerEnter. It
  // is also updated when the handlers are the same, as when moving from a button's background to
  // its label.
  pointer_.pointerEnter = Ref<GameObject>(now);
  if (same) return;
  if (old) ExecuteHierarchy<IPointerExitHandler>(old, [&](IPointerExitHandler& h) { h.OnPointerExit(pointer_); });
  if (now) ExecuteHierarchy<IPointerEnterHandler>(now, [&](IPointerEnterHandler& h) { h.OnPointerEnter(pointer_); });
}

void EventSystem::Process() {
  const InputState& input = Input::State();
  const Touch* touch = nullptr;
  for (const Touch& t : input.touches)
    if (t.fingerId == 0) touch = &t;
  if (!touch) {
    if (pointer_.pointerEnter) SetHovered(nullptr);
    return;
  }
  const bool began = touch->phase == TouchPhase::Began;
  const bool ended = touch->phase == TouchPhase::Ended || touch->phase == TouchPhase::Canceled;
  // Must be computed before position is overwritten. It is zero without a running press, as the
  // stored position may then belong to an earlier touch.
  pointer_.delta = began || !pressed_ ? Vector2{} : touch->position - pointer_.position;
  pointer_.position = touch->position;
  GameObject* hit = RaycastTop(touch->position);
  SetHovered(hit);

  if (began) {
    pressed_ = true;
    pointer_.pressPosition = touch->position;
    pointer_.clickTime = World::Current().clock().unscaledTime();
    pointer_.eligibleForClick = true;
    pointer_.dragging = false;
    pointer_.rawPointerPress = Ref<GameObject>(hit);
    GameObject* press = ExecuteHierarchy<IPointerDownHandler>(hit, [&](IPointerDownHandler& h) { h.OnPointerDown(pointer_); });
    // An object that handles clicks but not presses still becomes the press target, otherwise its
    // release could not count as a click.
    if (!press) press = GetEventHandler<IPointerClickHandler>(hit);
    pointer_.pointerPress = Ref<GameObject>(press);
    pointer_.pointerDrag = Ref<GameObject>(GetEventHandler<IDragHandler>(hit));
    if (Canvas* c = hit ? hit->GetComponentInParent<Canvas>() : nullptr) pointer_.pressEventCamera = c->eventCamera();
    else pointer_.pressEventCamera = nullptr;
  }
  // A touch whose beginning was not seen only hovers.
  if (!pressed_) return;

  if (GameObject* drag = pointer_.pointerDrag.Get()) {
    // Measured from the press position, not per frame: with a threshold of 10, a move of (6, 8)
    // has length 10 and begins the drag. That frame sends only OnBeginDrag; OnDrag follows in
    // later frames in which the pointer moved.
    if (!pointer_.dragging && (touch->position - pointer_.pressPosition).magnitude() >= pixelDragThreshold) {
      ExecuteHierarchy<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(pointer_); });
      pointer_.dragging = true;
      // When a parent takes the drag from the pressed child, the child gets its up now and loses
      // its click. An object that is both press and drag target keeps them.
      if (GameObject* press = pointer_.pointerPress.Get(); press && press != drag) {
        ExecuteHierarchy<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(pointer_); });
        pointer_.eligibleForClick = false;
        pointer_.pointerPress = {};
      }
    } else if (pointer_.dragging && !(pointer_.delta == Vector2{})) {
      ExecuteHierarchy<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(pointer_); });
    }
  }

  if (ended) {
    if (GameObject* press = pointer_.pointerPress.Get()) {
      ExecuteHierarchy<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(pointer_); });
      // The object under the release must resolve to the same click handler as the press target,
      // so sliding off a control before letting go cancels the click.
      if (pointer_.eligibleForClick && GetEventHandler<IPointerClickHandler>(hit) == press)
        ExecuteHierarchy<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(pointer_); });
    }
    if (pointer_.dragging)
      if (GameObject* drag = pointer_.pointerDrag.Get())
        ExecuteHierarchy<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(pointer_); });
    // Reset only after up, click and end drag, whose handlers may still read these fields.
    pointer_.pointerPress = {};
    pointer_.pointerDrag = {};
    pointer_.rawPointerPress = {};
    pointer_.dragging = false;
    pointer_.eligibleForClick = false;
    pressed_ = false;
    SetHovered(nullptr);  // a touch that ends leaves what it was over
  }
}

}  // namespace engine
