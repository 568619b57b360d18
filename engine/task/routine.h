#pragma once
// Frame routines: coroutines carried by a component and advanced once per frame.
// co_yield nullptr waits one frame; co_yield WaitForSeconds{s} waits scaled seconds;
// co_yield WaitForEndOfFrame{} waits for the end-of-frame pass; co_yield <Coroutine> waits for it.
#include <coroutine>
#include <exception>
#include <memory>
#include <string>
#include <utility>

namespace engine {

class Component;
struct RoutineState;

struct WaitForSeconds {
  float seconds;
};
struct WaitForEndOfFrame {};

// Handle of a started routine.
class Coroutine {
 public:
  Coroutine() = default;
  explicit Coroutine(std::shared_ptr<RoutineState> s) : state_(std::move(s)) {}
  bool IsDone() const;
  explicit operator bool() const { return state_ != nullptr; }
  const std::shared_ptr<RoutineState>& state() const { return state_; }

 private:
  std::shared_ptr<RoutineState> state_;
};

class Routine {
 public:
  struct promise_type {
    RoutineState* state = nullptr;
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    std::suspend_always yield_value(std::nullptr_t) noexcept;
    std::suspend_always yield_value(WaitForSeconds w) noexcept;
    std::suspend_always yield_value(WaitForEndOfFrame) noexcept;
    std::suspend_always yield_value(Coroutine other) noexcept;
    void return_void() noexcept {}
    void unhandled_exception() noexcept { error = std::current_exception(); }
    std::exception_ptr error;
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  ~Routine() {
    if (h_) h_.destroy();
  }
  Handle Release() { return std::exchange(h_, {}); }
  explicit operator bool() const { return static_cast<bool>(h_); }

 private:
  Handle h_;
};

struct RoutineState {
  enum class Wait { Frame, Seconds, EndOfFrame, Other };
  Routine::Handle handle;
  Component* owner = nullptr;
  std::string name;
  Wait wait = Wait::Frame;
  int yieldFrame = 0;
  double resumeAt = 0;
  std::shared_ptr<RoutineState> other;
  bool done = false;
  bool running = false;  // between a resume and its next yield

  ~RoutineState() {
    if (handle) handle.destroy();
  }
  // A routine stopped by its own code (its carrier disabled from inside it) runs on to its next
  // yield; its frame is destroyed there, not under the running code.
  void Finish() {
    done = true;
    if (running) return;
    if (handle) handle.destroy();
    handle = {};
  }
};

inline bool Coroutine::IsDone() const { return !state_ || state_->done; }

}  // namespace engine
