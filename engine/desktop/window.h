#pragma once
// The desktop back end: one SDL2 window showing the world at its logical screen resolution,
// scaled to the window and letterboxed when the shapes differ. Window events become the world's
// input (the left mouse button is touch 0 and the mouse button; Escape is the back key) and
// application events (closing is a quit request; losing and regaining focus are the focus and
// pause events). The engine's screen size stays the logical resolution; when the game changes
// it (Screen::SetResolution), the window takes that size and full-screen state at its next frame.
#include <chrono>
#include <deque>
#include <memory>
#include <string>

#include "engine/input/input.h"

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;

namespace engine {
class World;
}

namespace engine::desktop {

class Window {
 public:
  // Opens a window of width x height pixels over a logical screen of logicalWidth x
  // logicalHeight, shrunk to fit the desktop when fit is set; none, with SDL's reason in error,
  // when there is no display.
  static std::unique_ptr<Window> Open(int width, int height, int logicalWidth, int logicalHeight, bool fit,
                                      std::string& error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // What the window was last asked to be: its size in points (the logical screen's) and whether
  // it fills the display.
  struct Mode {
    int width = 0, height = 0;
    bool fullScreen = false;
    bool operator==(const Mode&) const = default;
  };

  // Follows a changed engine screen, then hands the pending window events to world; call once
  // before each Tick.
  void PumpEvents(World& world);
  Mode mode() const { return mode_; }
  // Draws the world's frame and shows it, paced to the display.
  void Present(World& world);
  // Queues what closing the window sends.
  static void PushQuit();

  SDL_Window* sdlWindow() const { return window_; }

 private:
  Window() = default;
  void Handle(World& world, const SDL_Event& e);
  // The logical screen's point under window coordinates (x, y), through the fit the frame is drawn with.
  Vector2 ScreenPoint(int x, int y) const;
  void QueuePointer(TouchPhase phase, int x, int y);
  void FlushInput();
  void FollowScreen();

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  int logicalWidth_ = 0, logicalHeight_ = 0;
  // The screen the window last followed; the one it opened over at first.
  Mode followed_;
  Mode mode_;
  bool focused_ = true;
  double framePeriod_ = 1.0 / 60;
  std::chrono::steady_clock::time_point lastPresent_;
  // Input that would overwrite another phase of touch 0 within one frame waits for the next, so
  // a click shorter than a frame still presses and releases.
  std::deque<InputEvent> carried_;
};

}  // namespace engine::desktop
