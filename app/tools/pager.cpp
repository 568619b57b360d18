// pipepuzzle-tools pager sim PAGES [--recycled] [--grid WxH] [--enable-below N] --script "..."
//   a paged scroller on the default screen under a toolkit camera (page width 1080): PAGES
//   authored pages, or (--recycled) three recycled ones with PageCount = PAGES. --grid: level
//   packages of W x H levels of size (100, 100) with margins (10, 10); the listener enables
//   levels whose index is below N (default all).
//   Tokens (no frame): p<v> / r<v> set the area's value, then press / release the background;
//   v<v> sets it; c<i> ChangePage(i, true, 0.5); j<i> ChangePage(i, false, 0); n<k> PageCount;
//   next; prev. w<s> runs round(s x 60) frames of 1/60 s.
//   After one frame a line for token "start", then one per token:
//   {"token", "page", "value", "tweening", "calls", "pages": [{"name", "active", "x", "levels"}]}.
// Bad input exits 2 with a one-line reason.
#include <climits>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "app/tools/cli.h"
#include "app/tools/motion_args.h"
#include "app/tools/tools.h"
#include "engine/core/world.h"
#include "presentation/widgets/paged_scroller.h"

namespace tools {

namespace {

using motion::Round6;
constexpr float kDt = 1.0f / 60;
// kMaxGrid bounds each side by itself, so a package can reach 100 x 100 = 10,000 levels.
constexpr int kMaxPages = 1000, kMaxGrid = 100;
// A wait of 600 s is 36,000 frames; kMaxValue bounds the area's value in both directions.
constexpr float kMaxWait = 600, kMaxValue = 1e6f;

// Records the scroller's calls between two lines.
class Listener : public engine::Component, public IScrollLevel {
 public:
  // Grows with each callback until the line printer takes it and leaves an empty array.
  nlohmann::ordered_json calls = nlohmann::ordered_json::array();
  int enableBelow = INT_MAX;
  Listener() {
    OnMessage("OnCompleteSwipe", [this](const std::any& arg) {
      // The pointer form of any_cast gives null for another type instead of throwing, and such a
      // message is recorded as -1.
      const int* v = std::any_cast<int>(&arg);
      calls.push_back({"OnCompleteSwipe", v ? *v : -1});
    });
  }
  void OnChangedPage(PagedScroller*, engine::GameObject* page, int index) override {
    calls.push_back({"OnChangedPage", page ? page->name() : "", index});
  }
  void OnUpdatePage(PagedScroller*, engine::GameObject* page, int index) override {
    calls.push_back({"OnUpdatePage", page ? page->name() : "", index});
  }
  void OnUpdateLevel(PagedScroller*, engine::GameObject*, int pageIndex, int levelIndex, bool& enable) override {
    // The flag is recorded as it came in, before the next line replaces it, so the output shows
    // the scroller's own value and not the listener's answer.
    calls.push_back({"OnUpdateLevel", pageIndex, levelIndex, enable});
    enable = levelIndex < enableBelow;
  }
};

// Turns the optional into a bool so parsing and range tests can share one condition; out keeps its
// old value on failure.
bool Int(const std::string& text, int& out) {
  auto v = motion::Integer(text);
  if (!v) return false;
  out = *v;
  return true;
}

}  // namespace

int RunPager(const Args& args) {
  auto app = cli::Make("pager", "A paged scroller one screen (1080) a page, driven by a script.");
  app->require_subcommand(1);
  auto* sim = app->add_subcommand("sim", "one JSON line for \"start\" and one a token");
  int count = 0, enableBelow = INT_MAX;
  bool recycled = false;
  std::string grid, script;
  sim->add_option("PAGES", count, "authored pages, or the recycled pages' count")->required()->check(cli::Between(0, kMaxPages));
  sim->add_flag("--recycled", recycled, "three recycled pages instead of authored ones");
  sim->add_option("--grid", grid, "level packages of W x H levels")->type_name("WxH");
  sim->add_option("--enable-below", enableBelow, "levels below this index are enabled (default all)")
      ->check(cli::Between(INT_MIN, INT_MAX));
  sim->add_option("--script", script, "tokens p<v> r<v> v<v> c<i> j<i> n<k> next prev w<s>")->required();
  if (auto code = cli::Parse(*app, args)) return *code;
  // Zero stands for no grid, and the later tests of gridW rely on it.
  int gridW = 0, gridH = 0;
  if (!grid.empty()) {
    // Splits at the first x: "3x4" gives 3 and 4, while "3x4x5" leaves "4x5", which is not an
    // integer and is refused.
    const auto x = grid.find('x');
    if (x == std::string::npos || !Int(grid.substr(0, x), gridW) || !Int(grid.substr(x + 1), gridH) || gridW < 1 ||
        gridH < 1 || gridW > kMaxGrid || gridH > kMaxGrid)
      return cli::Fail(*sim, "--grid: '" + grid + "' is not WxH with each 1.." + std::to_string(kMaxGrid));
  }
  std::vector<std::string> tokens;
  std::istringstream in(script);
  // Splitting on whitespace yields no empty tokens, so reading t[0] below is valid.
  for (std::string w; in >> w;) tokens.push_back(w);
  // Every token is checked before the run.
  for (const auto& t : tokens) {
    // Whole words are tested first; otherwise "prev" would be read as p with the value "rev" and
    // refused.
    if (t == "next" || t == "prev") continue;
    const char op = t[0];
    const std::string rest = t.substr(1);
    int n = 0;
    const auto v = motion::Number(rest);
    // Page indexes for c and j may be any int, so a script can ask for a page outside the range;
    // only the page count of n is bounded.
    const bool ok = (op == 'p' || op == 'r' || op == 'v') ? v && std::fabs(*v) <= kMaxValue
                    : op == 'w'                           ? v && *v >= 0 && *v <= kMaxWait
                    : op == 'n'                           ? Int(rest, n) && n >= 0 && n <= kMaxPages
                    : (op == 'c' || op == 'j')            ? Int(rest, n)
                                                          : false;
    if (!ok) return cli::Fail(*sim, "--script: bad token '" + t + "'");
  }

  engine::World world;
  auto* camGo = world.CreateGameObject("Camera");
  camGo->tag = "MainCamera";
  camGo->AddComponent<engine::Camera>();
  auto* kit = camGo->AddComponent<engine::SpriteKitCamera>();

  auto* listenerGo = world.CreateGameObject("listener");
  auto* listener = listenerGo->AddComponent<Listener>();
  listener->enableBelow = enableBelow;

  auto* go = world.CreateGameObject("Scroller");
  // Kept inactive while its parts are connected, so the scroller is activated with the camera,
  // listener and pages already set.
  go->SetActive(false);
  go->AddComponent<engine::BoxCollider>();
  auto* area = go->AddComponent<engine::SpriteKitScrollableArea>();
  auto* content = world.CreateGameObject("content");
  content->transform().SetParent(&go->transform(), false);
  area->contentContainer = content;
  auto* pager = go->AddComponent<PagedScroller>();
  pager->pageCamera = kit;
  pager->eventListener = listenerGo;
  // Decides between authored and recycled pages, and must agree with the list the line printer
  // reads.
  pager->designInEditor = !recycled;
  if (gridW > 0) {
    pager->useLevelPackage = true;
    pager->packageWidth = gridW;
    pager->packageHeight = gridH;
    pager->levelSize = {100, 100};
    pager->packageMargin = {10, 10};
  }
  // Authored pages are added in index order before activation; a count of 0 adds none.
  if (!recycled)
    for (int i = 0; i < count; ++i) {
      auto* page = world.CreateGameObject("Authored" + std::to_string(i));
      page->transform().SetParent(&content->transform(), false);
      pager->customPages.push_back(page);
    }
  go->SetActive(true);
  // A recycled scroller gets its count as a number, after activation, since it has no authored
  // pages to go by.
  if (recycled) pager->SetPageCount(count);

  // Prints the state as it stands without running a frame, so a change that needs frames shows
  // only after a w token.
  auto line = [&](const std::string& token) {
    nlohmann::ordered_json out;
    out["token"] = token;
    out["page"] = pager->PageIndex();
    out["value"] = Round6(area->Value());
    out["tweening"] = pager->IsTweening();
    // The exchange hands over the calls and leaves a fresh array, so a call appears on one line
    // only.
    out["calls"] = std::exchange(listener->calls, nlohmann::ordered_json::array());
    auto pages = nlohmann::ordered_json::array();
    for (auto* page : recycled ? pager->pages() : pager->designPages()) {
      nlohmann::ordered_json p;
      p["name"] = page->name();
      p["active"] = page->activeSelf();
      p["x"] = Round6(page->transform().localPosition.x);
      auto levels = nlohmann::ordered_json::array();
      // Without a grid, or on a page with no PackagePage, "levels" stays an empty array;
      // references that no longer resolve are skipped.
      if (auto* package = page->GetComponent<PackagePage>(); package && gridW > 0)
        for (auto& ref : package->levels)
          if (auto* level = ref.Get()) {
            const engine::Vector3 at = level->transform().localPosition;
            levels.push_back({{"x", Round6(at.x)}, {"y", Round6(at.y)}, {"z", Round6(at.z)}, {"active", level->activeSelf()}});
          }
      p["levels"] = levels;
      pages.push_back(p);
    }
    out["pages"] = pages;
    std::printf("%s\n", out.dump().c_str());
  };

  // One frame runs before the first line, so "start" shows the scroller after its first update.
  world.Tick(kDt);
  line("start");
  // Read after that frame; when it is null, p and r still set the value but raise no event.
  engine::SpriteKitUIItem* background = area->backgroundUIItem.Get();
  for (const auto& t : tokens) {
    const char op = t[0];
    const std::string rest = t.substr(1);
    if (t == "next") pager->GoToNextPage();
    else if (t == "prev") pager->GoToPrevPage();
    else if (op == 'p' || op == 'r' || op == 'v') {
      // The number was checked before the run, so it is dereferenced directly. The value is set
      // before the event, so press and release handlers see the new position.
      area->SetValue(*motion::Number(rest));
      if (op == 'p' && background) background->OnDown.Raise(background);
      if (op == 'r' && background) background->OnRelease.Raise(background);
    } else if (op == 'w') {
      // Rounded to the nearest frame: w0.5 runs 30, and w0.001 comes to 0.06 and runs none.
      const int frames = static_cast<int>(std::lround(*motion::Number(rest) * 60));
      for (int f = 0; f < frames; ++f) world.Tick(kDt);
    } else {
      // Only c, j and n get this far, and their integers have already passed the check.
      int n = 0;
      Int(rest, n);
      // c starts a 0.5 s tween, about 30 frames, so its own line shows the beginning of the move;
      // j asks for no animation.
      if (op == 'c') pager->ChangePage(n, true, 0.5f);
      else if (op == 'j') pager->ChangePage(n, false, 0);
      else pager->SetPageCount(n);
    }
    line(t);
  }
  return 0;
}

}  // namespace tools
