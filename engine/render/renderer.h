#pragma once
// Draws what the headless back end keeps as data with SDL2: on a window's renderer or on a
// software renderer over a surface, with the same code.
#include <string>

struct SDL_Renderer;
namespace engine { class World; }

namespace engine::render {

// Draws the world's current frame into target at width x height pixels: the logical screen fitted
// in it by one scale, centred, the rest letterbox (ScreenFit). Works on a window's renderer and on
// a software renderer over a surface. The frame is kept per target and redrawn only where items
// changed, so repeated frames on one target cost little.
void DrawFrame(World& world, SDL_Renderer* target, int width, int height);
// Draws the world's current frame offscreen and writes it as PNG; false with the reason in error.
bool SavePng(World& world, const std::string& path, int width, int height, std::string& error);
// Frees what DrawFrame keeps for target; call before destroying a renderer it drew on (the
// world never frees textures itself: their renderer may be gone by its end).
void ReleaseTextures(World& world, SDL_Renderer* target);

}  // namespace engine::render
