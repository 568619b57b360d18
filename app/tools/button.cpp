// pipepuzzle-tools button trace [--target-scale F] [--occluder] [--hide-on-click] [--mouse] --script "..."
//   a sprite button "button" at the origin (a 2 x 1 toolkit sprite showing "up"; sprites and
//   sounds "down", "up", "pressed"; target "target", message "OnButtonClick") under the main
//   camera at (0, 0, -10) of orthographic size 5. --occluder: a 4 x 4 x 0.2 box at z -1;
//   --hide-on-click: a pressed handler hides the button; --mouse: multi-touch off.
//   Tokens: d<x>,<y> m<x>,<y> u move finger 0 (the mouse) in pixels, one frame each; w<s> runs
//   round(s x 60) frames. After one frame a line for token "start", then one per token:
//   {"token", "events", "sounds", "messages": [[name, argument's object name]], "sprite",
//    "scale": [x, y, z], "buttonDown"}, lists since the previous line.
// Bad input exits 2 with a one-line reason.
#include <cmath>
#include <cstdio>
#include <sstream>

#include "app/tools/cli.h"
#include "app/tools/motion_args.h"
#include "app/tools/tools.h"
#include "engine/core/world.h"
#include "engine/input/collider.h"
#include "engine/input/input.h"
#include "presentation/spritekit/sprite_button.h"

