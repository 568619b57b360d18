// Cost of the web pump's once-per-frame step with 0 and 8 requests waiting on a silent loopback
// server (goal: below 50 us a frame).
#include <benchmark/benchmark.h>

#include "engine/core/world.h"
#include "engine/net/web_request.h"
#include <httplib.h>

#include <atomic>
#include <thread>

// A loopback server whose one route accepts a request and never answers.
struct SilentServer {
  httplib::Server server;
  std::atomic<bool> stopping{false};
  std::thread thread;
  int port = 0;
  SilentServer() {
    server.new_task_queue = [] { return new httplib::ThreadPool(16); };
    server.Get("/silent", [this](const httplib::Request&, httplib::Response&) {
      while (!stopping) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    });
    port = server.bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~SilentServer() {
    stopping = true;
    server.stop();
    thread.join();
  }
};

static void BM_WebPumpFrame(benchmark::State& state) {
  SilentServer silent;
  {
    engine::World world;
    std::vector<std::shared_ptr<engine::WebRequest>> requests;
    for (int i = 0; i < state.range(0); ++i) {
      requests.push_back(engine::WebRequest::Get("http://127.0.0.1:" + std::to_string(silent.port) + "/silent"));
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
