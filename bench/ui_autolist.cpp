// The auto-sized list's pass over 100,000 rows of mixed heights: a jump from the top to the
// bottom and back, and a steady scroll by one row a frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"
#include "presentation/widgets/vertical_auto_content.h"

namespace {

using engine::RectTransform;

constexpr int kRows = 100000;

// Serves as both the data source and the row pool of the list, so that scrolling can reuse rows
// instead of creating objects.
struct Rows : ZarnModule::Utility::IAutoContentGenerator {
  engine::World& world;
  std::vector<float> heights;
  std::vector<RectTransform*> pool;
  float total = 0;
  explicit Rows(engine::World& w) : world(w) {
    // The test for 7 comes first, so row 21 is 120 high although it also divides by 3. The heights
    // start 120, 70, 70, 40.
    for (int i = 0; i < kRows; ++i) heights.push_back(i % 7 == 0 ? 120.0f : i % 3 == 0 ? 40.0f : 70.0f);
    // The sum is 6,857,140. Whole numbers of this size are exact in a float, so the total carries
    // no rounding error.
    for (float h : heights) total += h;
  }
  void OnRelease(RectTransform* row) override {
    row->gameObject()->SetActive(false);
    pool.push_back(row);
  }
  // Hands out the row released last and creates an object only when the pool is empty.
  RectTransform* OnInstantiate() override {
    if (!pool.empty()) {
      RectTransform* r = pool.back();
      pool.pop_back();
      return r;
    }
    return world.CreateGameObject("row")->AddComponent<RectTransform>();
  }
  // Left empty so the benchmarks measure the list's own pass and not the filling of rows.
  void OnUpdateItemInfo(int, RectTransform*) override {}
  float GetTotalSize() override { return total; }
  // An index outside the list has size 0, which keeps a probe past either end from reading beyond
  // the vector.
  float GetSize(int index) override { return index >= 0 && index < kRows ? heights[static_cast<size_t>(index)] : 0; }
};

// The world is declared before the rows because they keep a reference to it. The two pointers
// refer to objects the world holds.
struct ListWorld {
  engine::World world;
  Rows rows{world};
  ZarnModule::Utility::VerticalAutoContent* list;
  engine::Transform* content;
  ListWorld() {
    auto* canvas = world.CreateGameObject("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<engine::Canvas>();
    auto* view = world.CreateGameObject("view", canvas)->AddComponent<RectTransform>();
    view->SetSizeDelta({1000, 1200});
    auto* c = world.CreateGameObject("content", view->gameObject())->AddComponent<RectTransform>();
    content = &c->gameObject()->transform();
    list = c->gameObject()->AddComponent<ZarnModule::Utility::VerticalAutoContent>();
    list->viewRectTransform = view;
    list->SetGenerator(&rows);
    // The first fill happens here, outside the timed loops.
    list->UpdateItems();
  }
};

void BM_AutoListJump(benchmark::State& state) {
  ListWorld w;
  bool bottom = false;
  for (auto _ : state) {
    bottom = !bottom;
    // The view is 1200 high, so at the bottom it ends 100 short of the content's end: 6,857,140 -
    // 1300 + 1200 = 6,857,040.
    w.content->localPosition.y = bottom ? w.rows.total - 1300 : 0;
    w.list->UpdateItems();
  }
  benchmark::DoNotOptimize(w.list->displayedMax);
}
BENCHMARK(BM_AutoListJump)->Unit(benchmark::kMillisecond);

void BM_AutoListSteadyScroll(benchmark::State& state) {
  ListWorld w;
  int first = 0;
  float y = 0;
  for (auto _ : state) {
    // Moves by the height of the row just passed, so y is the top of row first after the
    // increment: 120 for row 1, then 190 for row 2.
    y += w.rows.heights[static_cast<size_t>(first)];
    // Turns back with 100 rows left. They are at least 40 high each, so 4000 in all, and the 1200
    // view never runs past the end. The jump to the top comes once in 99,900 frames.
    if (++first >= kRows - 100) {
      first = 0;
      y = 0;
    }
    w.content->localPosition.y = y;
    w.list->UpdateItems();
  }
  benchmark::DoNotOptimize(w.list->displayedMax);
}
BENCHMARK(BM_AutoListSteadyScroll);

}  // namespace
