// pipepuzzle-tools ui: the UI widgets on an overlay canvas of scale 1 (1 px = 1 unit), driven
// by a script, one JSON line per token. Scripted commands run one frame and print a "start"
// line first; lists in a line (changes, created, released, calls, errors) are those since the
// previous line. `w<s>` runs round(s x 60) frames of 1/60 s. Bad input exits with 2 and a
// one-line reason.
#include <cmath>
#include <cstdio>
#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/tools/cli.h"
#include "app/tools/tools.h"
#include "app/tools/ui_kit.h"
#include "app/tools/ui_kit_args.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/screen.h"
#include "presentation/widgets/button_effects.h"
#include "presentation/widgets/safe_area.h"
#include "presentation/widgets/scroll_rect_level.h"
#include "presentation/widgets/vertical_auto_content.h"

namespace tools {

namespace {

using engine::RectTransform;
using json = nlohmann::ordered_json;

// Tick length for every frame. Waits and drags turn seconds into frame counts with their own
// factor of 60, so a change here must be matched there.
constexpr float kFrame = 1.0f / 60;

using kit::BadInput;
using kit::Number;
using kit::Whole;

// Splits on sep and reads each part with Number, so an empty part in the middle, as in "1,,2", is
// rejected there. getline yields no part after a trailing separator, so "1,2," would pass as two
// numbers without the check on the last character.
std::vector<float> Numbers(const std::string& text, char sep, const std::string& what) {
  std::vector<float> out;
  std::stringstream in(text);
  for (std::string part; std::getline(in, part, sep);) out.push_back(Number(part, what));
  // The emptiness test must come first: an empty text has no last character to read.
  if (out.empty() || text.back() == sep) throw BadInput(what + ": '" + text + "' is not a list of numbers");
  return out;
}

// Splits on whitespace, so no token is ever empty and t.back() is valid in the parsers. A blank
// script gives no tokens and leaves only the start line.
std::vector<std::string> Tokens(const std::string& script) {
  std::vector<std::string> out;
  std::stringstream in(script);
  for (std::string t; in >> t;) out.push_back(t);
  return out;
}

// Rounds to four decimals. Adding 0.0 turns negative zero into plain zero: -0.00001 scales to
// -0.1, rounds to -0.0 and would otherwise print as "-0.0".
double Round(float v) { return std::round(static_cast<double>(v) * 1e4) / 1e4 + 0.0; }
json Pair(engine::Vector2 v) { return json::array({Round(v.x), Round(v.y)}); }

using kit::Options;

// A world with a 1080 x 1920 screen and an overlay canvas of scale 1.
struct Stage {
  engine::World world;
  engine::GameObject* canvas;
  Stage() {
    engine::Screen::SetResolution(1080, 1920);
    canvas = world.CreateGameObject("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<engine::Canvas>();
  }
  // The world creates the object and callers hold plain pointers, so these are used only while the
  // Stage lives. The parent may be null, as for list rows and the level template.
  RectTransform* Rect(const std::string& name, engine::GameObject* parent, engine::Vector2 size) {
    auto* rt = world.CreateGameObject(name, parent)->AddComponent<RectTransform>();
    rt->SetSizeDelta(size);
    return rt;
  }
  // A count of 0 runs nothing, so a wait that rounds to zero still prints its line but leaves the
  // world as it was.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Tick(kFrame);
  }
  // f and w<s> as a step; none for other tokens.
  std::function<void()> Wait(const std::string& token) {
    if (token == "f") return [this] { Frames(1); };
    // Waits are tried before the command's own parser, so any longer token starting with w is read
    // as a wait and must carry a number. A lone "w" falls through and ends as an unknown token.
    if (token.size() > 1 && token[0] == 'w') {
      const float s = Number(token.substr(1), "wait");
      if (s < 0 || s > 3600) throw BadInput("wait: '" + token + "' is out of range");
      // The frame count is fixed while parsing: w0.5 gives 30 frames, w0.01 rounds 0.6 up to 1,
      // and w0.008 rounds 0.48 down to 0.
      return [this, n = static_cast<int>(std::lround(s * 60))] { Frames(n); };
    }
    return {};
  }
  // Parses every token into its step first (bad input prints nothing), then runs one frame,
  // prints the start line and runs the steps, a line after each.
  void Run(const std::vector<std::string>& tokens, const std::function<std::function<void()>(const std::string&)>& parse,
           const std::function<void(const std::string&)>& line) {
    std::vector<std::function<void()>> steps;
    for (const std::string& t : tokens) {
      std::function<void()> step = Wait(t);
      if (!step) step = parse(t);
      // An empty function means that neither parser knew the token. Throwing here, before any step
      // has run, keeps a script such as "next foo" from printing half its output.
      if (!step) throw BadInput("unknown token '" + t + "'");
      steps.push_back(std::move(step));
    }
    Frames(1);
    line("start");
    // Each token gave exactly one step or threw, so the same index serves both lists.
    for (size_t i = 0; i < steps.size(); ++i) {
      steps[i]();
      line(tokens[i]);
    }
  }
};

void Print(const json& line) { std::printf("%s\n", line.dump().c_str()); }

// Engine error and exception lines since the last call.
struct Errors {
  std::vector<std::string> lines;
  int key;
  Errors() {
    // The callback keeps this object's address, so an Errors must stay where it was built. A copy
    // would not receive lines of its own, and its destructor would remove the same key a second
    // time.
    key = engine::Log::AddCallback([this](const std::string& text, const std::string&, engine::LogType type) {
      if (type == engine::LogType::Error || type == engine::LogType::Exception) lines.push_back(text);
    });
  }
  ~Errors() { engine::Log::RemoveCallback(key); }
  json Take() {
    json out = lines;
    lines.clear();
    return out;
  }
};

// Rows of repeating heights; objects are recycled.
struct RowSource : ZarnModule::Utility::IAutoContentGenerator {
  // Held by reference, so the stage must outlive the source.
  Stage& stage;
  // Must not be empty, because GetSize takes the index modulo its length; Numbers never returns an
  // empty list.
  std::vector<float> heights;
  int rows;
  // Released rows waiting for reuse; the list draws on these before a new object is made.
  std::vector<RectTransform*> pool;
  // Row indices in call order, emptied by AutoList each time it prints a line.
  std::vector<int> created, released;
  RowSource(Stage& s, std::vector<float> h, int n) : stage(s), heights(std::move(h)), rows(n) {}
  void OnRelease(RectTransform* row) override {
    // The row's index is recovered from the object's name, which OnUpdateItemInfo sets. A row must
    // therefore have been updated before it is released, since std::stoi throws on the initial
    // name "row".
    released.push_back(std::stoi(row->gameObject()->name()));
    row->gameObject()->SetActive(false);
    pool.push_back(row);
  }
  RectTransform* OnInstantiate() override {
    if (!pool.empty()) {
      // Takes the row released last. It still has its old name and size, which OnUpdateItemInfo
      // overwrites.
      RectTransform* r = pool.back();
      pool.pop_back();
      return r;
    }
    // The height of 10 is a placeholder until OnUpdateItemInfo sets the row's own.
    return stage.Rect("row", nullptr, {1000, 10});
  }
  void OnUpdateItemInfo(int index, RectTransform* row) override {
    row->gameObject()->SetName(std::to_string(index));
    row->SetSizeDelta({1000, GetSize(index)});
    created.push_back(index);
  }
  // Adds up every row on each call, so the cost grows with the row count, which may reach ten
  // million. Heights 100,50 over 5 rows give 100 + 50 + 100 + 50 + 100 = 400.
  float GetTotalSize() override {
    float total = 0;
    for (int i = 0; i < rows; ++i) total += GetSize(i);
    return total;
  }
  float GetSize(int index) override {
    // Indices outside the list have height 0 rather than wrapping round. Inside it the heights
    // repeat: with 100,50 row 3 takes entry 3 % 2 = 1, which is 50.
    return index >= 0 && index < rows ? heights[static_cast<size_t>(index) % heights.size()] : 0;
  }
};

// Checks all its input before building the stage, then treats each scroll offset as one sample:
// move the content, run a frame, print what the list shows.
int AutoList(const Options& o) {
  if (o.positional.size() != 1) throw BadInput("ROWS is required");
  const int rows = Whole(o.positional[0], "ROWS");
  if (rows < 0 || rows > 10000000) throw BadInput("ROWS: " + o.positional[0] + " is out of range");
  const float view = Number(o.Need("--view"), "--view");
  if (view <= 0) throw BadInput("--view must be above 0");
  // The two flags are equal when both options are given or neither is, so one test rejects both
  // cases.
  if (o.Has("--height") == o.Has("--heights")) throw BadInput("give one of --height and --heights");
  const std::vector<float> heights =
      o.Has("--height") ? std::vector<float>{Number(o.Need("--height"), "--height")} : Numbers(o.Need("--heights"), ',', "--heights");
  for (float h : heights)
    if (h < 0) throw BadInput("row heights must not be negative");
  const std::vector<float> scroll = Numbers(o.Need("--scroll"), ',', "--scroll");

  Stage stage;
  // Registered before the list is built, so that errors logged during its setup appear in the
  // first printed line.
  Errors errors;
  RectTransform* viewRect = stage.Rect("view", stage.canvas, {1000, view});
  RectTransform* content = stage.Rect("content", viewRect->gameObject(), {0, 0});
  // Anchors and pivot sit at the middle of the top edge, so the content hangs from the top of the
  // view and a change of height extends it downwards.
  content->anchorMin = {0.5f, 1};
  content->anchorMax = {0.5f, 1};
  content->pivot = {0.5f, 1};
  auto* list = content->gameObject()->AddComponent<ZarnModule::Utility::VerticalAutoContent>();
  list->viewRectTransform = viewRect;
  RowSource source(stage, heights, rows);
  list->SetGenerator(&source);
  // Offsets are absolute positions, not steps: 0,300,100 visits 300 and then goes back to 100. The
  // list and its row pool carry over from one to the next, so the order affects which rows are
  // created and released.
  for (float y : scroll) {
    content->gameObject()->transform().localPosition.y = y;
    stage.Frames(1);
    json shown = json::array();
    // Entries can hold a null row, which is left out of the output.
    for (auto& [index, row] : list->createdObjects)
      if (row) shown.push_back(json::array({index, Round(row->gameObject()->transform().localPosition.y)}));
    Print({{"scroll", Round(y)},
           {"rows", shown},
           {"displayedMin", Round(list->displayedMin)},
           {"displayedMax", Round(list->displayedMax)},
           {"created", std::exchange(source.created, {})},
           {"released", std::exchange(source.released, {})},
           {"errors", errors.Take()}});
  }
  return 0;
}

// Feeds one frame of mouse input and runs it.
void Pointer(Stage& stage, engine::TouchPhase phase, engine::Vector2 at) {
  engine::Input::Feed({{engine::InputEvent::MouseAt(phase, at)}});
  stage.Frames(1);
}

// Builds a scroll rect with one child per item width and the snap component on top, then turns
// script tokens into calls on the snap or into mouse input. The option checks made after the stage
// exists still come before any output.
int Snap(const Options& o) {
  if (!o.positional.empty()) throw BadInput("unexpected argument " + o.positional[0]);
  const std::vector<float> items = Numbers(o.Need("--items"), ',', "--items");
  const float width = Number(o.Need("--viewport"), "--viewport");
  if (width <= 0) throw BadInput("--viewport must be above 0");
  for (float w : items)
    if (w < 0) throw BadInput("item widths must not be negative");
  const auto tokens = Tokens(o.Need("--script"));

  Stage stage;
  engine::EventSystem::current().pixelDragThreshold = 0;  // the drag begins in its press frame
  RectTransform* widget = stage.Rect("snap", stage.canvas, {width, 600});
  auto* scroll = widget->gameObject()->AddComponent<engine::ScrollRect>();
  widget->gameObject()->AddComponent<engine::UIImage>();
  scroll->content = stage.Rect("content", widget->gameObject(), {0, 0});
  // Children are added in the order of --items, so item0 is the first width given.
  for (size_t i = 0; i < items.size(); ++i)
    stage.Rect("item" + std::to_string(i), scroll->content->gameObject(), {items[i], 400});
  auto* snap = widget->gameObject()->AddComponent<ZarnModule::HorizontalScrollRectSnap>();
  snap->UseScreenSpacing = o.Has("--screen-spacing");
  if (o.Has("--dots")) {
    const auto di = Numbers(o.Need("--dots"), ',', "--dots");
    // Only the dot size has to be positive; the interval may be zero or negative.
    if (di.size() != 2 || di[0] <= 0) throw BadInput("--dots is D,I with D above 0");
    // D is used for both width and height, so the dots are square.
    snap->ActiveIcon = std::make_shared<engine::Sprite>(engine::Sprite{"dotOn", di[0], di[0]});
    snap->DeactiveIcon = std::make_shared<engine::Sprite>(engine::Sprite{"dotOff", di[0], di[0]});
    // The alignment first: a dot row laid out while disabled stays inactive.
    const std::string align = o.ValueOr("--align", "bottom");
    if (align != "top" && align != "bottom") throw BadInput("--align is top or bottom");
    snap->SetItemIndicatorAlign(align == "top" ? ZarnModule::ITEM_INDICATOR_ALIGN::TOP : ZarnModule::ITEM_INDICATOR_ALIGN::BOTTOM);
    snap->SetIndicatorInterval(di[1]);
    if (o.Has("--offset")) snap->SetIndicatorOffset(Number(o.Need("--offset"), "--offset"));
  } else if (o.Has("--align") || o.Has("--offset")) {
    // Options that would have no effect without dots are refused instead of being silently
    // ignored.
    throw BadInput("--align and --offset need --dots");
  }
  std::vector<int> changes;
  // Subscribed before the first frame, so that a change raised in that frame is listed in the
  // start line.
  snap->OnChangeItem().Add({nullptr, "tool"}, [&](int i, RectTransform*) { changes.push_back(i); });

  auto line = [&](const std::string& token) {
    json offsets = json::array(), dots = json::array();
    // Positions are measured from the first item, which is therefore at 0, so they show the
    // spacing between items and not the scroll position. With no items the loop body never runs
    // and front() is not called.
    for (RectTransform* item : snap->items())
      offsets.push_back(Round(item->anchoredPosition().x - snap->items().front()->anchoredPosition().x));
    // Inactive icons are skipped, so the dots listed can be fewer than the icons the widget holds.
    for (engine::UIImage* icon : snap->icons())
      if (icon->gameObject()->activeSelf())
        dots.push_back({{"x", Round(icon->rectTransform()->anchoredPosition().x)},
                        {"sprite", icon->sprite ? json(icon->sprite->name) : json(nullptr)}});
    const auto& items = snap->items();
    // The target is looked up by pointer to print its position in the list; a target that is not
    // among the items prints as null.
    const auto at = std::find(items.begin(), items.end(), snap->target());
    RectTransform* indicator = snap->indicator();
    json ind = indicator ? json{{"active", indicator->gameObject()->activeSelf()},
                                {"anchor", Pair(indicator->anchorMin)},
                                {"position", Pair(indicator->anchoredPosition())}}
                         : json(nullptr);
    Print({{"token", token},
           {"content", Round(scroll->content->anchoredPosition().x)},
           {"target", at == items.end() ? json(nullptr) : json(at - items.begin())},
           {"index", snap->lastIndex},
           {"padding", json::array({snap->layout()->padding.left, snap->layout()->padding.right})},
           {"spacing", Round(snap->layout()->spacing)},
           {"offsets", offsets},
           {"changes", std::exchange(changes, {})},
           {"dots", dots},
           {"indicator", ind}});
  };
  // The middle of the 1080 x 1920 screen, where every drag is pressed.
  const engine::Vector2 centre{540, 960};
  stage.Run(
      tokens,
      [&](const std::string& t) -> std::function<void()> {
        // A trailing "!" sets the flag handed to the snap call. Steps run after this parser has
        // returned, so values made here are captured by copy, while references reach only Snap's
        // own locals, which outlive the run.
        if (t == "prev" || t == "prev!") return [&, now = t.back() == '!'] { snap->Prev(now); };
        if (t == "next" || t == "next!") return [&, now = t.back() == '!'] { snap->Next(now); };
        if (t.starts_with("move")) {
          const bool now = t.back() == '!';
          // Cuts off the four letters and the optional "!": "move3!" has 6 characters, so 6 - 4 -
          // 1 = 1 is kept, "3". A bare "move" leaves an empty text, which Whole rejects. The index
          // is not compared with the item count.
          const int index = Whole(t.substr(4, t.size() - 4 - (now ? 1 : 0)), "move");
          return [&, now, index] { snap->Move(index, now); };
        }
        if (t.starts_with("drag")) {
          const auto ds = Numbers(t.substr(4), ',', "drag");
          if (ds.size() != 2 || ds[1] < 0 || ds[1] > 3600) throw BadInput("drag: '" + t + "' is drag<dx>,<s>");
          // At least one frame follows the press, so that drag100,0 still gets its release.
          const int n = std::max(1, static_cast<int>(std::lround(ds[1] * 60)));
          return [&, dx = ds[0], n] {
            Pointer(stage, engine::TouchPhase::Began, centre);
            // Moves in equal parts and releases at the full distance in the last frame. For
            // drag-300,0.05 n is 3: press at x 540, move to 440 and 340, release at 240, four
            // frames in all.
            for (int i = 1; i <= n; ++i)
              Pointer(stage, i == n ? engine::TouchPhase::Ended : engine::TouchPhase::Moved,
                      {centre.x + dx * static_cast<float>(i) / static_cast<float>(n), centre.y});
          };
        }
        // The empty function tells Stage::Run that the token is unknown.
        return {};
      },
      line);
  return 0;
}

struct GridListener : engine::Component, ZarnModule::IScrollRectLevel {
  // Calls in the order they arrive, as arrays of name and arguments; PageGrid empties it with
  // every line.
  json calls = json::array();
  void OnUpdatePage(int page, RectTransform* rt) override {
    calls.push_back({"OnUpdatePage", page, rt->gameObject()->name()});
  }
  void OnUpdateLevel(int page, int level, RectTransform*) override { calls.push_back({"OnUpdateLevel", page, level}); }
};

// Describes this one object only; PageGrid adds the children to the result.
json Tree(engine::GameObject* go) {
  return {{"name", go->name()}, {"active", go->activeSelf()}};
}

// Applies each token as a rebuild of the same grid, so pages made for one token are still there
// for the next and the output shows how they are reused.
int PageGrid(const Options& o) {
  if (!o.positional.empty()) throw BadInput("unexpected argument " + o.positional[0]);
  const auto tokens = Tokens(o.Need("--script"));
  std::vector<std::vector<int>> rebuilds;
  for (const std::string& t : tokens) {
    const auto v = Numbers(t, ',', "token");
    if (v.size() != 3) throw BadInput("token '" + t + "' is pages,cols,rows");
    std::vector<int> n;
    for (float x : v) {
      // Numbers returns floats, so whole values are checked here before the cast. Zero and
      // negative counts pass and reach Rebuild as given.
      if (x != std::floor(x) || std::abs(x) > 1000) throw BadInput("token '" + t + "' needs whole counts up to 1000");
      n.push_back(static_cast<int>(x));
    }
    rebuilds.push_back(n);
  }

  Stage stage;
  RectTransform* widget = stage.Rect("grid", stage.canvas, {1080, 1200});
  auto* scroll = widget->gameObject()->AddComponent<engine::ScrollRect>();
  scroll->content = stage.Rect("content", widget->gameObject(), {0, 0});
  auto* snap = widget->gameObject()->AddComponent<ZarnModule::HorizontalScrollRectSnap>();
  auto* grid = widget->gameObject()->AddComponent<ZarnModule::ScrollRectLevel>();
  RectTransform* level = stage.Rect("LevelButton", nullptr, {200, 200});
  // Inactive and without a parent, the template stands apart from the canvas tree that the widgets
  // live in.
  level->gameObject()->SetActive(false);
  level->gameObject()->AddComponent<engine::UIImage>();
  grid->SetLevelTemplate(level);
  auto* listenerGo = stage.world.CreateGameObject("Listener");
  auto* listener = listenerGo->AddComponent<GridListener>();
  // The grid is given the game object that carries the listener, not the component itself.
  grid->EventListener = listenerGo;

  auto line = [&](const std::string& token) {
    json pages = json::array();
    // Walks the whole page pool, not just the pages in use, so the active flags are what tells
    // them apart. Below a page come its rows, then their columns.
    for (RectTransform* page : grid->pagePool()) {
      json p = Tree(page->gameObject()), rows = json::array();
      for (engine::Transform* row : page->gameObject()->transform().children()) {
        json r = Tree(row->gameObject()), cols = json::array();
        for (engine::Transform* col : row->children()) {
          json c = Tree(col->gameObject());
          // A column's first child is taken as its level button; a column without children prints
          // null.
          c["level"] = col->childCount() ? json(col->GetChild(0)->gameObject()->name()) : json(nullptr);
          cols.push_back(c);
        }
        r["cols"] = cols;
        rows.push_back(r);
      }
      p["rows"] = rows;
      pages.push_back(p);
    }
    // The list is replaced with an explicit empty array because a default json value is null, and
    // a rebuild without calls would then print null instead of [].
    Print({{"token", token}, {"pages", pages}, {"calls", std::exchange(listener->calls, json::array())}, {"items", snap->items().size()}});
  };
  stage.Frames(1);
  line("start");
  // Runs no frame between a rebuild and its line, so the output is the state Rebuild itself
  // leaves. For that reason the loop does not go through Stage::Run, and wait tokens are not
  // accepted here.
  for (size_t i = 0; i < tokens.size(); ++i) {
    grid->Rebuild(rebuilds[i][0], rebuilds[i][1], rebuilds[i][2]);
    line(tokens[i]);
  }
  return 0;
}

// Splits at the first x: "1080x1920" gives 1080 and 1920. A second x stays in the height text and
// makes Whole throw, as does a missing side.
std::pair<int, int> Size(const std::string& text, const std::string& what) {
  const auto x = text.find('x');
  if (x == std::string::npos) throw BadInput(what + ": '" + text + "' is WxH");
  const int w = Whole(text.substr(0, x), what), h = Whole(text.substr(x + 1), what);
  if (w <= 0 || h <= 0 || w > 100000 || h > 100000) throw BadInput(what + ": '" + text + "' is out of range");
  return {w, h};
}

// Checks that there are four numbers but not how they relate to the screen size.
engine::Rect SafeRect(const std::string& text, const std::string& what) {
  const auto v = Numbers(text, ',', what);
  if (v.size() != 4) throw BadInput(what + ": '" + text + "' is x,y,w,h");
  return {v[0], v[1], v[2], v[3]};
}

// Drives the safe-area components through the global screen and application settings, and reads
// their result from the anchors of the rect they sit on.
int SafeArea(const Options& o) {
  if (!o.positional.empty()) throw BadInput("unexpected argument " + o.positional[0]);
  const auto [w, h] = Size(o.Need("--screen"), "--screen");
  const auto tokens = Tokens(o.Need("--script"));
  const std::string platform = o.ValueOr("--platform", "android");
  if (platform != "android" && platform != "iphone") throw BadInput("--platform is android or iphone");

  Stage stage;
  auto& screen = engine::Screen::Settings();
  // Building a Stage sets the screen to 1080 x 1920, so the requested size has to be written after
  // it.
  screen.width = w;
  screen.height = h;
  if (o.Has("--safe")) {
    screen.hasSafeArea = true;
    screen.safeArea = SafeRect(o.Need("--safe"), "--safe");
  }
  auto& app = engine::Application::Settings();
  // Platform and editor flag are set before the components are added, so that these find them in
  // place from their first moment.
  app.platform = platform == "iphone" ? engine::RuntimePlatform::IPhonePlayer : engine::RuntimePlatform::Android;
  app.isEditor = o.Has("--editor");
  RectTransform* rt = stage.Rect("SafeArea", stage.canvas, {0, 0});
  auto* area = rt->gameObject()->AddComponent<ZarnModule::Utility::ExtensibleSafeArea>();
  area->fakeNotch = o.Has("--fake-notch");
  if (o.Has("--notch")) {
    const auto tb = Numbers(o.Need("--notch"), ',', "--notch");
    if (tb.size() != 2) throw BadInput("--notch is TOP,BOTTOM");
    auto* notch = rt->gameObject()->AddComponent<ZarnModule::Utility::IosNotchOffsetSafeAreaExtension>();
    notch->topRatioOffset = tb[0];
    notch->bottomRatioOffset = tb[1];
  }
  if (o.Has("--portrait")) rt->gameObject()->AddComponent<ZarnModule::Utility::PortraitSafeArea>();

  auto line = [&](const std::string& token) {
    Print({{"token", token}, {"anchorMin", Pair(rt->anchorMin)}, {"anchorMax", Pair(rt->anchorMax)}});
  };
  stage.Run(
      tokens,
      [&](const std::string& t) -> std::function<void()> {
        if (t.starts_with("resize")) {
          const auto [nw, nh] = Size(t.substr(6), "resize");
          // Only writes the settings and runs no frame, so the line for this token comes before
          // any reaction in a tick; a following f or w token shows it.
          return [&screen, nw, nh] {
            screen.width = nw;
            screen.height = nh;
          };
        }
        if (t.starts_with("safe")) {
          return [&screen, r = SafeRect(t.substr(4), "safe")] {
            // Also turns the safe area on, so the token works when --safe was not given.
            screen.hasSafeArea = true;
            screen.safeArea = r;
          };
        }
        return {};
      },
      line);
  return 0;
}

// Sends pointer events straight to the button's handlers and prints the shadow offset after each
// step. Frame and wait tokens between them sample the movement over time.
int ShadowPress(const Options& o) {
  if (!o.positional.empty()) throw BadInput("unexpected argument " + o.positional[0]);
  const auto d = Numbers(o.Need("--distance"), ',', "--distance");
  if (d.size() != 2) throw BadInput("--distance is X,Y");
  const float fade = Number(o.Need("--fade"), "--fade");
  if (fade < 0) throw BadInput("--fade must not be negative");
  const auto tokens = Tokens(o.Need("--script"));

  Stage stage;
  RectTransform* rt = stage.Rect("Button", stage.canvas, {400, 160});
  rt->gameObject()->AddComponent<engine::UIImage>();
  auto* shadow = rt->gameObject()->AddComponent<engine::Shadow>();
  shadow->effectDistance = {d[0], d[1]};
  rt->gameObject()->AddComponent<engine::Button>()->colors.fadeDuration = fade;
  rt->gameObject()->AddComponent<ZarnModule::SelectableEffectShadow>();
  // One event object, never filled in, serves every delivery.
  engine::PointerEventData e;
  // Runs `deliver` in the input phase of one new frame.
  auto inFrame = [&](std::function<void()> deliver) {
    // The hook must be removed after its frame, or the same event would be delivered again in
    // every later one. Going through the input phase gives the handlers their call within a tick,
    // as opposed to between two.
    const int key = stage.world.AddFrameHook(engine::FramePhase::Input, std::move(deliver));
    stage.Frames(1);
    stage.world.RemoveFrameHook(key);
  };
  engine::GameObject* go = rt->gameObject();
  auto line = [&](const std::string& token) { Print({{"token", token}, {"offset", Pair(shadow->effectDistance)}}); };
  stage.Run(
      tokens,
      [&](const std::string& t) -> std::function<void()> {
        // The event goes to the handlers without a hit test or a check of the order, so a script
        // may send "up" without "down".
        if (t == "enter")
          return [&] { inFrame([&] { engine::ExecuteHierarchy<engine::IPointerEnterHandler>(go, [&](auto& h) { h.OnPointerEnter(e); }); }); };
        if (t == "down")
          return [&] { inFrame([&] { engine::ExecuteHierarchy<engine::IPointerDownHandler>(go, [&](auto& h) { h.OnPointerDown(e); }); }); };
        if (t == "up")
          return [&] { inFrame([&] { engine::ExecuteHierarchy<engine::IPointerUpHandler>(go, [&](auto& h) { h.OnPointerUp(e); }); }); };
        if (t == "exit")
          return [&] { inFrame([&] { engine::ExecuteHierarchy<engine::IPointerExitHandler>(go, [&](auto& h) { h.OnPointerExit(e); }); }); };
        return {};
      },
      line);
  return 0;
}

}  // namespace

int RunUi(const Args& args) {
  using W = kit::Word;
  // A word lists its name, kind and help, then optionally whether it is required and its allowed
  // choices. The parser callbacks and the chosen pointer refer into this table, so it must not be
  // moved or changed after Declare.
  static const std::vector<kit::Command> canvas = {
      {"autolist", "Rows of repeating heights in a scroll view, scrolled to each offset",
       {{"ROWS", W::kPositional, "number of rows", true},
        {"--view", W::kValue, "view height", true},
        {"--height", W::kValue, "one row height"},
        {"--heights", W::kValue, "row heights a,b,... (repeating)"},
        {"--scroll", W::kValue, "scroll offsets y1,y2,...", true}},
       &AutoList},
      {"snap", "A snapping horizontal list with optional page dots",
       {{"--items", W::kValue, "item widths w1,w2,...", true},
        {"--viewport", W::kValue, "viewport width", true},
        {"--screen-spacing", W::kFlag, "space items by the screen width"},
        {"--dots", W::kValue, "dot size and spacing D,I"},
        {"--align", W::kValue, "dots at the top or bottom", false, {"top", "bottom"}},
        {"--offset", W::kValue, "dots offset"},
        {"--script", W::kValue, "tokens", true}},
       &Snap},
      {"pagegrid", "Page grids of p,c,r (pages, columns, rows)", {{"--script", W::kValue, "tokens", true}}, &PageGrid},
      {"safearea", "The safe-area fitter on a screen",
       {{"--screen", W::kValue, "screen WxH", true},
        {"--safe", W::kValue, "safe area x,y,w,h"},
        {"--platform", W::kValue, "platform", false, {"android", "iphone"}},
        {"--editor", W::kFlag, "run as the editor"},
        {"--fake-notch", W::kFlag, "fake a notch"},
        {"--notch", W::kValue, "notch TOP,BOTTOM"},
        {"--portrait", W::kFlag, "add the portrait fitter"},
        {"--script", W::kValue, "tokens", true}},
       &SafeArea},
      {"shadow", "A button's shadow that moves on press",
       {{"--distance", W::kValue, "shadow offset X,Y", true},
        {"--fade", W::kValue, "colour fade seconds", true},
        {"--script", W::kValue, "tokens", true}},
       &ShadowPress},
  };
  auto app = cli::Make("ui", "UI widgets driven by a script, one JSON line per token");
  app->require_subcommand(1);
  // Filled by the callback of the selected command during cli::Parse, together with chosen, and
  // empty before that.
  kit::Options parsed;
  const kit::Command* chosen = nullptr;
  for (const kit::Command& c : canvas) kit::Declare(*app, c, parsed, chosen);
  // The list must be returned by reference: a temporary would be gone after this loop, leaving the
  // callbacks with dangling pointers.
  for (const kit::Command& c : UiKitCommands()) kit::Declare(*app, c, parsed, chosen);
  if (auto code = cli::Parse(*app, args)) return *code;
  try {
    // Not null here, because a subcommand is required and its callback has run by the time parsing
    // succeeds.
    return chosen->run(parsed);
  } catch (const BadInput& e) {
    // A successful parse needs a subcommand, so args is not empty at this point.
    std::fprintf(stderr, "ui %s: %s\n", args[0].c_str(), e.what());
    return 2;
  }
}

}  // namespace tools
