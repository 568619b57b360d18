/*
 * Turns queued input into the state a game reads during one frame, then tells the game's objects
 * about it. Refresh, hooked to the Input phase, moves one scripted frame into the same queues live
 * feeds use, rebuilds keys, text and touches from them, runs the handlers, and last sends touch
 * and hover messages to the objects that camera rays hit. The Input functions are a static front
 * for the InputState service of the current world.
 */
#include "engine/input/input.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/input/collider.h"
#include "engine/render/camera.h"

namespace engine {

InputState::InputState() {
  World::Current().AddFrameHook(FramePhase::Input, [this] { Refresh(); });
}

void InputState::Refresh() {
  if (!script.empty()) {
    for (const InputEvent& e : script.front()) {
      switch (e.kind) {
        case InputEvent::Kind::Touch:
          queuedTouches.push_back({e.fingerId, e.phase, e.position});
          break;
        case InputEvent::Kind::Mouse:
          QueueMouse(e.position, e.phase);
          break;
        case InputEvent::Kind::Key:
          if (e.key == KeyCode::Mouse1) mousePosition = e.position;
          queuedKeys.emplace_back(e.key, e.pressed);
          break;
        case InputEvent::Kind::Text:
          queuedText += e.text;
          break;
      }
    }
    script.pop_front();
  }
  down.clear();
  up.clear();
  // Each queue is swapped for an empty one before use, so input queued by a handler or message
  // later in this refresh waits for the next frame.
  inputString = std::exchange(queuedText, {});
  for (auto& [k, pressed] : std::exchange(queuedKeys, {})) {
    if (pressed) {
      // Only a key not yet held counts as newly down, so repeated presses do not fire again.
      // Escape pressed and released in one frame ends up in both down and up, but not in held.
      if (held.insert(k).second) down.insert(k);
    } else if (held.erase(k) || down.count(k)) {
      up.insert(k);
    }
  }
  // Touches that ended last frame are gone; the rest stay as stationary unless fed anew.
  std::vector<Touch> next;
  for (auto& t : touches)
    if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) {
      t.phase = TouchPhase::Stationary;
      next.push_back(t);
    }
  for (auto& q : std::exchange(queuedTouches, {})) {
    auto it = std::find_if(next.begin(), next.end(), [&](auto& t) { return t.fingerId == q.fingerId; });
    // A finger has one entry a frame: if Began and Ended are queued together, only Ended remains
    // and is dispatched. A feeder that needs both seen must spread them over two frames.
    if (it != next.end()) *it = q;
    else next.push_back(q);
  }
  touches = std::move(next);

  // Runs a copy, so a handler may add or remove handlers; one removed meanwhile still runs this
  // time. Keys rise with each registration, so handlers run in the order they were added.
  std::vector<std::function<void()>> run;
  for (auto& [key, h] : handlers) run.push_back(h);
  for (auto& h : run) h();
  for (auto t : touches)
    if (t.phase == TouchPhase::Began || t.phase == TouchPhase::Ended) Dispatch(t);
  UpdateHover();
}

GameObject* InputState::HitUnder(Vector2 screen) {
  auto cams = Camera::allCameras();
  // The highest camera with a hit wins, even when a lower one has a nearer collider; cameras of
  // equal depth keep their order.
  std::stable_sort(cams.begin(), cams.end(), [](Camera* a, Camera* b) { return a->depth > b->depth; });
  for (Camera* cam : cams) {
    RaycastHit hit;
    if (Physics::Raycast(cam->ScreenPointToRay(screen), &hit, cam->farClipPlane, cam->cullingMask))
      return hit.gameObject();
  }
  return nullptr;
}

void InputState::UpdateHover() {
  GameObject* now = nullptr;
  if (!touches.empty() && touches[0].phase != TouchPhase::Ended && touches[0].phase != TouchPhase::Canceled)
    now = HitUnder(touches[0].position);
  GameObject* was = hovered.Get();
  if (now == was) return;
  // Stored before the messages go out, so a receiver that reads hovered already sees the new
  // object.
  hovered = now;
  if (was) was->SendMessage("OnMouseExit");
  if (now) now->SendMessage("OnMouseEnter");
}

void InputState::Dispatch(const Touch& t) {
  auto cams = Camera::allCameras();
  std::stable_sort(cams.begin(), cams.end(), [](Camera* a, Camera* b) { return a->depth > b->depth; });
  // Cleared first, so a touch that hits nothing does not leave the previous target behind.
  lastHit = nullptr;
  for (Camera* cam : cams) {
    RaycastHit hit;
    if (!Physics::Raycast(cam->ScreenPointToRay(t.position), &hit, cam->farClipPlane, cam->cullingMask)) continue;
    lastHit = hit.gameObject();
    hit.gameObject()->SendMessage(t.phase == TouchPhase::Began ? "OnTouchBegan" : "OnTouchEnded", t);
    return;
  }
}

InputState& Input::State() { return World::Current().Service<InputState>(); }

void InputState::QueueMouse(Vector2 pos, TouchPhase phase) {
  mousePosition = pos;
  queuedTouches.push_back({0, phase, pos});
  if (phase == TouchPhase::Began) queuedKeys.emplace_back(KeyCode::Mouse0, true);
  if (phase == TouchPhase::Ended || phase == TouchPhase::Canceled)
    queuedKeys.emplace_back(KeyCode::Mouse0, false);
}

void Input::QueueMouse(Vector2 pos, TouchPhase phase) { State().QueueMouse(pos, phase); }

void Input::Feed(std::vector<InputFrame> frames) {
  auto& s = State();
  for (auto& f : frames) s.script.push_back(std::move(f));
}

int Input::AddInputHandler(std::function<void()> handler) {
  auto& s = State();
  const int key = s.nextHandler++;
  s.handlers.emplace(key, std::move(handler));
  return key;
}

void Input::RemoveInputHandler(int key) { State().handlers.erase(key); }

}  // namespace engine
