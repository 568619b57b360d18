#pragma once
// Awaitable tasks on C++20 coroutines, resumed by the world's frame loop.
// A task starts at once and runs synchronously to its first incomplete await. A failure inside
// is stored and rethrown to whoever awaits it; Forget() logs a failure instead.
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/task/routine.h"

namespace engine {

// Progress sink 0..1; an empty function means no reports.
using Progress = std::function<void(float)>;

class OperationCanceled : public std::runtime_error {
 public:
  OperationCanceled() : std::runtime_error("The operation was canceled.") {}
};

namespace detail {

struct TaskStateBase {
  bool done = false;
  std::exception_ptr error;
  std::coroutine_handle<> continuation;
  bool forgotten = false;

  void LogIfForgotten() const {
    if (!forgotten || !error) return;
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      Log::Write(LogType::Exception, e.what());
    } catch (...) {
      Log::Write(LogType::Exception, "unknown exception in task");
    }
  }
  // The awaiting coroutine can never resume: destroy it (and, through its promise, its awaiters).
  void AbandonContinuation() {
    if (auto c = std::exchange(continuation, {})) c.destroy();
  }
};

template <class T>
struct TaskState : TaskStateBase {
  std::optional<T> value;
};
template <>
struct TaskState<void> : TaskStateBase {};

template <class T>
struct PromiseBase {
  std::shared_ptr<TaskState<T>> state = std::make_shared<TaskState<T>>();
  template <class U>
  void return_value(U&& v) {
    state->value.emplace(std::forward<U>(v));
  }
};
template <>
struct PromiseBase<void> {
  std::shared_ptr<TaskState<void>> state = std::make_shared<TaskState<void>>();
  void return_void() {}
};

}  // namespace detail

template <class T = void>
class Task {
 public:
  using State = detail::TaskState<T>;

  struct promise_type : detail::PromiseBase<T> {
    Task get_return_object() { return Task(this->state); }
    std::suspend_never initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
        auto state = h.promise().state;
        state->done = true;
        auto next = std::exchange(state->continuation, {});
        state->LogIfForgotten();
        h.destroy();
        return next ? next : std::noop_coroutine();
      }
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void unhandled_exception() noexcept { this->state->error = std::current_exception(); }
    ~promise_type() {
      if (!this->state->done) this->state->AbandonContinuation();
    }
  };

  Task() = default;
  explicit Task(std::shared_ptr<State> s) : state_(std::move(s)) {}

  bool IsValid() const { return state_ != nullptr; }
  bool IsDone() const { return !state_ || state_->done; }
  bool IsFaulted() const { return state_ && state_->done && state_->error; }
  bool IsCompletedSuccessfully() const { return state_ && state_->done && !state_->error; }
  std::exception_ptr Exception() const { return state_ ? state_->error : nullptr; }

  // Result of a completed task; rethrows its failure.
  decltype(auto) Result() const {
    if (!state_ || !state_->done) throw std::logic_error("task not completed");
    if (state_->error) std::rethrow_exception(state_->error);
    if constexpr (!std::is_void_v<T>) return (*state_->value);
  }

  // Nobody awaits this task: log its failure when it fails.
  void Forget() {
    if (!state_) return;
    state_->forgotten = true;
    if (state_->done) state_->LogIfForgotten();
  }

  struct Awaiter {
    std::shared_ptr<State> state;
    bool await_ready() const noexcept { return !state || state->done; }
    void await_suspend(std::coroutine_handle<> h) noexcept { state->continuation = h; }
    decltype(auto) await_resume() const {
      if (!state) {
        if constexpr (std::is_void_v<T>) return;
        else throw std::logic_error("awaited an empty task");
      }
      if (state->error) std::rethrow_exception(state->error);
      if constexpr (!std::is_void_v<T>) return std::move(*state->value);
    }
  };
  Awaiter operator co_await() const { return Awaiter{state_}; }

  const std::shared_ptr<State>& state() const { return state_; }

 private:
  std::shared_ptr<State> state_;
};

// Completes a task from a callback.
template <class T = void>
class TaskCompletionSource {
 public:
  TaskCompletionSource() : source_(std::make_shared<Source>()) {}

