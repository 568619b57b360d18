#pragma once
// The kit's input managers. InputManager reduces the first touch to pointer down, press, drag
// and up events and reports the back key at most once per `timeEscapeInterval`; its events are
// per world, so any object listens without a reference to the manager. InputPatternManager
// listens to those events and runs the callback of the digit text drawn across a 3 x 3 grid of
// hot spots (numbered like a keypad: 1 bottom-left, 9 top-right).
#include <map>
#include <string>

#include "engine/core/math.h"
#include "engine/render/camera.h"
#include "foundation/core/event.h"
#include "foundation/core/singleton.h"

class InputManager : public SingletonComponent<InputManager> {
 public:
  static foundation::Event<engine::Vector3>& onMouseDown();
  static foundation::Event<engine::Vector3>& onMouseUp();
  static foundation::Event<engine::Vector3>& onMousePress();
  static foundation::Event<engine::Vector3>& onMouseDrag();
  static foundation::Event<>& onEscape();
  static float& timeEscapeInterval();

  // Whether a back key is to be reported now: Android or the editor, released this frame, and
  // more than `timeEscapeInterval` seconds after the last one reported.
  bool CheckAndroidEscapeKeyState() const;
  // Blocks a back-key report for the next `timeEscapeInterval` seconds.
  void ResetAndroidEscapeKeyState();

  bool buttonDown = false;
  engine::Vector3 mousePosition;
  float timeEscape = 0;

 protected:
  void Update() override;
};

class InputPatternManager : public SingletonComponent<InputPatternManager> {
 public:
  // A callback compared by its key, so that unregistering needs the very same one.
  using Callback = foundation::Event<>::Handler;

  // The first registration of a text wins; an empty text or callback only asserts.
  static void RegisterPattern(const std::string& pattern, Callback callback);
  // Removes the text only when it was registered with this callback's key.
  static void UnRegisterPattern(const std::string& pattern, const Callback& callback);
  // The spot 1..9 under the screen position, or -1.
  int PatternIndex(engine::Vector3 screen) const;

  engine::Ref<engine::Camera> viewCamera;
  int patternIndex = -1;
  std::string pattern;
  std::map<std::string, Callback> map;

 protected:
  void Start() override;

 private:
  void OnDown(engine::Vector3 p);
  void OnDrag(engine::Vector3 p);
  void OnUp(engine::Vector3 p);
};
