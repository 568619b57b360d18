/*
 * Keeps frame, real and wall time, and measures spans of real time against a clock. BeginFrame
 * moves the frame counters and, on a manual clock, real and wall time with them. A running
 * stopwatch works out its elapsed time on demand, so it needs no update per frame.
 */
#include "engine/time/clock.h"

namespace engine {

Clock::Clock(bool manual)
    : manual_(manual),
      // 2026-01-01 00:00:00 UTC: a fixed, readable start for manual clocks.
      manualWall_(std::chrono::sys_days{std::chrono::year{2026} / 1 / 1}),
      start_(std::chrono::steady_clock::now()) {}

double Clock::realtimeSinceStartup() const {
  if (manual_) return manualReal_;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

void Clock::AdvanceRealTime(double seconds) {
  if (!manual_) return;
  manualReal_ += seconds;
  manualWall_ += std::chrono::duration_cast<std::chrono::system_clock::duration>(
      std::chrono::duration<double>(seconds));
}

Clock::WallTime Clock::UtcNow() const {
  return manual_ ? manualWall_ : std::chrono::system_clock::now();
}

void Clock::SetUtcNow(WallTime t) { manualWall_ = t; }

// At a time scale of 0.5, a dt of 0.02 adds 0.01 to time_ but 0.02 to unscaledTime_.
void Clock::BeginFrame(float dt) {
  ++frameCount_;
  unscaledDeltaTime_ = dt;
  unscaledTime_ += dt;
  deltaTime_ = dt * timeScale_;
  time_ += deltaTime_;
  AdvanceRealTime(dt);
}

void Stopwatch::Start() {
  // A second Start keeps the first starting point, so no measured time is lost.
  if (running_) return;
  running_ = true;
  startedAt_ = clock_->realtimeSinceStartup();
}

void Stopwatch::Stop() {
  if (!running_) return;
  accumulated_ += clock_->realtimeSinceStartup() - startedAt_;
  running_ = false;
}

void Stopwatch::Reset() {
  running_ = false;
  accumulated_ = 0;
}

void Stopwatch::Restart() {
  Reset();
  Start();
}

double Stopwatch::ElapsedSeconds() const {
  return accumulated_ + (running_ ? clock_->realtimeSinceStartup() - startedAt_ : 0);
}

}  // namespace engine
