// Reads a generated level data resource of 2,000 levels (5x5 to 15x15 boards) with the game's
// reader and with the protoc-generated parser of the same schema, then prints the ratio.
// The game's reader keeps the data's merge and failure rules and builds the record tree with its
// saved-record holders; the goal is a reader at least as fast as the generated parser.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <set>

#include "engine/core/world.h"
#include "foundation/data/context_holder.h"
#include "puzzle/data/data_builder.h"
#include "puzzle/data/level_data.pb.h"

namespace {

// A full board: a random Hamiltonian path (backbite moves from a serpentine) cut into flows.
std::vector<std::string> Flows(int w, int h, std::mt19937& rng) {
  std::vector<int> path;
  for (int y = 0; y < h; ++y)
    for (int i = 0; i < w; ++i) path.push_back((y % 2 ? w - 1 - i : i) + y * w);
  std::vector<int> at(path.size());
  const int n = w * h;
  for (int it = 0; it < 2 * n; ++it) {
    if (rng() % 2) std::reverse(path.begin(), path.end());
    const int end = path.back();
    int nb[4], k = 0;
    if (end % w > 0) nb[k++] = end - 1;
    if (end % w < w - 1) nb[k++] = end + 1;
    if (end / w > 0) nb[k++] = end - w;
    if (end / w < h - 1) nb[k++] = end + w;
    const int pick = nb[rng() % k];
    const auto i = std::find(path.begin(), path.end(), pick) - path.begin();
    if (i == n - 2) continue;
    std::reverse(path.begin() + i + 1, path.end());
  }
  const int flows = std::min(16, w - 1 + static_cast<int>(rng() % 3));
  std::vector<std::string> out;
  int from = 0;
  for (int f = 0; f < flows; ++f) {
    const int left = n - from, still = flows - f - 1;
    const int len =
        f == flows - 1
            ? left
            : std::max(3, std::min(left - 3 * still, 3 + static_cast<int>(rng() % (2 * n / flows))));
    std::string corners(1, static_cast<char>(path[from]));
    for (int c = from + 1; c < from + len - 1; ++c)
      if (path[c] - path[c - 1] != path[c + 1] - path[c]) corners.push_back(static_cast<char>(path[c]));
    corners.push_back(static_cast<char>(path[from + len - 1]));
    out.push_back(corners);
    from += len;
  }
  return out;
}

const std::string& Resource() {
  static const std::string bytes = [] {
    std::mt19937 rng(20261227);
    pb::Data::Root root;
    root.mutable_savedata()->set_key("savedata");
    for (int p = 0; p < 20; ++p) {
      auto* pack = root.add_packs();
      pack->set_num(p);
      pack->set_name("pack" + std::to_string(p));
      pack->set_title("PACK_TITLE_" + std::to_string(p));
      pack->add_levelscenetitle("PAGE_1");
      pack->add_levelscenetitle("PAGE_2");
      pack->set_packcategory(p % 3 ? "BASIC" : "BONUS");
      pack->set_onlive(true);
      pack->set_color("blue");
      pack->set_unlocklevelnumber(p * 30);
      pack->set_key("packs.packs." + std::to_string(p));
      for (int i = 0; i < 100; ++i) {
        const int size = 5 + (p * 100 + i) % 11;
        auto* l = pack->add_levels();
        l->set_num(i);
        l->set_width(size);
        l->set_height(size);
        for (auto& f : Flows(size, size, rng)) l->add_flows(f);
        if (i % 4 == 0) {
          l->add_walls(std::string{0, 1});
          l->add_blocks(size * size - 1);
        }
        l->set_key(pack->name() + "." + std::to_string(i));
      }
    }
    return root.SerializeAsString();
  }();
  return bytes;
}

void BM_GameReader(benchmark::State& state) {
  const std::string& bytes = Resource();
  engine::World world;  // the pool the holders join
  for (auto _ : state) {
    ContextPool::Reset();  // as the data container does before each read
    auto root = Data::DataBuilder::Deserialize<Data::Root>(bytes);
    benchmark::DoNotOptimize(root);
    ContextPool::Reset();  // the next read resets the pool before this tree is dropped
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

void BM_GeneratedParser(benchmark::State& state) {
  const std::string& bytes = Resource();
  for (auto _ : state) {
    pb::Data::Root root;
    benchmark::DoNotOptimize(root.ParseFromString(bytes));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

BENCHMARK(BM_GameReader)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GeneratedParser)->Unit(benchmark::kMicrosecond);

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    // With repetitions the median stands for the benchmark, else its one run.
    for (const auto& r : runs) {
      if (r.error_occurred) continue;
      const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
      if (median || (r.run_type == Run::RT_Iteration && !medians_.count(r.run_name.function_name)))
        times_[r.run_name.function_name] = r.GetAdjustedRealTime();
      if (median) medians_.insert(r.run_name.function_name);
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times_;
  std::set<std::string> medians_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  std::printf("resource: %zu bytes, 2000 levels\n", Resource().size());
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto game = reporter.times_.find("BM_GameReader"), gen = reporter.times_.find("BM_GeneratedParser");
  if (game != reporter.times_.end() && gen != reporter.times_.end() && gen->second > 0)
    std::printf("time ratio, game reader / generated parser: %.2f\n", game->second / gen->second);
  benchmark::Shutdown();
  return 0;
}
