// The auto-play runner on the shipped 9 x 9 pack: `pipepuzzle-tools autoplay` plays ten levels
// in the staged play scene (start-up of the tool included); the counter "levels/s" is levels
// auto-played per wall second, at time scale 1 and 10. Goal: 20 at time scale 1.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

namespace {

// The run's plays, from the tool's last line; -1 when it failed.
int RunTool(int timeScale) {
  const std::string cmd = std::string("'") + PP_TOOLS_BIN + "' autoplay --resources '" PP_BENCH_SOURCE_DIR
                          "/assets/Resources' --pack 9 --levels 0-9 --timescale " + std::to_string(timeScale) +
                          " --json 2>/dev/null";
  FILE* out = popen(cmd.c_str(), "r");
  if (!out) return -1;
  std::string last, line;
  char buf[8192];
  while (std::fgets(buf, sizeof buf, out)) {
    line += buf;
    if (!line.empty() && line.back() == '\n') {
      last = line;
      line.clear();
    }
  }
  if (pclose(out) != 0) return -1;
  const auto j = nlohmann::json::parse(last, nullptr, false);
  return j.is_object() && j.contains("plays") ? j["plays"].get<int>() : -1;
}

void BM_AutoplayLevels(benchmark::State& state) {
  int64_t levels = 0;
  for (auto _ : state) {
    const int plays = RunTool(static_cast<int>(state.range(0)));
    if (plays < 0) {
      state.SkipWithError("the autoplay run failed");
      break;
    }
    levels += plays;
  }
  state.counters["levels/s"] = benchmark::Counter(static_cast<double>(levels), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AutoplayLevels)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

}  // namespace
