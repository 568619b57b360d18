// pipepuzzle-tools ui input: the kit's input managers on a 1080 x 1920 screen (main camera at
// (0, 0, -10), orthographic size 5), driven by a script of tokens: d<x>,<y> m<x>,<y> u (finger 0
// as the mouse, screen pixels) and esc (the back key) run one frame each; reset and scale<f> run
// none; w<s> runs round(s x 60) frames of 1/60 s. After one frame a "start" line, then one JSON
// line per token with the events raised since the previous line. Bad input exits with 2.
#include <cmath>
#include <cstdio>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/tools/motion_args.h"
#include "app/tools/ui_kit.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "presentation/legacy_kit/input_manager.h"

namespace tools {

namespace {

using json = nlohmann::ordered_json;
constexpr float kFrame = 1.0f / 60;
constexpr const char* kTool = "ui input";

// "x,y" in pixels; false for anything else.
bool Point(const std::string& text, engine::Vector2& out) {
  // Splits at the first comma, so "540,960" gives "540" and "960". `out` is written only once both
  // halves have parsed, so a failed call leaves the caller's value as it was.
  const size_t comma = text.find(',');
  if (comma == std::string::npos) return false;
  auto x = motion::Number(text.substr(0, comma)), y = motion::Number(text.substr(comma + 1));
  if (!x || !y) return false;
  out = {*x, *y};
  return true;
}

// Empty text is refused, and so is 0: a pattern may use 1 to 9 only, so "1590" fails at its last
// character.
bool Digits(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text)
    if (c < '1' || c > '9') return false;
  return true;
}

// Declared ahead of its body because UiInputCommand takes its address first. Both unnamed
// namespace blocks in one source file are the same namespace, so this and the later definition are
// one function.
int RunUiInput(const kit::Options& o);

}  // namespace

kit::Command UiInputCommand() {
  using W = kit::Word;
  return {"input", "The kit's input managers driven by a script of touches and keys",
          {{"--pattern", W::kList, "a touch pattern of digits 1-9 to register (repeatable)"},
           {"--script", W::kValue, "tokens", true}},
          &RunUiInput};
}

