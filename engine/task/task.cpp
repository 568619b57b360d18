/*
 * Each awaiter parks its suspended coroutine with the current world, which resumes it later.
 */
#include "engine/task/task.h"

#include "engine/core/world.h"

namespace engine {

void NextFrameAwaiter::await_suspend(std::coroutine_handle<> h) const { World::Current().ScheduleNextFrame(h); }

void DelayAwaiter::await_suspend(std::coroutine_handle<> h) const {
  World::Current().ScheduleAfter(h, seconds, realtime);
}

void WaitUntilAwaiter::await_suspend(std::coroutine_handle<> h) {
  // Cancellation also ends the wait, so await_resume can throw while the predicate is still false.
  World::Current().ScheduleWhen(h, [p = pred, t = token] { return t.IsCancellationRequested() || p(); });
}

}  // namespace engine
