/*
 * Awaits callback(i) for each index below count in turn, giving a frame back to the engine when
 * the steps have used up their time budget. Separate stopwatches measure the whole run, the time
 * since the last yield and the current step.
 */
#include "foundation/startup/async_utility.h"

#include "engine/core/world.h"
#include "foundation/runtime/debugger.h"
#include "foundation/util/format.h"

namespace ZarnPlatform::Core {

namespace {

std::string Span(const engine::Stopwatch& w) {
  return foundation::TimeSpan::FromSeconds(w.ElapsedSeconds()).ToString();
}

}  // namespace

engine::Task<> AsyncUtility::RunActions(std::string logName, int count,
                                        std::function<engine::Task<>(int)> callback, float longTaskTime) {
  using foundation::Format;
  using ZarnPlatform::Diagnostics::Debugger;
  const engine::Clock& clock = engine::World::Current().clock();
  engine::Stopwatch total(clock), frame(clock), step(clock);
  total.Start();
  frame.Start();
  step.Start();
  for (int i = 0;; ++i) {
    if (i >= count) {
      Debugger::Verbose(Format("RunActions: {0}: END ALL : {1}", logName, Span(total)));
      co_return;
    }
    // Tested just between steps, so a long step is not interrupted. With a limit of 0.1 and steps
    // of 0.06 seconds, 0.12 has passed before step 2, which then waits a frame.
    if (frame.ElapsedSeconds() > longTaskTime) {
      Debugger::Verbose(Format("RunActions: {0}: {1}: overtime: {2}", logName, i, Span(frame)));
      // Paused so that the reported total leaves out the wait for the next frame.
      total.Stop();
      co_await engine::NextFrame();
      total.Start();
      frame.Restart();
    }
    Debugger::Verbose(Format("RunActions: {0}: START {1}", logName, i));
    step.Restart();
    engine::Task<> stepTask = callback(i);
    co_await stepTask;
    Debugger::Verbose(
        Format("RunActions: {0}: END {1}: Elapsed: {2}, Total: {3}", logName, i, Span(step), Span(total)));
  }
}

}  // namespace ZarnPlatform::Core
