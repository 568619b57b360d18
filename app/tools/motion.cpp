// pipepuzzle-tools motion OP ARGS [--dt S] [--seconds T]: one call of the sprite tween helpers
// or the motion components on a 1080 x 1920 screen whose main camera (also the pop-up's) has
// orthographic size 5, with "target" at (0, 0, 0) carrying a red toolkit sprite 2 units high.
// A JSON line at t 0 after the op, then one per frame:
//   {"t", "result": "tween"|"sequence"|"none"|null, "objects": {name: {"active", "position",
//    "scale", "rotation", "color"}}, "callbacks": [...], "log": [...]}
// with that frame's callbacks and log lines.
#include <cctype>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "app/tools/cli.h"
#include "app/tools/motion_args.h"
#include "app/tools/tools.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/collider.h"
#include "engine/render/camera.h"
#include "presentation/director/button_tween.h"
#include "presentation/director/chain_pop_builder.h"
#include "presentation/director/popup_animation.h"
#include "presentation/spritekit/scene_object_ext2.h"

namespace tools {

namespace {

using OmbCommon::SceneObjectExt2;
using namespace motion;

// Each op and its arguments' names.
struct Op {
  std::string name;
  std::vector<const char*> params;
};
// The order of the names is the order of the argument texts, which RunMotion reads by position.
// Changing a list here means changing those indexes too.
const Op kOps[] = {{"blink", {"F"}},
                   {"blink2", {"COUNT", "PERIOD", "ALPHA"}},
                   {"fadein", {"D", "ALPHA"}},
                   {"fadeout", {"D", "HIDE"}},
                   {"round", {"COUNT", "D", "WAY"}},
                   {"popup", {"D"}},
                   {"popout", {"D", "HIDE"}},
                   {"from-bottom", {"PIXELS"}},
                   {"popup-show", {"DIR"}},
                   {"popup-close", {"DIR"}},
                   {"button-tween", {"D"}},
                   {"pudding", {"MODE"}},
                   {"chainpop", {"ROWS"}}};
constexpr double kMaxFrames = 100000;
constexpr float kMaxArgument = 1e5f;
constexpr int kMaxCount = 1000, kMaxRows = 100;

// Upper or lower case is accepted. The cast to unsigned char is needed because toupper is
// undefined for negative values.
std::optional<PopupAnimation::DIRECTION> Direction(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  using D = PopupAnimation::DIRECTION;
  const std::pair<const char*, D> names[] = {{"NONE", D::NONE}, {"UP", D::UP},       {"DOWN", D::DOWN},
                                             {"LEFT", D::LEFT}, {"RIGHT", D::RIGHT}, {"RANDOM", D::RANDOM}};
  for (auto& [n, d] : names)
    if (s == n) return d;
  return std::nullopt;
}

std::optional<bool> Flag(const std::string& s) {
  if (s == "0") return false;
  if (s == "1") return true;
  return std::nullopt;
}

// Position, scale and rotation are local, relative to the parent. The color is null on an object
// without a sprite.
nlohmann::json State(engine::GameObject* go) {
  const engine::Transform& t = go->transform();
  auto* sprite = go->GetComponent<engine::SpriteKitSprite>();
  return {{"active", go->activeSelf()},
          {"position", Json(t.localPosition)},
          {"scale", Json(t.localScale)},
          {"rotation", Json(engine::Vector3{t.localRotationX, t.localRotationY, t.localRotationZ})},
          {"color", sprite ? Json(sprite->color) : nlohmann::json(nullptr)}};
}

}  // namespace

int RunMotion(const Args& args) {
  auto app = cli::Make("motion", "One sprite tween helper or motion component on a red \"target\": a JSON line a frame.");
  app->require_subcommand(1);
  float dt = 0.02f, seconds = 2;
  std::vector<std::string> a;
  // Set by the chosen subcommand's callback during the parse. One subcommand is required, so it is
  // not null after a parse that succeeded.
  const Op* op = nullptr;
  for (const Op& o : kOps) {
    auto* sub = app->add_subcommand(o.name, "the " + o.name + " op");
    for (const char* param : o.params)
      sub->add_option_function<std::string>(param, [&a](const std::string& v) { a.push_back(v); })->required();
    sub->add_option("--dt", dt, "the frame time")->check(cli::Finite(1e-4, 10));
    sub->add_option("--seconds", seconds, "how long it runs")->check(cli::Seconds(3600));
    // The captured o refers to the entry in kOps, not to a loop copy, so the pointer stays good
    // after the loop.
    sub->callback([&op, &o] { op = &o; });
  }
  if (auto code = cli::Parse(*app, args)) return *code;
  const CLI::App& chosen = *app->get_subcommands().front();
  // Each option is within its own range, but their quotient can still be huge: 3600 s at 0.0001 s
  // would be 36 million frames. The defaults give 100.
  if (seconds / dt > kMaxFrames)
    return cli::Fail(chosen, "--seconds: " + std::to_string(seconds) + " s of --dt " + std::to_string(dt) +
                                 " is more than " + std::to_string(static_cast<long>(kMaxFrames)) + " frames");
  const auto Bad = [&chosen](const char*, const std::string& what, const std::string& text) {
    return cli::Fail(chosen, what + " '" + text + "'");
  };
  // Arguments as numbers, each named when it is not one.
  std::vector<float> n(a.size());
  const bool numeric = op->name != "popup-show" && op->name != "popup-close" && op->name != "pudding" &&
                       op->name != "chainpop";
  if (numeric)
    for (size_t i = 0; i < a.size(); ++i) {
      // The third argument of "round" is a word, checked on its own below.
      if (op->name == "round" && i == 2) continue;
      auto v = Number(a[i]);
      if (!v || std::fabs(*v) > kMaxArgument) return Bad("motion", std::string(op->params[i]) + ": bad number", a[i]);
      n[i] = *v;
    }
  // The name is tested first, since other ops may have no second argument. The flag has already
  // passed as a number, so 0.5 gets this far and is refused here.
  if ((op->name == "fadeout" || op->name == "popout") && !Flag(a[1])) return Bad("motion", "expected 0 or 1", a[1]);
  if (op->name == "round" && a[2] != "cw" && a[2] != "ccw") return Bad("motion", "expected cw or ccw", a[2]);
  // 2.5 is refused because trunc makes it 2; negative counts down to -1000 are let through. After
  // this the casts to int lose nothing.
  if ((op->name == "blink2" || op->name == "round") &&
      (std::trunc(n[0]) != n[0] || n[0] < -kMaxCount || n[0] > kMaxCount))
    return Bad("motion", "COUNT: bad count", a[0]);
  std::optional<PopupAnimation::DIRECTION> dir;
  if (op->name == "popup-show" || op->name == "popup-close") {
    dir = Direction(a[0]);
    if (!dir) return Bad("motion", "unknown direction", a[0]);
  }
  if (op->name == "pudding" && a[0] != "once" && a[0] != "loop") return Bad("motion", "expected once or loop", a[0]);
  std::vector<int> rows;
  if (op->name == "chainpop") {
    std::stringstream in(a[0]);
    // A comma at the end adds no row: "3," gives just 3. An empty text gives no rows at all and is
    // refused after the loop.
    for (std::string r; std::getline(in, r, ',');) {
      auto v = Integer(r);
      if (!v || *v < 1 || *v > kMaxRows) return Bad("motion", "ROWS: bad row", r);
      rows.push_back(*v);
    }
    if (rows.empty() || rows.size() > kMaxRows) return Bad("motion", "ROWS: bad rows", a[0]);
  }

  std::vector<std::string> log;
  engine::Log::SetSink([&log](engine::LogType, const std::string& text) { log.push_back(text); });
  // Stands between log and world on purpose: locals go in reverse order, so the world closes while
  // the sink still works, and the sink is cleared before the vector it writes to is gone.
  struct SinkReset {
    ~SinkReset() { engine::Log::SetSink(nullptr); }
  } sinkReset;
  engine::World world;
  engine::GameObject* camObject = world.CreateGameObject("camera");
  camObject->tag = "MainCamera";
  camObject->transform().localPosition = {0, 0, -10};
  auto* cam = camObject->AddComponent<engine::Camera>();
  cam->orthographicSize = 5;
  engine::GameObject* target = world.CreateGameObject("target");
  auto* sprite = target->AddComponent<engine::SpriteKitSprite>();
  sprite->color = {1, 0, 0, 1};
  sprite->size = {1, 2, 0};
  // Only these objects are printed; the camera, the pop-up and the panel are not among them.
  std::vector<engine::GameObject*> shown = {target};

  std::vector<std::string> callbacks;
  auto note = [&callbacks] { callbacks.push_back("complete"); };
  engine::TweenPtr result;
  nlohmann::json resultKind = nullptr;
  const std::string& o = op->name;
  ButtonTween* button = nullptr;
  if (o == "blink") result = SceneObjectExt2::Blink(target, n[0]);
  else if (o == "blink2") result = SceneObjectExt2::Blink2(target, static_cast<int>(n[0]), n[1], n[2]);
  else if (o == "fadein") result = SceneObjectExt2::FadeIn(target, n[0], n[1], note);
  else if (o == "fadeout") result = SceneObjectExt2::FadeOut(target, n[0], *Flag(a[1]), note);
  else if (o == "round") result = SceneObjectExt2::Round(target, static_cast<int>(n[0]), n[1], a[2] == "cw");
  else if (o == "popup") result = SceneObjectExt2::Popup(target, n[0]);
  else if (o == "popout") result = SceneObjectExt2::Popout(target, n[0], *Flag(a[1]));
  else if (o == "from-bottom") SceneObjectExt2::PositionFromBottom(target, n[0]);
  else if (o == "popup-show" || o == "popup-close") {
    // The pop-up ops start away from the origin, unlike the others.
    target->transform().localPosition = {1, 2, 0};
    engine::GameObject* popup = world.CreateGameObject("popup");
    // Kept inactive while the component gets its camera and target, so that it is switched on with
    // both in place.
    popup->SetActive(false);
    auto* anim = popup->AddComponent<PopupAnimation>();
    anim->cam = cam;
    anim->target = target;
    popup->SetActive(true);
    if (o == "popup-show") {
      anim->showDirection = *dir;
      anim->AnimateShow(note);
    } else {
      anim->closeDirection = *dir;
      anim->AnimateClose(note);
    }
  } else if (o == "button-tween") {
    target->AddComponent<engine::BoxCollider>();
    target->AddComponent<engine::SpriteKitUIItem>();
    button = target->AddComponent<ButtonTween>();
    button->tweenDuration = n[0];
    button->ButtonDown();
  } else if (o == "pudding") {
    // Off while the component is added, so that playOnce is set before it becomes active.
    target->SetActive(false);
    target->AddComponent<PuddingAnimation>()->playOnce = a[0] == "once";
    target->SetActive(true);
  } else if (o == "chainpop") {
    engine::GameObject* panel = world.CreateGameObject("panel");
    // The panel is switched on only once all items and the builder are there.
    panel->SetActive(false);
    shown.clear();
    for (size_t r = 0; r < rows.size(); ++r)
      for (int c = 0; c < rows[r]; ++c) {
        // Numbered through all rows, because the names are keys in the output and must differ.
        // ROWS "3,2" gives item0 to item2 at y 0 and item3 and item4 at y -1.
        engine::GameObject* item = world.CreateGameObject("item" + std::to_string(shown.size()), panel);
        item->transform().localPosition = {static_cast<float>(c), -static_cast<float>(r), 0};
        item->AddComponent<engine::SpriteKitUIItem>();
        item->AddComponent<engine::SpriteKitSprite>();
        shown.push_back(item);
      }
    shown.push_back(target);
    panel->AddComponent<ChainPopBuilder>();
    panel->SetActive(true);
  }
  const bool returns = o != "from-bottom" && o != "popup-show" && o != "popup-close" && o != "button-tween" &&
                       o != "pudding" && o != "chainpop";
  // Null marks an op that returns nothing by nature; "none" marks one that could return a tween
  // but gave none.
  if (returns) resultKind = !result ? "none" : result->IsSequence() ? "sequence" : "tween";
  // Ops without a callback of their own report their tween's end.
  const bool watch = result && o != "fadein" && o != "fadeout";
  // A tween that has already ended here is not reported as complete.
  bool wasActive = result && result->IsActive();

  // The line function reads this variable by reference for the time, so the loop below must count
  // with it and not with one of its own.
  long frame = 0;
  auto line = [&] {
    nlohmann::json objects = nlohmann::json::object();
    for (engine::GameObject* g : shown) objects[g->name()] = State(g);
    // Time is frame times dt and not a running sum, so rounding errors don't add up over a long
    // run.
    nlohmann::json out = {{"t", Round6(static_cast<float>(static_cast<double>(frame) * dt))},
                          {"result", resultKind},
                          {"objects", objects},
                          {"callbacks", callbacks},
                          {"log", log}};
    std::printf("%s\n", out.dump().c_str());
    callbacks.clear();
    log.clear();
  };
  // Printed before any tick, with the callbacks and log lines of the op itself.
  line();
  // A part of a frame counts as a whole one: 102.5 gives 103. The small allowance stops a quotient
  // just above a whole number through rounding from adding a frame.
  const long frames = static_cast<long>(std::ceil(seconds / dt - 1e-4f));
  bool released = false;
  for (frame = 1; frame <= frames; ++frame) {
    // The button is released before the frame that reaches 0.5 s.
    if (button && !released && static_cast<double>(frame) * dt >= 0.5 - 1e-6) {
      button->ButtonUp();
      released = true;
    }
    world.Tick(dt);
    // Looked at after the tick, so the end shows in the line of the frame where it happened.
    // Clearing wasActive reports it once.
    if (watch && wasActive && !result->IsActive()) {
      note();
      wasActive = false;
    }
    line();
  }
  return 0;
}

}  // namespace tools
