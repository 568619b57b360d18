#pragma once
// Touch scripts: the one grammar of the play tools and the tests, and the player that turns its
// touches into engine input for the touch hub.
//
// Tokens, separated by blanks:
//   d<cell>  finger down on a cell        m<cell>  finger dragged over a cell     u  finger up
//   w<s>     the clock advances s seconds undo     the Undo button
//   reset    the Reset button             hint     the Hint button
//   hint<c>  the hint of colour c
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {
class Camera;
}

struct TouchToken {
  enum class Kind { Down, Drag, Up, Wait, Undo, Reset, Hint, HintColour };
  Kind kind = Kind::Up;
  int value = 0;       // the cell of Down and Drag, the colour of HintColour
  double seconds = 0;  // Wait

  bool IsTouch() const { return kind == Kind::Down || kind == Kind::Drag || kind == Kind::Up; }
};

class TouchScript {
 public:
  static std::vector<std::string> Tokenize(const std::string& script);
  // The token, or none with the reason in why ("expected a cell index", ...).
  static std::optional<TouchToken> Parse(const std::string& text, std::string& why);
};

// Plays touches and waits as engine input frames on the current world, whose touch hub and
// board tiles then act as on a device: a touch is one frame of no clock time at the screen pixel
// of its cell's centre seen through the camera; w<s> runs frames of at most 1/60 s totalling s.
// The grammar's down is a down only and its drag always a drag, while the hub also reports a
// drag when a finger lands away from the point it last recorded and none when a finger stays
// put: so a finger lands on that point (the hub's recorded point is moved there, as if the
// finger had travelled between gestures), a drag over the cell the finger is on wiggles it by
// a fraction of a pixel, and a second down while the finger is held is no input at all.
class TouchPlayer {
 public:
  explicit TouchPlayer(engine::Camera* camera) : camera_(camera) {}
  // Touches and waits; the other tokens are the caller's.
  void Play(const TouchToken& token);
  // The screen pixel of the cell's centre.
  engine::Vector2 Pixel(int cell) const;

 private:
  void Frame(float dt);

  engine::Camera* camera_;
  bool held_ = false;
  bool fingerOn_ = false;
  engine::Vector2 at_;
};
