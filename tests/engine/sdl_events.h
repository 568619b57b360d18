#pragma once
// SDL window events as a desktop window receives them, for tests on the offscreen video driver.
#include <SDL.h>

namespace testutil {

// The left mouse button pressed (SDL_MOUSEBUTTONDOWN) or released at window coordinates (x, y).
inline SDL_Event LeftButton(Uint32 windowId, Uint32 type, int x, int y) {
  SDL_Event e{};
  e.type = type;
  e.button.windowID = windowId;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.button.x = x;
  e.button.y = y;
  return e;
}

}  // namespace testutil
