#pragma once
// The game's fixed palette: for each of the 16 line colours (colour index = flow index) the
// sprite names of every pipe piece and the tile tint, plus the 17 art colours of art levels
// (the 16 tints and black). Filled once on first use; never changes.
#include <array>
#include <string>

#include "engine/core/math.h"

class CommonData {
 public:
  static constexpr int ColorCount = 16;
  static constexpr int ArtColorCount = 17;

  using Names = std::array<std::string, ColorCount>;

  static const Names& straight_spriteNames();
  static const Names& ring_spriteNames();
  static const Names& end_spriteNames();
  static const Names& hole_spriteNames();
  // Not read by the game.
  static const Names& hole_cavity_spriteNames();
  static const Names& bent_spriteNames();
  static const std::array<engine::Color32, ColorCount>& tileColor();
  static const std::array<engine::Color32, ArtColorCount>& artColor();
  // Line colours of the level editor; not read by the game.
  static const std::array<engine::Color, 10>& editorLineArray();
};