  Task<T> GetTask() const { return Task<T>(source_->state); }
  bool IsDone() const { return source_->state->done; }

  template <class U = T>
  bool SetResult(U&& v) requires(!std::is_void_v<T>) {
    if (source_->state->done) return false;
    source_->state->value.emplace(std::forward<U>(v));
    return Complete();
  }
  bool SetResult() requires(std::is_void_v<T>) {
    if (source_->state->done) return false;
    return Complete();
  }
  bool SetException(std::exception_ptr e) {
    if (source_->state->done) return false;
    source_->state->error = std::move(e);
    return Complete();
  }

 private:
  struct Source {
    std::shared_ptr<detail::TaskState<T>> state = std::make_shared<detail::TaskState<T>>();
    ~Source() {
      if (!state->done) state->AbandonContinuation();
    }
  };
  std::shared_ptr<Source> source_;

  bool Complete() {
    auto state = source_->state;
    state->done = true;
    state->LogIfForgotten();
    if (auto c = std::exchange(state->continuation, {})) c.resume();
    return true;
  }
};

inline Task<> CompletedTask() { co_return; }

template <class T>
Task<T> FromResult(T value) {
  co_return value;
}

template <class T = void>
Task<T> FromException(std::exception_ptr e) {
  std::rethrow_exception(e);
  if constexpr (!std::is_void_v<T>) co_return T{};
  else co_return;
}

// Cooperative cancellation.
class CancellationToken {
 public:
  CancellationToken() = default;
  bool IsCancellationRequested() const { return flag_ && *flag_; }
  void ThrowIfCancellationRequested() const {
    if (IsCancellationRequested()) throw OperationCanceled();
  }

 private:
  friend class CancellationTokenSource;
  explicit CancellationToken(std::shared_ptr<bool> f) : flag_(std::move(f)) {}
  std::shared_ptr<bool> flag_;
};

class CancellationTokenSource {
 public:
  CancellationToken Token() const { return CancellationToken(flag_); }
  void Cancel() { *flag_ = true; }
  bool IsCancellationRequested() const { return *flag_; }

 private:
  std::shared_ptr<bool> flag_ = std::make_shared<bool>(false);
};

// --- Awaitables on the frame loop ------------------------------------------
// They schedule on the current world out of line (task.cpp), so this header needs no world.h.

struct NextFrameAwaiter {
  CancellationToken token;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const;
  void await_resume() const { token.ThrowIfCancellationRequested(); }
};
// Resumes in the task pass of the next frame.
inline NextFrameAwaiter NextFrame(CancellationToken token = {}) { return {std::move(token)}; }

struct DelayAwaiter {
  double seconds;
  bool realtime;
  CancellationToken token;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const;
  void await_resume() const { token.ThrowIfCancellationRequested(); }
};
// Scaled seconds (or real seconds); resumes on the first frame at or after the time.
inline DelayAwaiter Delay(double seconds, CancellationToken token = {}) { return {seconds, false, std::move(token)}; }
inline DelayAwaiter DelayRealtime(double seconds, CancellationToken token = {}) {
  return {seconds, true, std::move(token)};
}

struct WaitUntilAwaiter {
  std::function<bool()> pred;
  CancellationToken token;
  bool await_ready() const { return pred(); }
  void await_suspend(std::coroutine_handle<> h);
  void await_resume() const { token.ThrowIfCancellationRequested(); }
};
// Checked once per frame.
inline WaitUntilAwaiter WaitUntil(std::function<bool()> pred, CancellationToken token = {}) {
  return {std::move(pred), std::move(token)};
}

// Waits for a frame routine to end.
inline WaitUntilAwaiter WaitFor(Coroutine routine) {
  return {[routine] { return routine.IsDone(); }, {}};
}

// Completes when every task has completed; fails with the first failure in list order.
inline Task<> WhenAll(std::vector<Task<>> tasks) {
  std::exception_ptr first;
  for (auto& t : tasks) {
    try {
      co_await t;
    } catch (...) {
      if (!first) first = std::current_exception();
    }
  }
  if (first) std::rethrow_exception(first);
}

}  // namespace engine
