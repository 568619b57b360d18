/*
 * Carries delayed and cross-thread work on a FrameTaskRunner component attached to a "TaskRunner"
 * object. TaskManager's static calls find the world's TaskRunner, which starts coroutines on the
 * component or passes it actions. Queued actions run in Update, while managed enumerators advance
 * in FixedUpdate. The owner thread creates the runner on first use; other threads can only reach
 * one that has already been published.
 */
#include "foundation/runtime/task_manager.h"

#include <atomic>
#include <exception>

#include "engine/core/application.h"
#include "engine/core/threads.h"
#include "engine/core/world.h"
#include "foundation/runtime/debugger.h"
#include "foundation/util/format.h"

namespace ZarnPlatform::Core {

using Diagnostics::Debugger;
using foundation::Format;

namespace {

struct TaskRunnerState {
  std::unique_ptr<TaskRunner> instance;
  // What worker threads read: set by the owner thread once the runner exists.
  std::atomic<TaskRunner*> published{nullptr};
};

TaskRunnerState& S() { return engine::World::Current().Service<TaskRunnerState>(); }

// The action is taken by value so that it lives in the coroutine's own frame after the caller has
// returned. A yieldCount of 2 yields twice and then acts; zero or less skips the loop.
engine::Routine NextFrameRoutine(std::function<void()> act, int yieldCount) {
  for (int i = 0; i < yieldCount; ++i) co_yield nullptr;
  act();
}

engine::Routine SecondsAfterRoutine(std::function<void()> act, float sec) {
  co_yield engine::WaitForSeconds{sec};
  act();
}

}  // namespace

// --- FrameTaskRunner -----------------------------------------------------------

void FrameTaskRunner::Awake() {
  _enumerators.clear();
  paused_ = false;
}

void FrameTaskRunner::ExecuteOnMainThread(std::function<void()> act) {
  // This path takes no lock, so an action that Update is running under lock_ may call back in here
  // without deadlocking.
  if (engine::ManagedThreadId() == Debugger::mainThreadId()) {
    if (act) act();
    return;
  }
  std::lock_guard lock(lock_);
  executeOnMainThreadQueue.push_back(std::move(act));
  Debugger::Verbose(Format("MonoTask.ExecuteOnMainThread Registered: {0}", executeOnMainThreadQueue.size()));
}

// Call it from outside a queued action: Update holds this same non-recursive mutex while the
// actions run.
size_t FrameTaskRunner::QueuedCount() {
  std::lock_guard lock(lock_);
  return executeOnMainThreadQueue.size();
}

void FrameTaskRunner::Update() {
  // Held for the whole drain: a worker handing over meanwhile waits, and its action runs next frame.
  std::lock_guard lock(lock_);
  while (!executeOnMainThreadQueue.empty()) {
    Debugger::Verbose(Format("MonoTask.Update Trying Action: {0}", executeOnMainThreadQueue.size()));
    // Taken off the queue before it runs, so an action that throws is logged once and not retried,
    // and the ones behind it still run in order.
    auto act = std::move(executeOnMainThreadQueue.front());
    executeOnMainThreadQueue.pop_front();
    try {
      if (act) act();
    } catch (const std::exception& e) {
      Debugger::Error(Format("MonoTask.Update Exception: {0}", e.what()));
    } catch (...) {
      Debugger::Error("MonoTask.Update Exception: unknown exception");
    }
  }
}

void FrameTaskRunner::FixedUpdate() {
  if (paused_) return;
  // Indexing and the copied pointer matter because a step may call StartRoutineManaged and grow
  // the vector. A task added that way is stepped in the same pass. After an erase, i stays put: if
  // B ends in A, B, C, then C moves to index 1 and is stepped next.
  for (size_t i = 0; i < _enumerators.size();) {
    auto e = _enumerators[i];
    if (e->MoveNext()) {
      ++i;
    } else {
      _enumerators.erase(_enumerators.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
}

void FrameTaskRunner::StartRoutineManaged(std::shared_ptr<IEnumerator> task) {
  // The temporary SingleTask may go away here, since the stepping enumerator holds the shared
  // data.
  _enumerators.push_back(SingleTask(std::move(task)).GetEnumerator());
}

// --- TaskRunner -----------------------------------------------------------------

TaskRunner& TaskRunner::Instance() {
  auto& s = S();
  return s.instance ? *s.instance : InitInstance();
}

// The owner thread reads the owning pointer directly, while other threads read the atomic copy.
// Both use FindService, so asking does not create the state either.
TaskRunner* TaskRunner::InstanceOrNull() {
  auto* w = engine::World::CurrentOrNull();
  if (!w) return nullptr;
  if (w->IsOwnerThread()) {
    auto* s = w->FindService<TaskRunnerState>();
    return s ? s->instance.get() : nullptr;
  }
  // A worker works for the world of its scope; it never makes the runner (that touches objects).
  auto* s = w->FindService<TaskRunnerState>();
  return s ? s->published.load() : nullptr;
}

TaskRunner& TaskRunner::InitInstance() {
  auto& world = engine::World::Current();
  // An object already carrying this name is reused and gets the component added; the persistence
  // settings apply just to one created here during play.
  engine::GameObject* go = world.Find("TaskRunner");
  if (!go) {
    go = world.CreateGameObject("TaskRunner");
    if (engine::Application::isPlaying()) {
      world.DontDestroyOnLoad(go);
      go->hideFlags = 52;  // not saved, not unloaded as unused; still visible in the hierarchy
    }
  }
  auto& s = S();
  s.instance = std::make_unique<TaskRunner>();
  s.instance->_runner = go->AddComponent<FrameTaskRunner>();
  // Published last, once _runner is set, so a worker that sees the pointer sees a runner with its
  // component in place.
  s.published = s.instance.get();
  return *s.instance;
}

engine::Coroutine TaskRunner::Run(engine::Routine task, const std::string& name) {
  FrameTaskRunner* runner = _runner.Get();
  if (runner && runner->enabled()) {
    // The carrier may have been deactivated, so it is switched on before the coroutine is started
    // on it.
    runner->gameObject()->SetActive(true);
    return runner->StartCoroutine(std::move(task), name);
  }
  Debugger::Error(Format("TaskRunner._runner is null?. Run Failed : {0}", name));
  return {};
}

void TaskRunner::ExecuteOnMainThread(std::function<void()> act) {
  FrameTaskRunner* runner = _runner.Get();
  Debugger::Assert(runner != nullptr, "");
  if (runner) runner->ExecuteOnMainThread(std::move(act));
}

// --- TaskManager ----------------------------------------------------------------

void TaskManager::DoNextFrame(std::function<void()> act, int yieldCount) {
  TaskRunner::Instance().Run(NextFrameRoutine(std::move(act), yieldCount), "TaskManager.DoNextFrame");
}

void TaskManager::DoSecondsAfter(std::function<void()> act, float sec) {
  TaskRunner::Instance().Run(SecondsAfterRoutine(std::move(act), sec), "TaskManager.DoSecondsAfter");
}

engine::Coroutine TaskManager::StartRoutine(engine::Routine routine, const std::string& name) {
  return TaskRunner::Instance().Run(std::move(routine), name);
}

void TaskManager::ExecuteOnMainThread(std::function<void()> act) {
  // Worker threads may not make the carrier (that touches the world): they use the published one.
  auto* w = engine::World::CurrentOrNull();
  if (w && w->IsOwnerThread()) {
    TaskRunner::Instance().ExecuteOnMainThread(std::move(act));
    return;
  }
  // Without a current world this is null as well, so the call ends in the error line below.
  if (TaskRunner* runner = TaskRunner::InstanceOrNull()) {
    runner->ExecuteOnMainThread(std::move(act));
    return;
  }
  Debugger::Error("TaskManager.ExecuteOnMainThread: no task runner yet; the action is dropped");
}

}  // namespace ZarnPlatform::Core
