/*
 * Opens the SDL window and renderer, carries SDL's events into the game's input and application
 * events, and shows each finished frame. PumpEvents first applies any screen change the game made,
 * then passes polled events to Handle, which acts on quit and focus at once but puts clicks, drags
 * and keys into the carried_ queue. FlushInput empties that queue in order and may leave part of
 * it for a later call. Present draws the world and paces the loop to the display's refresh rate.
 */
#include "engine/desktop/window.h"

#include <SDL.h>

#include <algorithm>
#include <utility>
#include <thread>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/driver_allocations.h"
#include "engine/render/renderer.h"
#include "engine/render/screen.h"
#include "engine/render/screen_fit.h"

namespace engine::desktop {

namespace {

// The keys the game and the editor read; letters by their lower-case key codes (shift or caps
// lock do not change them).
KeyCode KeyOf(SDL_Keycode k) {
  static constexpr std::pair<SDL_Keycode, KeyCode> kKeys[] = {
      {SDLK_ESCAPE, KeyCode::Escape},       {SDLK_RETURN, KeyCode::Return},
      {SDLK_SPACE, KeyCode::Space},         {SDLK_BACKSPACE, KeyCode::Backspace},
      {SDLK_RIGHTBRACKET, KeyCode::RightBracket}, {SDLK_LEFTBRACKET, KeyCode::LeftBracket},
      {SDLK_RIGHT, KeyCode::RightArrow},    {SDLK_LEFT, KeyCode::LeftArrow},
      {SDLK_b, KeyCode::B}, {SDLK_c, KeyCode::C}, {SDLK_d, KeyCode::D}, {SDLK_f, KeyCode::F},
      {SDLK_g, KeyCode::G}, {SDLK_l, KeyCode::L}, {SDLK_p, KeyCode::P}, {SDLK_q, KeyCode::Q},
      {SDLK_r, KeyCode::R}, {SDLK_s, KeyCode::S}, {SDLK_v, KeyCode::V}, {SDLK_w, KeyCode::W},
  };
  for (const auto& [sdl, key] : kKeys)
    if (sdl == k) return key;
  // Handle drops keys that map to None.
  return KeyCode::None;
}

}  // namespace

std::unique_ptr<Window> Window::Open(int width, int height, int logicalWidth, int logicalHeight, bool fit,
                                     std::string& error) {
  [[maybe_unused]] render::DriverAllocations drivers;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = SDL_GetError();
    return nullptr;
  }
  // From here on each early return is cleaned up by the destructor, which also balances the
  // SDL_InitSubSystem above.
  std::unique_ptr<Window> w(new Window());
  // SDL falls back to drivers that show nothing; they count only when asked for by name (tests).
  const std::string driver = SDL_GetCurrentVideoDriver();
  if ((driver == "offscreen" || driver == "dummy") && !SDL_getenv("SDL_VIDEODRIVER")) {
    error = "no X11 or Wayland display";
    return nullptr;
  }
  SDL_Rect usable;
  if (fit && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
    // Shrinks to at most 90% of the usable area with the proportions kept, and never enlarges. A
    // 1000 x 2000 window on a 1920 x 1000 area gets scale 0.45 and opens at 450 x 900.
    const double scale = std::min({1.0, 0.9 * usable.w / width, 0.9 * usable.h / height});
    width = std::max(1, static_cast<int>(width * scale));
    height = std::max(1, static_cast<int>(height * scale));
  }
  w->logicalWidth_ = logicalWidth;
  w->logicalHeight_ = logicalHeight;
  // Starts at the logical size, not the possibly shrunken window size, so FollowScreen leaves the
  // fitted window alone until the game asks for something different.
  w->followed_ = {logicalWidth, logicalHeight, false};
  w->mode_ = {width, height, false};
  w->window_ = SDL_CreateWindow("pipepuzzle", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (w->window_)
    w->renderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  // Without an accelerated renderer the software one is tried; that one has no vsync request, so
  // Present does the waiting.
  if (w->window_ && !w->renderer_) w->renderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_SOFTWARE);
  if (!w->renderer_) {
    error = SDL_GetError();
    return nullptr;  // the destructor closes what was opened
  }
  SDL_DisplayMode mode;
  // SDL reports a rate of 0 when it is unknown; the default period then stays, and the division is
  // avoided.
  if (SDL_GetWindowDisplayMode(w->window_, &mode) == 0 && mode.refresh_rate > 0)
    w->framePeriod_ = 1.0 / mode.refresh_rate;
  w->lastPresent_ = std::chrono::steady_clock::now();
  return w;
}

