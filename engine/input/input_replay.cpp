/*
 * Reads a text script of timed input and plays it back step by step. Load reads the file and
 * passes its text to Parse, which turns each event line into one Step and stops at the first bad
 * line with its number in the error. Advance then walks the steps with next_, handing each due
 * frame to Input::Feed, or reporting a quit to its caller. It relies on the times never
 * decreasing, which Parse enforces, because it looks only at the next step.
 */
#include "engine/input/input_replay.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

namespace engine {

namespace {

// Splits at runs of spaces and tabs, so indentation and aligned columns yield no empty fields. The
// views point into the caller's text and must not outlive it.
std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    const size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > start) out.push_back(line.substr(start, i - start));
  }
  return out;
}

std::optional<double> Number(std::string_view text) {
  double v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // The whole field must be a finite number: "1.5s" fails because parsing stops at the s, and
  // "inf" or "nan", which from_chars accepts, fail the last test.
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

}  // namespace

std::optional<InputReplay> InputReplay::Parse(std::string_view text, std::string& error) {
  InputReplay replay;
  int lineNo = 0;
  double last = 0;
  while (!text.empty()) {
    const size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
    // Counts blank and comment lines too, so the number in an error matches what an editor shows.
    ++lineNo;
    // Files with Windows line ends are read in binary, so the carriage return is still there.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const auto f = Fields(line);
    if (f.empty() || f[0].front() == '#') continue;
    auto fail = [&](const std::string& why) {
      error = "line " + std::to_string(lineNo) + ": " + why;
      return std::nullopt;
    };
    const auto at = Number(f[0]);
    if (!at || *at < 0) return fail("expected the time in seconds (a number, 0 or more), got '" + std::string(f[0]) + "'");
    // Equal times are allowed; such steps play in file order, one for each call of Advance.
    if (*at < last) return fail("the time goes back (" + std::string(f[0]) + " after " + std::to_string(last) + ")");
    last = *at;
    if (f.size() < 2) return fail("expected an event after the time (down, move, up, rdown, rup, key, quit)");
    Step step;
    step.at = *at;
    const std::string_view what = f[1];
    if (what == "down" || what == "move" || what == "up") {
      if (f.size() != 4) return fail("'" + std::string(what) + "' takes a point: <seconds> " + std::string(what) + " <x> <y>");
      const auto x = Number(f[2]), y = Number(f[3]);
      if (!x || !y) return fail("expected two numbers for the point, got '" + std::string(f[2]) + " " + std::string(f[3]) + "'");
      const TouchPhase phase = what == "down" ? TouchPhase::Began : what == "move" ? TouchPhase::Moved : TouchPhase::Ended;
      step.frame.push_back(InputEvent::MouseAt(phase, {static_cast<float>(*x), static_cast<float>(*y)}));
    } else if (what == "rdown" || what == "rup") {
      if (f.size() != 4) return fail("'" + std::string(what) + "' takes a point: <seconds> " + std::string(what) + " <x> <y>");
      const auto x = Number(f[2]), y = Number(f[3]);
      if (!x || !y) return fail("expected two numbers for the point, got '" + std::string(f[2]) + " " + std::string(f[3]) + "'");
      step.frame.push_back(InputEvent::RightButtonAt(what == "rdown", {static_cast<float>(*x), static_cast<float>(*y)}));
    } else if (what == "key") {
      if (f.size() != 3 || f[2] != "escape") return fail("'key' takes one key: <seconds> key escape");
      // Both halves fit in one frame because Refresh records the press and the release of a key
      // separately.
      step.frame = {InputEvent::KeyAt(KeyCode::Escape, true), InputEvent::KeyAt(KeyCode::Escape, false)};
    } else if (what == "quit") {
      if (f.size() != 2) return fail("'quit' takes nothing after it");
      step.quit = true;
    } else {
      return fail("unknown event '" + std::string(what) + "' (down, move, up, rdown, rup, key, quit)");
    }
    replay.steps_.push_back(std::move(step));
  }
  return replay;
}

std::optional<InputReplay> InputReplay::Load(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot read " + file.string();
    return std::nullopt;
  }
  std::stringstream s;
  s << in.rdbuf();
  // The steps hold no views into the text, so a temporary string is enough here.
  auto replay = Parse(s.str(), error);
  if (!replay) error = file.string() + ": " + error;
  return replay;
}

bool InputReplay::Advance(double seconds) {
  // At most one step is taken for each call. With steps at 1.0 and 1.1 and a call at 2.0, the
  // first is played now and the second at the next call.
  if (Done() || steps_[next_].at > seconds) return false;
  Step& step = steps_[next_++];
  if (step.quit) return true;
  Input::Feed({step.frame});
  return false;
}

}  // namespace engine
