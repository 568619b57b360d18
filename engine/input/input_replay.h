#pragma once
// A timed script of mouse and key events (`--input FILE`), replayed on the world's frame clock
// through Input::Feed, so that the headless and the window back ends play it alike.
//
// One event a line; blank lines and lines starting with '#' are skipped:
//   <seconds> down <x> <y>   left mouse button pressed at screen point x, y (origin bottom left)
//   <seconds> move <x> <y>   the mouse dragged to x, y
//   <seconds> up <x> <y>     the button released at x, y
//   <seconds> rdown <x> <y>  right mouse button pressed at x, y (no touch)
//   <seconds> rup <x> <y>    right mouse button released
//   <seconds> key escape     Escape pressed and released: the back key
//   <seconds> quit           the application asked to quit, as closing the window does
// Seconds count from the start of the replay and never decrease. An event is applied at the
// first frame at or after its time, one event a frame, so none hides another.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/input.h"

namespace engine {

class InputReplay {
 public:
  struct Step {
    double at = 0;
    InputFrame frame;   // empty for quit
    bool quit = false;
  };

  // The script, or none with "line N: reason" in error.
  static std::optional<InputReplay> Parse(std::string_view text, std::string& error);
  static std::optional<InputReplay> Load(const std::filesystem::path& file, std::string& error);

  // Feeds the next step that is due at `seconds` of the replay into the current world's input;
  // true when that step is a quit, which the back end carries out.
  bool Advance(double seconds);
  bool Done() const { return next_ >= steps_.size(); }
  const std::vector<Step>& steps() const { return steps_; }

 private:
  std::vector<Step> steps_;
  size_t next_ = 0;
};

}  // namespace engine
