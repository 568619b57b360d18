#pragma once
// Procedural art: every sprite family drawn from its name, at first use. No art ships.
#include <SDL.h>

#include <string>

#include "engine/core/math.h"

namespace engine::render {

// How a picture is drawn: its size in pixels as shown, mirrored (before turning) and turned by
// quarter turns counter-clockwise. Drawn in its pose, a sprite is copied without scaling.
struct Pose {
  int width = 128, height = 128;
  int quarterTurns = 0;  // 0..3
  bool flipX = false, flipY = false;
  friend auto operator<=>(const Pose&, const Pose&) = default;
};
// A new RGBA surface with the sprite's picture (the caller frees it), or nullptr when no pattern
// of the art table knows the name. Layers whose extents are known skip the shape where they cover
// nothing or all; without `extents` every pixel is worked out from every shape, the same picture.
SDL_Surface* DrawArt(const std::string& name, const Pose& pose = {}, bool extents = true);
// A neutral placeholder for a name the table does not know.
SDL_Surface* DrawPlaceholder();
// Sliced sprites: the fraction of the picture's side that each corner covers.
inline constexpr float kSliceFraction = 0.25f;

// Colours of the art, for callers that check pixels.
inline constexpr Color32 kBackground{24, 28, 44, 255};
inline constexpr Color32 kTileBack{38, 48, 84, 255};   // "bg_blue"
inline constexpr Color32 kTileFloor{16, 19, 32, 255};  // "bg_dark": an empty tile's centre
inline constexpr Color32 kWall{240, 240, 240, 255};
// A palette colour word ("red", "deep-blue", ...) as RGBA; false when the word is not one.
bool PaletteColor(const std::string& word, Color32& out);

}  // namespace engine::render
