// Cost of the web pump's once-per-frame step with 0 and 8 requests waiting on a silent loopback
// server (goal: below 50 us a frame).
#include <benchmark/benchmark.h>

#include "engine/core/world.h"
#include "engine/net/web_request.h"
#include "tests/fixtures/loopback_server.h"

static void BM_WebPumpFrame(benchmark::State& state) {
  testutil::LoopbackServer loopback;
  loopback.server.new_task_queue = [] { return new httplib::ThreadPool(16); };
  loopback.Start();
  {
    engine::World world;
    std::vector<std::shared_ptr<engine::WebRequest>> requests;
    for (int i = 0; i < state.range(0); ++i) {
      requests.push_back(engine::WebRequest::Get(loopback.Url("/silent")));
      requests.back()->Send();
    }
    auto& pump = engine::WebPump::Current();
    // Let every connection open before measuring the steady state.
    for (int i = 0; i < 50; ++i) {
      pump.Pump();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    for (auto _ : state) pump.Pump();
    state.counters["running"] = static_cast<double>(pump.RunningCount());
  }
}
BENCHMARK(BM_WebPumpFrame)->Arg(0)->Arg(8)->Unit(benchmark::kMicrosecond);
