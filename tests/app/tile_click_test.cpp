// A press at the pixel where a tile is drawn lands on that tile: the drawn frame is searched for
// the board, and the press at each tile's drawn centre puts the pointer on that tile and, on an
// end point, starts its colour's line there. Headless through engine input at targets of the
// screen's shape and of other shapes (letterboxed), and through the window back end's mouse
// events on SDL's offscreen video driver, in a window of the screen's shape and a wide one.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>

#include "engine/core/world.h"
#include "engine/desktop/window.h"
#include "engine/input/input.h"
#include "engine/render/renderer.h"
#include "engine/render/screen_fit.h"
#include "puzzle/board/board.h"
#include "puzzle/board/tile.h"
#include "puzzle/logic/logic.h"
#include "puzzle/play/play_scene_handler.h"
#include "tests/app/board_picture.h"
#include "tests/app/developer_start.h"
#include "tests/engine/sdl_events.h"

namespace {


using apptest::BoardBox;
using apptest::Picture;

// The starter level the developer start enters (5 x 5, ten end points), its entry settled.
class TileClick : public apptest::TestFolder {
 protected:
  std::unique_ptr<engine::World> StarterLevel() {
    auto world = apptest::EnterStarterLevel(resources_);
    for (int i = 0; i < 60; ++i) world->Tick(1.0f / 60);
    return world;
  }
};

// Presses at every tile's drawn centre in turn (press(x, y) queues the press, release(x, y) the
// release, both in target pixels) and checks where each lands.
void PressEveryTile(engine::World& world, const BoardBox& box, const std::function<void(int, int)>& press,
                    const std::function<void(int, int)>& release, const std::string& where) {
  ASSERT_TRUE(box.found()) << where << ": no board drawn";
  Logic* logic = PlaySceneHandler::Instance()->logic;
  const int cols = Board::maxX(), rows = Board::maxY();
  int ends = 0;
  for (Tile* t : Board::tileList()) {
    const auto [x, y] = box.Centre(t->index % cols, t->index / cols, cols, rows);
    press(x, y);
    world.Tick(1.0f / 60);
    EXPECT_EQ(Logic::tileIndexOnMouse(), t->index) << where << ": pressed at " << x << "," << y;
    if (t->IsHole()) {
      ++ends;
      EXPECT_EQ(logic->downT, t) << where << ": the line starts on end point " << t->index;
      const bool starts = std::any_of(logic->pipeLines.begin(), logic->pipeLines.end(),
                                      [&](const Logic::Line& l) { return !l.empty() && l.front() == t; });
      EXPECT_TRUE(starts) << where << ": a line starts on tile " << t->index;
    }
    release(x, y);
    world.Tick(1.0f / 60);
    world.Tick(0.6f);  // no double tap
  }
  EXPECT_EQ(ends, 10) << where;
}

TEST_F(TileClick, APressAtATilesDrawnCentreLandsOnItHeadless) {
  struct Case {
    int w, h;
  };
  for (const Case c : {Case{1080, 1920}, Case{540, 960}, Case{900, 700}, Case{300, 900}}) {
    auto world = StarterLevel();
    Picture frame(SDL_CreateRGBSurfaceWithFormat(0, c.w, c.h, 32, SDL_PIXELFORMAT_ARGB8888));
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(frame.get());
    engine::render::DrawFrame(*world, r, c.w, c.h);
    engine::render::ReleaseTextures(*world, r);
    SDL_DestroyRenderer(r);
    const auto fit = engine::render::ScreenFit::Of(static_cast<float>(c.w), static_cast<float>(c.h));
    auto at = [&](engine::TouchPhase phase) {
      return [&, phase](int x, int y) { engine::Input::Feed({{engine::InputEvent::MouseAt(phase, fit.ToScreen(x, y))}}); };
    };
    PressEveryTile(*world, apptest::BoardIn(frame.get()), at(engine::TouchPhase::Began), at(engine::TouchPhase::Ended),
                   std::to_string(c.w) + "x" + std::to_string(c.h));
  }
}

TEST_F(TileClick, AMouseClickAtATilesDrawnCentreLandsOnItInTheWindow) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  struct Case {
    int w, h;
  };
  for (const Case c : {Case{540, 960}, Case{1000, 700}}) {
    const std::string where = std::to_string(c.w) + "x" + std::to_string(c.h) + " window";
    auto world = StarterLevel();
    std::string error;
    auto window = engine::desktop::Window::Open(c.w, c.h, 1080, 1920, false, error);
    ASSERT_TRUE(window) << error;
    SDL_Window* sdl = window->sdlWindow();
    const Uint32 id = SDL_GetWindowID(sdl);
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    auto button = [&](Uint32 type) {
      return [&, type](int x, int y) {
        SDL_Event e = testutil::LeftButton(id, type, x, y);
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        window->PumpEvents(*world);
      };
    };
    // The frame the window shows, read back from its renderer.
    window->Present(*world);
    SDL_Renderer* r = SDL_GetRenderer(sdl);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(r, &w, &h);
    Picture shown(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
    ASSERT_EQ(SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, shown->pixels, shown->pitch), 0) << SDL_GetError();
    PressEveryTile(*world, apptest::BoardIn(shown.get()), button(SDL_MOUSEBUTTONDOWN), button(SDL_MOUSEBUTTONUP), where);
  }
  unsetenv("SDL_VIDEODRIVER");
}

}  // namespace
