#pragma once
// Touches and keys of the current world. Feeds (tests, the desktop back end) queue events that
// the next frame's input refresh makes current; the mouse is touch 0. A script of input frames
// (tools, tests, replays) is fed with Input::Feed: each refresh takes its next frame, so the
// script reaches the game exactly as live input would. After the refresh the
// per-frame input handlers run (the sprite toolkit UI manager's input event), then touches that
// began or ended go to the nearest collider under them (cameras by descending depth): the hit
// object receives "OnTouchBegan" / "OnTouchEnded" with the Touch, receivers optional. While the
// first touch is down, the object under it receives "OnMouseEnter" when the pointer comes onto
// its collider and "OnMouseExit" when it leaves it or the touch ends.
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

class GameObject;

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  TouchPhase phase = TouchPhase::Began;
  Vector2 position;
};

// The letters, brackets and arrows are the level editor's keys.
enum class KeyCode {
  None, Escape, Return, Space, Backspace, Mouse0,
  RightBracket, LeftBracket, RightArrow, LeftArrow,
  B, C, D, F, G, L, P, Q, R, S, V, W,
  Mouse1
};

// One event of a scripted input frame, plain data so that a replay reader can produce it.
struct InputEvent {
  enum class Kind { Touch, Mouse, Key, Text };
  Kind kind = Kind::Touch;
  int fingerId = 0;                      // Touch
  TouchPhase phase = TouchPhase::Began;  // Touch and Mouse (Began presses the button, Ended releases it)
  Vector2 position;                      // Touch, Mouse and the right button
  KeyCode key = KeyCode::None;           // Key
  bool pressed = false;                  // Key
  std::string text;                      // Text: characters typed

  static InputEvent TouchAt(int fingerId, TouchPhase phase, Vector2 position) {
    return {Kind::Touch, fingerId, phase, position, KeyCode::None, false, {}};
  }
  static InputEvent MouseAt(TouchPhase phase, Vector2 position) {
    return {Kind::Mouse, 0, phase, position, KeyCode::None, false, {}};
  }
  static InputEvent KeyAt(KeyCode key, bool pressed) {
    return {Kind::Key, 0, TouchPhase::Began, {}, key, pressed, {}};
  }
  // The right button pressed or released with the pointer at `position`; it makes no touch.
  static InputEvent RightButtonAt(bool pressed, Vector2 position) {
    return {Kind::Key, 0, TouchPhase::Began, position, KeyCode::Mouse1, pressed, {}};
  }
  static InputEvent TextTyped(std::string text) {
    return {Kind::Text, 0, TouchPhase::Began, {}, KeyCode::None, false, std::move(text)};
  }
};
// The events of one frame, in order; an empty frame is a frame without new input.
using InputFrame = std::vector<InputEvent>;

class InputState {
 public:
  InputState();
  void Refresh();
  void QueueMouse(Vector2 pos, TouchPhase phase);

  std::vector<Touch> touches;
  std::set<KeyCode> held, down, up;
  Vector2 mousePosition;
  // The object that the last dispatched touch hit (none when it hit nothing).
  Ref<GameObject> lastHit;
  // The object under the pointer (pointer enter / exit).
  Ref<GameObject> hovered;
  std::vector<Touch> queuedTouches;
  std::vector<std::pair<KeyCode, bool>> queuedKeys;  // key, pressed
  std::string inputString, queuedText;               // characters typed this frame, next frame
  std::deque<InputFrame> script;                     // scripted frames not yet refreshed
  std::map<int, std::function<void()>> handlers;
  bool multiTouchEnabled = true;
  int nextHandler = 1;

 private:
  void Dispatch(const Touch& t);
  GameObject* HitUnder(Vector2 screen);
  void UpdateHover();
};

class Input {
 public:
  static InputState& State();  // of the current world

  static int touchCount() { return static_cast<int>(State().touches.size()); }
  static Touch GetTouch(int i) { return State().touches.at(static_cast<size_t>(i)); }
  static bool GetKey(KeyCode k) { return State().held.count(k) != 0; }
  static bool GetKeyDown(KeyCode k) { return State().down.count(k) != 0; }
  static bool GetKeyUp(KeyCode k) { return State().up.count(k) != 0; }
  // Button 0 is the left (touch 0), 1 the right; other buttons are never held.
  static bool GetMouseButton(int button) { return ButtonKey(button) != KeyCode::None && GetKey(ButtonKey(button)); }
  static bool GetMouseButtonDown(int button) {
    return ButtonKey(button) != KeyCode::None && GetKeyDown(ButtonKey(button));
  }
  static bool GetMouseButtonUp(int button) { return ButtonKey(button) != KeyCode::None && GetKeyUp(ButtonKey(button)); }
  static KeyCode ButtonKey(int button) {
    return button == 0 ? KeyCode::Mouse0 : button == 1 ? KeyCode::Mouse1 : KeyCode::None;
  }
  static Vector2 mousePosition() { return State().mousePosition; }
  // Whether the game reads touches (on) or the mouse alone.
  static bool multiTouchEnabled() { return State().multiTouchEnabled; }
  static void SetMultiTouchEnabled(bool on) { State().multiTouchEnabled = on; }
  // The back key: Escape released this frame.
  static bool BackKeyReleased() { return GetKeyUp(KeyCode::Escape); }
  // The characters typed this frame.
  static const std::string& inputString() { return State().inputString; }
  static bool anyKeyDown() { return !State().down.empty() || !State().inputString.empty(); }

  // Feeds, applied at the next frame's refresh.
  static void QueueTouch(Touch t) { State().queuedTouches.push_back(t); }
  static void QueueKey(KeyCode k, bool pressed) { State().queuedKeys.emplace_back(k, pressed); }
  // Press and release of the back key within one frame.
  static void QueueBackKey() {
    QueueKey(KeyCode::Escape, true);
    QueueKey(KeyCode::Escape, false);
  }
  // The mouse as touch 0, also setting the mouse button state.
  static void QueueMouse(Vector2 pos, TouchPhase phase);
  // Appends scripted frames: the next refreshes apply one frame each, in order.
  static void Feed(std::vector<InputFrame> frames);
  // Scripted frames not yet applied.
  static int FramesPending() { return static_cast<int>(State().script.size()); }

  static int AddInputHandler(std::function<void()> handler);
  static void RemoveInputHandler(int key);
};

}  // namespace engine
