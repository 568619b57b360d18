#pragma once
// Timed calls and the main-thread hand-off, carried by one hidden object that lives for the
// whole run ("TaskRunner").
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "foundation/runtime/single_task.h"

namespace ZarnPlatform::Core {

class FrameTaskRunner : public engine::Component {
 public:
  FrameTaskRunner() = default;

  // On the main thread the action runs at once; from any other thread it is queued for the
  // next drain.
  void ExecuteOnMainThread(std::function<void()> act);
  // Steps the task in the fixed step until it ends.
  void StartRoutineManaged(std::shared_ptr<IEnumerator> task);

  bool paused() const { return paused_; }
  void SetPaused(bool value) { paused_ = value; }
  size_t QueuedCount();

 protected:
  void Awake() override;
  void Update() override;
  void FixedUpdate() override;

 private:
  std::vector<std::shared_ptr<IEnumerator>> _enumerators;
  std::deque<std::function<void()>> executeOnMainThreadQueue;
  std::mutex lock_;
  bool paused_ = false;
};

class TaskRunner {
 public:
  // The one runner of the current world, made (with its carrier object) on first use.
  static TaskRunner& Instance();
  // The runner when it exists, else none; never makes one.
  static TaskRunner* InstanceOrNull();

  // Starts the routine on the carrier; none (and an error line) when the carrier cannot run it.
  engine::Coroutine Run(engine::Routine task, const std::string& name = "Routine");
  void ExecuteOnMainThread(std::function<void()> act);
  FrameTaskRunner* runner() const { return _runner.Get(); }

 private:
  static TaskRunner& InitInstance();
  engine::Ref<FrameTaskRunner> _runner;
};

class TaskManager {
 public:
  // yieldCount frames later; at once, inside the call, when yieldCount <= 0.
  static void DoNextFrame(std::function<void()> act, int yieldCount = 1);
  // sec seconds of scaled game time later.
  static void DoSecondsAfter(std::function<void()> act, float sec);
  static engine::Coroutine StartRoutine(engine::Routine routine, const std::string& name = "Routine");
  static void ExecuteOnMainThread(std::function<void()> act);
};

}  // namespace ZarnPlatform::Core
