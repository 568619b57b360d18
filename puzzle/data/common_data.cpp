/*
 * Builds parallel tables indexed by colour and hands out references into them. The Palette
 * constructor joins each colour word with a prefix per pipe piece, and copies the cavity names and
 * tints across by the same index. Every accessor goes through P(), so whichever is called first
 * fills all the tables at once, and later calls only return a member. The references stay valid
 * until static destruction, so callers may keep them.
 */
#include "puzzle/data/common_data.h"

namespace {

struct Palette {
  CommonData::Names straight, ring, end, hole, cavity, bent;
  std::array<engine::Color32, CommonData::ColorCount> tile;
  std::array<engine::Color32, CommonData::ArtColorCount> art;
  std::array<engine::Color, 10> editor;

  Palette() {
    // The position in this list is the colour index, and kTint and kCavity must follow the same
    // order. A word left out at the end would leave a null pointer, which the loop would turn into
    // a std::string with undefined behaviour.
    static const char* const kWords[CommonData::ColorCount] = {
        "red",   "green", "deep-blue", "yellow",   "violet",       "ocean-blue", "pink", "orange",
        "brown", "grey",  "dk-grey",   "dk-green", "lemon-yellow", "purple",     "mint", "dk-red"};
    static const engine::Color32 kTint[CommonData::ColorCount] = {
        {234, 55, 25, 255},  {85, 165, 0, 255},    {17, 52, 177, 255},   {255, 228, 0, 255},
        {130, 35, 170, 255}, {0, 141, 206, 255},   {200, 67, 152, 255},  {255, 134, 15, 255},
        {165, 65, 1, 255},   {211, 211, 211, 255}, {115, 115, 115, 255}, {1, 81, 33, 255},
        {183, 184, 82, 255}, {79, 39, 159, 255},   {17, 169, 161, 255},  {152, 21, 26, 255}};
    // Whole names rather than a prefix plus a word, because several colours share one cavity:
    // indexes 0, 8 and 15 all use the first name. The space after "hole_" is part of the name in
    // most entries, but not for indexes 3 and 7.
    static const char* const kCavity[CommonData::ColorCount] = {"hole_ red_dkred,brown",
                                                                "hole_ lemonyellow,green,dk-green",
                                                                "hole_ ocean,deepblue",
                                                                "hole_yellow_orange",
                                                                "hole_ violet,purple",
                                                                "hole_ ocean,deepblue",
                                                                "hole_ pinkl,hotpink",
                                                                "hole_yellow_orange",
                                                                "hole_ red_dkred,brown",
                                                                "hole_ grey,dk-grey",
                                                                "hole_ grey,dk-grey",
                                                                "hole_ lemonyellow,green,dk-green",
                                                                "hole_ lemonyellow,green,dk-green",
                                                                "hole_ violet,purple",
                                                                "hole_ mint",
                                                                "hole_ red_dkred,brown"};
    for (int k = 0; k < CommonData::ColorCount; ++k) {
      // For k = 2 the word is "deep-blue", so straight[2] becomes "pipe_deep-blue" and bent[2]
      // "pipe_round-60_deep-blue".
      const std::string w = kWords[k];
      straight[k] = "pipe_" + w;
      bent[k] = "pipe_round-60_" + w;
      end[k] = "pipe_start_" + w;
      ring[k] = "pipe_ring_" + w;
      hole[k] = "pipe_hole_" + w;
      cavity[k] = kCavity[k];
      tile[k] = kTint[k];
      art[k] = kTint[k];
    }
    // The loop fills art 0 to 15; this is the one extra slot that ArtColorCount has over
    // ColorCount.
    art[16] = {0, 0, 0, 255};
    // Components here run from 0 to 1. The divisor is a float because 235 / 255 in integers would
    // give 0.
    editor = {engine::Color{1, 0, 0, 1},
              engine::Color{1, 235 / 255.0f, 4 / 255.0f, 1},
              engine::Color{0, 0, 1, 1},
              engine::Color{0, 1, 1, 1},
              engine::Color{0.5f, 0.5f, 0.5f, 1},
              engine::Color{1, 0, 1, 1},
              engine::Color::FromBytes(255, 102, 204),
              engine::Color::FromBytes(127, 153, 0),
              engine::Color::FromBytes(255, 119, 51),
              engine::Color::FromBytes(255, 77, 255)};
  }
};

// A function-local static is built on the first call, even one made during another file's static
// initialisation, and the language makes that first build thread-safe.
const Palette& P() {
  static const Palette p;
  return p;
}

}  // namespace

const CommonData::Names& CommonData::straight_spriteNames() { return P().straight; }
const CommonData::Names& CommonData::ring_spriteNames() { return P().ring; }
const CommonData::Names& CommonData::end_spriteNames() { return P().end; }
const CommonData::Names& CommonData::hole_spriteNames() { return P().hole; }
const CommonData::Names& CommonData::hole_cavity_spriteNames() { return P().cavity; }
const CommonData::Names& CommonData::bent_spriteNames() { return P().bent; }
const std::array<engine::Color32, CommonData::ColorCount>& CommonData::tileColor() { return P().tile; }
const std::array<engine::Color32, CommonData::ArtColorCount>& CommonData::artColor() { return P().art; }
const std::array<engine::Color, 10>& CommonData::editorLineArray() { return P().editor; }
