/*
 * Records in a routine's state what each co_yield waits for and in which frame, then suspends. The
 * promise's state pointer must be set before the body first runs, as each overload writes through
 * it.
 */
#include "engine/task/routine.h"

#include "engine/core/world.h"

namespace engine {

namespace {
int Frame() { return World::Current().clock().frameCount(); }
}  // namespace

std::suspend_always Routine::promise_type::yield_value(std::nullptr_t) noexcept {
  state->wait = RoutineState::Wait::Frame;
  state->yieldFrame = Frame();
  return {};
}

std::suspend_always Routine::promise_type::yield_value(WaitForSeconds w) noexcept {
  state->wait = RoutineState::Wait::Seconds;
  state->yieldFrame = Frame();
  // An absolute time: 2 seconds yielded at time 10 gives 12.
  state->resumeAt = World::Current().clock().timeAsDouble() + w.seconds;
  return {};
}

std::suspend_always Routine::promise_type::yield_value(WaitForEndOfFrame) noexcept {
  state->wait = RoutineState::Wait::EndOfFrame;
  state->yieldFrame = Frame();
  return {};
}

std::suspend_always Routine::promise_type::yield_value(Coroutine other) noexcept {
  state->wait = RoutineState::Wait::Other;
  state->yieldFrame = Frame();
  state->other = other.state();
  return {};
}

}  // namespace engine
