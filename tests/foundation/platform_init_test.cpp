/*
 * Drives the start-up code against a simulated world, where frames pass when a test ticks the
 * world and real time when it advances the clock. The tests begin at the step runner, go on to the
 * module registry and end with the whole platform sequence, checking order, progress values and
 * failure on the way. Much of the evidence is captured log text, so exact wording and time format
 * are part of what is checked. Contexts and handlers are registered before InitAsync is called,
 * and tasks that wait for frames are then ticked until done.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/prefs/prefs_store.h"
#include "engine/task/task.h"
#include "foundation/startup/async_utility.h"
#include "foundation/startup/dispose_guard.h"
#include "foundation/startup/module.h"
#include "foundation/startup/platform.h"
#include "log_capture.h"

namespace {

using Ombrix::Module;
using Ombrix::Platform;
using ZarnPlatform::Core::AsyncUtility;

// The log member is declared before world, so it is constructed first and destroyed last, and
// lines written while the world is built or torn down fall within its lifetime.
class StartupTest : public ::testing::Test {
 protected:
  testutil::LogCapture log;
  engine::World world;
  // The profile step loads the user level and with it the local-log switch: keep it on, so the
  // Verbose start-up lines after that step are still written.
  void SetUp() override { engine::PlayerPrefs::SetInt("Profile.userLv", (1 << 29) | 1024); }
};

// Finishes without suspending, so a step built on it costs real time but no frame. That lets a
// test exceed the runner's time budget while the frame count stays put.
engine::Task<> AdvanceRealTime(double seconds) {
  engine::World::Current().clock().AdvanceRealTime(seconds);
  co_return;
}

// With zero steps there is nothing to wait for, so the task is complete on return, and a total of
// zero prints without a fractional part.
TEST_F(StartupTest, RunActionsWithNoStepsLogsOnlyTheEnd) {
  auto task = AsyncUtility::RunActions(
      "Empty", 0, [](int) { return engine::CompletedTask(); }, 0.1f);
  EXPECT_TRUE(task.IsCompletedSuccessfully());
  EXPECT_EQ(log.From("RunActions:"), (std::vector<std::string>{"RunActions: Empty: END ALL : 00:00:00"}));
}

// The budget is 0.1 s. A first step of 0.3 s exceeds it, so the second step starts one frame
// later; 0.05 s stays within it, and both steps start in the same frame.
TEST_F(StartupTest, RunActionsYieldsOnceAfterAnOvertimeStep) {
  struct Case {
    double firstStep;
    bool yields;
  };
  for (Case c : {Case{0.3, true}, Case{0.05, false}}) {
    SCOPED_TRACE(c.firstStep);
    // Both cases share the fixture's log, so the overtime line of the first case would otherwise
    // be counted in the second.
    log.Clear();
    std::vector<int> startFrames;
    auto task = AsyncUtility::RunActions(
        "Run", 2,
        [&](int i) {
          startFrames.push_back(world.clock().frameCount());
          return i == 0 ? AdvanceRealTime(c.firstStep) : engine::CompletedTask();
        },
        0.1f);
    // Read after RunActions returns and before the tick, so this is still the frame in which step
    // 0 ran.
    const int frame = world.clock().frameCount();
    EXPECT_EQ(task.IsDone(), !c.yields);
    // Resumes the runner in the yielding case. In the other case the task is already done and the
    // tick changes nothing that is checked.
    world.Tick(0.016f);
    ASSERT_TRUE(task.IsCompletedSuccessfully());
    EXPECT_EQ(startFrames, (std::vector<int>{frame, c.yields ? frame + 1 : frame}));
    int overtime = 0;
    for (auto& l : log.From("RunActions:"))
      if (l.find("overtime") != std::string::npos) ++overtime;
    EXPECT_EQ(overtime, c.yields ? 1 : 0);
  }
}

// A fraction other than zero prints with seven digits. The single step of 0.3 s is over the 0.1 s
// budget, yet the task completes without a tick and the log holds no overtime line, so the yield
// applies between steps and not after the last one.
TEST_F(StartupTest, RunActionsWritesDurationsInConstantForm) {
  auto task = AsyncUtility::RunActions(
      "Time", 1, [](int) { return AdvanceRealTime(0.3); }, 0.1f);
  ASSERT_TRUE(task.IsCompletedSuccessfully());
  EXPECT_EQ(
      log.From("RunActions:"),
      (std::vector<std::string>{"RunActions: Time: START 0",
                                "RunActions: Time: END 0: Elapsed: 00:00:00.3000000, Total: 00:00:00.3000000",
                                "RunActions: Time: END ALL : 00:00:00.3000000"}));
}

// The 0.2 s step exceeds the 0.1 s budget, so the runner is suspended while the clock jumps by 5
// s. The total must stay at 0.2 s, which means that step times are summed rather than measured
// from first start to last end.
TEST_F(StartupTest, RunActionsLeavesTheYieldOutOfTheTotal) {
  auto task = AsyncUtility::RunActions(
      "Gap", 2,
      [&](int i) {
        if (i == 0) return AdvanceRealTime(0.2);
        return engine::CompletedTask();
      },
      0.1f);
  world.clock().AdvanceRealTime(5);  // spent between the frames
  world.Tick(0.016f);
  ASSERT_TRUE(task.IsCompletedSuccessfully());
  EXPECT_EQ(log.From("RunActions: Gap: END ALL").back(), "RunActions: Gap: END ALL : 00:00:00.2000000");
}

// Borrows the trace vector, which must outlive the context; the tests declare the vector before
// they register any context.
struct RecordingContext : ZarnPlatform::Core::IModuleContext {
  std::vector<std::string>* trace;
  std::string id;
  bool fail;
  RecordingContext(std::vector<std::string>* t, std::string i, bool f = false)
      : trace(t), id(std::move(i)), fail(f) {}
  void Initialize() override {
    // Recorded before the throw, so a failing context still appears in the trace and a test can
    // see that it was reached.
    trace->push_back(id);
    if (fail) throw std::runtime_error("context " + id + " failed");
  }
};

// One report of 1.0 arrives even with nothing registered, so a caller waiting for full progress is
// not left at zero. The run is logged under the separate name "Module.InitAsync Empty".
TEST_F(StartupTest, ModuleInitAsyncWithEmptyRegistryStillReportsOne) {
  std::vector<float> reports;
  auto task = Module::InitAsync([&](float v) { reports.push_back(v); });
  EXPECT_TRUE(task.IsCompletedSuccessfully());
  EXPECT_EQ(reports, (std::vector<float>{1.0f}));
  EXPECT_EQ(log.From("RunActions: Module.InitAsync Empty: END ALL").size(), 1u);
}

// The registry does not filter duplicates: three registrations of two objects give three
// initialisations, three reports and three log lines, and the last report is 1.0.
TEST_F(StartupTest, ModuleInitAsyncInitialisesInRegistrationOrderAndLogsNames) {
  std::vector<std::string> trace;
  auto a = std::make_shared<RecordingContext>(&trace, "a");
  Module::AddModuleContext(a);
  Module::AddModuleContext(std::make_shared<RecordingContext>(&trace, "b"));
  Module::AddModuleContext(a);  // twice: initialised twice
  std::vector<float> reports;
  auto task = Module::InitAsync([&](float v) { reports.push_back(v); });
  ASSERT_TRUE(task.IsCompletedSuccessfully());
  EXPECT_EQ(trace, (std::vector<std::string>{"a", "b", "a"}));
  ASSERT_EQ(reports.size(), 3u);
  EXPECT_FLOAT_EQ(reports.back(), 1.0f);
  auto called = log.From("RunActions: Module.InitAsync: Called");
  ASSERT_EQ(called.size(), 3u);
  // Only the two ends of the line are compared, because the type sits in an unnamed namespace and
  // compilers spell that part differently.
  EXPECT_TRUE(called[1].starts_with("RunActions: Module.InitAsync: Called 1: ")) << called[1];
  EXPECT_TRUE(called[1].ends_with(".RecordingContext")) << called[1];
}

// The exception from "bad" ends the whole sequence: "c" is not initialised, the later profile step
// stores no version, the handler is not called and the platform does not count as initialised.
TEST_F(StartupTest, FailingContextStopsTheRestOfStartUp) {
  std::vector<std::string> trace;
  Module::AddModuleContext(std::make_shared<RecordingContext>(&trace, "a"));
  Module::AddModuleContext(std::make_shared<RecordingContext>(&trace, "bad", true));
  Module::AddModuleContext(std::make_shared<RecordingContext>(&trace, "c"));
  bool handlerRan = false;
  Platform::OnCompleteInitialize().Add({{nullptr, "h"}, "Test.Handler", [&](engine::Progress) {
                                          handlerRan = true;
                                          return engine::CompletedTask();
                                        }});
  auto task = Platform::InitAsync();
  world.TickUntil([&] { return task.IsDone(); }, 10);
  ASSERT_TRUE(task.IsFaulted());
  // Asking the faulted task for its result throws the stored exception again, with its type
  // intact.
  EXPECT_THROW(task.Result(), std::runtime_error);
  EXPECT_EQ(trace, (std::vector<std::string>{"a", "bad"}));
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("CurrentVersion")) << "Profile::Init must not run";
  EXPECT_FALSE(handlerRan);
  EXPECT_FALSE(Platform::IsInitialized());
}

// With frames at 0 the loop does not suspend, so both entries carry the same frame number. The id
// is taken by value because the coroutine outlives the call expression, while the trace is
// borrowed and must outlive the task.
engine::Task<> FramesLater(int frames, std::vector<std::string>* trace, std::string id) {
  trace->push_back(id + ":start@" + std::to_string(engine::World::Current().clock().frameCount()));
  for (int i = 0; i < frames; ++i) co_await engine::NextFrame();
  trace->push_back(id + ":end@" + std::to_string(engine::World::Current().clock().frameCount()));
}

TEST_F(StartupTest, HandlersRunOneAfterAnotherInSubscriptionOrder) {
  std::vector<std::string> trace;
  Platform::OnCompleteInitialize().Add(
      {{nullptr, "slow"}, "Test.Slow", [&](engine::Progress) { return FramesLater(3, &trace, "slow"); }});
  // An entry with a null handler is skipped without an error but keeps its place, so the logged
  // indices go from 0 to 2.
  Platform::OnCompleteInitialize().Add({{nullptr, "absent"}, "Test.Absent", nullptr});
  Platform::OnCompleteInitialize().Add(
      {{nullptr, "fast"}, "Test.Fast", [&](engine::Progress) { return FramesLater(0, &trace, "fast"); }});
  auto task = Platform::InitAsync();
  // When InitAsync returns it has already run as far as the slow handler's first wait, so the
  // current frame is the one in which that handler started.
  const int start = world.clock().frameCount();
  ASSERT_TRUE(world.TickUntil([&] { return task.IsDone(); }, 20));
  ASSERT_TRUE(task.IsCompletedSuccessfully());
  EXPECT_TRUE(Platform::IsInitialized());
  // The slow handler ends three frames after it started; the next starts no earlier (a yield
  // follows the multi-frame step, so it starts one frame after that).
  ASSERT_EQ(trace.size(), 4u);
  EXPECT_EQ(trace[0], "slow:start@" + std::to_string(start));
  EXPECT_EQ(trace[1], "slow:end@" + std::to_string(start + 3));
  EXPECT_EQ(trace[2], "fast:start@" + std::to_string(start + 3));
  auto called = log.From("RunActions: Platform.InvokeOnCompleteInitializeAsync: Called");
  EXPECT_EQ(called, (std::vector<std::string>{
                        "RunActions: Platform.InvokeOnCompleteInitializeAsync: Called 0: Test.Slow",
                        "RunActions: Platform.InvokeOnCompleteInitializeAsync: Called 2: Test.Fast"}));
}

// Each of the six steps owns a sixth of the range, and progress inside the last one is scaled into
// its share: the handler's 0.5 becomes (5 + 0.5) / 6. Its 1.0 becomes the final 1.0, which is
// expected once and not repeated when the step ends.
TEST_F(StartupTest, InitAsyncRunsSixStepsInOrderAndMapsProgress) {
  int baas = 0;
  Platform::InitBAAS().Add({nullptr, "one"}, [&] { baas += 1; });
  Platform::InitBAAS().Add({nullptr, "ten"}, [&] { baas += 10; });
  Platform::OnCompleteInitialize().Add({{nullptr, "h"}, "Test.Handler", [](engine::Progress p) {
                                          if (p) p(0.5f);
                                          if (p) p(1.0f);
                                          return engine::CompletedTask();
                                        }});
  std::vector<float> reports;
  auto task = Platform::InitAsync([&](float v) { reports.push_back(v); });
  ASSERT_TRUE(world.TickUntil([&] { return task.IsDone(); }, 10));
  ASSERT_TRUE(task.IsCompletedSuccessfully());
  EXPECT_EQ(baas, 11);
  const std::vector<float> expected = {1 / 6.f, 2 / 6.f, 3 / 6.f, 4 / 6.f, 5 / 6.f, 5.5f / 6.f, 1.0f};
  ASSERT_EQ(reports.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(reports[i], expected[i], 1e-6) << i;
  EXPECT_EQ(log.From("RunActions: Platform.InitAsync Called:"),
            (std::vector<std::string>{
                "RunActions: Platform.InitAsync Called: Ombrix.Platform.PreventInvalidCalendarException",
                "RunActions: Platform.InitAsync Called: Ombrix.Platform.InitConsentAsync",
                "RunActions: Platform.InitAsync Called: Ombrix.Platform.InvokeInitBass",
                "RunActions: Platform.InitAsync Called: Ombrix.Module.InitAsync",
                "RunActions: Platform.InitAsync Called: Ombrix.Profile.Init",
                "RunActions: Platform.InitAsync Called: Ombrix.Platform.InvokeOnCompleteInitializeAsync"}));
  EXPECT_TRUE(engine::PlayerPrefs::HasKey("CurrentVersion"));
}

// Without a sink the handler receives an empty Progress, so a handler must test it before calling,
// as the one in the six-step test does.
TEST_F(StartupTest, InitAsyncWithoutProgressSinkReportsNothingAndSucceeds) {
  Platform::OnCompleteInitialize().Add({{nullptr, "h"}, "Test.Handler", [](engine::Progress p) {
                                          EXPECT_FALSE(p);
                                          return engine::CompletedTask();
                                        }});
  auto task = Platform::InitAsync();
  ASSERT_TRUE(world.TickUntil([&] { return task.IsDone(); }, 10));
  EXPECT_TRUE(task.IsCompletedSuccessfully());
}

// Entries are matched by key and not by name. "A" and "C" share the key "x", so one Remove call
// drops "A" and leaves "C" in place; an unknown key returns false and changes nothing.
TEST_F(StartupTest, OnCompleteInitializeRemoveDropsTheFirstEqualEntry) {
  auto& list = Platform::OnCompleteInitialize();
  list.Add({{nullptr, "x"}, "A", nullptr});
  list.Add({{nullptr, "y"}, "B", nullptr});
  list.Add({{nullptr, "x"}, "C", nullptr});
  EXPECT_TRUE(list.Remove({nullptr, "x"}));
  EXPECT_FALSE(list.Remove({nullptr, "z"}));
  ASSERT_EQ(list.entries().size(), 2u);
  EXPECT_EQ(list.entries()[0].name, "B");
  EXPECT_EQ(list.entries()[1].name, "C");
}

struct Receiver : engine::Component {
  std::vector<std::string>* got;
  explicit Receiver(std::vector<std::string>* g) : got(g) {
    OnMessage("Hello",
              [this](const std::any& a) { got->push_back(name() + ":" + std::any_cast<std::string>(a)); });
  }
};

TEST_F(StartupTest, BroadcastMessageReachesActiveTreesAndSkipsSilently) {
  std::vector<std::string> got;
  auto* root = world.CreateGameObject("root");
  root->AddComponent<Receiver>(&got);
  world.CreateGameObject("child", root)->AddComponent<Receiver>(&got);
  world.CreateGameObject("mute");  // no receiver
  auto* off = world.CreateGameObject("off");
  off->AddComponent<Receiver>(&got);
  off->SetActive(false);
  // Drops lines written while the scene was built, so the final check covers the broadcast alone:
  // neither the object without a receiver nor the inactive one may cause a log line.
  log.Clear();
  // The payload is built as a std::string because the receiver's any_cast needs that exact type; a
  // bare literal held in a std::any would be a const char* and the cast would throw.
  Platform::BroadcastMessage("Hello", std::string("x"));
  EXPECT_EQ(got, (std::vector<std::string>{"root:x", "child:x"}));
  EXPECT_TRUE(log.lines().empty());
}

TEST(PlatformHelpers, SafeCallbackAndDisposeGuard) {
  int value = 0;
  Platform::SafeCallback<int>(nullptr, 3);
  Platform::SafeCallback<int>([&](int v) { value = v; }, 7);
  EXPECT_EQ(value, 7);

  std::vector<std::string> trace;
  {
    ZarnPlatform::Core::DisposeGuard guard([&] { trace.push_back("start"); },
                                           [&] { trace.push_back("end"); });
    trace.push_back("body");
    // Runs the end action now. The destructor at the closing brace must not run it again, so "end"
    // occurs once in the trace.
    guard.Dispose();
  }
  {
    // A null start action is accepted, and a guard that is not disposed by hand runs its end
    // action when it leaves scope.
    ZarnPlatform::Core::DisposeGuard leftEarly(nullptr, [&] { trace.push_back("end2"); });
  }
  EXPECT_EQ(trace, (std::vector<std::string>{"start", "body", "end", "end2"}));
}

}  // namespace
