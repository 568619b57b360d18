// Cost of one analytics event with mask 15 fanned out to the three registered senders (no
// network: the log service has no endpoint), and of one milestone rise with its store flush
// (goal: fan-out below 30 us).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "analytics/analytics_helper.h"
#include "analytics/milestones/action_event_manager.h"
#include "analytics/milestones/milestone_events.h"
#include "analytics/senders/analytics_appsflyer_sender.h"
#include "analytics/senders/analytics_firebase_sender.h"
#include "analytics/senders/analytics_quask_sender.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "foundation/network/firebase_initializer.h"
#include "foundation/startup/application_event_helper.h"
#include "foundation/startup/platform.h"
#include "foundation/startup/platform_context.h"
#include "sdk/cloud/cloud_services.h"

namespace {

// A folder named after the process id, holding the benchmark's prefs.db and deleted with its
// contents at the end. Declare it before the world that uses it: locals die in reverse order, so
// the world is gone before its folder is. Each call of a benchmark function makes its own store,
// so no prefs carry over from an earlier call.
struct TempStore {
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("bench_analytics_" + std::to_string(::getpid()));
  TempStore() { std::filesystem::create_directories(dir); }
  ~TempStore() { std::filesystem::remove_all(dir); }
};

engine::World::Options Options(const TempStore& store) {
  engine::World::Options o;
  o.prefsPath = store.dir / "prefs.db";
  return o;
}

}  // namespace

static void BM_LogEventToThreeSenders(benchmark::State& state) {
  TempStore store;
  // The sink drops every message, which keeps console output out of the measured time. It stays
  // set until the inner block has closed, so messages from the world's teardown are dropped too.
  engine::Log::SetSink([](engine::LogType, const std::string&) {});
  {
    engine::World world(Options(store));
    ZarnPlatform::Base::ApplicationEventHelper::Initialize();
    PlatformContext context;
    context.Initialize();
    ZarnPlatform::FirebaseInitializer::BeforeSceneLoad();
    Ombrix::Platform::InitBAAS().Invoke();
    // Thirty ticks of 1/60 s pass half a second of game time, so work the initialisers leave to
    // later frames can run before the timing starts.
    for (int i = 0; i < 30; ++i) world.Tick(1.0f / 60);
    AnalyticsHelper::AddSender(std::make_shared<AnalyticsFirebaseSender>());
    AnalyticsHelper::AddSender(std::make_shared<AnalyticsAppsflyerSender>());
    AnalyticsHelper::AddSender(std::make_shared<AnalyticsQuaskSender>());
    int64_t n = 0;
    for (auto _ : state) {
      AnalyticsHelper::LogEvent("bench_event", ANALYTICS_TYPE::ALL, {int64_t{42}, std::string("stage"), 1.5});
      // The records of the stand-ins and the attribution queue would grow without bound.
      if (++n % 4096 == 0) {
        // The clearing is inside the timed loop but runs only at events 4096, 8192 and so on, so
        // its cost is spread over 4096 events.
        sdk::cloud::Analytics::Records().clear();
        sdk::cloud::Analytics::Events().clear();
        AnalyticsAppsflyerSender::BeforeSendLog().clear();
      }
    }
  }
  engine::Log::SetSink(nullptr);
}
BENCHMARK(BM_LogEventToThreeSenders)->Unit(benchmark::kMicrosecond);

static void BM_MilestoneRiseWithFlush(benchmark::State& state) {
  using namespace ZarnPlatform::AnalyticsBase;
  TempStore store;
  engine::Log::SetSink([](engine::LogType, const std::string&) {});
  {
    engine::World world(Options(store));
    ZarnPlatform::Base::ApplicationEventHelper::Initialize();
    ActionEventManager::SetActionEvent(std::make_shared<ClearLevelCV30Event>());
    ActionEventManager::SetActionEvent(std::make_shared<ClearLevelEvent>());
    ActionEventManager::BeforeSceneLoad();
    // No frame is ticked in this loop, so the time covers only what AddValue does before it
    // returns.
    for (auto _ : state) ActionEventManager::AddValue("AEO_LEVEL", 1);
  }
  engine::Log::SetSink(nullptr);
}
BENCHMARK(BM_MilestoneRiseWithFlush)->Unit(benchmark::kMicrosecond);
