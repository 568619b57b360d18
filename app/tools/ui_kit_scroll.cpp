// pipepuzzle-tools ui scrollview ITEMS --spacing D [--expend] --script "...": a scroll view at the
// origin (a 20 x 10 box) whose items lie at local x = i x D, on a 1080 x 1920 screen with the
// main camera at (0, 0, -10) and size 5 (pixel (540, 960) is the origin, 192 px a unit).
// Tokens: d<x>,<y> m<x>,<y> u (the mouse at screen pixels; one frame each), go<i>
// (SetScrollIndex(i, 0), no frame), w<s> (round(s x 60) frames). After one frame a "start" line,
// then one line per token: {"token", "index", "root": [x, y, z], "events": since the last line}.
#include <cmath>
#include <cstdio>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/tools/motion_args.h"
#include "app/tools/ui_kit.h"
#include "engine/core/world.h"
#include "engine/input/collider.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "presentation/legacy_kit/scroll_view.h"

namespace tools {

namespace {

using json = nlohmann::ordered_json;
constexpr float kFrame = 1.0f / 60;

// Parses the whole script into closures, then builds the scene, then runs them. Every BadInput is
// thrown before the first line is printed, so a bad script gives no partial output.
int ScrollViewRun(const kit::Options& o) {
  if (o.positional.size() != 1) throw kit::BadInput("expected the number of ITEMS");
  const int count = kit::Whole(o.positional[0], "ITEMS");
  if (count < 0 || count > 1000) throw kit::BadInput("ITEMS: must be 0 to 1000");
  const float spacing = kit::Number(o.Need("--spacing"), "--spacing");
  if (std::abs(spacing) > 1e4f) throw kit::BadInput("--spacing: must be within 10000");

  engine::World world;
  // Last position sent by a d or m token. It starts at the screen centre, so a "u" with no touch
  // before it releases there.
  engine::Vector2 pointer{540, 960};
  std::vector<std::function<void()>> steps;
  std::vector<std::string> tokens;
  // Feeds input and then ticks. Waiting frames come through here too, with an empty InputFrame, so
  // each tick has its own input.
  auto frame = [&](engine::InputFrame input) {
    engine::Input::Feed({std::move(input)});
    world.Tick(kFrame);
  };
  // Still null while tokens are parsed. The go steps capture the variable by reference and run
  // after it has been set below.
  OmbCommon::ScrollView* view = nullptr;
  // The script is optional; without it no steps are made and only the "start" line is printed.
  std::stringstream script(o.Has("--script") ? o.Need("--script") : std::string());
  for (std::string t; script >> t;) {
    using engine::InputEvent;
    using engine::TouchPhase;
    std::function<void()> step;
    // The size test sends a lone "d" or "m" to the unknown-token message instead of parsing an
    // empty pair.
    if ((t[0] == 'd' || t[0] == 'm') && t.size() > 1) {
      const auto at = kit::Pairs(t.substr(1), "token '" + t + "'");
      // Pairs accepts a list, so "d1,2;3,4" parses and has to be refused here.
      if (at.size() != 1) throw kit::BadInput("token '" + t + "' takes one x,y");
      const TouchPhase phase = t[0] == 'd' ? TouchPhase::Began : TouchPhase::Moved;
      // `phase` and the point are copied because they end with this pass of the loop; `pointer`
      // and `frame` outlive the steps and are taken by reference.
      step = [&, phase, p = at[0]] {
        pointer = p;
        frame({InputEvent::MouseAt(phase, p)});
      };
    } else if (t == "u") {
      step = [&] { frame({InputEvent::MouseAt(TouchPhase::Ended, pointer)}); };
    } else if (t.starts_with("go") && t.size() > 2) {
      // The index is parsed while the closure is being made, so a bad number is reported before
      // anything runs. No frame is ticked: the line shows the view as SetScrollIndex left it.
      step = [&, i = kit::Whole(t.substr(2), "token '" + t + "'")] { view->SetScrollIndex(i, 0); };
    } else if (t[0] == 'w' && t.size() > 1) {
      const float s = kit::Number(t.substr(1), "token '" + t + "'");
      if (s < 0 || s > 3600) throw kit::BadInput("token '" + t + "': a wait of 0 to 3600 s");
      // w0.5 gives 30 frames, and the longest wait, 3600 s, gives 216000.
      step = [&, n = static_cast<int>(std::lround(s * 60))] {
        for (int i = 0; i < n; ++i) frame({});
      };
    } else {
      throw kit::BadInput("unknown token '" + t + "' (d<x>,<y> m<x>,<y> u go<i> w<s>)");
    }
    steps.push_back(std::move(step));
    tokens.push_back(t);
  }

  engine::Screen::SetResolution(1080, 1920);
  auto* cam = world.CreateGameObject("Main Camera");
  cam->tag = "MainCamera";
  cam->transform().localPosition = {0, 0, -10};
  cam->AddComponent<engine::Camera>()->orthographicSize = 5;
  auto* go = world.CreateGameObject("ScrollView");
  // Kept inactive until the collider, item root, items and event handlers are all in place, so the
  // view first becomes active fully set up. New setup belongs before SetActive(true).
  go->SetActive(false);
  go->AddComponent<engine::BoxCollider>()->size = {20, 10, 1};
  auto* root = world.CreateGameObject("items", go);
  view = go->AddComponent<OmbCommon::ScrollView>();
  view->itemRoot = root;
  view->haveExpendSlot = o.Has("--expend");
  for (int i = 0; i < count; ++i) {
    auto* item = world.CreateGameObject("item" + std::to_string(i), root);
    // Positions are local to the root, so the items move with it. With spacing 2, three items lie
    // at 0, 2 and 4; a negative spacing lays them out to the left.
    item->transform().localPosition = {i * spacing, 0, 0};
    view->items.emplace_back(item);
  }
  // The handlers store bare names and ignore the view they are given, since there is just one.
  json events = json::array();
  view->onScrollBegin().Add({&events, "begin"}, [&](OmbCommon::ScrollView*) { events.push_back("begin"); });
  view->onScroll().Add({&events, "scroll"}, [&](OmbCommon::ScrollView*) { events.push_back("scroll"); });
  view->onScrollEnd().Add({&events, "end"}, [&](OmbCommon::ScrollView*) { events.push_back("end"); });
  go->SetActive(true);

  auto line = [&](const std::string& token) {
    // Index and root are read after the step has run, and the events are copied before the array
    // is emptied for the next line.
    const json out = {{"token", token},
                      {"index", view->GetScrollIndex()},
                      {"root", motion::Json(root->transform().localPosition)},
                      {"events", events}};
    std::printf("%s\n", out.dump().c_str());
    events = json::array();
  };
  // One frame with no input after activation, so events raised while the view starts are reported
  // under "start" and not under the first token.
  frame({});
  line("start");
  for (size_t i = 0; i < steps.size(); ++i) {
    steps[i]();
    line(tokens[i]);
  }
  return 0;
}

}  // namespace

kit::Command UiScrollViewCommand() {
  using W = kit::Word;
  return {"scrollview", "A scroll view of ITEMS items D apart, driven by a script",
          {{"ITEMS", W::kPositional, "number of items", true},
           {"--spacing", W::kValue, "distance between items", true},
           {"--expend", W::kFlag, "the view has an expanding slot"},
           {"--script", W::kValue, "tokens"}},
          &ScrollViewRun};
}

}  // namespace tools
