/*
 * Checks how work is put off to a later frame, a later game time or the main thread, and how
 * enumerators and saved timers advance. Most tests drive an engine world by hand: they hand work
 * to the static task facade, call Tick with a chosen step and compare what ran and when. The
 * facade works through a carrier component that lives in the current world, so a worker thread has
 * to enter that world's scope before handing anything over. The enumerator tests share a small
 * countdown that writes its steps to a trace, which makes the order of nested steps visible.
 */
#include "foundation/runtime/task_manager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/world.h"
#include "engine/prefs/prefs_store.h"
#include "foundation/runtime/debugger.h"
#include "foundation/runtime/single_task.h"
#include "foundation/runtime/timer.h"
#include "log_capture.h"

namespace {

using ZarnPlatform::Core::FrameTaskRunner;
using ZarnPlatform::Core::IEnumerator;
using ZarnPlatform::Core::SingleTask;
using ZarnPlatform::Core::TaskManager;
using ZarnPlatform::Core::TaskRunner;
using ZarnPlatform::Diagnostics::Debugger;

// The log capture is declared before the world, so it is built first and destroyed last, and lines
// written while the world starts or ends still fall within its lifetime.
class TaskManagerTest : public ::testing::Test {
 protected:
  void SetUp() override { Debugger::OnRuntimeMethodLoad(); }
  testutil::LogCapture log;
  engine::World world;
};

TEST_F(TaskManagerTest, CarrierIsOneHiddenSurvivorMadeOnFirstUse) {
  EXPECT_EQ(world.Find("TaskRunner"), nullptr);
  TaskManager::DoNextFrame([] {}, 0);
  TaskManager::DoNextFrame([] {}, 0);
  auto* go = world.Find("TaskRunner");
  ASSERT_NE(go, nullptr);
  EXPECT_TRUE(world.IsDontDestroyOnLoad(go));
  EXPECT_EQ(go->hideFlags, 52);
  EXPECT_EQ(go->GetComponents<FrameTaskRunner>().size(), 1u);
  EXPECT_EQ(TaskRunner::Instance().runner(), go->GetComponent<FrameTaskRunner>());
}

TEST_F(TaskManagerTest, DoNextFrameWaitsTheGivenFrames) {
  // A count of 2 at frame 10 must run at frame 12. Both 0 and -1 run inside the call, so a
  // negative count is treated as no wait and the expected frame is start + max(count, 0).
  for (int count : {0, 1, 2, 5, -1}) {
    SCOPED_TRACE(count);
    const int start = world.clock().frameCount();
    // A marker for "has not run": frame counts do not go down to -100, so any other value means
    // that the action ran and tells in which frame.
    int ranAt = -100;
    TaskManager::DoNextFrame([&] { ranAt = world.clock().frameCount(); }, count);
    EXPECT_EQ(ranAt != -100, count <= 0) << "no wait runs inside the call, any wait only on a later frame";
    // Six ticks go past the longest wait, 5, so an action that ran again in the following frame
    // would overwrite ranAt and fail the check.
    for (int i = 0; i < 6; ++i) world.Tick(0.016f);
    EXPECT_EQ(ranAt, start + std::max(count, 0));
  }
}

TEST_F(TaskManagerTest, DoSecondsAfterUsesScaledTime) {
  bool ran = false;
  TaskManager::DoSecondsAfter([&] { ran = true; }, 1.0f);
  // With a time scale of 0, the hundred ticks add up to 10 unscaled seconds, ten times the delay,
  // yet none of it may count.
  world.clock().SetTimeScale(0);
  for (int i = 0; i < 100; ++i) world.Tick(0.1f);
  EXPECT_FALSE(ran) << "paused game time";
  world.clock().SetTimeScale(1);
  // Nine ticks of 0.1 give about 0.9 scaled seconds, still short of 1.0. The last tick is 0.15 and
  // brings the sum to about 1.05, clear of the limit, so float rounding cannot decide the result.
  for (int i = 0; i < 9; ++i) world.Tick(0.1f);
  EXPECT_FALSE(ran);
  world.Tick(0.15f);
  EXPECT_TRUE(ran);
}

TEST_F(TaskManagerTest, RunWithDisabledCarrierLogsAndReturnsNone) {
  // The carrier object still exists here; disabling its runner is enough for the call to be
  // refused. The action is dropped, not kept for later, and the caller gets a log line instead of
  // an exception.
  TaskRunner::Instance().runner()->SetEnabled(false);
  bool ran = false;
  TaskManager::DoNextFrame([&] { ran = true; }, 0);
  EXPECT_FALSE(ran);
  auto lines = log.From("TaskRunner._runner is null?. Run Failed : ");
  ASSERT_EQ(lines.size(), 1u);
}

TEST_F(TaskManagerTest, MainThreadHandOffRunsAtOnce) {
  std::vector<int> order;
  TaskManager::ExecuteOnMainThread([&] {
    order.push_back(1);
    // The nested call must run in place, between 1 and 3. If it were queued, the order would be 1,
    // 3, 2, or 2 would be missing until a tick.
    TaskManager::ExecuteOnMainThread([&] { order.push_back(2); });
    order.push_back(3);
  });
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(TaskRunner::Instance().runner()->QueuedCount(), 0u);
}

// Hand-offs from another thread are queued under the carrier and run by the next tick on the
// thread that ticks. An action that throws is logged and must not stop those behind it, so "c"
// still runs after "bad action".
TEST_F(TaskManagerTest, WorkerHandOffsRunInOrderInTheNextDrainAndSurviveAThrow) {
  TaskRunner::Instance();  // the carrier is made on the main thread
  Debugger::SetEnableLocalLog(true);
  std::vector<std::string> order;
  std::thread worker([&] {
    engine::World::Scope scope(world);  // a worker names the world it works for
    TaskManager::ExecuteOnMainThread([&] { order.push_back("a"); });
    TaskManager::ExecuteOnMainThread([&] { throw std::runtime_error("bad action"); });
    TaskManager::ExecuteOnMainThread(nullptr);  // queued too, skipped when drained
    TaskManager::ExecuteOnMainThread([&] { order.push_back("c"); });
  });
  // Joining first makes the queue complete and lets the main thread read order without a lock,
  // since the actions themselves run later, inside Tick.
  worker.join();
  EXPECT_TRUE(order.empty()) << "nothing runs before the drain";
  EXPECT_EQ(TaskRunner::Instance().runner()->QueuedCount(), 4u);
  world.Tick(0.016f);
  EXPECT_EQ(order, (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(log.From("MonoTask.Update Exception: "),
            (std::vector<std::string>{"MonoTask.Update Exception: bad action"}));
  EXPECT_EQ(log.From("MonoTask.ExecuteOnMainThread Registered: ").back(),
            "MonoTask.ExecuteOnMainThread Registered: 4");
  // Four lines for four queued entries: the attempt is logged for the null action and the throwing
  // one as well, so this count is not the number of actions that succeeded.
  EXPECT_EQ(log.From("MonoTask.Update Trying Action: ").size(), 4u);
  // A second tick shows that the drain emptied the queue; an action left behind would be run again
  // and make order longer.
  world.Tick(0.016f);
  EXPECT_EQ(order.size(), 2u);
}

TEST_F(TaskManagerTest, HandOffDuringADrainWaitsForTheNextFrame) {
  TaskRunner::Instance();
  std::vector<std::string> order;
  std::thread worker;
  std::atomic<bool> handedOver{false};
  TaskManager::ExecuteOnMainThread(nullptr);
  // The first action is handed over from a short-lived thread because a hand-off on the main
  // thread would run at once, outside a drain. The join ensures it is queued before the tick.
  std::thread([&] {
    engine::World::Scope scope(world);
    TaskManager::ExecuteOnMainThread([&] {
      order.push_back("first");
      // The worker blocks on the lock held by this drain; give it time to get there.
      worker = std::thread([&] {
        engine::World::Scope scope(world);
        TaskManager::ExecuteOnMainThread([&] { order.push_back("late"); });
        handedOver = true;
      });
      // Without the pause the next check could pass merely because the worker had not started yet.
      // The flag is set after the hand-off returns, so false here means that the worker is still
      // held back.
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      EXPECT_FALSE(handedOver.load());
    });
  }).join();
  world.Tick(0.016f);
  // The join has to wait until Tick has returned. Joining inside the action would deadlock, as the
  // drain would hold the lock that the worker needs to finish. Joining before the second tick
  // ensures that "late" is queued by then.
  worker.join();
  EXPECT_EQ(order, (std::vector<std::string>{"first"}));
  world.Tick(0.016f);
  EXPECT_EQ(order, (std::vector<std::string>{"first", "late"}));
}

// Counts down, optionally yielding a nested enumerator on its first advance.
struct Countdown : IEnumerator {
  // Not owned: the vector belongs to the test and must outlive the enumerator. Parent and child
  // write to the same one, so their steps appear in the order they were made.
  std::vector<std::string>* trace;
  std::string id;
  int left;
  std::shared_ptr<IEnumerator> nested;
  std::any current;
  Countdown(std::vector<std::string>* t, std::string i, int n, std::shared_ptr<IEnumerator> child = nullptr)
      : trace(t), id(std::move(i)), left(n), nested(std::move(child)) {}
  bool MoveNext() override {
    // Cleared on each advance so that a nested enumerator is seen for one step and not offered
    // again on the next.
    current.reset();
    if (left == 0) return false;
    // The number written is the one before the decrement: a countdown "p" from 2 leaves p2, then
    // p1, and the third advance returns false.
    trace->push_back(id + std::to_string(left--));
    // The exchange moves the child out and leaves null behind, so it is yielded once, on the first
    // advance that has a step left.
    if (nested) current = std::exchange(nested, nullptr);
    return true;
  }
  std::any Current() const override { return current; }
  void Reset() override {}
};

TEST(SingleTaskTest, NestedEnumeratorFinishesBeforeItsParentAndCompletesOnce) {
  std::vector<std::string> trace;
  auto child = std::make_shared<Countdown>(&trace, "c", 2);
  SingleTask task(std::make_shared<Countdown>(&trace, "p", 2, child));
  int completed = 0;
  task.SetOnComplete([&] { ++completed; });
  auto steps = task.GetEnumerator();
  int advances = 0;
  while (steps->MoveNext()) ++advances;
  EXPECT_EQ(trace, (std::vector<std::string>{"p2", "c2", "c1", "p1"}));
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(task.enumerator(), nullptr);
  // p2, c2, c1, c ends, p1, p ends: six advances that report more.
  EXPECT_EQ(advances, 6);
  // Advancing a finished task again must stay harmless: it reports false and does not call the
  // completion handler a second time.
  EXPECT_FALSE(steps->MoveNext());
  EXPECT_EQ(completed, 1);
  EXPECT_THROW(steps->Reset(), std::logic_error);
}

TEST(SingleTaskTest, NoRootCompletesOnFirstAdvance) {
  SingleTask task(nullptr);
  int completed = 0;
  task.SetOnComplete([&] { ++completed; });
  EXPECT_FALSE(task.GetEnumerator()->MoveNext());
  EXPECT_EQ(completed, 1);
}

TEST_F(TaskManagerTest, ManagedRoutinesStepInTheFixedStepUnlessPaused) {
  std::vector<std::string> trace;
  auto* runner = TaskRunner::Instance().runner();
  runner->StartRoutineManaged(std::make_shared<Countdown>(&trace, "x", 2));
  // Pausing after the start shows that a routine already registered is held: the first tick traces
  // nothing, and the two later ones give x2 and x1, so the paused step is neither lost nor made
  // up.
  runner->SetPaused(true);
  world.Tick(0.02f);
  EXPECT_TRUE(trace.empty());
  runner->SetPaused(false);
  world.Tick(0.02f);
  world.Tick(0.02f);
  EXPECT_EQ(trace, (std::vector<std::string>{"x2", "x1"}));
}

TEST_F(TaskManagerTest, TimersRoundTripThroughPreferences) {
  using ZarnPlatform::Core::Timer;
  using ZarnPlatform::Core::TimerManager;
  using namespace std::chrono;
  world.clock().SetUtcNow(sys_days{2026y / 12 / 27} + 10h);
  // Local time equals UTC here: 10:00:00 on the 27th plus 26:03:04 is 12:03:04 on the 28th, which
  // is the stored text. The remaining span is 1 day 02:03:04.
  const auto dest = world.clock().LocalNow() + 26h + 3min + 4s;
  TimerManager::SetTimer("daily", dest);
  EXPECT_EQ(engine::PlayerPrefs::GetString("daily"), "2026/12/28 12:03:04");
  auto timer = TimerManager::GetTimer("daily");
  ASSERT_NE(timer, nullptr);
  EXPECT_FALSE(timer->IsDone());
  EXPECT_EQ(timer->Display(), "02:03:04") << "the day is dropped";
  // The format fills in plain numbers without leading zeros, unlike Display: 2 and 3, not 02 and
  // 03.
  EXPECT_EQ(timer->DisplayByFormat("{0}h{1}m"), "2h3m");

  engine::PlayerPrefs::SetString("other", "2026/12/27 09:00:00");
  auto loaded = TimerManager::GetTimer("other");
  ASSERT_NE(loaded, nullptr);
  EXPECT_TRUE(loaded->IsDone());
  // The stored time is one hour before now, so the span is negative; it is not clamped to zero.
  EXPECT_LT(loaded->Span().ticks, 0);

  // Texts that do not parse as a whole give no timer: an empty one, a word, a month 13, and a
  // valid date followed by one extra character.
  for (const char* bad : {"", "tomorrow", "2026/13/01 00:00:00", "2026/12/27 09:00:00x"}) {
    engine::PlayerPrefs::SetString("bad", bad);
    EXPECT_EQ(TimerManager::GetTimer("bad"), nullptr) << bad;
  }
  EXPECT_EQ(TimerManager::GetTimer("missing"), nullptr);
}

}  // namespace
