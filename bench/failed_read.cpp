// A failed read of a pack of N empty levels: the reader builds N level holders, then a bad bool
// at the pack's end fails the read and every holder leaves the world's pool again. The time per
// level should stay flat as N grows (the complexity line reports it).
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/world.h"
#include "foundation/data/context_holder.h"
#include "puzzle/data/data_builder.h"

namespace {

std::string Varint(std::size_t v) {
  std::string out;
  for (; v >= 0x80; v >>= 7) out.push_back(static_cast<char>(v | 0x80));
  out.push_back(static_cast<char>(v));
  return out;
}

// Root { packs: Package { levels: {} x n, onSale: 2 } }.
std::string FailingResource(std::size_t n) {
  std::string pack;
  for (std::size_t i = 0; i < n; ++i) pack += std::string("\x62\x00", 2);
  pack += "\x48\x02";
  return "\x12" + Varint(pack.size()) + pack;
}

void BM_FailedReadUnwinding(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  const std::string bytes = FailingResource(n);
  engine::World world;  // the pool the holders join
  for (auto _ : state) {
    try {
      Data::DataBuilder::Deserialize<Data::Root>(bytes);
      state.SkipWithError("the read did not fail");
    } catch (const Data::DataFormatError&) {
    }
    if (!ContextPool::list().empty()) state.SkipWithError("holders were left in the pool");
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * n));
  state.SetComplexityN(static_cast<std::int64_t>(n));
}
// Several runs even of the largest read, so that its first touch of fresh memory does not skew the fit.
BENCHMARK(BM_FailedReadUnwinding)
    ->RangeMultiplier(4)
    ->Range(1 << 12, 1 << 20)
    ->MinTime(1.0)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

}  // namespace
