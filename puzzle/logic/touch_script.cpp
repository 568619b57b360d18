/*
 * Splits a script into words, turns a word into a checked token or a reason for refusing it, and
 * plays the touch and wait tokens as engine input. A touch is fed to the input and then worked off
 * at once by a world tick of no time, so its effects are there when Play returns. Between tokens
 * the player remembers where the finger is, whether it is on the screen and whether a down put it
 * there.
 */
#include "puzzle/logic/touch_script.h"

#include <charconv>
#include <cmath>
#include <sstream>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "puzzle/board/board.h"
#include "puzzle/board/tile.h"
#include "puzzle/board/tile_util.h"
#include "puzzle/input/input_manager_with_stylus_pen.h"

namespace {

constexpr double kFrame = 1.0 / 60;

// The whole of text as a non-negative integer.
std::optional<int> Cell(std::string_view text) {
  // Six digits at most keep the value below 1,000,000, so it cannot overflow. Parsing stops at the
  // first foreign character, so "12x" fails the end test below, and "-5" fails the sign test.
  if (text.empty() || text.size() > 6) return std::nullopt;
  int v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || v < 0) return std::nullopt;
  return v;
}

std::optional<double> Seconds(std::string_view text) {
  if (text.empty() || text.size() > 12) return std::nullopt;
  // Digits and dots alone get through, which shuts out signs, exponents, "inf" and "nan" before
  // the parse. "1.2.3" still passes here but stops at its second dot and fails the end test.
  for (char ch : text)
    if (!(ch >= '0' && ch <= '9') && ch != '.') return std::nullopt;
  double v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v) || v > 3600)
    return std::nullopt;
  return v;
}

}  // namespace

std::vector<std::string> TouchScript::Tokenize(const std::string& script) {
  std::vector<std::string> out;
  std::istringstream in(script);
  for (std::string t; in >> t;) out.push_back(t);
  return out;
}

std::optional<TouchToken> TouchScript::Parse(const std::string& text, std::string& why) {
  using K = TouchToken::Kind;
  if (text == "u") return TouchToken{K::Up};
  if (text == "undo") return TouchToken{K::Undo};
  if (text == "reset") return TouchToken{K::Reset};
  if (text == "hint") return TouchToken{K::Hint};
  // The bare word "hint" has returned above, so what gets here needs a number: "hint3" is colour
  // 3, while "hintx" is refused.
  if (text.rfind("hint", 0) == 0) {
    if (auto c = Cell(std::string_view(text).substr(4))) return TouchToken{K::HintColour, *c};
    why = "expected hint<colour>";
    return std::nullopt;
  }
  if (text.size() > 1 && (text[0] == 'd' || text[0] == 'm')) {
    if (auto c = Cell(std::string_view(text).substr(1)))
      return TouchToken{text[0] == 'd' ? K::Down : K::Drag, *c};
    why = "expected a cell index";
    return std::nullopt;
  }
  if (text.size() > 1 && text[0] == 'w') {
    if (auto s = Seconds(std::string_view(text).substr(1))) return TouchToken{K::Wait, 0, *s};
    why = "expected seconds";
    return std::nullopt;
  }
  why = "unknown token";
  return std::nullopt;
}

engine::Vector2 TouchPlayer::Pixel(int cell) const {
  engine::Vector3 world;
  if (Tile* t = TileUtil::GetTile(cell)) {
    world = t->transform().position();
  } else if (!Board::tileList().empty() && Board::maxX() > 0) {
    // A gap or a block: where its cell lies, one cell step (2 units) per column and row.
    const Tile* ref = Board::tileList().front();
    // With 5 columns and tile 0 as the reference, cell 7 lies in column 2, row 1, hence 4 units
    // across and 2 up in the reference's parent space.
    engine::Vector3 local = ref->transform().localPosition;
    local.x += 2.0f * static_cast<float>(cell % Board::maxX() - ref->index % Board::maxX());
    local.y += 2.0f * static_cast<float>(cell / Board::maxX() - ref->index / Board::maxX());
    const engine::Transform* root = ref->transform().parent();
    world = root ? root->TransformPoint(local) : local;
  }
  const engine::Vector3 s = camera_->WorldToScreenPoint(world);
  return {s.x, s.y};
}

void TouchPlayer::Frame(float dt) { engine::World::Current().Tick(dt); }

void TouchPlayer::Play(const TouchToken& token) {
  using engine::InputEvent;
  using engine::TouchPhase;
  switch (token.kind) {
    case TouchToken::Kind::Down: {
      if (held_) return;
      at_ = Pixel(token.value);
      if (auto* hub = InputManagerWithStylusPen::Instance()) hub->mousePosition = {at_.x, at_.y, 0};
      engine::Input::Feed({{InputEvent::MouseAt(TouchPhase::Began, at_)}});
      held_ = fingerOn_ = true;
      Frame(0);
      return;
    }
    case TouchToken::Kind::Drag: {
      engine::Vector2 p = Pixel(token.value);
      // Off the centre when the finger is on it; back to the centre when it is off by this.
      if (fingerOn_ && p == at_) p.x += 0.25f;
      at_ = p;
      // held_ stays as it was: a drag without a down puts the finger on the screen, so a later up
      // is sent, yet a later down is still accepted.
      fingerOn_ = true;
      engine::Input::Feed({{InputEvent::MouseAt(TouchPhase::Moved, at_)}});
      Frame(0);
      return;
    }
    case TouchToken::Kind::Up:
      if (!fingerOn_) return;
      engine::Input::Feed({{InputEvent::MouseAt(TouchPhase::Ended, at_)}});
      held_ = fingerOn_ = false;
      Frame(0);
      return;
    case TouchToken::Kind::Wait: {
      // The small tolerance keeps rounding from adding a frame to a whole number of them. w0.5
      // runs 30 frames, w0.02 runs two of 0.01 s, and w0 runs none, so the division below is not
      // reached.
      const int frames = static_cast<int>(std::ceil(token.seconds / kFrame - 1e-6));
      for (int i = 0; i < frames; ++i) Frame(static_cast<float>(token.seconds / frames));
      return;
    }
    default:
      return;
  }
}