namespace {

int RunUiInput(const kit::Options& o) {
  // `lists.at` throws for a key that is absent, so `count` is asked first and a command line
  // without --pattern yields an empty list.
  const std::vector<std::string> patterns = o.lists.count("--pattern") ? o.lists.at("--pattern") : std::vector<std::string>{};
  for (const std::string& p : patterns)
    if (!Digits(p)) return motion::Bad(kTool, "pattern is not digits 1-9", p);
  const std::string& script = o.Need("--script");

  engine::World world;
  engine::Screen::SetResolution(1080, 1920);
  auto* camGo = world.CreateGameObject("Main Camera");
  camGo->tag = "MainCamera";
  // An orthographic size of 5 is half the view's height: 10 units cover 1920 pixels, 192 pixels a
  // unit, with pixel (540, 960) at the world origin.
  camGo->transform().localPosition = {0, 0, -10};
  camGo->AddComponent<engine::Camera>()->orthographicSize = 5;
  auto* input = world.CreateGameObject("InputManager")->AddComponent<InputManager>();
  world.CreateGameObject("InputPatternManager")->AddComponent<InputPatternManager>();

  // Shared by all the handlers below, which append to it by reference, and by `line`, which prints
  // and empties it.
  json events = json::array();
  // Makes a handler that records [name, x, y] and drops z. The returned lambda keeps `name` as a
  // pointer, which holds because the callers pass string literals.
  auto position = [&](const char* name) {
    return [&events, name](engine::Vector3 p) {
      events.push_back({name, motion::Round6(p.x), motion::Round6(p.y)});
    };
  };
  InputManager::onMouseDown().Add({&events, "down"}, position("onMouseDown"));
  InputManager::onMousePress().Add({&events, "press"}, position("onMousePress"));
  InputManager::onMouseDrag().Add({&events, "drag"}, position("onMouseDrag"));
  InputManager::onMouseUp().Add({&events, "up"}, position("onMouseUp"));
  InputManager::onEscape().Add({&events, "escape"}, [&events] { events.push_back({"onEscape"}); });
  for (const std::string& p : patterns)
    InputPatternManager::RegisterPattern(p, {{&events, p}, [&events, p] {
                                               events.push_back({"pattern", p});
                                             }});

  auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) world.Tick(kFrame);
  };
  // Input has to be fed before the tick, since the frame that follows is the one meant to see it.
  auto mouse = [&](engine::Vector2 at, engine::TouchPhase phase) {
    engine::Input::Feed({{engine::InputEvent::MouseAt(phase, at)}});
    frames(1);
  };

  // Every token is read before anything runs: bad input prints nothing.
  std::vector<std::string> tokens;
  // One closure per token, run only after the whole script has parsed. They hold locals of this
  // function by reference, but values made inside the loop (`at`, `phase`, the parsed numbers) by
  // copy, because those end with each pass.
  std::vector<std::function<void()>> steps;
  std::stringstream in(script);
  for (std::string t; in >> t;) {
    std::function<void()> step;
    engine::Vector2 at;
    // Extraction by `>>` never yields an empty token, so t[0] is valid. A d or m token whose point
    // does not parse, such as "d5", falls through the other branches and ends as an unknown token.
    if ((t[0] == 'd' || t[0] == 'm') && Point(t.substr(1), at)) {
      const auto phase = t[0] == 'd' ? engine::TouchPhase::Began : engine::TouchPhase::Moved;
      step = [&mouse, at, phase] { mouse(at, phase); };
    } else if (t == "u") {
      // The position is read when the step runs, not while parsing, so the release happens where
      // the earlier steps left the mouse.
      step = [&mouse] { mouse(engine::Input::mousePosition(), engine::TouchPhase::Ended); };
    } else if (t == "esc") {
      step = [&] {
        // Press and release go into the same frame, so the key is not left held for the tokens
        // that follow.
        engine::Input::Feed({{engine::InputEvent::KeyAt(engine::KeyCode::Escape, true),
                              engine::InputEvent::KeyAt(engine::KeyCode::Escape, false)}});
        frames(1);
      };
    } else if (t == "reset") {
      step = [input] { input->ResetAndroidEscapeKeyState(); };
    } else if (t.starts_with("scale")) {
      // The number starts after the five letters: "scale0.5" gives 0.5, and "scale0" is accepted.
      auto s = motion::Number(t.substr(5));
      if (!s || *s < 0) return motion::Bad(kTool, "time scale is not a number of 0 or more", t);
      step = [&world, s = *s] { world.clock().SetTimeScale(s); };
    } else if (t[0] == 'w') {
      auto s = motion::Number(t.substr(1));
      if (!s || *s < 0 || *s > 3600) return motion::Bad(kTool, "wait is not 0 to 3600 seconds", t);
      // w0.5 becomes 30 frames and w0.001 rounds to 0, which still prints a line but ticks
      // nothing. The limit of 3600 s keeps the count at 216000, well inside an int.
      step = [&frames, n = static_cast<int>(std::lround(*s * 60))] { frames(n); };
    } else {
      return motion::Bad(kTool, "unknown token", t);
    }
    // `tokens` and `steps` grow together: entry i of one labels the result of entry i of the
    // other.
    tokens.push_back(t);
    steps.push_back(std::move(step));
  }

  auto line = [&](const std::string& token) {
    // The events are copied into the output before the array is cleared, so each one is printed on
    // exactly one line.
    json out = {{"token", token}, {"events", events}};
    events = json::array();
    std::printf("%s\n", out.dump().c_str());
  };
  // The first frame comes before any token, so whatever it raises lands on the "start" line and
  // not on the first token's.
  frames(1);
  line("start");
  for (size_t i = 0; i < steps.size(); ++i) {
    steps[i]();
    line(tokens[i]);
  }
  return 0;
}

}  // namespace

}  // namespace tools
