// Ribbons around a 60 x 60 block field with a 15 x 15 lattice of one-cell holes: one group
// labelled 8-way, 225 holes labelled 4-way, 226 walks and one merged mesh.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/world.h"
#include "presentation/legacy_kit/omb_random.h"

namespace {

void BM_BlockFieldOutline(benchmark::State& state) {
  engine::World world;
  std::vector<OmbCommon::Point> blocks;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 60; ++x)
      if (x % 4 != 1 || y % 4 != 1) blocks.push_back({x, y});
  size_t vertices = 0;
  for (auto _ : state) {
    auto mesh = OmbCommon::OmbTool::CreateBoundMeshFromBlocks(
        blocks, 1, 0, 0.2f, 0.1f, 1, OmbCommon::LineOffset::Outer, OmbCommon::LineOffset::Inner);
    vertices = mesh->vertices.size();
    benchmark::DoNotOptimize(mesh);
  }
  state.counters["vertices"] = static_cast<double>(vertices);
}
BENCHMARK(BM_BlockFieldOutline)->Unit(benchmark::kMillisecond);

}  // namespace