Window::~Window() {
  if (renderer_) {
    // Textures belong to the renderer, so they are released before it is destroyed. This needs a
    // current world on the thread; without one the step is skipped.
    if (World* world = World::CurrentOrNull()) render::ReleaseTextures(*world, renderer_);
    SDL_DestroyRenderer(renderer_);
  }
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  // Frees what SDL keeps for the whole process (its D-Bus connection) once nothing is open.
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

void Window::PushQuit() {
  // Goes through SDL's queue, so the request is handled by a later PumpEvents just like a click on
  // the close button.
  SDL_Event e{};
  e.type = SDL_QUIT;
  SDL_PushEvent(&e);
}

void Window::FollowScreen() {
  const Mode screen{Screen::width(), Screen::height(), Screen::fullScreen()};
  // Compares with the last size the game asked for, not with the window's real size, so a window
  // resized by the user is not forced back on the next pump.
  if (screen == followed_ || screen.width <= 0 || screen.height <= 0) return;
  // Recorded before SDL is asked, so a refused full-screen change is not tried again on each pump.
  followed_ = screen;
  logicalWidth_ = screen.width;
  logicalHeight_ = screen.height;
  mode_ = screen;
  if (SDL_SetWindowFullscreen(window_, screen.fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
    Log::Warning(std::string("desktop window: full-screen change refused: ") + SDL_GetError());
  if (!screen.fullScreen) SDL_SetWindowSize(window_, screen.width, screen.height);
  Log::Info("desktop window: " + std::to_string(screen.width) + " x " + std::to_string(screen.height) +
            (screen.fullScreen ? ", full screen" : ", windowed"));
}

void Window::PumpEvents(World& world) {
  World::Scope scope(world);
  FollowScreen();
  FlushInput();
  SDL_Event e;
  while (SDL_PollEvent(&e)) Handle(world, e);
  FlushInput();
}

Vector2 Window::ScreenPoint(int x, int y) const {
  // Window coordinates are points; the renderer draws in pixels (more of them on dense displays).
  int ww = 0, wh = 0, pw = 0, ph = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  if (SDL_GetRendererOutputSize(renderer_, &pw, &ph) != 0 || ww <= 0 || wh <= 0) pw = ww, ph = wh;
  // Scales points to pixels: in a window 800 points wide with 1600 pixels of output, x = 100
  // becomes 200. A zero window size leaves the value as it is.
  const int px = ww > 0 ? x * pw / ww : x, py = wh > 0 ? y * ph / wh : y;
  return render::ScreenFit::Of(static_cast<float>(pw), static_cast<float>(ph)).ToScreen(px, py);
}

// The point is converted on arrival, so a resize while the event waits in the queue does not move
// it.
void Window::QueuePointer(TouchPhase phase, int x, int y) { carried_.push_back(InputEvent::MouseAt(phase, ScreenPoint(x, y))); }

void Window::FlushInput() {
  bool touched = false;
  TouchPhase last = TouchPhase::Moved;
  while (!carried_.empty()) {
    const InputEvent& e = carried_.front();
    if (e.kind == InputEvent::Kind::Key) {
      Input::QueueKey(e.key, e.pressed);
    } else {
      // Moves within a frame merge; anything else would hide the phase before it.
      if (touched && !(last == TouchPhase::Moved && e.phase == TouchPhase::Moved)) return;
      Input::QueueMouse(e.position, e.phase);
      touched = true;
      last = e.phase;
    }
    carried_.pop_front();
  }
}

void Window::Handle(World& world, const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      // Only a request: the game's wantsToQuit handlers may still cancel it, so nothing is closed
      // here.
      world.RequestQuit();
      break;
    case SDL_WINDOWEVENT:
      // focused_ lets through only real changes, so a repeated SDL event does not notify the game
      // twice. Losing focus reports focus and then pause; regaining it undoes them in reverse
      // order.
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && focused_) {
        focused_ = false;
        world.SendApplicationFocus(false);
        world.SendApplicationPause(true);
      } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && !focused_) {
        focused_ = true;
        world.SendApplicationPause(false);
        world.SendApplicationFocus(true);
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.button == SDL_BUTTON_LEFT)
        QueuePointer(e.type == SDL_MOUSEBUTTONDOWN ? TouchPhase::Began : TouchPhase::Ended, e.button.x, e.button.y);
      else if (e.button.button == SDL_BUTTON_RIGHT)
        carried_.push_back(InputEvent::RightButtonAt(e.type == SDL_MOUSEBUTTONDOWN, ScreenPoint(e.button.x, e.button.y)));
      break;
    case SDL_MOUSEMOTION:
      // Motion with the left button held is a drag and must keep its place between press and
      // release, so it is queued. Plain hovering has no phase to preserve and just updates the
      // position.
      if (e.motion.state & SDL_BUTTON_LMASK) QueuePointer(TouchPhase::Moved, e.motion.x, e.motion.y);
      else Input::State().mousePosition = ScreenPoint(e.motion.x, e.motion.y);
      break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      // The drivers that lose what textures held say so: everything is drawn afresh.
      render::ReleaseTextures(world, renderer_);
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // A held key makes SDL send repeated key-downs; only the first one counts as a press.
      if (const KeyCode k = KeyOf(e.key.keysym.sym); k != KeyCode::None && !e.key.repeat)
        carried_.push_back(InputEvent::KeyAt(k, e.type == SDL_KEYDOWN));
      break;
    default:
      break;
  }
}

void Window::Present(World& world) {
  World::Scope scope(world);
  // Drawn at the window's own pixels, the logical screen fitted in them (letterboxed).
  int pw = 0, ph = 0;
  // When the output size is unavailable or zero, the logical size stands in.
  if (SDL_GetRendererOutputSize(renderer_, &pw, &ph) != 0 || pw <= 0 || ph <= 0) pw = logicalWidth_, ph = logicalHeight_;
  render::DrawFrame(world, renderer_, pw, ph);
  SDL_RenderPresent(renderer_);
  // Without vsync (software renderers, virtual displays) the present returns at once.
  const auto due = lastPresent_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                      std::chrono::duration<double>(framePeriod_));
  // At 60 Hz a frame lasts about 16.7 ms, so one presented after 5 ms sleeps for roughly the other
  // 11.7. If vsync has already used up the time, there is no sleep.
  if (std::chrono::steady_clock::now() < due) std::this_thread::sleep_until(due);
  // Taken after the wait, so a slow frame moves the schedule back and the next ones do not rush to
  // catch up.
  lastPresent_ = std::chrono::steady_clock::now();
}

}  // namespace engine::desktop