namespace tools {

namespace {

using ZarnModule::SpriteKit::SpriteButton;
// The fixed step of the whole run. Because waits are rounded to frames of this length, the same
// script gives the same number of ticks on a slow or a fast machine.
constexpr float kDt = 1.0f / 60;

// The default of one frame serves d, m and u; just w replaces it. The position is filled for d and
// m alone, and text is kept whole for the output line.
struct Token {
  std::string text;
  char op = 0;
  engine::Vector2 at;
  int frames = 1;
};

// Splits on whitespace and stops at the first bad token, whose text goes into bad. An empty script
// is valid and yields no tokens, so the run then prints just the "start" line.
bool Parse(const std::string& script, std::vector<Token>& out, std::string& bad) {
  std::istringstream in(script);
  for (std::string w; in >> w;) {
    Token t;
    t.text = w;
    t.op = w[0];
    // The whole word is compared, so "u1" is not taken as a release; it matches no branch and is
    // refused at the end.
    if (w == "u") {
      out.push_back(t);
      continue;
    }
    if (w[0] == 'w') {
      auto s = motion::Number(w.substr(1));
      // The comma expression stores the token in bad first and then returns false.
      if (!s || *s < 0 || *s > 600) return bad = w, false;
      // Rounding can give zero: w0.005 is 0.3 frames and becomes 0, so the token prints a line
      // without a tick. w0.01 is 0.6 and runs one frame.
      t.frames = static_cast<int>(std::lround(*s * 60));
    } else if (w[0] == 'd' || w[0] == 'm') {
      const auto comma = w.find(',');
      // For "d540,960" the comma is at 4, so x is the 3 characters after the letter and y the
      // rest. Without a comma y is empty, and the token is refused below.
      auto x = motion::Number(w.substr(1, comma == std::string::npos ? 0 : comma - 1));
      auto y = comma == std::string::npos ? std::nullopt : motion::Number(w.substr(comma + 1));
      if (!x || !y || std::fabs(*x) > 1e6f || std::fabs(*y) > 1e6f) return bad = w, false;
      t.at = {*x, *y};
    } else {
      return bad = w, false;
    }
    out.push_back(t);
  }
  return true;
}

// Records what the button gives between two lines.
struct Trace {
  // The lists start as arrays, not as JSON null, so a line with nothing to report shows [].
  nlohmann::ordered_json events = nlohmann::ordered_json::array(), sounds = nlohmann::ordered_json::array(),
                         messages = nlohmann::ordered_json::array();
};

// Holds a plain pointer to the trace and does not own it, so the trace must be alive whenever the
// message is delivered.
class MessageTarget : public engine::Component {
 public:
  explicit MessageTarget(Trace* trace) {
    OnMessage("OnButtonClick", [trace](const std::any& arg) {
      // The pointer form of any_cast gives null for another type instead of throwing. The result
      // points at a GameObject pointer, which may be null too, hence both tests; either case
      // records an empty name.
      auto* go = std::any_cast<engine::GameObject*>(&arg);
      trace->messages.push_back({"OnButtonClick", go && *go ? (*go)->name() : ""});
    });
  }
};

}  // namespace

// Checks the script before a world exists, builds the scene, then alternates between queueing
// input, ticking and printing. Handlers and hook write into one Trace, which the line lambda
// empties.
int RunButton(const Args& args) {
  auto app = cli::Make("button", "A sprite button at the screen centre, driven by a touch script.");
  app->require_subcommand(1);
  auto* traceCommand = app->add_subcommand("trace", "a line for \"start\", then one a token");
  float targetScale = 0.95f;
  bool occluder = false, hide = false, mouse = false;
  std::string script;
  traceCommand->add_option("--target-scale", targetScale, "the pressed scale")->check(cli::Finite(-100, 100));
  traceCommand->add_flag("--occluder", occluder, "a collider in front of the button");
  traceCommand->add_flag("--hide-on-click", hide, "the button hides when clicked");
  traceCommand->add_flag("--mouse", mouse, "the mouse instead of touches");
  traceCommand->add_option("--script", script, "tokens d<x>,<y> m<x>,<y> u w<s>")->required();
  if (auto code = cli::Parse(*app, args)) return *code;
  std::vector<Token> tokens;
  if (std::string bad; !Parse(script, tokens, bad)) return cli::Fail(*traceCommand, "--script: bad token '" + bad + "'");

  engine::World world;
  Trace trace;
  // Just the start of a clip is recorded, other request kinds are ignored. The hook refers to the
  // local trace, so its id is kept to remove it before this function ends.
  const int hook = engine::Audio::AddHook([&trace](const engine::ClipRequest& r) {
    if (r.kind == engine::ClipRequest::Kind::Start) trace.sounds.push_back(r.clip);
  });
  engine::Input::SetMultiTouchEnabled(!mouse);

  auto* camGo = world.CreateGameObject("Main Camera");
  camGo->tag = "MainCamera";
  camGo->transform().localPosition = {0, 0, -10};
  camGo->AddComponent<engine::Camera>()->orthographicSize = 5;

  auto* target = world.CreateGameObject("target");
  target->AddComponent<MessageTarget>(&trace);
  if (occluder) {
    auto* box = world.CreateGameObject("occluder");
    // The box spans z -1.1 to -0.9, between the camera at -10 and the button at 0. Its 4 x 4 face
    // covers the whole 2 x 1 sprite.
    box->transform().localPosition = {0, 0, -1};
    box->AddComponent<engine::BoxCollider>()->size = {4, 4, 0.2f};
  }

  auto* go = world.CreateGameObject("button");
  auto* sprite = go->AddComponent<engine::SpriteKitSprite>();
  sprite->collection = std::make_shared<engine::SpriteCollection>();
  // The three sprites share one quad, so a change of sprite does not change the button's size.
  for (const char* name : {"down", "up", "pressed"})
    sprite->collection->spriteDefinitions.push_back(engine::SpriteDefinition::Quad(name, {-1, -0.5f}, {1, 0.5f}));
  sprite->SetSprite("up");
  auto* button = go->AddComponent<SpriteButton>();
  // The fields are filled in after the component is added but before the first Tick, so no frame
  // runs with a half-configured button.
  button->sprite = sprite;
  button->targetScale = targetScale;
  button->buttonDownSprite = "down";
  button->buttonUpSprite = "up";
  button->buttonPressedSprite = "pressed";
  auto clip = [](const char* name) { return std::make_shared<const engine::AudioClip>(engine::AudioClip{name, 0.1f}); };
  button->buttonDownSound = clip("down");
  button->buttonUpSound = clip("up");
  button->buttonPressedSound = clip("pressed");
  button->targetObject = target;
  button->messageName = "OnButtonClick";
  for (const char* name : {"Down", "AutoFire", "Up", "Pressed"}) {
    // The first letter picks the event, which works because the four names start with different
    // letters. Another name with one of these letters would attach to the wrong event, and an
    // unknown one to the pressed event.
    auto& event = name[0] == 'D' ? button->ButtonDownEvent
                  : name[0] == 'A' ? button->ButtonAutoFireEvent
                  : name[0] == 'U' ? button->ButtonUpEvent
                                   : button->ButtonPressedEvent;
    event.Add(&trace, [&trace, name](SpriteButton*) { trace.events.push_back(name); });
  }
  // This deactivates the object and does not destroy it, so the line lambda can go on reading the
  // button, sprite and transform after the click.
  if (hide) button->ButtonPressedEvent.Add(&world, [](SpriteButton* b) { b->gameObject()->SetActive(false); });

  auto line = [&](const std::string& token) {
    const engine::Vector3 s = go->transform().localScale;
    nlohmann::ordered_json out;
    out["token"] = token;
    // exchange takes the collected list and leaves a fresh array, so an event appears in one line
    // and is not repeated in the next.
    out["events"] = std::exchange(trace.events, nlohmann::ordered_json::array());
    out["sounds"] = std::exchange(trace.sounds, nlohmann::ordered_json::array());
    out["messages"] = std::exchange(trace.messages, nlohmann::ordered_json::array());
    out["sprite"] = sprite->spriteName;
    out["scale"] = {motion::Round6(s.x), motion::Round6(s.y), motion::Round6(s.z)};
    out["buttonDown"] = button->buttonDown;
    std::printf("%s\n", out.dump().c_str());
  };

  world.Tick(kDt);
  line("start");
  // u has no coordinates, so the release happens where the last d or m was.
  engine::Vector2 last;
  for (const Token& t : tokens) {
    if (t.op == 'd' || t.op == 'm') last = t.at;
    if (t.op == 'd') engine::Input::QueueMouse(last, engine::TouchPhase::Began);
    else if (t.op == 'm') engine::Input::QueueMouse(last, engine::TouchPhase::Moved);
    else if (t.op == 'u') engine::Input::QueueMouse(last, engine::TouchPhase::Ended);
    // Input is queued before these ticks, so it can take effect within the token's own line.
    // "d540,960 w0.5 u" runs 1 + 30 + 1 frames after the start frame and prints four lines.
    for (int f = 0; f < t.frames; ++f) world.Tick(kDt);
    line(t.text);
  }
  engine::Audio::RemoveHook(hook);
  return 0;
}

}  // namespace tools
